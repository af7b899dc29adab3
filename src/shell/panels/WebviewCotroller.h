// The in-app web view's template root: the platform's web view, its title label and its back button,
// whose press goes to the page first.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/WebView.h"

#include <memory>
#include <string>

namespace vr {

// What a page posts: a JSON object whose "type" names the message.
struct WebViewMsg {
    std::string type;
    // Nothing for text that is not such an object.
    static std::optional<WebViewMsg> Parse(const std::string& text);
};

class WebviewCotroller final : public engine::Component {
public:
    platform::WebView* canvasWebView() const { return m_view.get(); }
    engine::Ref<engine::Text> WebViewTitle;
    engine::Ref<engine::Button> BackBtn;
    // The address shown while the page loads (the stand-in draws no page).
    engine::Ref<engine::Text> AddressText;

    // Page loads finished so far; a message to the page waits for the next.
    int loadsFinished{0};
    std::string currentUrl;

    void Awake() override;
    void Start() override;
    ~WebviewCotroller() override;

    static void Describe(engine::TypeBuilder<WebviewCotroller>& b);

private:
    std::unique_ptr<platform::WebView> m_view;
};

} // namespace vr
