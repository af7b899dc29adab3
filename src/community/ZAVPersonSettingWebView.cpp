/*
 * Shows a web page with its title in a panel that slides away when the back button is pressed.
 * ConfigWebView sets the texts and loads the address, creating the web view on first need and
 * reusing it afterwards.
 */
#include "community/ZAVPersonSettingWebView.h"

#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "platform/Services.h"
#include "widgets/RichTextLinkOpener.h"
#include "widgets/TextExtension.h"

namespace vr {

ENGINE_COMPONENT(ZAVPersonSettingWebView)

void ZAVPersonSettingWebView::Start() {
    if (backButton)
        backButton->onClick.Add(this, [this] { SlideOut(); });
}

void ZAVPersonSettingWebView::SlideOut() {
    // A second press drops the running slide and starts a new one from where the panel is.
    m_slide.Kill();
    engine::Ref<engine::SceneObject> panel(sceneObject());
    m_slide = engine::Tweens::LocalMoveX(transform(), kOutX, kSlideSeconds).OnComplete([panel] {
        if (panel)
            panel->SetActive(false);
    });
}

void ZAVPersonSettingWebView::OnDisable() {
    // hidden another way: out of sight at once
    m_slide.Kill();
    // Only x changes, so a panel switched off halfway through a slide still ends at kOutX.
    engine::Vec3 p = transform().localPosition();
    transform().SetLocalPosition({kOutX, p.y, p.z});
}

void ZAVPersonSettingWebView::OnDestroy() {
    m_webView.reset();
}

void ZAVPersonSettingWebView::ConfigWebView(const std::string& address, const std::string& title) {
    if (titleText)
        titleText->SetText(title);
    if (!RichTextLinkOpener::IsWebAddress(address)) {
        engine::Log::Warning("[WebView]: not a web address, not loaded");
        if (addressText)
            addressText->SetText({});
        return;
    }
    // Escaped so that characters of the address are not taken as rich text markup.
    if (addressText)
        addressText->SetText(TextExtension::EscapeRichText(address));
    if (!m_webView)
        m_webView = platform::Services::CreateWebView();
    if (m_webView)
        m_webView->LoadUrl(address);
}

} // namespace vr
