// The app's main scene against a fake API server whose recommended feed lists the works a test gives:
// the scene starts, asks for the first page and plays its first entry. Playback is scripted unless a test
// asks for real decoding; the global events of the player are recorded in order.
#pragma once

#include "engine/core/Scene.h"
#include "engine/video/ScriptedPlayback.h"
#include "net/http/NetConfig.h"
#include "player/core/MediaController.h"
#include "player/core/MediaItemListManager.h"
#include "player/lists/MainVideoPlayListController.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"
#include "shell/forms/UIManager.h"
#include "support/FakeApiServer.h"
#include "support/World.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace playertest {

using nlohmann::json;
using platform::testing::FakeApiServer;

// A work of the feed at one address (every resolution empty but the automatic one, unless given).
inline json Work(const std::string& id, int quality, const std::string& url, json playUrls = json::object()) {
    json urls = {{"auto", url}, {"resHD", ""}, {"resFHD", ""}, {"res2K", ""}, {"res4K", ""}, {"res8K", ""}};
    urls.update(playUrls);
    return {{"feedType", 1},
            {"feedDetail",
             {{"workId", id},
              {"workTitle", "work " + id},
              {"playUrl", url},
              {"playUrls", urls},
              {"quality", quality}}}};
}

inline json LiveRoom(const std::string& id, int quality, const std::string& url) {
    return {
        {"feedType", 2},
        {"feedDetail", {{"liveId", id}, {"liveName", "room " + id}, {"playUrl", url}, {"quality", quality}}}};
}

class FeedScene {
public:
    static constexpr const char* kRecorded[] = {
        vr::EventName::VESK_MEDIA_PLAY,        vr::EventName::VESK_MEDIA_PAUSE,
        vr::EventName::VESK_MEDIA_NEXT,        vr::EventName::VESK_MEDIA_PRE,
        vr::EventName::VESK_MEDIA_FIRST_FRAME, vr::EventName::VESK_MEDIA_FINISHED_PLAYING,
        vr::EventName::VIDEO_SWITCH_LAST_ONE,  vr::EventName::SWITCH_RATIO_SUCCESS,
    };

    // beforeStart runs before the scene loads (to store settings the scene reads, say).
    explicit FeedScene(std::vector<json> feed, bool ffmpeg = false,
                       const std::function<void()>& beforeStart = {}) {
        if (ffmpeg)
            world.UseFfmpegVideo();
        if (beforeStart)
            beforeStart();
        vr::NetConfig::UseServer(server.Url());
        server.OnJson("/vr/feed/work/recommend", {{"code", "0"}, {"msg", ""}, {"body", {{"list", feed}}}});
        for (const char* key : kRecorded)
            vr::EventDispatcher::Instance().addEventListener(
                key, [this, key](const std::any&) { events.push_back(key); });
        engine::SceneManager::LoadScene("MobShortVideo");
        world.RunFrames(1);
        EXPECT_TRUE(world.RunUntil([&] { return queue().Items().size() == feed.size(); }))
            << "the first page did not reach the queue";
    }

    vr::MediaController& player() { return *vr::MediaController::Instance(); }
    vr::MediaItemListManager& queue() { return *vr::MediaItemListManager::Instance(); }
    vr::MainVideoPlayListController& lists() { return vr::MainVideoPlayListController::GetInstance(); }
    vr::UIManager& ui() { return *vr::UIManager::GetInstance(); }
    engine::video::ScriptedPlayback& playback() { return *world.video().last(); }

    // The opened media becomes ready and draws its first frame, at the next frame.
    void ShowFirstFrame(double duration = 20) {
        auto& p = playback();
        p.scripted.duration = duration;
        auto frame = std::make_shared<engine::VideoFrame>();
        frame->serial = ++m_frames;
        p.shownFrame = frame;
        for (auto e : {engine::video::PlayerEvent::MetaDataReady, engine::video::PlayerEvent::ReadyToPlay,
                       engine::video::PlayerEvent::Started, engine::video::PlayerEvent::FirstFrameReady})
            p.Emit(e);
        world.RunFrames(1);
    }
    // The requests to a path once n of them have arrived (or the wait gave up).
    std::vector<FakeApiServer::Request> Sent(const std::string& path, size_t n) {
        world.RunUntil([&] { return server.RequestsTo(path).size() >= n; }, 5);
        return server.RequestsTo(path);
    }
    int Count(const std::string& key) const {
        return static_cast<int>(std::count(events.begin(), events.end(), key));
    }

    FakeApiServer server; // first, so it is gone last, after the app's connections
    std::vector<std::string> events;
    engine::testing::World world;

private:
    uint64_t m_frames{0};
};

} // namespace playertest
