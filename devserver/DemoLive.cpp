/*
 * Runs the demo's live rooms: HTTP answers about them, a WebSocket server on the loopback address
 * that feeds their viewers, and, when it can be started, a media server with a camera per stream.
 * Answer, Control and Send may run on other threads than the sockets. They build a frame with
 * Message and give it to Push, which posts it to the I/O thread, where it is queued per session
 * and sent by Write. Sessions belong to that thread alone and need no lock, while status and
 * paused are shared and guarded by the mutex.
 */
#include "DemoLive.h"
#include "DemoEnvelope.h"
#include "DemoLiveViewer.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <fmt/core.h>

#include <chrono>
#include <deque>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

namespace vidro::server {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using Json = nlohmann::ordered_json;

namespace {

std::string Say(const std::string& text) {
    return SayAs("live", text);
}

// Takes what stands between liveId= (7 characters) and the next & or the end: /live?liveId=42&x=1
// gives 42. Nothing is percent-decoded.
std::string LiveIdOf(const std::string& target) {
    auto at = target.find("liveId=");
    if (at == std::string::npos)
        return {};
    std::string id = target.substr(at + 7);
    return id.substr(0, id.find('&'));
}

} // namespace

struct DemoLive::Impl {
    Json data;
    std::unique_ptr<MediaServer> media;
    std::string mediaError;

    // The rooms' state the control lines change.
    std::mutex mutex;
    // From the file at start, or 1 when it has none; resume sets 1 and end sets 2.
    std::map<std::string, int> status; // liveStatus
    std::map<std::string, int> paused; // isPaused

    // The socket server: one I/O thread does every read and write.
    net::io_context ioc;
    // Built on ioc, so it must stay declared after it: members are destroyed in reverse order.
    tcp::acceptor acceptor{ioc};
    std::thread thread;
    int wsPort{0};
    // One viewer's connection. The pending handlers each hold a shared_ptr to it, so it outlives
    // its removal from sessions until the last of them has run.
    struct Session {
        websocket::stream<beast::tcp_stream> ws;
        beast::flat_buffer buffer;
        http::request<http::string_body> upgrade;
        // The front is the frame being written, and the write points into its string. A deque's
        // push_back leaves existing elements where they are, so frames can be queued meanwhile.
        std::deque<std::string> outbox;
        bool writing{false};
        bool open{false};
        std::string room;
        explicit Session(tcp::socket s) : ws(std::move(s)) {}
    };
    // Holds viewers whose handshake is done; touched on the I/O thread only.
    std::set<std::shared_ptr<Session>> sessions;

    const Json* Room(const std::string& id) const {
        for (const auto& r : data["rooms"])
            if (r["liveId"] == id)
                return &r;
        return nullptr;
    }

    // Needs media to be set; the callers check it.
    void StartCameras() {
        for (const auto& r : data["rooms"])
            for (const auto& [level, s] : r["streams"].items())
                media->StartCamera(
                    s["name"].get<std::string>(),
                    {s.value("width", 640), s.value("height", 320), 25, s.value("label", level)});
    }

    std::string Pull(const Json& room, const std::string& level, const std::string& base) const {
        const auto& streams = room["streams"];
        // Checked before the media server, so a level the room lacks gives an empty address in
        // both modes. Without the server the other levels all give the same clip.
        if (!streams.contains(level))
            return {};
        if (!media)
            return base + "/media/live.mp4";
        return media->StreamUrl(streams[level]["name"].get<std::string>());
    }

    Json RoomInfo(const Json& room, const std::string& base) const {
        Json urls = Json::object();
        // The six keys are present for each room; a level it lacks has an empty string.
        for (const char* level : {"auto", "resHD", "resFHD", "res2K", "res4K", "res8K"})
            urls[level] = Pull(room, level, base);
        return {{"liveId", room["liveId"]},
                {"playUrl", Pull(room, "auto", base)},
                {"liveName", room["liveName"]},
                {"quality", room["quality"]},
                {"playUrls", urls},
                {"anchor", room["anchor"]}};
    }

