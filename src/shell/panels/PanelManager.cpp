/*
 * Opens the phone panels over the player, keeps a back stack of them and runs the web view that
 * can cover them. OpenPanel turns the screen to portrait before Open builds or reuses a panel and
 * mutes the media; BackToLastPanel unwinds the stack and, once it is empty, turns to landscape and
 * restores the sound. ShowWebView hides the current panel and CloseWebView brings it back. Work
 * that finishes later, in coroutines and callbacks, holds Refs and checks them, because the
 * manager or the view may be destroyed meanwhile.
 */
#include "shell/panels/PanelManager.h"

#include "engine/app/Application.h"
#include "engine/core/LastInstance.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/resources/Resources.h"
#include "live/room/LiveMediaController.h"
#include "net/session/ZAVUserSessionManager.h"
#include "player/core/MediaController.h"
#include "shell/PanelName.h"
#include "shell/panels/WebviewCotroller.h"
#include "shell/phone/HomeFacade.h"
#include "shell/phone/HomePanels.h"
#include "shell/state/StateManager.h"
#include "widgets/input/ZAVInputField.h"

namespace vr {

ENGINE_COMPONENT(PanelManager)

namespace {
constexpr const char* kUserAgent = "Mozilla / 5.0(Linux; Android 10;) AppleWebkit/537.36 Version/4.0 "
                                   "Chrome/83.0.4103.106 Mobile Safari/537.36 tobrenix/1.0.0 ";
// Gives null when the page has no history state, else the state's back value; SendRoutine uses the
// answer to choose between going back in the page and closing the view.
constexpr const char* kHistoryStateBack =
    ";(() => {return !window.history.state ? null : window.history.state.back})()";
constexpr const char* kHistoryBack = "window.history.back()";
} // namespace

void PanelManager::Describe(engine::TypeBuilder<PanelManager>& b) {
    b.Field("canvasWebViewKitform", &PanelManager::canvasWebViewKitform)
        .Field("canvasWebViewParent", &PanelManager::canvasWebViewParent);
}

PanelManager* PanelManager::instence() {
    return engine::LastInstance<PanelManager>().get();
}

void PanelManager::Awake() {
    auto& slot = engine::LastInstance<PanelManager>();
    // a second phone canvas (a scene brought its own) goes, with the canvas it came on
    if (slot && slot.get() != this) {
        engine::SceneObject* root = sceneObject();
        // Climbs two parents at most and stops earlier at the top of the hierarchy. The slot keeps
        // pointing to the first manager.
        for (int up = 0; up < 2 && root->transform().parent(); ++up)
            root = &root->transform().parent()->sceneObject();
        engine::Destroy(root);
        return;
    }
    slot = this;
}

void PanelManager::Start() {
    // A duplicate turned away in Awake must not have its canvas kept across scenes.
    if (engine::LastInstance<PanelManager>().get() != this)
        return;
    // the panels, the stack and the cache stay through the changes between the video and live scenes
    engine::SceneObject* keep = sceneObject();
    if (auto* parent = keep->transform().parent())
        keep = &parent->sceneObject();
    engine::DontDestroyOnLoad(keep);
}

void PanelManager::Update() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape))
        return;
    // a text field that took this Escape ended its edit
    if (ZAVInputField::escapeTakenFrame == engine::Time::frameCount())
        return;
    // The frontmost layer answers first. The web view is tested before the panel because
    // CurrentShowPanel stays set, though hidden, while a page is open.
    if (canvasWebView)
        SendBackMsgTojs();
    else if (CurrentShowPanel)
        BackToLastPanel();
    else
        engine::Application::Quit();
}

void PanelManager::OpenPanel(const std::string& path, OpenCallback callback, const std::string& sourcePath,
                             std::function<void()> failed) {
    HomeFacade::instence().isHomePage = true;
    engine::Ref<PanelManager> self(this);
    // The rest waits for the orientation callback, so the arguments are moved into it and the
    // manager is held by Ref. If the manager is gone by then, neither callback nor failed runs.
    HomeFacade::instence().SetOrientationPortrait(
        [self, path, callback = std::move(callback), sourcePath, failed = std::move(failed)] {
            if (self)
                self->Open(path, callback, sourcePath, failed);
        });
}

