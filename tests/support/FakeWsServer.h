// A WebSocket server on a free loopback port (Boost.Beast) for one client at a time: it pushes text and
// binary frames, closes with a code and reason, breaks the connection, refuses the upgrade or errs at once.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform::testing {

class FakeWsServer final {
public:
    enum class Mode {
        Accept,
        Refuse, // answers the upgrade with HTTP 403
        Error,  // closes the TCP connection as soon as the upgrade request arrives
    };

    FakeWsServer();
    ~FakeWsServer();
    FakeWsServer(const FakeWsServer&) = delete;
    FakeWsServer& operator=(const FakeWsServer&) = delete;

    int port() const;
    std::string Url(const std::string& target = "/") const;
    void SetMode(Mode mode);

    // Bounded real-time waits; false when the time ran out.
    bool WaitForClient(double seconds = 5);
    bool WaitForReceived(size_t count, double seconds = 5);
    bool WaitForPings(int count, double seconds = 5);

    // To the client that connected last.
    void PushText(std::string text);
    void PushBinary(std::string bytes);
    // A text frame whose payload is not checked (so it may be invalid UTF-8).
    void PushRawText(std::string bytes);
    void Close(int code, std::string reason);
    void Drop();

    // Frames received from the client: (is text, payload).
    std::vector<std::pair<bool, std::string>> received() const;
    std::string lastTarget() const;
    int connections() const;
    // Upgraded connections that have ended (closed by either side or broken).
    int ended() const;
    bool WaitForEnded(int count, double seconds = 5);

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace platform::testing
