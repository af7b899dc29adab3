// The phone's panel stack: loads each panel once by resource path and keeps it, stacks the panels a new
// one covers, turns the screen to portrait while a panel is open and back to landscape after the last,
// mutes the video under an open panel, shows the short message panel, answers the Back key and hosts the
// in-app web view.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Coroutine.h"
#include "engine/ui/Text.h"
#include "shell/panels/Home_PanelBase.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vr {

class Home_ShowMsgPanel;
class WebviewCotroller;

class PanelManager final : public engine::Component {
public:
    using OpenCallback = std::function<void(Home_PanelBase* panel)>;

    // The manager of the phone canvas; null while there is none.
    static PanelManager* instence();

    // The callback gets the panel once it is loaded and placed, before it opens. A template that cannot be
    // loaded opens nothing, caches nothing and runs only the failure action.
    void OpenPanel(const std::string& path, OpenCallback callback, const std::string& sourcePath,
                   std::function<void()> failed = {});
    void BackToLastPanel();
    // The text in the message panel, which hides itself 2 s after it shows.
    void ShowMsg(const std::string& message);
    void CloseMsgPanel();
    void RefreshCurrentPanel();
    // Orientation and sound are left to the caller.
    void CloseAllPanel();
    // Only http and https addresses open.
    void ShowWebView(const std::string& url, const std::string& message, bool showTitle);
    void SendBackMsgTojs();
    void SendMsgTojs(const std::string& message, bool back);
    // Mutes (false) or unmutes (true) the video's sound: the live player's while a room plays, the feed's
    // otherwise; playback goes on.
    void SetMediaPlayerPlayState(bool play);
    void CheckIsPanelShowStopMedia();

    // Covered panels, the most recent last.
    std::vector<engine::Ref<Home_PanelBase>> PanelStack;
    engine::Ref<Home_PanelBase> CurrentShowPanel;
    std::string canvasWebViewKitform{"MobileHome/M_WebView"};
    engine::Ref<engine::SceneObject> canvasWebViewParent;
    engine::Ref<WebviewCotroller> canvasWebView;
    engine::Ref<engine::Text> WebViewTitle;
    engine::Ref<Home_ShowMsgPanel> ShowMsgPanel;
    std::map<std::string, engine::Ref<Home_PanelBase>> PanelCatch;
    const std::map<std::string, engine::Ref<Home_PanelBase>>& PanelBasess() const { return PanelCatch; }

    // The page's messages: "closePage", and "writeOff" from the app's own web host.
    void OnPageMessage(const std::string& message, const std::string& pageUrl);

    void Awake() override;
    void Start() override;
    void Update() override;

    static void Describe(engine::TypeBuilder<PanelManager>& b);

private:
    void Open(const std::string& path, const OpenCallback& callback, const std::string& sourcePath,
              const std::function<void()>& failed);
    void CloseWebView();
    engine::Coroutine WebViewRoutine(engine::Ref<WebviewCotroller> view, std::string url, std::string message,
                                     bool showTitle);
    engine::Coroutine SendRoutine(engine::Ref<WebviewCotroller> view, std::string message, bool back);
};

} // namespace vr
