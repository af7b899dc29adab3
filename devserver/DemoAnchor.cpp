/*
 * Plays the broadcasting side of a live: the app registers, starts, pauses and stops it over HTTP,
 * while text control lines act out the camera and the audience. Answer and Control share one Impl
 * and both hold its mutex for the whole call. Registering comes first, since it creates the live
 * id that most other requests must name. Changes that viewers should see go out through DemoLive,
 * and the video goes through its MediaServer when there is one. Requests that concern other lives
 * come back without an answer, so another handler can take them.
 */
#include "DemoAnchor.h"

#include "DemoEnvelope.h"
#include "DemoLive.h"
#include "MediaServer.h"

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <vector>

namespace vidro::server {

using Json = nlohmann::ordered_json;

namespace {

// Control returns this text as its reply, while Answer ignores the result.
std::string Say(const std::string& text) {
    return SayAs("anchor", text);
}

std::string Refusal(const std::string& code, const std::string& msg) {
    return Refuse(code, msg).dump();
}

// Gives 16 hex digits, padded with zeros. The generator is a shared static without a lock of its
// own; Register calls this while Answer holds the mutex.
std::string Key() {
    static std::mt19937_64 random{std::random_device{}()};
    return fmt::format("{:016x}", random());
}

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The demo's audience: 40 people, so that the list comes in three pages of 15.
Json Audience() {
    // The names repeat every ten people with a rising number: a1 is "Ann 1", a11 is "Ann 2" and
    // a40 is "Jun 4". Every third person has isFollowing 1, which makes 13 of the 40.
    static const char* names[] = {"Ann", "Bo", "Chen", "Dara", "Eli", "Fang", "Gus", "Hana", "Ivo", "Jun"};
    Json list = Json::array();
    for (int i = 1; i <= 40; ++i)
        list.push_back({{"userId", fmt::format("a{}", i)},
                        {"nickname", fmt::format("{} {}", names[(i - 1) % 10], (i - 1) / 10 + 1)},
                        {"avatar", ""},
                        {"isFollowing", i % 3 == 0 ? 1 : 2}});
    return list;
}

} // namespace

// The methods here don't lock, and the mutex isn't recursive, so the caller must already hold it.
// The DemoLive is kept by reference and has to outlive this object.
struct DemoAnchor::Impl {
    DemoLive& live;
    std::mutex mutex;
    int serial{0};
    // The anchor's live, once registered.
    std::string liveId, anchorId, anchorName{"Demo user"}, pushUrl, pullUrl;
    bool started{false}, ended{false}, paused{false};
    // Zero means "not yet" for both times, and the stats depend on that.
    std::int64_t startAt{0}, endAt{0};
    int likes{0};
    // Sets, so a person who chats or is muted twice counts once. Register clears all of them
    // except followed, which belongs to the anchor rather than to one live.
    std::set<std::string> chatters, likers, muted, blocked, kicked, followed;
    bool firstToday{true};
    Json audience = Audience();

    explicit Impl(DemoLive& l) : live(l) {}