    // I/O thread.
    void Accept() {
        // Each accepted socket starts its own handshake and the next accept is armed at once, so a
        // slow viewer does not hold up others.
        acceptor.async_accept([this](beast::error_code ec, tcp::socket s) {
            if (ec)
                return;
            auto session = std::make_shared<Session>(std::move(s));
            // The HTTP request is read by hand first, because the room is named in its target. Its
            // bytes are then gone from the socket, so the WebSocket accept below has to be given
            // the parsed request.
            http::async_read(session->ws.next_layer(), session->buffer, session->upgrade,
                             [this, session](beast::error_code ec, size_t) {
                                 if (ec)
                                     return;
                                 session->room = LiveIdOf(std::string(session->upgrade.target()));
                                 session->ws.set_option(
                                     websocket::stream_base::timeout::suggested(beast::role_type::server));
                                 session->ws.async_accept(
                                     session->upgrade, [this, session](beast::error_code ec) {
                                         if (ec)
                                             return;
                                         // Before this point Push does not find the session and
                                         // Write refuses it, as no frame may go out until the
                                         // handshake is done.
                                         session->open = true;
                                         sessions.insert(session);
                                         Say("a viewer joined the socket of " + session->room);
                                         Read(session);
                                         RunScript(session);
                                     });
                             });
            Accept();
        });
    }
    void Read(const std::shared_ptr<Session>& s) {
        // What viewers send is thrown away, but a read must stay pending: Beast handles pings and
        // close frames during reads, and the read's error is how a viewer's leaving is noticed.
        s->ws.async_read(s->buffer, [this, s](beast::error_code ec, size_t) {
            if (ec) {
                s->open = false;
                sessions.erase(s);
                return;
            }
            s->buffer.consume(s->buffer.size());
            Read(s);
        });
    }
    void Write(const std::shared_ptr<Session>& s) {
        // A WebSocket stream allows one write at a time. Of three frames queued in a row the first
        // starts a write and the others wait; each completion sends the next, so the order is
        // kept.
        if (s->writing || s->outbox.empty() || !s->open)
            return;
        s->writing = true;
        s->ws.text(true);
        s->ws.async_write(net::buffer(s->outbox.front()), [this, s](beast::error_code ec, size_t) {
            s->writing = false;
            s->outbox.pop_front();
            if (!ec)
                Write(s);
        });
    }
    // Any thread: the frame goes to every open socket of the room.
    void Push(const std::string& room, const std::string& frame) {
        // Posting makes the sessions set reachable from other threads without a lock. The strings
        // are captured by value, since the caller's may be gone by then. A frame for a room
        // without viewers is lost, not kept for later ones.
        net::post(ioc, [this, room, frame] {
            for (const auto& s : sessions)
                if (s->room == room) {
                    s->outbox.push_back(frame);
                    Write(s);
                }
        });
    }
    void Drop(const std::string& room) {
        net::post(ioc, [this, room] {
            // Walks a copy, as erasing from the set being walked would invalidate the loop's
            // iterator.
            for (auto s : std::set(sessions))
                if (s->room == room) {
                    beast::error_code ec;
                    // Closes the TCP socket without a WebSocket close frame, so the viewer sees a
                    // broken connection. The error code overload keeps a failed close from
                    // throwing on the I/O thread.
                    s->ws.next_layer().socket().close(ec);
                    sessions.erase(s);
                }
        });
    }
    // The room's scripted sequence, to one newly joined viewer.
    void RunScript(const std::shared_ptr<Session>& s) {
        const Json* room = Room(s->room);
        if (!room || !room->contains("script"))
            return;
        double at = 0;
        for (const auto& step : (*room)["script"]) {
            // Each delay counts from the step before: 1, 2 and 0.5 fire at 1000, 3000 and 3500 ms
            // after joining.
            at += step.value("after", 1.0);
            auto timer = std::make_shared<net::steady_timer>(ioc, std::chrono::milliseconds(int(at * 1000)));
            std::string frame = Message(s->room, step["type"].get<int>(), step["body"]);
            // The handler holds its own timer, because destroying a timer cancels its wait. It
            // holds the session too, so open can still be read after the viewer left.
            timer->async_wait([this, s, timer, frame](beast::error_code ec) {
                if (ec || !s->open)
                    return;
                s->outbox.push_back(frame);
                Write(s);
            });
        }
    }

