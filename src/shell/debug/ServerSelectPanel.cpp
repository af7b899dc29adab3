/*
 * Shows which environment is in effect and switches to another one. OnEnable wires the buttons
 * once, loads the effective value into visualType and calls Choose with it to paint the buttons. A
 * press also ends in Choose, where a type other than visualType is stored and the app quits after
 * kQuitDelay.
 */
#include "shell/debug/ServerSelectPanel.h"

#include "engine/app/Application.h"
#include "engine/app/Settings.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"

namespace vr {

ENGINE_COMPONENT(ServerSelectPanel)

namespace {
constexpr engine::Color kChosen{0.91f, 0.26f, 0.25f, 1};
constexpr engine::Color kOther{0.35f, 0.36f, 0.42f, 1};
} // namespace

void ServerSelectPanel::Describe(engine::TypeBuilder<ServerSelectPanel>& b) {
    b.Field("test1Btn", &ServerSelectPanel::test1Btn)
        .Field("normal1Btn", &ServerSelectPanel::normal1Btn)
        .Field("test2Btn", &ServerSelectPanel::test2Btn)
        .Field("normal2Btn", &ServerSelectPanel::normal2Btn);
}

std::int32_t ServerSelectPanel::InEffect() {
    int stored = engine::Settings::GetInt(kKey, 0);
    // A stored 3 stays 3, while 0, 2 or 7 all give 2.
    return stored == 1 || stored == 3 || stored == 4 ? stored : 2;
}

engine::Button* ServerSelectPanel::ButtonOf(std::int32_t type) const {
    switch (type) {
    case 1:
        return test1Btn.get();
    case 2:
        return normal1Btn.get();
    case 3:
        return test2Btn.get();
    case 4:
        return normal2Btn.get();
    default:
        return nullptr;
    }
}

void ServerSelectPanel::OnEnable() {
    if (!m_wired) {
        m_wired = true;
        for (std::int32_t type = 1; type <= 4; ++type)
            if (auto* button = ButtonOf(type))
                button->onClick.Add(this, [this, type] { Choose(type); });
    }
    // What the requests go to now, whatever was stored: an unknown or missing value means production.
    visualType = InEffect();
    engine::Log::Info("ServerType: " + std::to_string(visualType));
    // visualType already equals the argument, so this paints the buttons and returns before the
    // store and the quit.
    Choose(visualType);
}

void ServerSelectPanel::Choose(std::int32_t type) {
    for (std::int32_t t = 1; t <= 4; ++t)
        if (auto* button = ButtonOf(t))
            if (auto* image = button->sceneObject()->GetComponent<engine::Image>())
                image->color = t == type ? kChosen : kOther;
    if (type == visualType)
        return;
    // Set before the delayed quit, so a second press of the same button within the 0.3 seconds
    // returns above. Save likewise comes before the quit, so the choice is stored when the app
    // ends.
    visualType = type;
    engine::Settings::SetInt(kKey, type);
    engine::Settings::Save();
    Invoke(
        "Quit", [] { engine::Application::Quit(); }, kQuitDelay);
}

void ServerSelectPanel::CloseOrOpenPanel() {
    sceneObject()->SetActive(!sceneObject()->activeSelf());
}

} // namespace vr