    // Null for an id outside the audience. The pointer stays good because the list isn't changed
    // after construction.
    const Json* Member(const std::string& id) const {
        for (const auto& m : audience)
            if (m["userId"] == id)
                return &m;
        return nullptr;
    }
    // The result follows the audience's order, not the set's, where "a10" sorts before "a2". Ids
    // that aren't in the audience are left out.
    Json Members(const std::set<std::string>& ids) const {
        Json list = Json::array();
        for (const auto& m : audience)
            if (ids.count(m["userId"].get<std::string>()))
                list.push_back(m);
        return list;
    }
    // Falls back to the id itself, so a control line can chat as somebody outside the audience.
    std::string Nick(const std::string& id) const {
        const Json* m = Member(id);
        return m ? (*m)["nickname"].get<std::string>() : id;
    }
    // Begins a fresh live and drops the state of the previous one. The old camera has to be
    // stopped before liveId is overwritten, as it is known by that id.
    void Register(const std::string& base) {
        if (MediaServer* media = live.Media(); media && !liveId.empty())
            media->StopCamera(liveId);
        liveId = fmt::format("A{}", ++serial);
        started = ended = paused = false;
        likes = 0;
        startAt = endAt = 0;
        chatters.clear();
        likers.clear();
        muted.clear();
        blocked.clear();
        kicked.clear();
        // Both addresses name the same stream and differ in their query, a key for pushing and a
        // token for pulling. Without a media server the push address is a fixed local one and
        // viewers get a file under the base address.
        if (MediaServer* media = live.Media()) {
            pushUrl = media->StreamUrl(liveId) + "?key=" + Key();
            pullUrl = media->StreamUrl(liveId) + "?token=" + Key();
        } else {
            pushUrl = "rtmp://127.0.0.1:1/live/" + liveId + "?key=" + Key();
            pullUrl = base + "/media/live.mp4";
        }
    }
    // False means there is no media server or no live yet, even when asked to switch off.
    bool Camera(bool on) {
        MediaServer* media = live.Media();
        if (!media || liveId.empty())
            return false;
        if (!on) {
            media->StopCamera(liveId);
            return true;
        }
        return media->StartCamera(liveId, {1280, 640, 25, "anchor"}, pushUrl);
    }
    // Tells the room what was done to a member: type 7 for kicked out, 8 for blocked, 9 for muted
    // and 10 for unmuted.
    void Manage(int type, const std::string& id) {
        live.Send(liveId, type, {{"nickname", Nick(id)}, {"userId", id}});
    }
};

DemoAnchor::DemoAnchor(DemoLive& live) : m(std::make_unique<Impl>(live)) {}

// Defined here because destroying the unique_ptr needs the complete Impl.
DemoAnchor::~DemoAnchor() = default;

std::optional<std::string> DemoAnchor::Answer(const std::string& path, const Query& query,
                                              const std::string& body, const std::string& base) {
    auto param = [&](const std::string& key) { return QueryOrBodyParam(query, body, key); };
    std::lock_guard lock(m->mutex);
    if (path == "/vr/live/register") {
        // A running live is kept unless the app sends force=1: it gets state 1 and the same id and
        // addresses, so it can carry on. A live that was registered but not started, or has ended,
        // is replaced, for example A1 by A2.
        bool held = m->started && !m->ended && param("force") != "1";
        if (!held)
            m->Register(base);
        m->anchorId = param("curUserId");
        Say("registered " + m->liveId + (held ? " (held)" : ""));
        return EnvelopeText({{"state", held ? 1 : 0},
                             {"isPaused", m->paused ? 1 : 0},
                             {"liveId", m->liveId},
                             {"wsUrl", ""},
                             {"pushUrl", m->pushUrl},
                             {"pullUrl", m->pullUrl}});
    }
    if (path == "/vr/live/user/getPersonalInfoHost" || path == "/vr/live/user/getPersonalInfoGuest") {
        std::string id = param("userId");
        // An id outside the audience is taken for the anchor and gets the anchor's name and
        // figures.
        const Json* member = m->Member(id);
        Json user = {{"userId", id},
                     {"nickName", member ? (*member)["nickname"].get<std::string>() : m->anchorName},
                     {"headPhoto", ""},
                     {"gender", member ? 3 : 2},
                     {"intro", member ? "Watching the live" : "Live from the camera"},
                     {"fansNum", member ? 12 : 5},
                     {"followdNum", member ? 4 : 3},
                     {"followStatus", m->followed.count(id) ? 1 : 0}};
        return EnvelopeText({{"user", user}});
    }
    std::string id = param("liveId");
    // The first test keeps a request without liveId from matching before anything is registered,
    // when both ids are empty.
    bool mine = !m->liveId.empty() && id == m->liveId;
    // An ended live can't be started again; the app has to register a new one. Starting a running
    // live again resets its start time.
    if (path == "/vr/live/start") {
        if (!mine || m->ended)
            return Refusal("40010", "no such live");
        m->started = true;
        m->startAt = Now();
        Say("started " + id);
        return EnvelopeText(Json::object());
    }
    if (path == "/vr/live/stats") {
        if (!mine)
            return Refusal("40010", "no such live");
        // Once stopped, the end stays fixed; until then it is the current time. Started at 1000
        // and stopped at 1090, a live still reports 1090 when asked at 1200. If it never started,
        // the start equals the end and the length is zero.
        std::int64_t end = m->endAt ? m->endAt : Now();
        return EnvelopeText({{"shells", 0},
                             {"followerInc", int(m->followed.size())},
                             {"audiences", int(m->audience.size())},
                             {"followerAudienceNum", 13},
                             {"giftPersonel", int(m->likers.size())},
                             {"likeNum", m->likes},
                             {"chatPersonel", int(m->chatters.size())},
                             {"startAt", m->startAt ? m->startAt : end},
                             {"endAt", end},
                             {"paymentRate", 0}});
    }
    if (path == "/vr/live/user/follow" || path == "/vr/live/user/unFollow") {
        std::string who = param("userId");
        if (path == "/vr/live/user/follow")
            m->followed.insert(who);
        else
            m->followed.erase(who);
        return std::nullopt; // the viewers' rooms answer it too
    }
    if (path == "/vr/live/user/unBlockUser") {
        std::string who = param("userId");
        // erase returns 0 when the anchor hadn't blocked this user, and the request is then left
        // to others. This stands before the check of the live, so unblocking works without a
        // matching liveId.
        if (!m->blocked.erase(who))
            return std::nullopt;
        Say("unblocked " + who);
        return EnvelopeText(Json::object());
    }
    // Everything below acts on the anchor's own live. Other ids get no answer here rather than a
    // refusal.
    if (!mine)
        return std::nullopt;
    std::string who = param("userId");
    if (path == "/vr/live/stop") {
        m->ended = true;
        m->endAt = Now();
        // Read before the flag is cleared. Register doesn't set the flag again, so later lives in
        // the same run report false.
        bool first = m->firstToday && m->started;
        m->firstToday = false;
        if (m->live.Media())
            m->live.Media()->StopCamera(id);
        m->live.Send(id, 5, {{"action", 2}, {"msg", ""}});
        Say("stopped " + id);
        return EnvelopeText({{"isFirstValidToday", first}});
    }
    if (path == "/vr/live/pause" || path == "/vr/live/resume") {
        m->paused = path == "/vr/live/pause";
        // Type 5 messages report the live's state: action 2 for stopped, 3 for paused and 4 for
        // resumed.
        m->live.Send(id, 5, {{"action", m->paused ? 3 : 4}, {"msg", ""}});
        Say(std::string(m->paused ? "paused " : "resumed ") + id);
        return EnvelopeText(Json::object());
    }
    if (path == "/vr/live/audiences") {
        // atoi gives 0 for missing or non-numeric text, so the page falls back to 1 and the page
        // size to 1.
        int page = std::max(1, std::atoi(param("page").c_str()));
        int cap = std::clamp(std::atoi(param("pageCap").c_str()), 1, 50);
        Json list = Json::array();
        // Kicked and blocked people are removed before paging, so the total and the pages agree.
        // With 40 present and 15 to a page, page 3 covers indexes 30 to 39 and holds ten people.
        Json present = Json::array();
        for (const auto& a : m->audience)
            if (!m->kicked.count(a["userId"].get<std::string>()) &&
                !m->blocked.count(a["userId"].get<std::string>()))
                present.push_back(a);
        for (int i = (page - 1) * cap; i < page * cap && i < int(present.size()); ++i)
            list.push_back(present[size_t(i)]);
        return EnvelopeText({{"list", list}, {"total", int(present.size())}});
    }
    if (path == "/vr/live/user/getSilenceUserList")
        return EnvelopeText({{"list", m->Members(m->muted)}, {"total", int(m->muted.size())}});
    if (path == "/vr/live/user/getBlockUserList")
        return EnvelopeText({{"list", m->Members(m->blocked)}, {"total", int(m->blocked.size())}});
    if (path == "/vr/live/user/getLiveSocialConnections")
        return EnvelopeText({{"isBlockStatus", m->blocked.count(who) ? 1 : 0},
                             {"isKickOutStatus", m->kicked.count(who) ? 1 : 0},
                             {"isSilenceStatus", m->muted.count(who) ? 1 : 0}});
    if (path == "/vr/live/user/setSilenceUser" || path == "/vr/live/user/remSilenceUser") {
        bool mute = path == "/vr/live/user/setSilenceUser";
        if (mute)
            m->muted.insert(who);
        else
            m->muted.erase(who);
        // The message goes out even when the set didn't change, for instance when someone is muted
        // twice.
        m->Manage(mute ? 9 : 10, who);
        Say((mute ? "muted " : "unmuted ") + who);
        return EnvelopeText(Json::object());
    }
    if (path == "/vr/live/user/blockUser") {
        m->blocked.insert(who);
        m->Manage(8, who);
        Say("blocked " + who);
        return EnvelopeText(Json::object());
    }
    if (path == "/vr/live/user/kickOut") {
        // Nothing takes a person off this list until the next Register, unlike muting and
        // blocking.
        m->kicked.insert(who);
        m->Manage(7, who);
        Say("kicked out " + who);
        return EnvelopeText(Json::object());
    }
    if (path == "/vr/live/user/getGiftNum")
        return EnvelopeText({{"liveId", id}, {"likeNum", m->likes}});
    if (path == "/vr/live/chat/send") {
        // The anchor's own words use the same message type as audience chat but don't add to
        // chatters, so the stats count just the audience.
        m->live.Send(id, 2,
                     {{"userId", m->anchorId}, {"nickname", m->anchorName}, {"msg", param("message")}});
        return EnvelopeText(Json::object());
    }
    return std::nullopt;
}

// Takes a verb and its arguments, such as "chat a3 hello there", and returns a line saying what
// happened. Most verbs change the shared state or message the room, so the app sees them as if
// real viewers acted.
std::string DemoAnchor::Control(const std::string& line) {
    std::istringstream in(line);
    std::string verb, rest;
    in >> verb;
    std::getline(in, rest);
    // Reading the verb leaves the separating space in front of the rest. One space is removed and
    // any further ones are kept.
    if (!rest.empty() && rest[0] == ' ')
        rest.erase(0, 1);
    std::lock_guard lock(m->mutex);
    if (m->liveId.empty())
        return Say("no live registered");
    const std::string& id = m->liveId;
    // rfind from position 0 tests for a prefix. This case must come before the plain camera verb,
    // which would take "push ..." as a request to switch on without comparing the address.
    if (verb == "camera" && rest.rfind("push ", 0) == 0) {
        // the address the camera read from the code; never printed, it carries the stream key
        if (rest.substr(5) != m->pushUrl)
            return Say("the code read is not the push address of " + id);
        if (!m->Camera(true))
            return Say("no camera: the media server is off");
        return Say("the camera read the push address of " + id + " from the code and pushes");
    }
    if (verb == "camera") {
        // Anything other than "off" starts the camera, including no argument at all.
        if (!m->Camera(rest != "off"))
            return Say("no camera: the media server is off");
        return Say("camera " + std::string(rest == "off" ? "off" : "pushing") + " for " + id);
    }
    if (verb == "like") {
        // A missing, zero or negative count becomes 1. All likes come from a2, so the number of
        // likes grows while the number of people who liked stays at one.
        int n = std::max(1, std::atoi(rest.c_str()));
        m->likes += n;
        m->likers.insert("a2");
        m->live.Send(id, 3,
                     {{"sender", "a2"},
                      {"target", m->anchorId},
                      {"giftType", 1},
                      {"total", n},
                      {"senderNickname", m->Nick("a2")},
                      {"giftsId", 0}});
        return Say(fmt::format("{} likes in {}", n, id));
    }
    if (verb == "chat") {
        std::istringstream words(rest);
        std::string who, text;
        // The first word is the sender and the remainder is the message: "a3 hello there" sends
        // "hello there" from a3.
        words >> who;
        std::getline(words, text);
        if (!text.empty() && text[0] == ' ')
            text.erase(0, 1);
        m->chatters.insert(who);
        m->live.Send(id, 2, {{"userId", who}, {"nickname", m->Nick(who)}, {"msg", text}});
        return Say("chat in " + id);
    }
    if (verb == "enter" || verb == "exit") {
        // Unlike chat, this needs a known member, because entering sends the whole record. The
        // audience list itself doesn't change, so coming and going has no effect on its pages.
        const Json* member = m->Member(rest);
        if (!member)
            return Say("no audience member " + rest);
        if (verb == "enter")
            m->live.Send(id, 0, *member);
        else
            m->live.Send(id, 1, {{"userId", rest}});
        return Say(verb + " " + rest);
    }
    if (verb == "state")
        return Say(fmt::format("{} started {} ended {} paused {} likes {} muted {} blocked {} kicked {}", id,
                               m->started, m->ended, m->paused, m->likes, m->muted.size(), m->blocked.size(),
                               m->kicked.size()));
    return Say("unknown anchor control: " + line);
}

} // namespace vidro::server
