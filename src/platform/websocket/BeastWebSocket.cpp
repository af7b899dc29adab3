// The only place of the app that includes Boost.Beast (it is heavy to compile and stays behind WebSocket.h).
#include "platform/websocket/BeastWebSocket.h"

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "platform/Crypto.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <chrono>
#include <deque>
#include <optional>
#include <thread>

namespace platform {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

namespace {

// Result of ParseAddress. The other fields count only when ok is true; a parse that gives up early
// leaves it false.
struct Address {
    bool ok{false};
    bool tls{false};
    std::string host;
    std::string port;
    std::string target{"/"};
    std::string user;
    std::string password;
};

// scheme://[user[:password]@]host[:port][/target]; IPv6 hosts in brackets.
Address ParseAddress(const std::string& text, bool proxy) {
    Address a;
    auto sep = text.find("://");
    if (sep == std::string::npos)
        return a;
    std::string scheme = text.substr(0, sep);
    // A proxy is spoken to in plain HTTP only, so tls stays false for it.
    if (proxy) {
        if (scheme != "http")
            return a;
    } else if (scheme == "wss") {
        a.tls = true;
    } else if (scheme != "ws") {
        return a;
    }
    std::string rest = text.substr(sep + 3);
    auto slash = rest.find_first_of("/?");
    std::string authority = rest.substr(0, slash);
    if (slash != std::string::npos)
        a.target = rest[slash] == '/' ? rest.substr(slash) : "/" + rest.substr(slash);
    // The last @ ends the login, so a password may contain one: "u:p@q@h" gives user u, password
    // p@q and host h.
    if (auto at = authority.rfind('@'); at != std::string::npos) {
        std::string info = authority.substr(0, at);
        authority = authority.substr(at + 1);
        auto colon = info.find(':');
        a.user = info.substr(0, colon);
        if (colon != std::string::npos)
            a.password = info.substr(colon + 1);
    }
    // Default by scheme; an explicit port below replaces it.
    a.port = proxy ? "80" : a.tls ? "443" : "80";
    if (!authority.empty() && authority.front() == '[') {
        auto close = authority.find(']');
        if (close == std::string::npos)
            return a;
        // The brackets are dropped: "[::1]:9000" has its closing bracket at 4, which gives host
        // ::1 and port 9000.
        a.host = authority.substr(1, close - 1);
        if (close + 1 < authority.size() && authority[close + 1] == ':')
            a.port = authority.substr(close + 2);
    } else {
        auto colon = authority.rfind(':');
        a.host = authority.substr(0, colon);
        if (colon != std::string::npos)
            a.port = authority.substr(colon + 1);
    }
    // The port stays text for the resolver, so its digits are checked here. "h:" fails because its
    // port is empty.
    a.ok = !a.host.empty() && !a.port.empty() && a.port.find_first_not_of("0123456789") == std::string::npos;
    return a;
}

} // namespace

// Shared by the socket object and the events queued for it. The destructor clears owner, so an
// event that arrives later finds null and is dropped. There is no lock: owner is read on the main
// thread, and the socket object must be destroyed there too.
struct BeastWebSocket::Link {
    BeastWebSocket* owner{nullptr};
};

// One connection attempt with its own io_context and thread. Start spawns Run, which connects,
// shakes hands and then reads until an error ends it. The main thread reaches in only by posting
// Queue, RequestClose or Shutdown to ioc, and results go back through Emit, so the connection
// state needs no lock.
struct BeastWebSocket::Session {
    using Plain = websocket::stream<beast::tcp_stream>;
    using Secure = websocket::stream<ssl::stream<beast::tcp_stream>>;

    Address address;
    Address proxy;
    WebSocketOptions options;
    std::shared_ptr<Link> link;