void PanelManager::Open(const std::string& path, const OpenCallback& callback, const std::string& sourcePath,
                        const std::function<void()>& failed) {
    Home_PanelBase* panel = nullptr;
    if (auto it = PanelCatch.find(path); it != PanelCatch.end())
        panel = it->second.get();
    // Covers a path not opened before as well as a cached panel destroyed since, whose Ref is
    // empty; the new panel then replaces the stale entry.
    if (!panel) {
        auto tmpl = engine::Resources::LoadTemplate(path);
        auto* object = tmpl ? engine::Instantiate(tmpl, sceneObject()) : nullptr;
        panel = object ? object->GetComponent<Home_PanelBase>() : nullptr;
        // Also reached when the template has no Home_PanelBase. The stray instance is destroyed,
        // and the stack and the current panel are left untouched.
        if (!panel) {
            engine::Log::Error("[PanelManager]: no panel at " + path);
            if (object)
                engine::Destroy(object);
            if (failed)
                failed();
            return;
        }
        PanelCatch[path] = panel;
    }
    // With A showing, opening B gives the stack [A], and then C gives [A, B]; going back from C
    // reopens B and leaves [A]. A pop panel skips this, so the panel beneath stays visible and
    // current.
    if (panel->panelType == PanelType::Single) {
        if (auto* current = CurrentShowPanel.get()) {
            PanelStack.emplace_back(current);
            current->HidePanel();
        }
        CurrentShowPanel = panel;
    }
    // Runs before the panel is shown, so the opener can fill it first; SourcePath still holds the
    // value of the previous opening at this point.
    if (callback)
        callback(panel);
    // Set before OpenPanel, so that an override can read who opened it.
    panel->SourcePath = sourcePath;
    panel->OpenPanel();
    // the message panel stays in front of a panel opened under it
    if (ShowMsgPanel && ShowMsgPanel->sceneObject()->activeSelf())
        ShowMsgPanel->sceneObject()->transform().SetAsLastSibling();
    // Applies to pop panels too.
    SetMediaPlayerPlayState(false);
}

void PanelManager::BackToLastPanel() {
    if (auto* current = CurrentShowPanel.get())
        current->HidePanel();
    // Panels destroyed meanwhile are skipped.
    while (!PanelStack.empty() && !PanelStack.back())
        PanelStack.pop_back();
    // Nothing is left to return to, so the player takes over. CurrentShowPanel is cleared and the
    // sound restored once the landscape turn calls back; until then the hidden panel still counts
    // as current.
    if (PanelStack.empty()) {
        engine::Ref<PanelManager> self(this);
        HomeFacade::instence().SetOrientationLandscape([self] {
            if (!self)
                return;
            self->CurrentShowPanel.reset();
            self->SetMediaPlayerPlayState(true);
            HomeFacade::instence().isHomePage = false;
        });
        return;
    }
    Home_PanelBase* last = PanelStack.back().get();
    PanelStack.pop_back();
    // The media stays muted here, since a panel is still showing.
    last->OpenPanel();
    CurrentShowPanel = last;
}

void PanelManager::ShowMsg(const std::string& message) {
    // One message panel is made on first use and reused afterwards. It goes through neither the
    // stack nor PanelCatch, so BackToLastPanel never returns to it.
    if (auto* panel = ShowMsgPanel.get()) {
        panel->OpenPanel();
        panel->SetMsg(message);
        panel->sceneObject()->transform().SetAsLastSibling();
        return;
    }
    auto tmpl = engine::Resources::LoadTemplate(PanelName::Mobile_LoginMsg_PANEL);
    auto* object = tmpl ? engine::Instantiate(tmpl, sceneObject()) : nullptr;
    auto* panel = object ? object->GetComponent<Home_ShowMsgPanel>() : nullptr;
    if (!panel) {
        engine::Log::Error(std::string("[PanelManager]: no message panel at ") +
                           PanelName::Mobile_LoginMsg_PANEL);
        if (object)
            engine::Destroy(object);
        return;
    }
    ShowMsgPanel = panel;
    panel->OpenPanel();
    panel->SetMsg(message);
}

