#include "player/vr/GazeEyeRaycaster.h"

#include "engine/app/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/media/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "player/menus/ZAVMainMenuPanelController.h"
#include "player/vr/GlobleEventControl.h"
#include "shell/forms/UIManager.h"
#include "shell/phone/HomeFacade.h"

#include <algorithm>

namespace vr {

ENGINE_COMPONENT(GazeEyeRaycaster)

void GazeEyeRaycaster::Describe(engine::TypeBuilder<GazeEyeRaycaster>& b) {
    b.Field("pointerCamera", &GazeEyeRaycaster::pointerCamera)
        .Field("RayPointer", &GazeEyeRaycaster::RayPointer)
        .Field("reticle", &GazeEyeRaycaster::reticle)
        .Field("m_loadingTime", &GazeEyeRaycaster::m_loadingTime);
}

void GazeEyeRaycaster::hideOrShowReticle(bool show) {
    if (reticle && reticle->activeSelf() != show)
        reticle->SetActive(show);
}

bool GazeEyeRaycaster::isGraphicRaycasterVRControll(float x, float y) {
    engine::EventSystem* es = engine::EventSystem::current();
    if (!es)
        return false;
    for (auto& hit : es->RaycastAll({x, y}))
        if (hit.object && hit.object->tag() == "VRControllUI")
            return true;
    return false;
}

void GazeEyeRaycaster::Select(engine::SceneObject* element, engine::SceneObject* exclude) {
    selection.Select(element, exclude);
    if (!element)
        return;
    m_elapsedTime = 0;
    if (OnGlobalClickPanel() && m_onLoad)
        m_onLoad(0);
}

bool GazeEyeRaycaster::OnGlobalClickPanel() const {
    engine::SceneObject* e = selection.m_currentSelectable.get();
    return e && e->parent() && e->parent()->GetComponent<GlobleEventControl>();
}

engine::Vec2 GazeEyeRaycaster::GazePoint() const {
    engine::Vec2 centre{engine::Screen::width() / 2.0f, engine::Screen::height() / 2.0f};
    auto* camera = pointerCamera ? pointerCamera->GetComponent<engine::Camera>() : nullptr;
    if (!camera || !RayPointer)
        return centre;
    engine::Vec3 p = camera->WorldToScreenPoint(RayPointer->transform().position());
    return p.z > 0 ? engine::Vec2{p.x, p.y} : centre;
}

void GazeEyeRaycaster::Update() {
    const HomeFacade& home = HomeFacade::instence();
    if (home.isHomePage || home.isSetingPanelShow)
        return;
    // the reticle shows while a form is open
    UIManager* ui = UIManager::GetInstance();
    ZAVMainMenuPanelController* menu = ZAVMainMenuPanelController::Loaded();
    hideOrShowReticle((ui && ui->ShowCurrentUIFormsCount() > 0) ||
                      (menu && menu->sceneObject()->activeInHierarchy()));
    engine::EventSystem* es = engine::EventSystem::current();
    if (!es)
        return;
    auto dt = float(engine::Time::deltaTime());
    selection.clickTime += dt;
    engine::Vec3 tap = engine::Input::mousePosition();
    bool pressed = engine::Input::GetMouseButtonDown(0);
    bool released = engine::Input::GetMouseButtonUp(0);
    if (pressed) {
        if (isGraphicRaycasterVRControll(tap.x, tap.y))
            return;
        selection.clickTime = 0;
    }

    auto hits = es->RaycastAll(GazePoint());
    engine::SceneObject* before = selection.m_currentSelectable.get();
    selection.Choose(hits);
    if (selection.m_currentSelectable.get() != before && selection.m_currentSelectable) {
        m_elapsedTime = 0;
        if (OnGlobalClickPanel() && m_onLoad)
            m_onLoad(0);
    }

    if (selection.m_currentSelectable) {
        m_elapsedTime += dt;
        if (m_onLoad)
            m_onLoad(OnGlobalClickPanel() || m_loadingTime <= 0
                         ? 0
                         : std::min(1.0f, m_elapsedTime / m_loadingTime));
        if (m_elapsedTime > m_loadingTime) {
            if (pressed)
                selection.SendDown();
            if (released) {
                if (isGraphicRaycasterVRControll(tap.x, tap.y))
                    return;
                selection.SendUp();
            }
        }
    }
    selection.Scroll(pressed, released,
                     {engine::Input::GetAxis("Mouse X"), engine::Input::GetAxis("Mouse Y")});
}

} // namespace vr