    // Declared before the resolver and the streams because they refer to it: members are destroyed
    // in reverse order, so the context outlives them.
    net::io_context ioc;
    ssl::context tlsContext{ssl::context::tls_client};
    tcp::resolver resolver{ioc};
    // Start fills exactly one of the two streams, chosen by address.tls.
    std::optional<Plain> plain;
    std::optional<Secure> secure;
    std::thread thread;

    // I/O thread only.
    std::deque<std::pair<bool, std::string>> outbox;
    bool open{false};
    // True while an async_write is pending. Beast allows only one at a time, so further frames
    // wait in outbox.
    bool writing{false};
    bool closeRequested{false};
    bool closeSent{false};
    // Kept after the request because the close frame may go out later and Finish may report this
    // code and reason.
    websocket::close_reason requested;

    ~Session() {
        // A session that Connect gave up on was never started and has no thread to stop.
        if (thread.joinable()) {
            // Beast's own timers may still be armed after a failure; nobody listens any more, so stop at
            // once.
            net::post(ioc, [this] {
                Shutdown();
                ioc.stop();
            });
            // The thread uses the streams and the outbox, so it must have ended before the members
            // are destroyed.
            thread.join();
            // What the shutdown completed is still queued: run it, so that operations Beast parked
            // inside the stream (a close waiting on the read) end and let go of it instead of leaking.
            ioc.restart();
            ioc.poll();
        }
    }

    // Calls f with the stream in use, or not at all before Start. f is compiled for both stream
    // types, so it must be generic.
    template <class F> void WithStream(F&& f) {
        if (plain)
            f(*plain);
        else if (secure)
            f(*secure);
    }

    void Start() {
        if (address.tls)
            secure.emplace(ioc, tlsContext);
        else
            plain.emplace(ioc);
        // Spawned before the thread starts: run() returns at once when the context has no work.
        WithStream([this](auto& ws) { net::co_spawn(ioc, Run(ws), net::detached); });
        thread = std::thread([this] { ioc.run(); });
    }

    // Main thread: everything that follows only reaches the app through Post.
    template <class F> void Emit(F&& deliver) {
        // Captures the link but not the session, so an event can outlive both the session and its
        // owner.
        engine::MainThread::Post([link = link, deliver = std::forward<F>(deliver)]() mutable {
            if (link->owner)
                deliver(*link->owner);
        });
    }

    void EmitClose(int code, std::string reason) {
        Emit([code, reason = std::move(reason)](BeastWebSocket& s) {
            s.m_state = WebSocketState::Closed;
            // Calls a copy, so the handler may replace onClose or destroy the socket while it
            // runs. The state is set before, so the handler already sees Closed.
            if (auto handler = s.onClose)
                handler(code, reason);
        });
    }

    void EmitError(std::string reason) {
        // A failed connection also ends in Closed. A connection that ends reports either this
        // event or the close event, not both.
        Emit([reason = std::move(reason)](BeastWebSocket& s) {
            s.m_state = WebSocketState::Closed;
            if (auto handler = s.onError)
                handler(reason);
        });
    }

