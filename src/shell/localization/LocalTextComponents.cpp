/*
 * Puts words, a font or the app version on Text components of the scene. Both localized components
 * register with LauguageMgr's change notice and look their words up again when it runs, but
 * ZAVLocalText takes them from ZAVLanguageCTL and ZAVLocalization from LauguageMgr. The
 * registrations capture the component itself, so each lasts until OnDestroy removes it.
 */
#include "shell/localization/LocalTextComponents.h"

#include "engine/app/Application.h"
#include "engine/core/ComponentRegistry.h"
#include "shell/localization/LauguageMgr.h"
#include "shell/localization/ZAVLanguageCTL.h"

namespace vr {

ENGINE_COMPONENT(ZAVLocalText)
ENGINE_COMPONENT(ZAVLocalization)
ENGINE_COMPONENT(GetVersion)

namespace {
// An object without a Text component is passed over silently.
void ShowOnText(engine::Component& c, const std::string& text) {
    if (auto* t = c.GetComponent<engine::Text>())
        t->SetText(text);
}
} // namespace

void ZAVLocalText::Describe(engine::TypeBuilder<ZAVLocalText>& b) {
    b.Field("index", &ZAVLocalText::index);
}

void ZAVLocalText::OnEnable() {
    auto& table = ZAVLanguageCTL::Instance();
    // Zero means not registered, so enabling the component again adds no second listener.
    if (!m_listener)
        m_listener =
            LauguageMgr::GetInstance().OnLanguageChangeCall.Add(this, [this] { UpdateLanguageText(); });
    ShowOnText(*this, table.getLocalizationText(index));
}

void ZAVLocalText::Start() {
    UpdateLanguageText();
}

void ZAVLocalText::UpdateLanguageText() {
    // Looks the table up anew on each call; a key the table lacks shows as the key itself.
    ShowOnText(*this, ZAVLanguageCTL::Instance().getLocalizationText(index));
}

void ZAVLocalText::OnDestroy() {
    // The listener holds a raw this, so it must be removed before the component goes, or the next
    // language change would call into a dead object.
    if (m_listener)
        LauguageMgr::GetInstance().OnLanguageChangeCall.Remove(m_listener);
    m_listener = 0;
}

void ZAVLocalization::Describe(engine::TypeBuilder<ZAVLocalization>& b) {
    b.Field("KeyValue", &ZAVLocalization::KeyValue);
}

void ZAVLocalization::Awake() {
    SetFonts();
}

void ZAVLocalization::SetFonts() {
    // one text kind here; it takes the app's font by name
    if (auto* t = GetComponent<engine::Text>())
        t->font = kFont;
}

void ZAVLocalization::Start() {
    // Registers without showing anything, since OnEnable does the showing. The listener stays
    // while the component is disabled, so a language change reaches hidden labels too.
    if (!m_listener)
        m_listener =
            LauguageMgr::GetInstance().OnLanguageChangeCall.Add(this, [this] { UpdateLocalizationText(); });
}

void ZAVLocalization::OnEnable() {
    UpdateLocalizationText();
}

void ZAVLocalization::UpdateLocalizationText() {
    // an empty key keeps the text the template gave
    if (KeyValue.empty())
        return;
    // A key without a text blanks the label, whereas ZAVLocalText would show the key.
    ShowOnText(*this, LauguageMgr::GetInstance().ShowText(KeyValue).value_or(""));
}

void ZAVLocalization::OnDestroy() {
    if (m_listener)
        LauguageMgr::GetInstance().OnLanguageChangeCall.Remove(m_listener);
    m_listener = 0;
}

void GetVersion::Describe(engine::TypeBuilder<GetVersion>& b) {
    b.Field("versionText", &GetVersion::versionText);
}

void GetVersion::Start() {
    // The version is written once; an unset versionText is skipped.
    if (auto* t = versionText.get())
        t->SetText(engine::Application::version());
}

} // namespace vr
