/*
 * Runs a WebSocket server on one I/O thread, which alone touches the sockets and sessions. Public
 * calls that act on a connection are posted to that thread; counters, received frames and the mode
 * are shared with the test's threads under a mutex, and a condition variable wakes the waits. A
 * connection passes from Accept to Start, which reads the upgrade request and acts on the mode,
 * and then to Read, which starts itself again after each message. Outgoing frames queue in the
 * session and leave one at a time through WriteNext. The destructor closes every socket, which
 * lets the I/O thread finish.
 */
#include "support/FakeWsServer.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace platform::testing {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

// Pending operations hold a shared pointer to this, so it must be owned by a shared_ptr before
// Accept is called. ioc comes first so that it is destroyed last, after the acceptor and sessions
// that use it.
struct FakeWsServer::State : std::enable_shared_from_this<State> {
    net::io_context ioc;
    tcp::acceptor acceptor{ioc};
    std::thread thread;
    int port{0};

    // Guards the fields from mode to pings, which the I/O thread and the test's threads share. The
    // sessions below need no lock, as they stay on the I/O thread.
    mutable std::mutex mutex;
    std::condition_variable changed;
    Mode mode{Mode::Accept};
    std::vector<std::pair<bool, std::string>> received;
    std::string lastTarget;
    int connections{0};
    // Goes up once per upgraded connection, when its read fails. Refused connections never start a
    // read and are not counted.
    int ended{0};
    int pings{0};

    // I/O thread only.
    struct Session {
        websocket::stream<beast::tcp_stream> ws;
        beast::flat_buffer buffer;
        http::request<http::string_body> upgrade;
        // Frames waiting to be sent, as (is text, payload). The front one stays here until its
        // write has completed.
        std::vector<std::pair<bool, std::string>> outbox;
        bool writing{false};
        // A close asked for but not yet sent; WriteNext sends it once outbox is empty.
        std::optional<websocket::close_reason> closing;
        // Set once the upgrade is accepted; what the test asks of the session before that waits here,
        // since the client may see its open before the server's accept has completed.
        bool ready{false};
        std::vector<std::function<void(const std::shared_ptr<Session>&)>> deferred;
        explicit Session(tcp::socket s) : ws(std::move(s)) {}
    };
    std::shared_ptr<Session> current;
    // The connection accepted last, upgraded or not yet.
    std::shared_ptr<Session> latest;

    // Runs fn at once on an upgraded session, or keeps it until the upgrade is accepted. Before
    // any client has connected, fn is dropped, so a test should wait for its client before
    // pushing. If the upgrade is refused, the kept actions never run.
    template <typename F> void WithLatest(F fn) {
        if (!latest)
            return;
        if (latest->ready)
            fn(latest);
        else
            latest->deferred.push_back(std::move(fn));
    }
    // Weak, so the list does not keep finished sessions alive, yet CloseAll can still reach older
    // connections than the latest.
    std::vector<std::weak_ptr<Session>> sessions;

    // Closing every socket ends every pending operation, so the I/O thread runs out of work and returns.
    void CloseAll() {
        beast::error_code ignored;
        acceptor.close(ignored);
        for (auto& w : sessions)
            if (auto s = w.lock())
                s->ws.next_layer().socket().close(ignored);
        current.reset();
    }

    // Accepts one connection, then starts itself again, so new clients get in while older ones are
    // still open. Closing the acceptor completes the pending accept with an error, which ends the
    // chain.
    void Accept() {
        acceptor.async_accept([self = shared_from_this()](beast::error_code ec, tcp::socket socket) {
            if (ec)
                return;
            auto session = std::make_shared<Session>(std::move(socket));
            self->sessions.push_back(session);
            self->latest = session;
            self->Start(session);
            self->Accept();
        });
    }

    Mode CurrentMode() {
        std::lock_guard lock(mutex);
        return mode;
    }

