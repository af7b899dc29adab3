// The web-view panel inside the settings page: a title and the page of an address. With no browser engine
// in this build the panel shows the address and the page's title as text.
#pragma once

#include "engine/tween/Tween.h"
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

    // Where the panel rests and where it slides out to, in its parent's x.
    static constexpr float kShownX = 194;
    static constexpr float kOutX = 582;
    static constexpr double kSlideSeconds = 1;

    // Slides the panel out, then deactivates it.
    void SlideOut();

    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Describe(engine::TypeBuilder<ZAVPersonSettingWebView>& b) {
        b.Field("titleText", &ZAVPersonSettingWebView::titleText)
            .Field("addressText", &ZAVPersonSettingWebView::addressText)
            .Field("backButton", &ZAVPersonSettingWebView::backButton);
    }

    platform::WebView* webView() const { return m_webView.get(); }

private:
    std::unique_ptr<platform::WebView> m_webView;
    engine::Tween m_slide;
};

} // namespace vr
