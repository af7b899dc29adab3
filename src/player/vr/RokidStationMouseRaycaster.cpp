#include "player/vr/RokidStationMouseRaycaster.h"

#include "engine/app/Screen.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace vr {

ENGINE_COMPONENT(RokidStationMouseRaycaster)
ENGINE_COMPONENT(RokidStationManager)

using engine::Input;
using engine::KeyCode;

namespace {
// a key tapped within one frame counts as held for it
bool Held(KeyCode key) {
    return Input::GetKey(key) || Input::GetKeyDown(key);
}
} // namespace

void RokidStationMouseRaycaster::Describe(engine::TypeBuilder<RokidStationMouseRaycaster>& b) {
    b.Field("ui", &RokidStationMouseRaycaster::ui);
}

bool RokidStationMouseRaycaster::active() {
    return engine::SceneObject::FindObjectOfType<RokidStationMouseRaycaster>() != nullptr;
}

void RokidStationMouseRaycaster::Awake() {
    if (m_ran)
        return;
    m_ran = true;
    m_cursor = {engine::Screen::width() / 2.0f, engine::Screen::height() / 2.0f};
    // off until switched on from outside
    sceneObject()->SetActive(false);
}

void RokidStationMouseRaycaster::MoveCursor() {
    float w = float(engine::Screen::width()), h = float(engine::Screen::height());
    if (Held(KeyCode::DownArrow) && m_cursor.y >= 10)
        m_cursor.y -= kStep;
    else if (Held(KeyCode::LeftArrow) && m_cursor.x >= 5)
        m_cursor.x -= kStep;
    else if (Held(KeyCode::RightArrow) && m_cursor.x <= w - 5)
        m_cursor.x += kStep;
    else if (Held(KeyCode::UpArrow) && m_cursor.y <= h - 5)
        m_cursor.y += kStep;
    m_cursor.y = std::clamp(m_cursor.y, 10.0f, std::max(10.0f, h - 5));
    m_cursor.x = std::clamp(m_cursor.x, 5.0f, std::max(5.0f, w - 5));
    if (auto* rt = ui ? engine::RectTransform::Of(ui.get()) : nullptr)
        rt->transform().SetPosition({m_cursor.x, m_cursor.y, 0});
}

void RokidStationMouseRaycaster::Update() {
    engine::EventSystem* es = engine::EventSystem::current();
    MoveCursor();
    selection.clickTime += float(engine::Time::deltaTime());
    bool pressed = Input::GetKeyDown(KeyCode::JoystickButton0) || Input::GetKeyDown(KeyCode::A);
    bool released = Input::GetKeyUp(KeyCode::JoystickButton0) || Input::GetKeyUp(KeyCode::A);
    if (pressed)
        selection.clickTime = 0;
    if (!es)
        return;
    selection.Choose(es->RaycastAll(m_cursor));
    if (pressed)
        selection.SendDown();
    if (released)
        selection.SendUp();
    selection.Scroll(pressed, released, {Input::GetAxis("Mouse X"), Input::GetAxis("Mouse Y")});
}

} // namespace vr
