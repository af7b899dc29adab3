// An embedded web view: user agent, page loads, page messages, title changes, scripts and history.
// HelperWebView shows real pages (WebKitGTK in a helper program of our own, where a display exists);
// SimWebView plays scripted pages.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class WebView {
public:
    virtual ~WebView() = default;

    // Ready for the calls below (a real view initialises asynchronously).
    virtual bool initialized() const = 0;
    virtual void SetUserAgent(std::string userAgent) = 0;
    virtual void LoadUrl(std::string url) = 0;
    // The script's result as text; ok false when the script failed.
    virtual void EvaluateScript(std::string script,
                                std::function<void(bool ok, const std::string& result)> done) = 0;
    // Hands a text message to the page.
    virtual void PostMessageToPage(std::string message) = 0;

    // All of these arrive on the main thread, after the call that caused them has returned.
    // The message and the address of the page that posted it.
    std::function<void(const std::string& message, const std::string& pageUrl)> onPageMessage;
    std::function<void(const std::string& title)> onTitleChanged;
    std::function<void(const std::string& url, bool ok)> onPageFinished;
};

using WebViewFactory = std::function<std::unique_ptr<WebView>()>;

// Pages in a window of the helper program "vidro-webview", which runs WebKitGTK in its own event loop and
// speaks JSON lines over its standard input and output. Without the helper or a display the view never
// becomes ready and says so in the log.
class HelperWebView final : public WebView {
public:
    // The helper beside the running program (a build tree or the install's bin folder).
    static std::string DefaultHelper();
    explicit HelperWebView(std::string helperPath = DefaultHelper());
    ~HelperWebView() override;

    bool initialized() const override;
    void SetUserAgent(std::string userAgent) override;
    void LoadUrl(std::string url) override;
    void EvaluateScript(std::string script,
                        std::function<void(bool ok, const std::string& result)> done) override;
    void PostMessageToPage(std::string message) override;

private:
    struct Impl;
    std::shared_ptr<Impl> m;
};

// A scripted stand-in: pages by address, a history of loads, and scripts answered from a table.
class SimWebView final : public WebView {
public:
    struct Page {
        std::string title;
        bool fails{false};
        // Messages the page posts once it has loaded.
        std::vector<std::string> messagesOnLoad;
    };

    bool initialized() const override { return m_initialized; }
    void SetUserAgent(std::string userAgent) override { m_userAgent = std::move(userAgent); }
    void LoadUrl(std::string url) override;
    void EvaluateScript(std::string script,
                        std::function<void(bool ok, const std::string& result)> done) override;
    void PostMessageToPage(std::string message) override { m_postedToPage.push_back(std::move(message)); }

    void SetInitialized(bool initialized) { m_initialized = initialized; }
    void AddPage(const std::string& url, Page page) { m_pages[url] = std::move(page); }
    // Answer for a script other than the history ones below; unknown scripts fail.
    void SetScriptAnswer(const std::string& script, std::string result) {
        m_scriptAnswers[script] = std::move(result);
    }
    // The page posts a message (as if its own script had done it).
    void PostFromPage(std::string message);

    const std::string& userAgent() const { return m_userAgent; }
    const std::vector<std::string>& history() const { return m_history; }
    std::string currentUrl() const { return m_history.empty() ? std::string() : m_history.back(); }
    const std::vector<std::string>& scripts() const { return m_scripts; }
    const std::vector<std::string>& postedToPage() const { return m_postedToPage; }

    // "history.state.back": the previous entry of this site, or "null" on its first page.
    static constexpr const char* kHistoryStateBackScript =
        ";(() => {return !window.history.state ? null : window.history.state.back})()";
    static constexpr const char* kHistoryBackScript = "window.history.back()";

private:
    void Finish(const std::string& url);
    bool m_initialized{true};
    std::string m_userAgent;
    std::map<std::string, Page> m_pages;
    std::map<std::string, std::string> m_scriptAnswers;
    std::vector<std::string> m_history;
    std::vector<std::string> m_scripts;
    std::vector<std::string> m_postedToPage;
    std::shared_ptr<bool> m_alive{std::make_shared<bool>(true)};
};

} // namespace platform