    // With use_awaitable a failed step throws, so each failure from resolving to reading lands in
    // the catch blocks below. handshaken only decides how Finish words the error.
    template <class WS> net::awaitable<void> Run(WS& ws) {
        bool handshaken = false;
        try {
            auto& lowest = beast::get_lowest_layer(ws);
            // With a proxy only the proxy's name is resolved here; the target's name goes to it in
            // the CONNECT request.
            const Address& first = proxy.ok ? proxy : address;
            auto hosts = co_await resolver.async_resolve(first.host, first.port, net::use_awaitable);
            // One deadline for connecting, the proxy tunnel and the TLS handshake together.
            // connectTimeout is in seconds: 1.5 becomes 1500 ms.
            lowest.expires_after(
                std::chrono::milliseconds(static_cast<int64_t>(options.connectTimeout * 1000)));
            co_await lowest.async_connect(hosts, net::use_awaitable);
            if (proxy.ok)
                co_await Tunnel(lowest);
            if constexpr (std::is_same_v<WS, Secure>) {
                // Sends the host name in the TLS handshake, so that a server with several names
                // can choose the matching certificate.
                if (!SSL_set_tlsext_host_name(ws.next_layer().native_handle(), address.host.c_str()))
                    throw boost::system::system_error(beast::error_code(static_cast<int>(::ERR_get_error()),
                                                                        net::error::get_ssl_category()));
                // The certificate must match the target's host, also when the connection runs
                // through a proxy.
                ws.next_layer().set_verify_callback(ssl::host_name_verification(address.host));
                co_await ws.next_layer().async_handshake(ssl::stream_base::client, net::use_awaitable);
            }
            // The websocket stream keeps its own timeouts from here on. A deadline left on the TCP
            // layer would cut off a working connection.
            lowest.expires_never();
            websocket::stream_base::timeout timeouts{};
            timeouts.handshake_timeout =
                std::chrono::milliseconds(static_cast<int64_t>(options.connectTimeout * 1000));
            if (options.pingInterval > 0) {
                // Beast pings after half the idle timeout, hence the factor 2: a pingInterval of
                // 20 gives a timeout of 40000 ms and a ping after 20 quiet seconds.
                timeouts.idle_timeout =
                    std::chrono::milliseconds(static_cast<int64_t>(options.pingInterval * 2000));
                timeouts.keep_alive_pings = true;
            } else {
                timeouts.idle_timeout = websocket::stream_base::none();
                timeouts.keep_alive_pings = false;
            }
            ws.set_option(timeouts);
            // With 0, Beast's own default limit stays in force.
            if (options.maxMessageBytes > 0)
                ws.read_message_max(options.maxMessageBytes);
            // Kept out of the co_await expression: GCC 12 mishandles temporaries there.
            std::string hostHeader = address.host;
            // The scheme's usual port is left out: wss on 443 sends "h", wss on 8443 sends
            // "h:8443".
            if (address.port != (address.tls ? "443" : "80"))
                hostHeader += ":" + address.port;
            co_await ws.async_handshake(hostHeader, address.target, net::use_awaitable);
            handshaken = true;
            open = true;
            Emit([](BeastWebSocket& s) {
                // The app may have called Close while this event was queued; the state is then
                // Closing and must not go back to Open.
                if (s.m_state != WebSocketState::Connecting)
                    return;
                s.m_state = WebSocketState::Open;
                if (auto handler = s.onOpen)
                    handler();
            });
            if (closeRequested)
                StartClose(ws);
            for (;;) {
                // async_read completes with one whole message, and a fresh buffer keeps messages
                // apart. The loop ends only by an exception.
                beast::flat_buffer buffer;
                co_await ws.async_read(buffer, net::use_awaitable);
                // Read before the next async_read, which would change the answer to that of the
                // next message.
                bool text = ws.got_text();
                Emit([text, data = beast::buffers_to_string(buffer.data())](BeastWebSocket& s) {
                    if (auto handler = text ? s.onText : s.onBinary)
                        handler(data);
                });
            }
        } catch (const boost::system::system_error& e) {
            open = false;
            Finish(ws, e.code(), handshaken);
        } catch (const std::exception& e) {
            open = false;
            EmitError(e.what());
        }
    }

    template <class WS> void Finish(WS& ws, const beast::error_code& ec, bool handshaken) {
        // The order of the tests matters. A close frame from the peer reports the peer's code.
        // Otherwise, if the app asked to close, whatever error that caused is reported as the
        // requested close and not as a failure.
        if (ec == websocket::error::closed) {
            const auto& r = ws.reason();
            EmitClose(r.code, std::string(r.reason.data(), r.reason.size()));
        } else if (closeRequested) {
            EmitClose(requested.code, std::string(requested.reason.data(), requested.reason.size()));
        } else if (ec == websocket::error::bad_frame_payload) {
            EmitError("invalid frame payload (a text frame must be UTF-8)");
        } else if (!handshaken) {
            EmitError("connecting failed: " + ec.message());
        } else {
            EmitError("connection broken: " + ec.message());
        }
    }