    static std::string Message(const std::string& room, int type, const Json& body) {
        return Json{
            {"type", "live"}, {"userId", ""}, {"roomId", room}, {"msgBody", {{"type", type}, {"body", body}}}}
            .dump();
    }
};

// The rooms' state is filled before the I/O thread exists, so it needs no lock here. A missing or
// unparsable file throws; a media server that does not start only costs the live pictures.
DemoLive::DemoLive(const std::filesystem::path& file, bool media) : m(std::make_unique<Impl>()) {
    std::ifstream in(file);
    if (!in)
        throw std::runtime_error("missing " + file.string());
    m->data = Json::parse(in);
    for (const auto& r : m->data["rooms"]) {
        m->status[r["liveId"]] = r.value("liveStatus", 1);
        m->paused[r["liveId"]] = 0;
    }
    if (media)
        m->media = MediaServer::Start(&m->mediaError);
    else
        m->mediaError = "switched off";
    if (m->media) {
        m->StartCameras();
        Say(fmt::format("media server on rtmp://127.0.0.1:{}", m->media->port()));
    } else {
        Say("no media server (" + m->mediaError + "); rooms play the demo clip");
    }
    // Port 0 lets the system pick a free one, which is why wsPort is read back after binding.
    tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"), 0);
    m->acceptor.open(endpoint.protocol());
    m->acceptor.set_option(net::socket_base::reuse_address(true));
    m->acceptor.bind(endpoint);
    m->acceptor.listen();
    m->wsPort = m->acceptor.local_endpoint().port();
    // Must come before run, which returns at once when no work is pending.
    m->Accept();
    m->thread = std::thread([this] { m->ioc.run(); });
    Say(fmt::format("room sockets on ws://127.0.0.1:{}", m->wsPort));
}

DemoLive::~DemoLive() {
    // Makes run return without waiting for open sockets. The thread has to be joined before Impl
    // goes, since its handlers use Impl.
    m->ioc.stop();
    if (m->thread.joinable())
        m->thread.join();
}

void DemoLive::Rewrite(std::string& text, const std::string& base) const {
    if (text.find("{{LIVE_PULL_") == std::string::npos)
        return;
    for (const auto& r : m->data["rooms"]) {
        std::string id = r["liveId"];
        // The auto level's token has no suffix: room 7 has {{LIVE_PULL_7}} and
        // {{LIVE_PULL_7_resHD}}. The closing braces are part of the token, so the short one does
        // not match inside the long one.
        for (const char* level : {"resHD", "resFHD", "res2K", "res4K", "res8K", "auto"}) {
            std::string token =
                "{{LIVE_PULL_" + id + (std::string(level) == "auto" ? "" : "_" + std::string(level)) + "}}";
            std::string url = m->Pull(r, level, base);
            for (size_t at = 0; (at = text.find(token, at)) != std::string::npos; at += url.size())
                text.replace(at, token.size(), url);
        }
    }
}

std::optional<std::string> DemoLive::Answer(const std::string& path, const Query& query,
                                            const std::string& body, const std::string& base) {
    // The query wins over the body, which is parsed again for each field not found in the query.
    auto param = [&](const std::string& key) { return QueryOrBodyParam(query, body, key); };
    std::string id = param("liveId");
    if (path == "/vr/feed/work/recommend") {
        if (param("category") != "1")
            return std::nullopt;
        Json list = Json::array();
        for (const auto& r : m->data["rooms"])
            list.push_back({{"feedType", 2}, {"feedDetail", m->RoomInfo(r, base)}});
        return EnvelopeText({{"list", list}});
    }
    if (path == "/demo/live")
        return EnvelopeText({{"result", Control(body)}});
    if (path.rfind("/vr/live/", 0) != 0)
        return std::nullopt;
    // May be null: join refuses an unknown room, while the other endpoints go on with the id as it
    // came.
    const Json* room = m->Room(id);
    std::string wsUrl = fmt::format("ws://127.0.0.1:{}/live?liveId={}", m->wsPort, id);
    if (path == "/vr/live/join") {
        // Built by hand because Refuse gives an empty object as the body, and this answer has
        // null.
        if (!room)
            return Json{{"code", "40004"}, {"msg", "no such live"}, {"body", nullptr}}.dump();
        std::lock_guard lock(m->mutex);
        Json anchor = room->at("anchor");
        Json info = m->RoomInfo(*room, base);
        return EnvelopeText({{"pullUrl", info["playUrl"]},
                             {"liveStatus", m->status[id]},
                             {"wsUrl", wsUrl},
                             {"anchor",
                              {{"userId", anchor["userId"]},
                               {"nickname", anchor["nickName"]},
                               {"avatar", anchor.value("headPhoto", "")},
                               {"isFollowing", 2}}},
                             {"isPaused", m->paused[id]}});
    }
    if (path == "/vr/live/chat/wsUrl")
        return EnvelopeText({{"wsUrl", wsUrl}});
    // The total is 30 more than the list holds: 5 listed viewers give 35.
    if (path == "/vr/live/audiences")
        return EnvelopeText({{"list", m->data["audience"]}, {"total", 30 + int(m->data["audience"].size())}});
    if (path == "/vr/live/user/getGiftsList")
        return EnvelopeText(m->data["gifts"]);
    if (path == "/vr/live/user/getLiveSocialConnections")
        return EnvelopeText({{"isBlockStatus", 0}, {"isKickOutStatus", 0}, {"isSilenceStatus", 0}});
    if (path == "/vr/live/user/getGiftNum")
        return EnvelopeText({{"liveId", id}, {"likeNum", 128}});
    if (path == "/vr/live/chat/send") {
        Say("chat in " + id + ": " + param("message"));
        m->Push(id,
                Impl::Message(id, 2, {{"userId", "101"}, {"nickname", "Demo"}, {"msg", param("message")}}));
        return EnvelopeText(Json::object());
    }
    if (path == "/vr/live/user/giftLive") {
        // atoi gives 0 for a missing or unreadable number, so such a request still sends a frame.
        int type = std::atoi(param("type").c_str()), num = std::atoi(param("num").c_str());
        Say(fmt::format("{} {} in {}", num, type == 1 ? "likes" : "gifts", id));
        m->Push(id, Impl::Message(id, 3,
                                  {{"sender", "101"},
                                   {"target", room ? room->at("anchor")["userId"] : ""},
                                   {"giftType", type},
                                   {"total", num},
                                   {"senderNickname", "Demo"},
                                   {"giftsId", std::atoi(param("giftsId").c_str())}}));
        return EnvelopeText(Json::object());
    }
    if (path == "/vr/live/user/getSilenceUserList" || path == "/vr/live/user/getBlockUserList")
        return EnvelopeText({{"list", Json::array()}, {"total", 0}});
    if (path == "/vr/live/stop")
        return EnvelopeText({{"isFirstValidToday", false}});
    // join's companions whose answers are not read: leave, heart-beat, follows and moderation
    static const std::set<std::string> quiet = {"/vr/live/leave",
                                                "/vr/live/online_report",
                                                "/vr/live/user/follow",
                                                "/vr/live/user/unFollow",
                                                "/vr/live/user/blockUser",
                                                "/vr/live/user/unBlockUser",
                                                "/vr/live/user/kickOut",
                                                "/vr/live/user/setSilenceUser",
                                                "/vr/live/user/remSilenceUser",
                                                "/vr/live/pause",
                                                "/vr/live/resume"};
    // These change nothing here, not even pause and resume: after start, status and paused are set
    // by Control alone.
    if (quiet.count(path))
        return EnvelopeText(Json::object());
    return std::nullopt;
}

void DemoLive::Send(const std::string& room, int type, const nlohmann::ordered_json& body) {
    m->Push(room, Impl::Message(room, type, body));
}

MediaServer* DemoLive::Media() const {
    return m->media.get();
}

std::string DemoLive::Control(const std::string& line) {
    std::istringstream in(line);
    std::string id, verb;
    in >> id >> verb;
    std::string rest;
    // The line is read as id, verb and rest, with one space cut: "7 chat hello there" leaves
    // "hello there". Further spaces stay part of the text.
    std::getline(in, rest);
    if (!rest.empty() && rest[0] == ' ')
        rest.erase(0, 1);
    const Json* room = m->Room(id);
    if (!room)
        return Say("no room " + id);
    // The state frame has type 5; its action is 2 for end, 3 for pause, 4 for resume and 5 for
    // reset.
    auto state = [&](int action, const std::string& msg) {
        m->Push(id, Impl::Message(id, 5, {{"action", action}, {"msg", msg}}));
    };
    if (verb == "pause") {
        // Pushing under the lock keeps the frames in the order of the state changes. Push only
        // posts, so the lock is not held while anything is sent.
        std::lock_guard lock(m->mutex);
        m->paused[id] = 1;
        state(3, "");
    } else if (verb == "resume") {
        std::lock_guard lock(m->mutex);
        m->paused[id] = 0;
        // Resume reopens an ended room as well, as it puts the status back to 1.
        m->status[id] = 1;
        state(4, "");
    } else if (verb == "end") {
        std::lock_guard lock(m->mutex);
        m->status[id] = 2;
        state(2, "");
    } else if (verb == "reset") {
        // Only a message to the viewers; status and paused stay as they are.
        state(5, rest);
    } else if (verb == "chat") {
        m->Push(id, Impl::Message(id, 2, {{"userId", "777"}, {"nickname", "Lin"}, {"msg", rest}}));
    } else if (verb == "enter") {
        // The user id is made from the name, so a later exit with the same name refers to the same
        // user.
        m->Push(id, Impl::Message(id, 0, {{"userId", "u-" + rest}, {"nickname", rest}}));
    } else if (verb == "exit") {
        m->Push(id, Impl::Message(id, 1, {{"userId", "u-" + rest}}));
    } else if (verb == "like") {
        m->Push(id, Impl::Message(id, 4, {{"follower", "777"}, {"nickname", "Lin"}}));
    } else if (verb == "gift") {
        m->Push(id, Impl::Message(id, 3,
                                  {{"sender", "777"},
                                   {"giftType", 2},
                                   {"total", 1},
                                   {"senderNickname", "Lin"},
                                   {"giftsId", 1}}));
    } else if (verb == "show") {
        for (const auto& frame : ViewerShow(id))
            m->Push(id, frame);
    } else if (verb == "drop") {
        m->Drop(id);
    } else if (verb == "camera" && m->media) {
        // Acts on all streams of the room; any text but "off" starts them. Without a media server
        // this verb and "media" end up as unknown controls.
        for (const auto& [level, s] : (*room)["streams"].items()) {
            std::string name = s["name"];
            if (rest == "off")
                m->media->StopCamera(name);
            else
                m->media->StartCamera(
                    name, {s.value("width", 640), s.value("height", 320), 25, s.value("label", level)});
        }
    } else if (verb == "media" && m->media) {
        // Acts on the whole server, though the line must still begin with an existing room. Any
        // text but "kill" asks for a revival.
        if (rest == "kill") {
            m->media->Kill();
        } else if (!m->media->Revive()) {
            return Say("the media server did not come back");
        } else {
            // The cameras of all rooms are started again after a revival, not just those of the
            // named room.
            m->StartCameras();
        }
    } else if (!verb.empty() && verb[0] == '{') {
        // A raw frame, sent without checking that it is JSON. Reading the verb split it at the
        // first space, which is put back: {"type": "live"} arrives as {"type": and "live"}.
        m->Push(id, verb + (rest.empty() ? "" : " " + rest));
    } else {
        return Say("unknown live control: " + line);
    }
    return Say(id + " " + verb + (rest.empty() ? "" : " " + rest));
}

} // namespace vidro::server
