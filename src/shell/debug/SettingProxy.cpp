/*
 * Loads the stored proxy address into the field on the first enable and writes it back on the
 * buttons' clicks. The scheme is added on store and cut off on display, so the user sees and types
 * the address alone. Both click handlers save at once and colour their image as pressed.
 */
#include "shell/debug/SettingProxy.h"

#include "engine/app/Settings.h"
#include "engine/ui/Button.h"

namespace vr {

ENGINE_COMPONENT(SettingProxy)

namespace {
constexpr engine::Color kPressed{0.91f, 0.26f, 0.25f, 1};
} // namespace

std::string SettingProxy::GetSettingProxy() {
    return engine::Settings::GetString(kKey, "");
}

void SettingProxy::OnEnable() {
    if (m_shown)
        return;
    m_shown = true;
    // The buttons are the two images' own.
    if (SureImage)
        if (auto* b = SureImage->sceneObject()->GetComponent<engine::Button>())
            b->onClick.Add(this, [this] { ClickSureButton(); });
    if (ClearImage)
        if (auto* b = ClearImage->sceneObject()->GetComponent<engine::Button>())
            b->onClick.Add(this, [this] { Clear(); });
    std::string stored = GetSettingProxy();
    const std::string scheme = kScheme;
    // A stored text no longer than the seven characters of the scheme leaves the field as it is.
    if (ProxyInput && stored.size() > scheme.size())
        ProxyInput->SetTextWithoutNotify(stored.substr(scheme.size()));
}

void SettingProxy::ClickSureButton() {
    std::string typed = ProxyInput ? ProxyInput->text() : std::string();
    // An empty field stores an empty text, not the bare scheme.
    engine::Settings::SetString(kKey, typed.empty() ? std::string() : kScheme + typed);
    engine::Settings::Save();
    if (SureImage)
        SureImage->color = kPressed;
}

void SettingProxy::Clear() {
    engine::Settings::SetString(kKey, "");
    engine::Settings::Save();
    if (ClearImage)
        ClearImage->color = kPressed;
    if (ProxyInput)
        ProxyInput->SetTextWithoutNotify("");
}

} // namespace vr
