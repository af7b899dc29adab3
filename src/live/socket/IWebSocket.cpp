/*
 * Keeps a single WebSocket in static state, hands its frames to listeners by command and retries
 * when it fails. Connect replaces the current socket, and OnOpen or OnTerminal passes the outcome
 * to its callback. A loss after opening goes to the not-working handlers instead, and TryReconnect
 * runs a bounded series through Reconnect, Connect and OnReconnectResult. s_serial marks events of
 * replaced sockets as stale, and s_retryGeneration does the same for waiting retry timers.
 */
#include "live/socket/IWebSocket.h"

#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "platform/Services.h"

#include <algorithm>
#include <cctype>
#include <random>

namespace vr {

using WebSocketProtocol::WSCMD;

namespace {

constexpr const char* kTag = "[LiveSocket]: ";

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// The address without its query, which may carry a room token.
std::string ForLog(const std::string& address) {
    return address.substr(0, address.find('?'));
}

} // namespace

void IWebSocket::Connect(const std::string& address, Result callback) {
    ClearWebSocket();
    s_connectOver = std::move(callback);
    s_currentAddress = address;
    std::string lower = Lower(address);
    bool secure = lower.rfind("wss://", 0) == 0;
    bool plain = lower.rfind("ws://", 0) == 0;
    if ((!secure && !plain) || (plain && s_requireSecure)) {
        engine::Log::Warning(std::string(kTag) + "refused " + ForLog(address) +
                             (plain ? ": the room's socket is secure" : ": not a WebSocket address"));
        // a refused address fails this attempt; retrying it is pointless, so it is not remembered
        s_currentAddress.clear();
        // Emptied before the call, so a callback that itself calls Connect can store a new one
        // without losing it.
        if (auto over = std::exchange(s_connectOver, nullptr))
            over(false);
        return;
    }
    platform::WebSocketOptions options;
    options.pingInterval = 10;
    options.maxMessageBytes = WebSocketProtocol::kMaxFrameBytes;
    s_webSocket = platform::Services::CreateWebSocket(address, options);
    unsigned serial = ++s_serial;
    s_terminalSeen = false;
    s_webSocket->onOpen = [serial] { OnOpen(serial); };
    s_webSocket->onText = [serial](const std::string& text) {
        if (serial == s_serial)
            Dispatch(text);
    };
    s_webSocket->onBinary = [serial](const std::string& bytes) {
        if (serial == s_serial)
            Dispatch(bytes); // UTF-8 text in a binary frame
    };
    s_webSocket->onClose = [serial](int code, const std::string& reason) {
        OnTerminal(serial, "closed (" + std::to_string(code) + " " + reason + ")");
    };
    s_webSocket->onError = [serial](const std::string& reason) { OnTerminal(serial, "error: " + reason); };
    s_connecting = true;
    ++s_attempts;
    engine::Log::Info(std::string(kTag) + "connecting to " + ForLog(address));
    s_webSocket->Connect();
}

// Detaching before Close keeps this deliberate close from reaching OnTerminal as a failure. The
// retry count and end callback stay, because each attempt of a series passes through here by way
// of Connect; StopRetry clears those.
void IWebSocket::ClearWebSocket() {
    if (s_webSocket) {
        auto socket = std::move(s_webSocket);
        socket->DetachHandlers();
        socket->Close();
    }
    ++s_serial;
    ++s_retryGeneration;
    s_connectOver = nullptr;
    s_currentAddress.clear();
    s_connecting = false;
}

void IWebSocket::DestroyWebSocket() {
    ClearWebSocket();
    StopRetry();
    s_listeners.clear();
}

void IWebSocket::StopRetry() {
    ++s_retryGeneration;
    s_tryReconnectCount = -1;
    s_maxTryReconnectCount = 3;
    s_tryReconnectEnd = nullptr;
}

void IWebSocket::OnOpen(unsigned serial) {
    if (serial != s_serial)
        return;
    s_connecting = false;
    engine::Log::Info(std::string(kTag) + "open");
    if (auto over = std::exchange(s_connectOver, nullptr))
        over(true);
}

void IWebSocket::OnTerminal(unsigned serial, const std::string& why) {
    // One terminal event per socket: a close after an error (or the other way round) is the same failure.
    if (serial != s_serial || s_terminalSeen)
        return;
    s_terminalSeen = true;
    engine::Log::Info(std::string(kTag) + why);
    // A socket still connecting reports its failure through the Connect callback alone; the
    // not-working handlers hear only of one that had opened.
    if (s_connecting) {
        s_connecting = false;
        if (auto over = std::exchange(s_connectOver, nullptr))
            over(false);
        return;
    }
    // Runs over a copy since handlers may add or remove entries; count(id) skips one removed by an
    // earlier handler.
    for (auto& [id, action] : std::map(s_notWork))
        if (s_notWork.count(id) && action)
            action();
    // The not-working handlers usually start a bounded retry; the client starts its own only without one.
    if (AutoReconnect && !IsRetrying() && serial == s_serial)
        TryReconnect(nullptr, kDefaultMaxTries);
}

void IWebSocket::Reconnect() {
    if (s_currentAddress.empty()) {
        // nothing to reconnect to (a refused address): a bounded retry under way ends in failure
        if (IsRetrying())
            if (auto end = s_tryReconnectEnd)
                end(false);
        return;
    }
    if (s_tryReconnectCount >= 0)
        ++s_tryReconnectCount;
    // Connect takes a reference and clears s_currentAddress before reading it, so it must get a
    // copy.
    Connect(std::string(s_currentAddress), &IWebSocket::OnReconnectResult);
}

// The interval doubles with the attempts, up to 256-fold, under the cap kMaxReconnectInterval:
// after the third attempt the shift is 2 and the base 4 intervals. The random factor comes after
// the cap, so a wait can reach 1.25 times it.
double IWebSocket::NextSpacing() {
    static std::mt19937 random{std::random_device{}()};
    int done = std::max(1, s_tryReconnectCount);
    double base =
        std::min(kMaxReconnectInterval, AUTO_RECONNECT_INTERVAL * double(1 << std::min(done - 1, 8)));
    return base * std::uniform_real_distribution<double>(0.75, 1.25)(random);
}

void IWebSocket::OnReconnectResult(bool ok) {
    if (ok) {
        // Copied because end may call TryReconnect, which replaces s_tryReconnectEnd while it is
        // running.
        if (auto end = s_tryReconnectEnd)
            end(true);
        return;
    }
    // a refused address is not remembered: nothing left to try
    bool more = s_tryReconnectCount < s_maxTryReconnectCount && !s_currentAddress.empty();
    // With a limit of 3, failed attempts 1 and 2 book another and the third gives up with
    // end(false). A lone Reconnect leaves the count at -1 and does neither.
    if (s_tryReconnectCount > 0 && more) {
        unsigned generation = ++s_retryGeneration;
        double spacing = NextSpacing();
        engine::Log::Info(std::string(kTag) + "attempt " + std::to_string(s_tryReconnectCount) + " of " +
                          std::to_string(s_maxTryReconnectCount) + " failed; next in " +
                          std::to_string(spacing).substr(0, 4) + " s");
        engine::Tweens::DelayedCall(spacing, [generation] {
            if (generation == s_retryGeneration) // not cleared or superseded meanwhile
                Reconnect();
        });
        return;
    }
    if (s_tryReconnectCount > 0) {
        engine::Log::Warning(std::string(kTag) + "gave up after " + std::to_string(s_tryReconnectCount) +
                             " attempts");
        if (auto end = s_tryReconnectEnd)
            end(false);
    }
}

// Makes the first attempt at once, raising the count from 0 to 1; a limit below 1 counts as 1. The
// wrapper sets the count back to -1 before calling end, so end may start a new series.
void IWebSocket::TryReconnect(Result end, int maxTries) {
    AutoReconnect = false;
    s_tryReconnectCount = 0;
    s_maxTryReconnectCount = std::max(1, maxTries);
    s_tryReconnectEnd = [end = std::move(end)](bool ok) {
        s_tryReconnectCount = -1;
        s_maxTryReconnectCount = 3;
        if (end)
            end(ok);
    };
    Reconnect();
}

bool IWebSocket::IsConnected() {
    return s_webSocket && !s_connecting && s_webSocket->state() == platform::WebSocketState::Open;
}

int IWebSocket::AddOnWebSocketNotWorkEvent(std::function<void()> action) {
    int id = s_nextEventId++;
    s_notWork[id] = std::move(action);
    return id;
}

void IWebSocket::RemoveOnWebSocketNotWorkEvent(int id) {
    s_notWork.erase(id);
}

// One listener per command and owner: adding again replaces the function in its old place, so the
// calling order stays.
void IWebSocket::AddTextListener(WSCMD cmd, const void* owner, TextListener fn) {
    auto& list = s_listeners[cmd];
    for (auto& entry : list)
        if (entry.first == owner) {
            entry.second = std::move(fn);
            return;
        }
    list.emplace_back(owner, std::move(fn));
}

void IWebSocket::RemoveMsgListener(WSCMD cmd, const void* owner) {
    auto it = s_listeners.find(cmd);
    if (it == s_listeners.end())
        return;
    std::erase_if(it->second, [owner](const auto& entry) { return entry.first == owner; });
    if (it->second.empty())
        s_listeners.erase(it);
}

// Parses the frame just to route it; listeners get the whole raw text, not the parsed envelope.
void IWebSocket::Dispatch(const std::string& text) {
    std::string why;
    auto msg = WebSocketProtocol::ParseEnvelope(text, &why);
    if (!msg) {
        engine::Log::Warning(std::string(kTag) + "dropped a frame: " + why);
        return;
    }
    auto cmd = static_cast<WSCMD>(msg->msgBody.type);
    auto it =
        WebSocketProtocol::IsKnownCommand(msg->msgBody.type) ? s_listeners.find(cmd) : s_listeners.end();
    if (it == s_listeners.end()) {
        engine::Log::Info(std::string(kTag) + "no listener for command " + std::to_string(msg->msgBody.type));
        return;
    }
    // a listener may add or remove listeners, or clear the socket
    auto listeners = it->second;
    for (auto& [owner, fn] : listeners)
        if (fn)
            fn(text);
}

} // namespace vr
