/*
 * Runs two servers in a row for a test: clients connect to a listening relay socket, and a Tap
 * passes their bytes on to an inner cpp-httplib server while keeping a copy. Requests reach one
 * handler, built in the constructor, which finds the Tap by port, rereads the head from the kept
 * bytes, records the request and picks the reply. Ordinary replies travel back through the inner
 * server and the Tap; faulty ones are written straight to the client's socket. Separate mutexes
 * guard the routes and records, the relay's connections, and each Tap's bytes. Relay::Stop ends
 * the threads in a fixed order before any of this is destroyed.
 */
#include "support/FakeApiServer.h"
#include "support/SocketOrder.h"

#include "RequestSignature.h"

#include "support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <optional>
#include <thread>

namespace platform::testing {

namespace {

// Header names match whatever their case, so "content-length" finds "Content-Length". The casts
// matter: tolower is undefined for the negative values a plain char can hold.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Undoes form encoding: "a%20b+c" becomes "a b c". A percent sign without two hex digits after it
// stays as it is ("5%zz" is unchanged), so stoi gets only text it can parse.
std::string Decode(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// send may take only part of the bytes, so the loop drops what went out and tries the rest.
// MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would end
// the test process. On false, part of the bytes may already be out.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Without a length the head carries no Content-Length, and the client can then tell the end of the
// body only by the close of the connection.
std::string Head(const FakeApiServer::Reply& reply, std::optional<size_t> length) {
    std::string head =
        "HTTP/1.1 " + std::to_string(reply.status) + " Answer\r\nContent-Type: " + reply.contentType + "\r\n";
    if (length)
        head += "Content-Length: " + std::to_string(*length) + "\r\n";
    head += "Connection: close\r\n";
    for (const auto& [n, v] : reply.headers)
        head += n + ": " + v + "\r\n";
    return head + "\r\n";
}

// sin_port stays 0, so the kernel picks a free port and getsockname reads it back. On failure the
// socket is closed, port is left alone and -1 comes back.
int ListenLoopback(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(fd, SOMAXCONN) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    port = ntohs(a.sin_port);
    return fd;
}

// One client connection relayed to the inner server; it keeps every byte the client sent.
struct Tap {
    // Pump only shuts the two sockets down; Relay::Stop closes them after the threads have ended.
    // Until then a handler may still write to client, and a closed descriptor's number could
    // already belong to another connection.
    int client{-1};
    int inner{-1};
    // Guards raw and cursor: Pump appends in its own thread while NextHead reads in a thread of
    // the inner server.
    std::mutex mutex;
    std::string raw;
    // Where the next request starts in raw. NextHead moves it past each request it has read, so
    // several requests on one connection are told apart.
    size_t cursor{0};
    // Set by the handler before it writes to client itself. From then on Pump discards what the
    // inner server answers, which would otherwise follow the faulty answer.
    std::atomic<bool> cut{false};

    // The next request's head (request line and headers) as the client sent it; the body follows it.
    bool NextHead(FakeApiServer::Request& r, std::string& body) {
        std::lock_guard lock(mutex);
        auto end = raw.find("\r\n\r\n", cursor);
        if (end == std::string::npos)
            return false;
        std::string head = raw.substr(cursor, end - cursor);
        size_t bodyStart = end + 4;
        size_t lineEnd = head.find("\r\n");
        std::string requestLine = head.substr(0, lineEnd);
        // For "GET /a?x=1&y HTTP/1.1" the method is "GET", the target "/a?x=1&y", the path "/a"
        // and the query (x, 1), (y, empty). Only the query pairs are decoded; the path keeps its
        // percent signs.
        auto sp = requestLine.find(' ');
        auto sp2 = requestLine.find(' ', sp + 1);
        std::string target = requestLine.substr(sp + 1, sp2 - sp - 1);
        r.method = requestLine.substr(0, sp);
        r.target = target;
        auto q = target.find('?');
        r.path = target.substr(0, q);
        if (q != std::string::npos) {
            std::string_view query(target);
            query.remove_prefix(q + 1);
            while (!query.empty()) {
                auto amp = query.find('&');
                std::string_view item = query.substr(0, amp);
                auto eq = item.find('=');
                r.query.emplace_back(Decode(item.substr(0, eq)),
                                     eq == std::string_view::npos ? "" : Decode(item.substr(eq + 1)));
                query.remove_prefix(amp == std::string_view::npos ? query.size() : amp + 1);
            }
        }
        // A request without header lines has no line end inside head; pos then starts at the end
        // and the loop is skipped.
        size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
        while (pos < head.size()) {
            size_t next = head.find("\r\n", pos);
            std::string line = head.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
            auto colon = line.find(':');
            if (colon != std::string::npos) {
                // Spaces between the colon and the value are dropped, those after the value are
                // kept.
                size_t v = line.find_first_not_of(' ', colon + 1);
                r.headers.emplace_back(line.substr(0, colon), v == std::string::npos ? "" : line.substr(v));
            }
            pos = next == std::string::npos ? head.size() : next + 2;
        }
        size_t length = 0;
        if (std::string cl = r.Header("Content-Length"); !cl.empty())
            length = std::stoul(cl);
        if (!r.Header("Transfer-Encoding").empty()) {
            // A chunked body ends with a chunk of size zero. The text searched for is 7 bytes
            // long, so adding 7 puts cursor on the first byte after it; if it is not found,
            // everything received so far counts as used.
            auto last = raw.find("\r\n0\r\n\r\n", bodyStart);
            cursor = last == std::string::npos ? raw.size() : last + 7;
            return true; // the decoded body comes from the inner server
        }
        // Replaces what the inner server handed over, so a multipart body keeps its boundaries as
        // sent. Without a Content-Length, length is 0 and the body is empty.
        body = raw.substr(bodyStart, length);
        cursor = std::min(raw.size(), bodyStart + length);
        return true;
    }

    // Copies bytes both ways until either side closes or fails, then shuts both down so that the
    // other side sees the end too. A poll that times out leaves both revents at 0 and simply goes
    // round again.
    void Pump() {
        pollfd fds[2] = {{client, POLLIN, 0}, {inner, POLLIN, 0}};
        char buffer[16384];
        for (;;) {
            if (::poll(fds, 2, 200) < 0)
                break;
            if (fds[0].revents) {
                ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                {
                    // Keep the bytes before passing them on: the inner server may call the handler
                    // as soon as it has them, and NextHead must then find the whole head in raw.
                    std::lock_guard lock(mutex);
                    raw.append(buffer, static_cast<size_t>(n));
                }
                WriteAll(inner, std::string_view(buffer, static_cast<size_t>(n)));
            }
            if (fds[1].revents) {
                ssize_t n = ::recv(inner, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                if (!cut)
                    WriteAll(client, std::string_view(buffer, static_cast<size_t>(n)));
            }
        }
        ::shutdown(client, SHUT_RDWR);
        ::shutdown(inner, SHUT_RDWR);
    }
};

} // namespace

// Owns the sockets and threads on both sides of the relay. The port of the outgoing connection
// links the two: the inner server sees it as the remote port, and taps is keyed by it.
struct FakeApiServer::Relay {
    LoopbackHttpServer inner;
    std::thread innerThread;
    int innerPort{0};
    int listenFd{-1};
    std::thread acceptThread;
    std::atomic<bool> stopping{false};
    std::atomic<bool> innerEnded{false};
    std::mutex mutex;
    std::condition_variable stopped;
    std::map<int, std::shared_ptr<Tap>> taps; // by the relay's local port towards the inner server
    std::vector<std::thread> pumps;

    std::shared_ptr<Tap> Find(int port) {
        std::lock_guard lock(mutex);
        auto it = taps.find(port);
        return it == taps.end() ? nullptr : it->second;
    }

    // Gives each client its own connection to the inner server and its own pump thread. If that
    // connection cannot be made, the client is hung up on and the loop goes on.
    void Accept() {
        for (;;) {
            int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) {
                // Stop sets the flag before it shuts the listening socket down, so the accept that
                // fails because of it ends the loop here.
                if (stopping)
                    return;
                continue;
            }
            int in = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(static_cast<uint16_t>(innerPort));
            socklen_t len = sizeof a;
            if (in < 0 || ::connect(in, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
                ::getsockname(in, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
                ::close(fd);
                if (in >= 0)
                    ::close(in);
                continue;
            }
            auto tap = std::make_shared<Tap>();
            tap->client = fd;
            tap->inner = in;
            // The tap is in the map before its pump runs. No byte reaches the inner server earlier
            // than that, so the handler can find the tap by port.
            std::lock_guard lock(mutex);
            taps[ntohs(a.sin_port)] = tap;
            pumps.emplace_back([tap] { tap->Pump(); });
        }
    }

    ~Relay() { Stop(); }

    // Runs once; a later call, such as the one from the destructor, returns at the flag. The flag
    // is set under the mutex that delayed handlers wait with, so none can miss the wake-up between
    // its check and its sleep.
    void Stop() {
        {
            std::lock_guard lock(mutex);
            if (stopping)
                return;
            stopping = true;
        }
        stopped.notify_all();
        ::shutdown(listenFd, SHUT_RDWR);
        // Once this thread has ended, no tap or pump can be added, so pumps can be walked below
        // without the lock.
        if (acceptThread.joinable())
            acceptThread.join();
        ::close(listenFd);
        {
            std::lock_guard lock(mutex);
            for (auto& [port, tap] : taps) {
                ::shutdown(tap->client, SHUT_RDWR);
                ::shutdown(tap->inner, SHUT_RDWR);
            }
        }
        for (auto& t : pumps)
            t.join();
        // A stop that comes before the inner server has begun to listen is lost, and it would then listen
        // for ever: ask again until its thread has ended.
        while (!innerEnded) {
            inner.stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (innerThread.joinable())
            innerThread.join();
        // Last, because handlers write to these sockets until the inner server's thread has ended.
        for (auto& [port, tap] : taps) {
            ::close(tap->client);
            ::close(tap->inner);
        }
    }
};

// The first match wins when a header is repeated. A missing header and an empty one both give an
// empty string.
std::string FakeApiServer::Request::Header(std::string_view name) const {
    for (const auto& [n, v] : headers)
        if (SameName(n, name))
            return v;
    return {};
}

// Names keep the case and order they were sent in, and a repeated header is listed each time.
std::vector<std::string> FakeApiServer::Request::HeaderNames() const {
    std::vector<std::string> names;
    for (const auto& h : headers)
        names.push_back(h.first);
    return names;
}

FakeApiServer::Reply FakeApiServer::Reply::Json(const nlohmann::json& value, int status) {
    Reply r;
    r.status = status;
    r.body = value.dump();
    return r;
}

// Builds the shared handler, then starts the inner server before the relay that connects to it.
FakeApiServer::FakeApiServer() : m_relay(std::make_unique<Relay>()) {
    auto& relay = *m_relay;
    auto handle = [this](const httplib::Request& hreq, httplib::Response& hres) {
        Request r;
        std::string body = hreq.body;
        auto tap = m_relay->Find(hreq.remote_port);
        // Without a tap or a complete head, the inner server's own view of the request is used,
        // and the query pairs and headers stay empty.
        if (!tap || !tap->NextHead(r, body)) {
            r.method = hreq.method;
            r.path = hreq.path;
            r.target = hreq.target;
        }
        r.body = body;
        for (const auto& [name, file] : hreq.files)
            r.parts.push_back({name, file.filename, file.content_type, file.content});
        // The path from the kept bytes is undecoded, so a route for "/a b" does not match a
        // request for "/a%20b".
        Handler handler = Route(r.path);
        auto refused = SignatureProblem(r.target);
        {
            // Recorded before the answer is made, so a client that has its answer can already be
            // found in requests(). The lock ends here: a handler may itself call On or requests(),
            // which take the same mutex.
            std::lock_guard lock(m_mutex);
            m_requests.push_back(r);
        }
        Reply reply;
        if (refused)
            reply.body = vidro::server::RefusalBody(*refused);
        else
            reply = handler ? handler(r) : Reply::Json({{"code", "404"}, {"msg", "no route"}}, 404);
        AnswerSent();
        if (reply.delaySeconds > 0) {
            // Cut short when the server goes away, so no test waits for a delay nobody needs any more.
            std::unique_lock lock(m_relay->mutex);
            m_relay->stopped.wait_for(lock, std::chrono::duration<double>(reply.delaySeconds),
                                      [this] { return m_relay->stopping.load(); });
        }
        // An ordinary reply skips this block. With Fault::Drop none of the writes below apply and
        // only the shutdown at the end happens.
        if (reply.fault != Fault::None && tap) {
            tap->cut = true;
            if (reply.fault == Fault::Garbage)
                WriteAll(tap->client, "\x16\x03garbage\xff\xfe that is not HTTP\r\n\r\n");
            if (reply.fault == Fault::CutBody || reply.fault == Fault::Verbatim) {
                // A 20-byte body is announced as 120 bytes for CutBody and as 20 for Verbatim. The
                // client of a CutBody reply is left waiting for 100 bytes when the connection
                // closes.
                size_t promised = reply.body.size() + (reply.fault == Fault::CutBody ? 100 : 0);
                WriteAll(tap->client, Head(reply, promised) + reply.body);
            }
            if (reply.fault == Fault::CutAt)
                WriteAll(tap->client, Head(reply, reply.body.size()) +
                                          reply.body.substr(0, std::min(reply.cutAt, reply.body.size())));
            if (reply.fault == Fault::Endless) {
                std::string block;
                // The block holds whole copies of the body, so sending it repeatedly continues the
                // body without a seam: "abc" fills it with 21846 copies, 65538 bytes.
                while (block.size() < 65536)
                    block += reply.body.empty() ? std::string(65536, '\0') : reply.body;
                size_t left = reply.claimedLength.value_or(SIZE_MAX);
                bool open = WriteAll(tap->client, Head(reply, reply.claimedLength));
                // With an empty body and a claimed length of 100000, this sends 65536 zeros and
                // then 34464. A client that leaves makes WriteAll fail, and so does Stop, which
                // shuts the socket down under a blocked send.
                while (open && left > 0 && !m_relay->stopping) {
                    size_t n = std::min(left, block.size());
                    open = WriteAll(tap->client, std::string_view(block).substr(0, n));
                    left -= n;
                }
            }
            ::shutdown(tap->client, SHUT_RDWR);
        }
        // Also reached after a fault; the answer is then built as usual, but cut keeps the pump
        // from passing it on.
        hres.status = reply.status;
        for (const auto& [n, v] : reply.headers)
            hres.set_header(n, v);
        hres.set_content(reply.body, reply.contentType);
    };
    // The pattern matches any path, so the choice of route is left to Route and a path without one
    // still gets recorded.
    for (auto* method : {"GET", "POST", "PUT", "DELETE", "PATCH"}) {
        std::string m = method;
        if (m == "GET")
            relay.inner.Get(".*", handle);
        else if (m == "POST")
            relay.inner.Post(".*", handle);
        else if (m == "PUT")
            relay.inner.Put(".*", handle);
        else if (m == "DELETE")
            relay.inner.Delete(".*", handle);
        else
            relay.inner.Patch(".*", handle);
    }
    // The port must be known before the accept thread starts, since Accept connects to it for each
    // client.
    relay.innerPort = relay.inner.BindLoopback();
    relay.innerThread = std::thread([&relay] {
        relay.inner.listen_after_bind();
        relay.innerEnded = true;
    });
    relay.listenFd = ListenLoopback(m_port);
    relay.acceptThread = std::thread([&relay] { relay.Accept(); });
}

// The server threads go first: a request still arriving must find the routes and the list it records into.
FakeApiServer::~FakeApiServer() {
    m_relay->Stop();
}

std::string FakeApiServer::Url(std::string_view pathAndQuery) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + std::string(pathAndQuery);
}

// A second call for the same path replaces the handler. Paths match exactly and without the query.
void FakeApiServer::On(const std::string& path, Handler handler) {
    std::lock_guard lock(m_mutex);
    m_routes[path] = std::move(handler);
}

void FakeApiServer::OnJson(const std::string& path, nlohmann::json body, int status) {
    On(path, [body = std::move(body), status](const Request&) { return Reply::Json(body, status); });
}

// A later call replaces the key, because emplace on an optional discards the old value.
void FakeApiServer::CheckSignatures(std::string salt, std::array<int, 3> digits) {
    std::lock_guard lock(m_mutex);
    m_signing.emplace(std::move(salt), digits);
}

// Empty while no key is set or when the check finds nothing to refuse; otherwise it holds what the
// handler passes to RefusalBody.
std::optional<std::string> FakeApiServer::SignatureProblem(const std::string& target) const {
    std::lock_guard lock(m_mutex);
    if (!m_signing)
        return std::nullopt;
    return vidro::server::CheckSignature(target, {m_signing->first, m_signing->second});
}

// Returns a copy, so the handler can run without the lock even while On replaces the route. An
// empty Handler means there is no route.
FakeApiServer::Handler FakeApiServer::Route(const std::string& path) const {
    std::lock_guard lock(m_mutex);
    auto it = m_routes.find(path);
    return it == m_routes.end() ? Handler() : it->second;
}

std::vector<FakeApiServer::Request> FakeApiServer::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

// Works on the copy made by requests(), so requests that arrive meanwhile are not in the result.
std::vector<FakeApiServer::Request> FakeApiServer::RequestsTo(const std::string& path) const {
    std::vector<Request> out;
    for (auto& r : requests())
        if (r.path == path)
            out.push_back(r);
    return out;
}

} // namespace platform::testing
