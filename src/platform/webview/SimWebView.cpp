/*
 * Simulates a web view in memory, with pages and script answers looked up in tables instead of
 * loaded. Loads, script results and page messages are posted to the main thread, so callbacks
 * never run inside the call that caused them. The shared m_alive flag lets such posted work lapse
 * once the view is gone, and m_history backs both back-navigation scripts.
 */
#include "platform/WebView.h"

#include "engine/core/MainThread.h"

namespace platform {

namespace {
// Runs the action on the main thread later, unless the view is gone by then.
template <typename F> void Later(const std::shared_ptr<bool>& alive, F action) {
    engine::MainThread::Post([weak = std::weak_ptr<bool>(alive), action = std::move(action)]() mutable {
        if (!weak.expired())
            action();
    });
}
} // namespace

void SimWebView::LoadUrl(std::string url) {
    m_history.push_back(url);
    Later(m_alive, [this, url] { Finish(url); });
}

void SimWebView::Finish(const std::string& url) {
    // A page that is unknown or marked as failing still reports its finish, with ok false, but
    // gives no title or messages.
    auto it = m_pages.find(url);
    bool ok = it != m_pages.end() && !it->second.fails;
    if (ok && onTitleChanged && !it->second.title.empty())
        onTitleChanged(it->second.title);
    if (onPageFinished)
        onPageFinished(url, ok);
    if (ok)
        for (const auto& m : it->second.messagesOnLoad)
            if (onPageMessage)
                onPageMessage(m, url);
}

void SimWebView::EvaluateScript(std::string script, std::function<void(bool, const std::string&)> done) {
    m_scripts.push_back(script);
    bool ok = true;
    std::string result;
    if (script == kHistoryStateBackScript) {
        // With history [A, B] this answers A without changing anything; the back script below
        // removes B and finishes A again.
        result = m_history.size() > 1 ? m_history[m_history.size() - 2] : "null";
    } else if (script == kHistoryBackScript) {
        if (m_history.size() > 1) {
            m_history.pop_back();
            std::string url = m_history.back();
            Later(m_alive, [this, url] { Finish(url); });
        }
    } else if (auto it = m_scriptAnswers.find(script); it != m_scriptAnswers.end()) {
        result = it->second;
    } else {
        // A script without a prepared answer reports failure with an empty result.
        ok = false;
    }
    if (done)
        Later(m_alive, [done = std::move(done), ok, result] { done(ok, result); });
}

void SimWebView::PostFromPage(std::string message) {
    Later(m_alive, [this, message = std::move(message)] {
        if (onPageMessage)
            onPageMessage(message, currentUrl());
    });
}

} // namespace platform
