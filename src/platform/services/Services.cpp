/*
 * Keeps one process-wide registry of platform facilities and hands them out by reference. A
 * facility's slot is filled on first use with a desktop default, unless Install has put something
 * there before. Web sockets, web views and object storage come from factories instead, and the
 * caller owns the result. Returned references point at objects the registry holds, so do not keep
 * them across Install or Reset.
 */
#include "platform/Services.h"

#include "engine/app/Application.h"
#include "platform/android/SimAndroidPlugin.h"
#include "platform/http/CurlHttpClient.h"
#include "platform/websocket/BeastWebSocket.h"

namespace platform {

namespace {
// A function-local static is built on the first call, so the registry also works from static
// initialisers in other files.
ServiceSet& Current() {
    static ServiceSet set;
    return set;
}

// make runs only while the slot is empty, so a default is built once and costs nothing when
// another implementation is installed.
template <typename T, typename Make> T& Get(std::shared_ptr<T>& slot, Make make) {
    if (!slot)
        slot = make();
    return *slot;
}
} // namespace

void Services::Install(ServiceSet set) {
    // Emptied first: assigning over a filled set would destroy the old facilities while the
    // registry is half replaced.
    Reset();
    Current() = std::move(set);
}

void Services::Reset() {
    // Moved out first so that a facility's destructor finds the registry already empty.
    ServiceSet old = std::move(Current());
    // A moved-from set is valid but not surely empty, so the slots are cleared explicitly.
    Current() = {};
}

HttpClient& Services::http() {
    return Get(Current().http, [] { return std::make_shared<CurlHttpClient>(); });
}

Network& Services::network() {
    return Get(Current().network, [] { return std::make_shared<InterfaceNetwork>(); });
}

std::unique_ptr<WebSocket> Services::CreateWebSocket(const std::string& url,
                                                     const WebSocketOptions& options) {
    // Taken by reference, so the default factory is stored in the registry and later calls reuse
    // it.
    auto& factory = Current().webSockets;
    if (!factory)
        factory = &BeastWebSocket::Create;
    return factory(url, options);
}

KeyStore& Services::keyStore() {
    return Get(Current().keyStore, [] { return std::make_shared<FileKeyStore>(); });
}

Permissions& Services::permissions() {
    return Get(Current().permissions, [] { return std::make_shared<DesktopPermissions>(); });
}

std::unique_ptr<WebView> Services::CreateWebView() {
    auto& factory = Current().webViews;
    if (!factory)
        factory = [] { return std::make_unique<SimWebView>(); };
    return factory();
}

void Services::UseWebViews(WebViewFactory factory) {
    // An empty factory brings the default back at the next CreateWebView.
    Current().webViews = std::move(factory);
}

// A desktop has no Android side: the scripted plug-in stands in for it.
AndroidPlugin& Services::androidPlugin() {
    return Get(Current().androidPlugin, [] { return std::make_shared<SimAndroidPlugin>(); });
}

// A desktop has no Android system services: the stand-in keeps a volume and has no proxy.
AndroidSystem& Services::androidSystem() {
    return Get(Current().androidSystem, [] { return std::make_shared<SimAndroidSystem>(); });
}

Analytics& Services::analytics() {
    // The path is worked out only when the default is built, not when analytics is already
    // installed.
    return Get(Current().analytics, [] {
        return std::make_shared<JsonLinesAnalytics>(
            std::filesystem::path(engine::Application::persistentDataPath()) / "analytics.jsonl");
    });
}

CrashReporting& Services::crashReporting() {
    return Get(Current().crashReporting, [] { return std::make_shared<SimCrashReporting>(); });
}

HttpDns& Services::httpDns() {
    return Get(Current().httpDns, [] { return std::make_shared<SimHttpDns>(); });
}

Share& Services::share() {
    return Get(Current().share, [] { return std::make_shared<RecordingShare>(); });
}

// A desktop has no headset input method: the scripted one stands in, present but never showing.
VrKeyboardService& Services::vrKeyboard() {
    return Get(Current().vrKeyboard, [] { return std::make_shared<SimVrKeyboardService>(); });
}

SpeechService& Services::speech() {
    return Get(Current().speech, [] { return std::make_shared<WebSocketSpeechService>(); });
}

std::unique_ptr<ObjectStorage> Services::CreateObjectStorage(const StorageCredentials& credentials) {
    // Unlike with the other factories, the default is not stored in the slot.
    if (Current().objectStorage)
        return Current().objectStorage(credentials);
    return CreateS3ObjectStorage(credentials);
}

Gallery& Services::gallery() {
    return Get(Current().gallery, [] { return std::make_shared<FileGallery>(); });
}

Gyroscope& Services::gyroscope() {
    return Get(Current().gyroscope, [] { return std::make_shared<SimGyroscope>(); });
}

XrControllers& Services::xrControllers() {
    return Get(Current().xrControllers, [] { return std::make_shared<SimXrControllers>(); });
}

} // namespace platform