    // Reads the upgrade request as plain HTTP first, so that the target can be recorded and the
    // mode applied before Beast takes over the handshake. The handlers hold s and so keep the
    // session alive between steps.
    void Start(std::shared_ptr<Session> s) {
        http::async_read(
            s->ws.next_layer(), s->buffer, s->upgrade,
            [self = shared_from_this(), s](beast::error_code ec, size_t) {
                if (ec) {
                    // not an upgrade (a TLS hello, say): hang up, as a plain server would
                    beast::error_code ignored;
                    s->ws.next_layer().socket().close(ignored);
                    return;
                }
                {
                    // Recorded before the mode is looked at, so refused clients leave their target
                    // too.
                    std::lock_guard lock(self->mutex);
                    self->lastTarget = std::string(s->upgrade.target());
                }
                // The mode is read when the request arrives, not when the client connects; a
                // change has no effect on connections already upgraded.
                Mode m = self->CurrentMode();
                if (m == Mode::Error) {
                    beast::error_code ignored;
                    s->ws.next_layer().socket().close(ignored);
                    return;
                }
                if (m == Mode::Refuse) {
                    auto res =
                        std::make_shared<http::response<http::string_body>>(http::status::forbidden, 11);
                    res->body() = "no";
                    res->prepare_payload();
                    // async_write only refers to the message, so the handler holds res to keep it
                    // alive until the write is done. The socket is shut down after that, so the
                    // client gets the whole refusal first.
                    http::async_write(s->ws.next_layer(), *res, [s, res](beast::error_code, size_t) {
                        beast::error_code ignored;
                        s->ws.next_layer().socket().shutdown(tcp::socket::shutdown_both, ignored);
                    });
                    return;
                }
                // Takes the request already read; without it Beast would wait for a second one
                // from the socket.
                s->ws.async_accept(s->upgrade, [self, s](beast::error_code ec) {
                    if (ec)
                        return;
                    self->current = s;
                    s->ready = true;
                    // ready is already true, so later requests run directly, and these run first
                    // in the order they were made.
                    for (auto& action : std::exchange(s->deferred, {}))
                        action(s);
                    // The callback is stored in the stream, which State itself keeps through
                    // latest; a shared pointer in it would form a cycle. The plain pointer
                    // suffices because Beast calls it during a read, and the read's handler holds
                    // State.
                    s->ws.control_callback(
                        [state = self.get()](websocket::frame_type kind, beast::string_view) {
                            if (kind != websocket::frame_type::ping)
                                return;
                            {
                                std::lock_guard lock(state->mutex);
                                ++state->pings;
                            }
                            state->changed.notify_all();
                        });
                    {
                        std::lock_guard lock(self->mutex);
                        ++self->connections;
                    }
                    self->changed.notify_all();
                    self->Read(s);
                });
            });
    }

    // A read has to be pending all the time, not just for messages: Beast handles pings and close
    // frames only while one runs.
    void Read(std::shared_ptr<Session> s) {
        s->buffer.clear();
        s->ws.async_read(s->buffer, [self = shared_from_this(), s](beast::error_code ec, size_t) {
            // Any end of the connection arrives here, whether a close from either side or a break.
            // No further read is started, so each session is counted once.
            if (ec) {
                {
                    std::lock_guard lock(self->mutex);
                    ++self->ended;
                }
                self->changed.notify_all();
                return;
            }
            {
                std::lock_guard lock(self->mutex);
                self->received.emplace_back(s->ws.got_text(), beast::buffers_to_string(s->buffer.data()));
            }
            self->changed.notify_all();
            self->Read(s);
        });
    }

    void Write(bool text, std::string data) {
        WithLatest([this, text, data = std::move(data)](const std::shared_ptr<Session>& s) mutable {
            s->outbox.emplace_back(text, std::move(data));
            if (!s->writing)
                WriteNext(s);
        });
    }

    // Sends the front frame and calls itself when that is done, because Beast allows only one
    // message write at a time on a stream. After pushes "a" and "b" and then Close, it sends "a",
    // "b" and, with outbox empty, the close frame.
    void WriteNext(std::shared_ptr<Session> s) {
        if (s->outbox.empty()) {
            // A close waits for the frames pushed before it.
            if (s->closing)
                s->ws.async_close(*std::exchange(s->closing, std::nullopt), [s](beast::error_code) {});
            return;
        }
        s->writing = true;
        s->ws.text(s->outbox.front().first);
        s->ws.async_write(net::buffer(s->outbox.front().second),
                          [s, self = shared_from_this()](beast::error_code ec, size_t) {
                              s->writing = false;
                              if (ec)
                                  return;
                              s->outbox.erase(s->outbox.begin());
                              self->WriteNext(s);
                          });
    }

