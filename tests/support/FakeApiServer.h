// A real HTTP server on a free loopback port (cpp-httplib behind a small recording relay, so that the
// request line and headers are kept exactly as they arrived). Answers per path from a handler or JSON and
// can delay, drop the connection, cut a body short, send any status or garbage.
#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform::testing {

class FakeApiServer final {
public:
    using Pairs = std::vector<std::pair<std::string, std::string>>;

    struct Part {
        std::string name;
        std::string fileName;
        std::string contentType;
        std::string content;
    };

    struct Request {
        std::string method;
        std::string path;
        std::string target; // the request target exactly as it arrived, query included
        Pairs query;        // in order, decoded
        Pairs headers;      // in the order they arrived
        std::string body;
        std::vector<Part> parts; // multipart/form-data, when the body is one

        std::string Header(std::string_view name) const;
        std::vector<std::string> HeaderNames() const;
    };

    enum class Fault {
        None,
        Drop,     // the connection closes without an answer
        Garbage,  // bytes that are no HTTP at all
        CutBody,  // the header (status and headers as given) promises more body than comes before the close
        Verbatim, // the answer exactly as given, past the HTTP library's own handling (of ranges, say)
        // The head as given, then the body over and over (zeros when empty) until the client goes away, the
        // server stops, or claimedLength bytes are out (announced as Content-Length when set).
        Endless,
        CutAt, // like Verbatim, with the body's whole length announced, but the connection closes after cutAt
    };

    struct Reply {
        int status{200};
        std::string body;
        std::string contentType{"application/json"};
        Pairs headers;
        double delaySeconds{0};
        Fault fault{Fault::None};
        std::optional<size_t> claimedLength; // Endless
        size_t cutAt{0};                     // CutAt

        static Reply Json(const nlohmann::json& value, int status = 200);
    };

    using Handler = std::function<Reply(const Request&)>;

    FakeApiServer();
    ~FakeApiServer();
    FakeApiServer(const FakeApiServer&) = delete;
    FakeApiServer& operator=(const FakeApiServer&) = delete;

    int port() const { return m_port; }
    std::string Url(std::string_view pathAndQuery = "") const;

    // Any method. Paths without a route answer 404.
    void On(const std::string& path, Handler handler);
    void OnJson(const std::string& path, nlohmann::json body, int status = 200);
    // From now on every request must carry the signature of this key, as the API server checks it; one
    // that does not is recorded and answered with the server's refusal instead of its route.
    void CheckSignatures(std::string salt, std::array<int, 3> digits);

    std::vector<Request> requests() const;
    std::vector<Request> RequestsTo(const std::string& path) const;

    struct Relay;

private:
    Handler Route(const std::string& path) const;
    std::optional<std::string> SignatureProblem(const std::string& target) const;

    int m_port{0};
    mutable std::mutex m_mutex;
    std::map<std::string, Handler> m_routes;
    std::vector<Request> m_requests;
    std::optional<std::pair<std::string, std::array<int, 3>>> m_signing;
    // Last, so it goes first: its threads run handlers that read the routes and the requests.
    std::unique_ptr<Relay> m_relay;
};

} // namespace platform::testing
