// The live room's WebSocket client: at most one socket in the app, kept alive, reconnected a bounded number
// of times with a growing, jittered spacing, and every arriving frame handed to the listeners of its command
// as a typed message. The server only pushes; nothing is sent on the socket. Main thread only.
#pragma once

#include "live/socket/WebSocketProtocol.h"
#include "platform/WebSocket.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vr {

class IWebSocket final {
public:
    using Result = std::function<void(bool)>;

    // The first spacing of a bounded retry; each later one doubles, up to kMaxReconnectInterval, and each is
    // drawn within +-25% so that many viewers dropped at once do not come back in step.
    static constexpr double AUTO_RECONNECT_INTERVAL = 1.0;
    static constexpr double kMaxReconnectInterval = 8.0;
    static constexpr int kDefaultMaxTries = 5;
    // An open socket that stops working starts a bounded retry of its own (without one under way).
    static inline bool AutoReconnect = false;

    // Drops any current socket, then opens one to the address; the callback gets true when it opens, false
    // when this attempt fails (once per attempt). Only ws:// and wss:// addresses are opened, and only wss://
    // while RequireSecure is set.
    static void Connect(const std::string& address, Result callback);
    // Closes and forgets the socket, its address, the pending result and any spaced retry.
    static void ClearWebSocket();
    // ClearWebSocket, and every message listener goes too.
    static void DestroyWebSocket();
    // One more attempt to the remembered address; nothing without one.
    static void Reconnect();
    // At most maxTries attempts, the first at once; `end` gets true at the first that opens, false after
    // the last fails. A retry already under way is replaced.
    static void TryReconnect(Result end, int maxTries);
    // Ends a bounded retry under way without calling its end callback (the room it served was left).
    static void StopRetry();
    static bool IsConnected();
    // A bounded retry is under way.
    static bool IsRetrying() { return s_tryReconnectCount >= 0; }

    // The room's address is secure: a plain ws:// address is refused from now on.
    static void SetRequireSecure(bool secure) { s_requireSecure = secure; }
    static bool RequireSecure() { return s_requireSecure; }

    // Raised when an open socket errs or closes. Returns an id for removal.
    static int AddOnWebSocketNotWorkEvent(std::function<void()> action);
    static void RemoveOnWebSocketNotWorkEvent(int id);

    // Registers a listener of one command, keyed by (command, owner): a second one under the same key
    // replaces the first. Each listener reads the frame as T for itself.
    template <typename T>
    static void AddMsgListener(WebSocketProtocol::WSCMD cmd, const void* owner,
                               std::function<void(const T&)> fn) {
        AddTextListener(cmd, owner, [fn = std::move(fn)](const std::string& text) {
            if (auto msg = WebSocketProtocol::ParseTyped<T>(text))
                fn(*msg);
        });
    }
    static void RemoveMsgListener(WebSocketProtocol::WSCMD cmd, const void* owner);

    // Hands one frame's text to the listeners (what an arriving frame does).
    static void Dispatch(const std::string& text);

    // Attempts started since the program began, for tests and logs.
    static int attempts() { return s_attempts; }
    static const std::string& currentAddress() { return s_currentAddress; }

    // The same with the frame's text as it came.
    using TextListener = std::function<void(const std::string&)>;
    static void AddTextListener(WebSocketProtocol::WSCMD cmd, const void* owner, TextListener fn);

private:
    static void OnOpen(unsigned serial);
    static void OnTerminal(unsigned serial, const std::string& why);
    static void OnReconnectResult(bool ok);
    static double NextSpacing();

    static inline std::unique_ptr<platform::WebSocket> s_webSocket;
    static inline bool s_connecting = false;
    static inline Result s_connectOver;
    static inline std::string s_currentAddress;
    static inline unsigned s_serial = 0; // of the current socket; events of older ones are ignored
    static inline bool s_terminalSeen = false;
    static inline bool s_requireSecure = false;
    static inline int s_tryReconnectCount = -1;
    static inline int s_maxTryReconnectCount = 3;
    static inline Result s_tryReconnectEnd;
    static inline unsigned s_retryGeneration = 0; // a spaced retry fires only for the chain that set it
    static inline int s_attempts = 0;
    static inline int s_nextEventId = 1;
    static inline std::map<int, std::function<void()>> s_notWork;
    static inline std::map<WebSocketProtocol::WSCMD, std::vector<std::pair<const void*, TextListener>>>
        s_listeners;
};

} // namespace vr
