#include "shell/panels/WebviewCotroller.h"

#include "platform/Services.h"
#include "shell/panels/PanelManager.h"

#include <nlohmann/json.hpp>

namespace vr {

ENGINE_COMPONENT(WebviewCotroller)

std::optional<WebViewMsg> WebViewMsg::Parse(const std::string& text) {
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return std::nullopt;
    auto type = j.find("type");
    if (type == j.end() || !type->is_string())
        return std::nullopt;
    return WebViewMsg{type->get<std::string>()};
}

void WebviewCotroller::Describe(engine::TypeBuilder<WebviewCotroller>& b) {
    b.Field("WebViewTitle", &WebviewCotroller::WebViewTitle)
        .Field("BackBtn", &WebviewCotroller::BackBtn)
        .Field("AddressText", &WebviewCotroller::AddressText);
}

void WebviewCotroller::Awake() {
    m_view = platform::Services::CreateWebView();
}

void WebviewCotroller::Start() {
    // the button is the listener's owner: the view's object goes before its children when it is destroyed
    if (BackBtn)
        BackBtn->onClick.Add(BackBtn.get(), [] {
            if (auto* panels = PanelManager::instence())
                panels->SendBackMsgTojs();
        });
}

WebviewCotroller::~WebviewCotroller() {
    // the page's window closes with the view; its late messages find no one
    if (m_view) {
        m_view->onPageMessage = nullptr;
        m_view->onTitleChanged = nullptr;
        m_view->onPageFinished = nullptr;
    }
}

} // namespace vr