void PanelManager::CloseMsgPanel() {
    // Hides the panel without destroying it, so ShowMsg can open it again.
    if (auto* panel = ShowMsgPanel.get())
        panel->HidePanel();
}

void PanelManager::RefreshCurrentPanel() {
    if (auto* panel = CurrentShowPanel.get())
        panel->Refresh();
}

// Drops the stack without reopening anything. Unlike going back from the last panel, it changes
// neither the orientation nor the sound, and cached panels stay available for Open.
void PanelManager::CloseAllPanel() {
    if (auto* panel = CurrentShowPanel.get())
        panel->HidePanel();
    PanelStack.clear();
    CurrentShowPanel.reset();
}

// Mutes or unmutes and does not pause: false mutes. The live state goes to the live controller,
// every other state to the video player; a missing controller or player is skipped.
void PanelManager::SetMediaPlayerPlayState(bool play) {
    if (StateManager::GetInstance()->GetCurrentState() == States::Liveing) {
        if (auto* live = LiveMediaController::Instance())
            live->SetAudioMuted(!play);
        return;
    }
    auto* controller = MediaController::Instance();
    if (auto* player = controller ? controller->mediaPlayer.get() : nullptr)
        player->SetMuted(!play);
}

void PanelManager::CheckIsPanelShowStopMedia() {
    // Can only mute; with no current panel the sound is left as it is. Pop panels do not count, as
    // they never become CurrentShowPanel.
    if (CurrentShowPanel)
        SetMediaPlayerPlayState(false);
}

void PanelManager::ShowWebView(const std::string& url, const std::string& message, bool showTitle) {
    // Checked before an open view is closed, so a refused address leaves the present page alone.
    if (!HomeFacade::IsWebAddress(url)) {
        engine::Log::Warning("[PanelManager]: only web addresses open in the web view");
        return;
    }
    if (canvasWebView)
        CloseWebView();
    auto tmpl = engine::Resources::LoadTemplate(canvasWebViewKitform);
    engine::SceneObject* parent = canvasWebViewParent ? canvasWebViewParent.get() : sceneObject();
    auto* object = tmpl ? engine::Instantiate(tmpl, parent) : nullptr;
    auto* view = object ? object->GetComponent<WebviewCotroller>() : nullptr;
    // The current panel is hidden further down, so a failure here leaves it visible.
    if (!view || !view->canvasWebView()) {
        engine::Log::Error("[PanelManager]: no web view at " + canvasWebViewKitform);
        if (object)
            engine::Destroy(object);
        return;
    }
    object->transform().SetAsLastSibling();
    // Must be set before the routine starts: the page callbacks compare against it, and
    // SendMsgTojs does nothing without it.
    canvasWebView = view;
    WebViewTitle = view->WebViewTitle;
    if (auto* current = CurrentShowPanel.get())
        current->HidePanel();
    StartCoroutine(WebViewRoutine(view, url, message, showTitle));
}

// Strings and Ref are taken by value because the coroutine goes on after ShowWebView has returned,
// when references to its arguments would dangle.
engine::Coroutine PanelManager::WebViewRoutine(engine::Ref<WebviewCotroller> view, std::string url,
                                               std::string message, bool showTitle) {
    // plain frame waits: a capturing predicate in the awaited temporary is destroyed twice by this compiler
    while (view && !view->canvasWebView()->initialized())
        co_await engine::NextFrame();
    // The view was destroyed while it was still initializing.
    if (!view)
        co_return;
    platform::WebView* web = view->canvasWebView();
    web->SetUserAgent(kUserAgent);
    engine::Ref<PanelManager> self(this);
    // The handlers are in place before LoadUrl, so events of the first page are not missed.
    web->onPageMessage = [self, view](const std::string& text, const std::string& pageUrl) {
        // only the web view open now speaks for the page
        if (self && view && self->canvasWebView.get() == view.get())
            self->OnPageMessage(text, pageUrl);
    };
    web->onPageFinished = [view](const std::string& finished, bool ok) {
        if (!view)
            return;
        // The address is updated for failed loads too, but loadsFinished counts successful ones
        // alone, and SendRoutine waits on that count.
        view->currentUrl = finished;
        if (ok)
            ++view->loadsFinished;
    };
    if (showTitle)
        web->onTitleChanged = [self, view](const std::string& title) {
            if (self && view && self->canvasWebView.get() == view.get() && self->WebViewTitle)
                self->WebViewTitle->SetText(title);
        };
    // the address without its query: the account-deletion page carries the access token there
    if (view->AddressText)
        view->AddressText->SetText(url.substr(0, url.find_first_of("?#")));
    view->currentUrl = url;
    web->LoadUrl(url);
    // Started after LoadUrl; SendRoutine holds the message until a page has loaded.
    if (!message.empty())
        SendMsgTojs(message, false);
}

