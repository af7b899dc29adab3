/*
 * Keeps the app-wide state in one function-local static and passes host events on to the running
 * engine and to subscribers. Configure sets the folders and wipes whatever an earlier run left, so
 * it belongs before anything subscribes. Pause and focus changes reach the engine first and the
 * event's listeners second. Calls that need an engine check for one, so they also work before it
 * starts or after it ends.
 */
#include "engine/app/Application.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <mutex>

namespace engine {

namespace {
struct AppState {
    ApplicationConfig config;
    bool paused { false };
    // Guards reachability alone; the other members are read and written without a lock.
    std::mutex reachMutex;
    NetworkReachability reachability { NetworkReachability::ViaLocalAreaNetwork };
    std::vector<std::string> opened;
    std::string clipboard;
    std::string deepLink;
    Event<bool> pausedEvent;
    Event<bool> focusEvent;
    Event<std::string> deepLinkEvent;
};
AppState& S() {
    static AppState s;
    return s;
}
} // namespace

void Application::Configure(ApplicationConfig config) {
    auto& s = S();
    s.config = std::move(config);
    // Everything below returns to its starting value, including the listeners, so a subscription
    // made before Configure is lost.
    s.paused = false;
    {
        std::lock_guard lock(s.reachMutex);
        s.reachability = NetworkReachability::ViaLocalAreaNetwork;
    }
    s.opened.clear();
    s.clipboard.clear();
    s.deepLink.clear();
    s.pausedEvent.Clear();
    s.focusEvent.Clear();
    s.deepLinkEvent.Clear();
    // Errors land in ec instead of being thrown, and an empty path is skipped, so a partly filled
    // config is accepted.
    std::error_code ec;
    for (auto* p : { &s.config.persistentDataPath, &s.config.configPath })
        if (!p->empty())
            std::filesystem::create_directories(*p, ec);
}

const ApplicationConfig& Application::config() { return S().config; }
std::string Application::persistentDataPath() { return S().config.persistentDataPath.string(); }
std::string Application::persistentDataParentPath() { return S().config.persistentDataPath.parent_path().string(); }
std::string Application::streamingAssetsPath() { return S().config.streamingAssetsPath.string(); }
std::string Application::configPath() { return S().config.configPath.string(); }
PlatformProfile Application::platform() { return S().config.profile; }
const std::string& Application::version() { return S().config.version; }
const std::string& Application::identifier() { return S().config.identifier; }

void Application::Quit() {
    if (Engine::HasCurrent())
        Engine::Current().Quit();
}

bool Application::quitRequested() { return Engine::HasCurrent() && Engine::Current().quitRequested(); }

void Application::SetPaused(bool paused) {
    auto& s = S();
    // A repeated report of the same state is dropped, so listeners hear real changes only.
    // SetFocused has no such check and forwards each call.
    if (s.paused == paused)
        return;
    // Stored before anyone is told, so a callback that asks isPaused gets the new state.
    s.paused = paused;
    if (Engine::HasCurrent())
        Engine::Current().SetApplicationPaused(paused);
    s.pausedEvent.Invoke(paused);
}

void Application::SetFocused(bool focused) {
    if (Engine::HasCurrent())
        Engine::Current().SetApplicationFocus(focused);
    S().focusEvent.Invoke(focused);
}

bool Application::isPaused() { return S().paused; }
Event<bool>& Application::paused() { return S().pausedEvent; }
Event<bool>& Application::focusChanged() { return S().focusEvent; }

NetworkReachability Application::internetReachability() {
    std::lock_guard lock(S().reachMutex);
    return S().reachability;
}

void Application::SetInternetReachability(NetworkReachability r) {
    std::lock_guard lock(S().reachMutex);
    S().reachability = r;
}

bool Application::OpenURL(const std::string& url) {
    std::string lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower.rfind("http://", 0) != 0 && lower.rfind("https://", 0) != 0) {
        Log::Warning("[Application]: refused to open a link that is not http or https");
        return false;
    }
    // Opening means recording here; the host picks the address up from openedUrls.
    S().opened.push_back(url);
    return true;
}

const std::vector<std::string>& Application::openedUrls() { return S().opened; }
std::string Application::clipboard() { return S().clipboard; }
void Application::SetClipboard(std::string text) { S().clipboard = std::move(text); }
const std::string& Application::absoluteURL() { return S().deepLink; }

void Application::ActivateDeepLink(std::string url) {
    // Set before the event, so a listener that reads absoluteURL sees the new link. With no
    // listener yet, the link still waits there.
    S().deepLink = url;
    S().deepLinkEvent.Invoke(url);
}

Event<std::string>& Application::deepLinkActivated() { return S().deepLinkEvent; }

} // namespace engine
