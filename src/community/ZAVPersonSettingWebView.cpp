#include "community/ZAVPersonSettingWebView.h"

#include "engine/core/Log.h"
#include "platform/Services.h"
#include "widgets/RichTextLinkOpener.h"
#include "widgets/TextExtension.h"

namespace vr {

ENGINE_COMPONENT(ZAVPersonSettingWebView)

void ZAVPersonSettingWebView::Start() {
    if (backButton)
        backButton->onClick.Add(this, [this] { sceneObject()->SetActive(false); });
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
    if (addressText)
        addressText->SetText(TextExtension::EscapeRichText(address));
    if (!m_webView)
        m_webView = platform::Services::CreateWebView();
    if (m_webView)
        m_webView->LoadUrl(address);
}

} // namespace vr
