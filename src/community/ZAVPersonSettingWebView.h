// The web-view panel inside the settings page: a title and the page of an address. With no browser engine
// in this build the panel shows the address and the page's title as text.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/WebView.h"

#include <memory>
#include <string>

namespace vr {

class ZAVPersonSettingWebView final : public engine::Component {
public:
    // Web addresses only; anything else leaves the panel empty.
    void ConfigWebView(const std::string& address, const std::string& title);

    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> addressText;
    engine::Ref<engine::Button> backButton;

    void Start() override;
    void OnDestroy() override;

    static void Describe(engine::TypeBuilder<ZAVPersonSettingWebView>& b) {
        b.Field("titleText", &ZAVPersonSettingWebView::titleText)
            .Field("addressText", &ZAVPersonSettingWebView::addressText)
            .Field("backButton", &ZAVPersonSettingWebView::backButton);
    }

    platform::WebView* webView() const { return m_webView.get(); }

private:
    std::unique_ptr<platform::WebView> m_webView;
};

} // namespace vr