void PanelManager::OnPageMessage(const std::string& text, const std::string& pageUrl) {
    // Text that does not parse is dropped, and so is a message of any type other than the two
    // below.
    auto msg = WebViewMsg::Parse(text);
    if (!msg)
        return;
    if (msg->type == "closePage") {
        CloseWebView();
    } else if (msg->type == "writeOff") {
        // ends the login without asking the server: only the app's own pages may say the account is gone
        if (!HomeFacade::instence().IsOwnPage(pageUrl)) {
            engine::Log::Warning("[PanelManager]: a logout asked by a page of another site is ignored");
            return;
        }
        // The session ends first, because CloseWebView reopens the current panel, which then
        // already meets the logged-out state.
        ZAVUserSessionManager::UnRegiesterDeleteToken_Mobile();
        CloseWebView();
    }
}

void PanelManager::CloseWebView() {
    // Brings back the panel that ShowWebView hid; PanelStack is not involved.
    if (auto* current = CurrentShowPanel.get())
        current->OpenPanel();
    // Keeps a copy for the destruction while the member is cleared first, so Escape and late page
    // callbacks no longer take this view for the open one.
    engine::Ref<WebviewCotroller> view = canvasWebView;
    canvasWebView.reset();
    // A view whose object is already being destroyed is not destroyed a second time.
    if (view && !view->sceneObject()->isDestroying())
        engine::Destroy(view->sceneObject());
    WebViewTitle.reset();
}

void PanelManager::SendBackMsgTojs() {
    SendMsgTojs("", true);
}

void PanelManager::SendMsgTojs(const std::string& message, bool back) {
    if (canvasWebView)
        StartCoroutine(SendRoutine(canvasWebView, message, back));
}

engine::Coroutine PanelManager::SendRoutine(engine::Ref<WebviewCotroller> view, std::string message,
                                            bool back) {
    if (!back) {
        // Waits for one more successful load than had happened at the call: with seen at 0 the
        // message is posted when the count reaches 1. If the view goes first, the message is
        // dropped.
        int seen = view->loadsFinished;
        while (view && view->loadsFinished <= seen)
            co_await engine::NextFrame();
        if (view)
            view->canvasWebView()->PostMessageToPage(message);
        co_return;
    }
    struct Answer {
        bool done{false};
        bool ok{false};
        std::string text;
    };
    // Shared with the script callback, which may answer after this coroutine has ended because the
    // view was closed.
    auto answer = std::make_shared<Answer>();
    view->canvasWebView()->EvaluateScript(kHistoryStateBack, [answer](bool ok, const std::string& text) {
        answer->done = true;
        answer->ok = ok;
        answer->text = text;
    });
    while (view && !answer->done)
        co_await engine::NextFrame();
    // A failed script leaves the page as it is, neither going back nor closing.
    if (!view || !answer->ok)
        co_return;
    if (answer->text.empty() || answer->text.find("null") != std::string::npos) {
        // Another view may have opened during the wait, and CloseWebView acts on the open one, so
        // the identity is checked first.
        if (canvasWebView.get() == view.get())
            CloseWebView();
        co_return;
    }
    // The page has somewhere to return to, so it steps back in its own history and the view stays
    // open.
    view->canvasWebView()->EvaluateScript(kHistoryBack, {});
}

} // namespace vr
