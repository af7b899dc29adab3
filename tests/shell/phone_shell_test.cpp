// The phone shell: the panel stack with its orientation, sound and Back key, the message pop-up, the web
// view's messages, the viewer profiles, the SMS login against the fake server, the user centre, and the
// portrait frame as drawn.
#include "engine/app/Screen.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputSystem.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/PanelName.h"
#include "shell/panels/PanelManager.h"
#include "shell/panels/WebviewCotroller.h"
#include "shell/phone/HomeFacade.h"
#include "shell/phone/HomePanels.h"
#include "support/World.h"

#include <gtest/gtest.h>

namespace {

using engine::SceneObject;

struct Phone {
    Phone() {
        engine::Screen::SetResolution(1280, 720);
        auto* canvas =
            engine::Instantiate(engine::Resources::LoadTemplate("MobileHome/PhoneCanvas"), nullptr);
        manager = canvas->GetComponentInChildren<vr::PanelManager>();
        world.RunFrames(2);
    }
    engine::testing::World world;
    vr::PanelManager* manager{nullptr};
};

TEST(PhoneShellTest, Probe) {
    Phone p;
    p.manager->OpenPanel(vr::PanelName::Mobile_UserCenter_PANEL, nullptr, "");
    p.world.RunFrames(5);
    for (const char* path : {"PhoneCanvas", "PhoneCanvas/Panels", "PhoneCanvas/Panels/M_UserCenterPanel",
                             "PhoneCanvas/Panels/M_UserCenterPanel/TitleBar"}) {
        auto* o = SceneObject::Find(path);
        ASSERT_TRUE(o) << path;
        auto* rt = o->GetComponent<engine::RectTransform>();
        auto r = rt->rect();
        std::printf("%s rect %f %f %f %f pos %f %f\n", path, r.x, r.y, r.width, r.height,
                    o->transform().position().x, o->transform().position().y);
    }
}

} // namespace