    net::awaitable<void> Tunnel(beast::tcp_stream& stream) {
        // An IPv6 host was stored without its brackets, and they must return before a port is
        // added: ::1 and 443 become [::1]:443.
        std::string authority = address.host.find(':') != std::string::npos
                                    ? "[" + address.host + "]:" + address.port
                                    : address.host + ":" + address.port;
        // 11 is Beast's notation for HTTP/1.1.
        http::request<http::empty_body> request{http::verb::connect, authority, 11};
        request.set(http::field::host, authority);
        if (!proxy.user.empty())
            request.set(http::field::proxy_authorization,
                        "Basic " + crypto::Base64Encode(proxy.user + ":" + proxy.password));
        co_await http::async_write(stream, request, net::use_awaitable);
        beast::flat_buffer buffer;
        http::response_parser<http::empty_body> parser;
        // No body is to be expected: what follows the header of an accepted CONNECT belongs to the
        // tunnel.
        parser.skip(true);
        co_await http::async_read_header(stream, buffer, parser, net::use_awaitable);
        // Only status 200 counts as accepted. The exception reaches the second catch block in Run,
        // which passes its text on unchanged.
        if (parser.get().result() != http::status::ok)
            throw std::runtime_error("the proxy refused the tunnel (status " +
                                     std::to_string(parser.get().result_int()) + ")");
    }

    void Queue(bool text, std::string data) {
        // A frame sent after the close frame would wait in the stream for ever (and hold it).
        if (closeRequested)
            return;
        // While a write is pending the frame just waits; the write's completion sends it through
        // WriteNext.
        outbox.emplace_back(text, std::move(data));
        if (!writing && open)
            WithStream([this](auto& ws) { WriteNext(ws); });
    }

    template <class WS> void WriteNext(WS& ws) {
        // Queued frames go out before the close: a RequestClose that found a write pending left
        // the close to this point.
        if (outbox.empty()) {
            if (closeRequested)
                StartClose(ws);
            return;
        }
        writing = true;
        // The text flag belongs to the stream, not to the message, so it is set again before each
        // write.
        ws.text(outbox.front().first);
        // The data stays at the front of outbox until the write completes, because async_write
        // does not copy it. Appending to a deque does not move its elements.
        ws.async_write(net::buffer(outbox.front().second), [this, &ws](beast::error_code ec, size_t) {
            writing = false;
            if (ec) {
                // Nothing is reported from here; the read loop in Run reports the end of the
                // connection.
                outbox.clear();
                return;
            }
            outbox.pop_front();
            WriteNext(ws);
        });
    }

    void RequestClose(int code, std::string reason) {
        if (closeRequested)
            return;
        // Set before Shutdown below, so that Finish sees the resulting error as a requested close.
        // It also makes Queue refuse further frames.
        closeRequested = true;
        // Codes a close frame may not carry become a normal close; the reason must fit one control frame.
        bool sendable =
            code >= 1000 && code <= 4999 && code != 1004 && code != 1005 && code != 1006 && code != 1015;
        // A control frame holds 125 bytes and the code takes 2 of them, which leaves 123.
        reason.resize(std::min<size_t>(reason.size(), 123));
        requested =
            websocket::close_reason(static_cast<websocket::close_code>(sendable ? code : 1000), reason);
        if (open) {
            if (!writing)
                WithStream([this](auto& ws) { StartClose(ws); });
        } else {
            // Before the handshake there is no peer to send a close frame to, so the pending step
            // is broken off and Run ends with an error.
            Shutdown();
        }
    }