    // The predicate runs with the mutex held, so it may read the shared fields directly but must
    // not call a method that locks again. A condition that is already met returns at once.
    template <typename Pred> bool WaitFor(double seconds, Pred pred) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::duration<double>(seconds), pred);
    }
};

// Port 0 lets the system choose a free port, which local_endpoint then gives back.
FakeWsServer::FakeWsServer() : m_state(std::make_shared<State>()) {
    auto& s = *m_state;
    tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"), 0);
    s.acceptor.open(endpoint.protocol());
    s.acceptor.set_option(net::socket_base::reuse_address(true));
    s.acceptor.bind(endpoint);
    s.acceptor.listen();
    s.port = s.acceptor.local_endpoint().port();
    // Must come before the thread starts: run() returns at once when the context has no work.
    s.Accept();
    s.thread = std::thread([state = m_state.get()] { state->ioc.run(); });
}

// The sockets belong to the I/O thread, so closing them is posted to it. Actions posted earlier
// run first. The join then keeps State alive until the thread, which holds a plain pointer to it,
// has returned.
FakeWsServer::~FakeWsServer() {
    net::post(m_state->ioc, [s = m_state.get()] { s->CloseAll(); });
    m_state->thread.join();
}

// Needs no lock, since the port is set before the I/O thread starts and does not change.
int FakeWsServer::port() const {
    return m_state->port;
}

std::string FakeWsServer::Url(const std::string& target) const {
    return "ws://127.0.0.1:" + std::to_string(m_state->port) + target;
}

void FakeWsServer::SetMode(Mode mode) {
    std::lock_guard lock(m_state->mutex);
    m_state->mode = mode;
}

// Counts upgrades since the server started, so it returns at once for a second client. To wait for
// that one, compare connections().
bool FakeWsServer::WaitForClient(double seconds) {
    return m_state->WaitFor(seconds, [this] { return m_state->connections > 0; });
}

// count is the total since the start, not the number of new frames: after two frames, waiting for
// one more means passing 3.
bool FakeWsServer::WaitForReceived(size_t count, double seconds) {
    return m_state->WaitFor(seconds, [this, count] { return m_state->received.size() >= count; });
}

void FakeWsServer::PushText(std::string text) {
    net::post(m_state->ioc,
              [s = m_state, text = std::move(text)]() mutable { s->Write(true, std::move(text)); });
}

void FakeWsServer::PushBinary(std::string bytes) {
    net::post(m_state->ioc,
              [s = m_state, bytes = std::move(bytes)]() mutable { s->Write(false, std::move(bytes)); });
}

void FakeWsServer::PushRawText(std::string bytes) {
    // Beast does not check what it sends, so invalid UTF-8 goes out as a text frame.
    PushText(std::move(bytes));
}

// Does not overtake frames: while a write is running it only sets closing, and WriteNext sends the
// close after the last queued frame.
void FakeWsServer::Close(int code, std::string reason) {
    net::post(m_state->ioc, [state = m_state, code, reason = std::move(reason)] {
        state->WithLatest([state, code, reason](const std::shared_ptr<State::Session>& s) {
            s->closing = websocket::close_reason(static_cast<websocket::close_code>(code), reason);
            if (!s->writing)
                state->WriteNext(s);
        });
    });
}

// Ends the TCP connection without a close frame and without waiting for queued frames. The pending
// read then fails, which raises ended.
void FakeWsServer::Drop() {
    net::post(m_state->ioc, [state = m_state] {
        state->WithLatest([](const std::shared_ptr<State::Session>& s) {
            beast::error_code ignored;
            s->ws.next_layer().socket().shutdown(tcp::socket::shutdown_both, ignored);
            s->ws.next_layer().socket().close(ignored);
        });
    });
}

std::vector<std::pair<bool, std::string>> FakeWsServer::received() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->received;
}

std::string FakeWsServer::lastTarget() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->lastTarget;
}

// Counts pings from all connections since the start.
bool FakeWsServer::WaitForPings(int count, double seconds) {
    return m_state->WaitFor(seconds, [this, count] { return m_state->pings >= count; });
}

int FakeWsServer::connections() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->connections;
}

// Lets a test wait until the server has seen the connection end, which can be later than the
// moment its client does.
bool FakeWsServer::WaitForEnded(int count, double seconds) {
    return m_state->WaitFor(seconds, [this, count] { return m_state->ended >= count; });
}

int FakeWsServer::ended() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->ended;
}

} // namespace platform::testing
