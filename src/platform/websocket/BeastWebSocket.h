// The real WebSocket client on Boost.Beast: one I/O thread connects, reads and pings; it only queues events.
#pragma once

#include "platform/WebSocket.h"

#include <memory>

namespace platform {

// Implements the WebSocket interface, hiding the connection behind two types that are only
// declared here, so includers need none of the networking headers. Create hands out an instance
// through the base interface, and callers then use Connect, the send methods and Close.
class BeastWebSocket final : public WebSocket {
public:
    BeastWebSocket(std::string url, WebSocketOptions options);
    // Defined out of line because m_session can only be destroyed where Session is a complete
    // type.
    ~BeastWebSocket() override;
    BeastWebSocket(const BeastWebSocket&) = delete;
    BeastWebSocket& operator=(const BeastWebSocket&) = delete;

    static std::unique_ptr<WebSocket> Create(const std::string& url, const WebSocketOptions& options) {
        return std::make_unique<BeastWebSocket>(url, options);
    }

    void Connect() override;
    bool SendText(std::string text) override;
    bool SendBinary(std::string bytes) override;
    void Close(int code, std::string reason) override;
    WebSocketState state() const override { return m_state; }
    const std::string& url() const override { return m_url; }

    struct Session;
    struct Link;

private:
    friend struct Session;
    std::string m_url;
    WebSocketOptions m_options;
    WebSocketState m_state{WebSocketState::Idle};
    // Shared ownership: a Link lives on while another holder keeps it.
    std::shared_ptr<Link> m_link;
    std::unique_ptr<Session> m_session;
};

} // namespace platform
