/*
 * Opens a signed web socket to a speech service and sends audio over it as JSON text frames. Open
 * turns the given time into an HTTP date, has the address signed with it, switches to a web socket
 * scheme and connects a Session. The Session passes socket events on to its own handlers until it
 * is closed. The date is signed and also sent, so both uses must come from the same string.
 */
#include "platform/SpeechService.h"

#include "platform/Crypto.h"
#include "platform/Services.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace platform {

namespace {
struct SpeechAddress {
    std::string scheme, host, path;
};

SpeechAddress Split(const std::string& url) {
    SpeechAddress a;
    auto colon = url.find("://");
    std::string rest = url;
    if (colon != std::string::npos) {
        a.scheme = url.substr(0, colon);
        rest = url.substr(colon + 3);
    }
    auto slash = rest.find('/');
    a.host = rest.substr(0, slash);
    a.path = slash == std::string::npos ? "/" : rest.substr(slash);
    if (auto q = a.path.find_first_of("?#"); q != std::string::npos)
        a.path.resize(q);
    return a;
}

class Session final : public SpeechSession {
public:
    Session(std::unique_ptr<WebSocket> socket, std::string appId)
        : m_socket(std::move(socket)), m_appId(std::move(appId)) {
        // These handlers look up the session's own callback when an event arrives, so the caller
        // can assign callbacks after Open has returned.
        m_socket->onOpen = [this] {
            if (!m_closed && onOpen)
                onOpen();
        };
        m_socket->onText = [this](const std::string& text) {
            if (!m_closed && onMessage)
                onMessage(text);
        };
        m_socket->onError = [this](const std::string& reason) {
            if (!m_closed && onError)
                onError(reason);
        };
        m_socket->onClose = [this](int code, const std::string& reason) {
            if (!m_closed && onClose)
                onClose(code, reason);
        };
    }
    ~Session() override {
        // Detached first, since the socket's handlers point at this object and closing may raise
        // events.
        m_socket->DetachHandlers();
        Close();
    }

    void Connect() { m_socket->Connect(); }
    bool SendAudio(std::string_view pcm, int status) override {
        return !m_closed && m_socket->state() == WebSocketState::Open &&
               m_socket->SendText(SpeechService::AudioFrame(m_appId, pcm, status));
    }
    // Safe inside the session's own handlers: they stay in place and only stop passing events on.
    void Close() override {
        // Set before the socket is closed, so that even an event raised during that call is not
        // passed on.
        m_closed = true;
        auto s = m_socket->state();
        if (s == WebSocketState::Connecting || s == WebSocketState::Open)
            m_socket->Close();
    }

private:
    std::unique_ptr<WebSocket> m_socket;
    std::string m_appId;
    bool m_closed{false};
};

// Days since 1970-01-01 to a civil date.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    // Counts from 0000-03-01, so that a leap day falls at the end of a counted year. For z = 0 the
    // steps give era 4, yoe 369, doy 306 and mp 10, which is 1970-01-01.
    z += 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}
} // namespace

std::string SpeechService::HttpDate(int64_t utcSeconds) {
    static const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Rounds down for times before 1970: -1 gives day -1 and second 86399, not day 0 and second
    // -1.
    int64_t days = utcSeconds >= 0 ? utcSeconds / 86400 : -((-utcSeconds + 86399) / 86400);
    int64_t secs = utcSeconds - days * 86400;
    int y, m, d;
    CivilFromDays(days, y, m, d);
    // Adding 11 keeps the index from going negative: day 0 gives 4 (Thu), day -1 gives 10 % 7 = 3
    // (Wed).
    int weekday = static_cast<int>(((days % 7) + 11) % 7); // 1970-01-01 was a Thursday
    return fmt::format("{}, {:02d} {} {:04d} {:02d}:{:02d}:{:02d} GMT", kDays[weekday], d, kMonths[m - 1], y,
                       secs / 3600, secs / 60 % 60, secs % 60);
}

std::string SpeechService::SignedAddress(const SpeechCredentials& c, const std::string& date) {
    SpeechAddress a = Split(c.address);
    // The order of these lines must match the headers list in the authorization text below.
    std::string origin = "host: " + a.host + "\ndate: " + date + "\nGET " + a.path + " HTTP/1.1";
    std::string signature = crypto::Base64Encode(crypto::HmacSha256(c.apiSecret, origin));
    std::string authorization = fmt::format(
        R"(api_key="{}", algorithm="hmac-sha256", headers="host date request-line", signature="{}")",
        c.apiKey, signature);
    std::string escapedDate;
    for (char ch : date)
        escapedDate += ch == ' ' ? std::string("%20") : std::string(1, ch);
    std::string scheme = a.scheme == "http" ? "http" : "https";
    return scheme + "://" + a.host + a.path + "?authorization=" + crypto::Base64Encode(authorization) +
           "&date=" + escapedDate + "&host=" + a.host;
}

std::string SpeechService::AudioFrame(const std::string& appId, std::string_view pcm, int status) {
    using Json = nlohmann::ordered_json;
    Json data = {{"status", status},
                 {"format", "audio/L16;rate=16000"},
                 {"encoding", "raw"},
                 {"audio", crypto::Base64Encode(pcm)}};
    Json frame = Json::object();
    // Only a frame with status 0 carries the app id and the recognition settings; ordered_json
    // keeps them ahead of data.
    if (status == 0) {
        frame["common"] = {{"app_id", appId}};
        frame["business"] = {
            {"language", "zh_cn"}, {"domain", "iat"}, {"accent", "mandarin"}, {"dwa", "wpgs"}};
    }
    frame["data"] = std::move(data);
    return frame.dump();
}

std::unique_ptr<SpeechSession> WebSocketSpeechService::Open(const SpeechCredentials& c, int64_t utcSeconds) {
    std::string url = SignedAddress(c, HttpDate(utcSeconds));
    // The scheme is not part of the signed text, so it can change after signing.
    if (url.rfind("https://", 0) == 0)
        url = "wss://" + url.substr(8);
    else if (url.rfind("http://", 0) == 0)
        url = "ws://" + url.substr(7);
    auto session = std::make_unique<Session>(Services::CreateWebSocket(url), c.appId);
    session->Connect();
    return session;
}

} // namespace platform
