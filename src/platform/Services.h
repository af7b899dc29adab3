// The one place where subsystems get platform facilities. The app installs the real set, the test harness
// a set of simulations; whatever is left empty gets the desktop default on first use.
#pragma once

#include "platform/Analytics.h"
#include "platform/AndroidPlugin.h"
#include "platform/AndroidSystem.h"
#include "platform/CrashReporting.h"
#include "platform/Gallery.h"
#include "platform/Gyroscope.h"
#include "platform/Http.h"
#include "platform/HttpDns.h"
#include "platform/KeyStore.h"
#include "platform/Network.h"
#include "platform/ObjectStorage.h"
#include "platform/Permissions.h"
#include "platform/Share.h"
#include "platform/SpeechService.h"
#include "platform/VrKeyboardService.h"
#include "platform/WebSocket.h"
#include "platform/WebView.h"
#include "platform/XrControllers.h"

#include <memory>

namespace platform {

struct ServiceSet {
    std::shared_ptr<HttpClient> http;
    std::shared_ptr<Network> network;
    WebSocketFactory webSockets;
    std::shared_ptr<KeyStore> keyStore;
    std::shared_ptr<Permissions> permissions;
    WebViewFactory webViews;
    std::shared_ptr<AndroidPlugin> androidPlugin;
    std::shared_ptr<AndroidSystem> androidSystem;
    std::shared_ptr<Analytics> analytics;
    std::shared_ptr<CrashReporting> crashReporting;
    std::shared_ptr<HttpDns> httpDns;
    std::shared_ptr<Share> share;
    std::shared_ptr<VrKeyboardService> vrKeyboard;
    std::shared_ptr<SpeechService> speech;
    std::shared_ptr<Gallery> gallery;
    std::shared_ptr<Gyroscope> gyroscope;
    // Unset: the S3 client.
    std::function<std::unique_ptr<ObjectStorage>(const StorageCredentials&)> objectStorage;
    std::shared_ptr<XrControllers> xrControllers;
};

// Main thread only.
class Services final {
public:
    static void Install(ServiceSet set);
    // Drops every facility; their worker threads end here.
    static void Reset();

    static HttpClient& http();
    static Network& network();
    static std::unique_ptr<WebSocket> CreateWebSocket(const std::string& url,
                                                      const WebSocketOptions& options = {});
    static KeyStore& keyStore();
    static Permissions& permissions();
    static std::unique_ptr<WebView> CreateWebView();
    // Where the web views come from from now on (the real one where a display exists).
    static void UseWebViews(WebViewFactory factory);
    static AndroidPlugin& androidPlugin();
    static AndroidSystem& androidSystem();
    static Analytics& analytics();
    static CrashReporting& crashReporting();
    static HttpDns& httpDns();
    static Share& share();
    static VrKeyboardService& vrKeyboard();
    static SpeechService& speech();
    static Gallery& gallery();
    // A desktop has no gyroscope: the scriptable stand-in answers.
    static Gyroscope& gyroscope();
    // A client for one set of temporary credentials, to be handed to the worker that uses it.
    static std::unique_ptr<ObjectStorage> CreateObjectStorage(const StorageCredentials& credentials);
    // A desktop has no hand controllers: the scriptable stand-in answers.
    static XrControllers& xrControllers();
};

} // namespace platform