    template <class WS> void StartClose(WS& ws) {
        // Run, WriteNext and RequestClose can all get here, but the close frame may be sent only
        // once.
        if (closeSent)
            return;
        closeSent = true;
        // The pending read sees the peer's answer to this and ends the socket.
        ws.async_close(requested, [](beast::error_code) {});
    }

    void Shutdown() {
        // A name lookup uses no socket, so it is cancelled separately.
        resolver.cancel();
        WithStream([](auto& ws) {
            // The socket may not be connected or even open yet, so errors are collected here
            // rather than thrown.
            beast::error_code ignored;
            beast::get_lowest_layer(ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
            beast::get_lowest_layer(ws).socket().close(ignored);
        });
    }
};

BeastWebSocket::BeastWebSocket(std::string url, WebSocketOptions options)
    : m_url(std::move(url)), m_options(std::move(options)), m_link(std::make_shared<Link>()) {
    m_link->owner = this;
}

BeastWebSocket::~BeastWebSocket() {
    // Cleared first, so events already queued for the main thread are dropped. Resetting the
    // session then waits for its thread to end.
    m_link->owner = nullptr;
    m_session.reset();
}

void BeastWebSocket::Connect() {
    // An object makes one connection attempt; another connection needs a new object.
    if (m_state != WebSocketState::Idle)
        return;
    m_state = WebSocketState::Connecting;
    // Stays local until the checks pass. On an early return it is destroyed unstarted, yet its
    // error event still arrives because the event holds the link. Until then the state is
    // Connecting.
    auto session = std::make_unique<Session>();
    session->link = m_link;
    session->options = m_options;
    session->address = ParseAddress(m_url, false);
    if (!m_options.proxy.empty()) {
        session->proxy = ParseAddress(m_options.proxy, true);
        if (!session->proxy.ok) {
            session->EmitError("the proxy address is not usable");
            return;
        }
    }
    if (!session->address.ok) {
        session->EmitError("not a ws or wss address");
        return;
    }
    beast::error_code ec;
    session->tlsContext.set_default_verify_paths(ec);
    // Added to the default trust store, not used in place of it.
    if (!m_options.caFile.empty())
        session->tlsContext.load_verify_file(m_options.caFile, ec);
    if (ec) {
        session->EmitError("the trust store cannot be read: " + ec.message());
        return;
    }
    // Without this a client context accepts whatever certificate the server shows.
    session->tlsContext.set_verify_mode(ssl::verify_peer);
    m_session = std::move(session);
    m_session->Start();
}

bool BeastWebSocket::SendText(std::string text) {
    // Text is refused, not buffered, until the open event has been handled on the main thread.
    if (m_state != WebSocketState::Open || !m_session)
        return false;
    // The raw pointer stays valid because the task sits in the session's own io_context. Returning
    // true means the frame was queued, not that it was sent.
    net::post(m_session->ioc,
              [s = m_session.get(), text = std::move(text)]() mutable { s->Queue(true, std::move(text)); });
    return true;
}

bool BeastWebSocket::SendBinary(std::string bytes) {
    if (m_state != WebSocketState::Open || !m_session)
        return false;
    net::post(m_session->ioc, [s = m_session.get(), bytes = std::move(bytes)]() mutable {
        s->Queue(false, std::move(bytes));
    });
    return true;
}

void BeastWebSocket::Close(int code, std::string reason) {
    if (m_state == WebSocketState::Idle) {
        // Nothing was started, so no close event follows, and a later Connect does nothing.
        m_state = WebSocketState::Closed;
        return;
    }
    if (m_state != WebSocketState::Connecting && m_state != WebSocketState::Open)
        return;
    // From here SendText and SendBinary refuse new data. The state becomes Closed when the closing
    // or error event is delivered.
    m_state = WebSocketState::Closing;
    if (!m_session)
        return; // it failed before starting; its error event is on its way
    net::post(m_session->ioc, [s = m_session.get(), code, reason = std::move(reason)]() mutable {
        s->RequestClose(code, std::move(reason));
    });
}

} // namespace platform
