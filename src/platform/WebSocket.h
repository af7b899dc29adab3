// WebSocket client: ws and wss, text and binary frames, keep-alive pings, optional proxy.
// Every event is delivered on the main thread; a socket ends with exactly one terminal event (close or
// error).
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

struct WebSocketOptions {
    // Seconds without traffic before a ping goes out; twice that without an answer ends the socket. 0: off.
    double pingInterval{10};
    // Time allowed for connecting and the opening handshake, in seconds.
    double connectTimeout{10};
    // "http://host:port" or "http://user:password@host:port", tunnelled with CONNECT; empty: direct.
    std::string proxy;
    // Extra trust anchors (PEM file) for wss; the system store stays in use.
    std::string caFile;
    // Largest message read; a bigger one ends the connection with an error. 0: the library's default.
    size_t maxMessageBytes{0};
};

enum class WebSocketState { Idle, Connecting, Open, Closing, Closed };

class WebSocket {
public:
    virtual ~WebSocket() = default;

    virtual void Connect() = 0;
    // False unless the socket is open; the frame is queued and sent in order.
    virtual bool SendText(std::string text) = 0;
    virtual bool SendBinary(std::string bytes) = 0;
    // Starts the closing handshake (or gives up connecting); onClose follows.
    virtual void Close(int code = 1000, std::string reason = {}) = 0;
    virtual WebSocketState state() const = 0;
    virtual const std::string& url() const = 0;

    std::function<void()> onOpen;
    std::function<void(const std::string& text)> onText;
    std::function<void(const std::string& bytes)> onBinary;
    // Terminal: the closing handshake finished or the peer closed (code and reason of its close frame).
    std::function<void(int code, const std::string& reason)> onClose;
    // Terminal: connecting failed or the connection broke.
    std::function<void(const std::string& reason)> onError;

    // Forget every handler, so that what happens to the socket from now on reaches nobody.
    void DetachHandlers() {
        onOpen = nullptr;
        onText = nullptr;
        onBinary = nullptr;
        onClose = nullptr;
        onError = nullptr;
    }
};

using WebSocketFactory =
    std::function<std::unique_ptr<WebSocket>(const std::string& url, const WebSocketOptions&)>;

} // namespace platform
