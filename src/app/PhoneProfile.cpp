/*
 * Sets up the phone canvas and the web views that run through a helper program. StartPhoneProfile
 * creates the canvas at once but leaves opening the home panel to a sceneLoaded handler, so it has
 * to be called before the video scene loads.
 */
#include "app/PhoneProfile.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/resources/Resources.h"
#include "platform/Services.h"
#include "shell/PanelName.h"
#include "shell/panels/PanelManager.h"
#include "shell/state/AppConfig.h"

#include <filesystem>
#include <memory>

namespace vr::app {

namespace {
constexpr const char* kPhoneCanvas = "MobileHome/PhoneCanvas";
}

void StartPhoneProfile() {
    auto tmpl = engine::Resources::LoadTemplate(kPhoneCanvas);
    auto* canvas = tmpl ? engine::Instantiate(tmpl, nullptr) : nullptr;
    if (!canvas) {
        engine::Log::Error(std::string("[Phone]: no phone canvas at ") + kPhoneCanvas);
        return;
    }
    engine::DontDestroyOnLoad(canvas);
    // the home opens once, when the video scene first stands under it
    auto opened = std::make_shared<bool>(false);
    // The handler stays registered for later scene loads. The flag is shared between copies of the
    // lambda, so once one has set it, the rest do nothing.
    engine::SceneManager::sceneLoaded().Add([opened](engine::Scene* scene) {
        if (*opened || !scene || scene->name() != AppConfig::ShortVideoScene)
            return;
        *opened = true;
        if (auto* panels = PanelManager::instence())
            panels->OpenPanel(PanelName::Mobile_Main_PANEL, nullptr, "");
    });
}

bool UseRealWebViews() {
    std::string helper = platform::HelperWebView::DefaultHelper();
    std::error_code ec;
    // With the error_code overload, a path that cannot be examined counts as absent instead of
    // throwing.
    if (!std::filesystem::exists(helper, ec))
        return false;
    platform::Services::UseWebViews([helper] { return std::make_unique<platform::HelperWebView>(helper); });
    return true;
}

} // namespace vr::app
