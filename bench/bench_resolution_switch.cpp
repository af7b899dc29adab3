// A resolution switch over loopback HTTP, with the headless renderer at 1280x720: the time from the
// menu's choice (the play queue's switch, which the level button calls) to the first frame of the new
// level drawn on the sphere, the switch done; against the ffmpeg tool opening the new level cold and
// reading it to its first decoded frame. Alternating rounds of the same run, every round at fresh
// addresses so that the media cache never helps.
#include "FeedChain.h"
#include "Harness.h"
#include "ServerProcess.h"

#include "engine/app/Screen.h"
#include "engine/app/Settings.h"
#include "engine/core/Engine.h"
#include "engine/core/MainThread.h"
#include "engine/core/SceneObject.h"
#include "engine/media/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/video/VideoDisplay.h"
#include "engine/video/VideoPlayer.h"
#include "engine/video/VideoSystem.h"
#include "player/core/MediaController.h"
#include "player/core/MediaItemListManager.h"
#include "player/vr/PlayerController.h"
#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

// Rounds 0, 2, 4 and 6 switch to SUPER_HEIGHT and rounds 1, 3 and 5 back to HEIGH, so both
// directions are measured.
constexpr int kRounds = 7;
constexpr double kFrame = 1.0 / 60;

// One level of the work: its own clip at its own size, a key frame a second.
std::string MakeClip(const char* size) {
    // A finished clip stays in the temporary folder under a name that holds only its size, and
    // later runs reuse it. After a change to the ffmpeg arguments the old file has to be deleted,
    // or the new arguments have no effect.
    auto path = std::filesystem::temp_directory_path() / (std::string("vidro-bench-level-") + size + ".mp4");
    if (!std::filesystem::exists(path)) {
        // The encoding goes to a second name and is renamed once complete, so an interrupted run
        // cannot leave half a clip where the check above would accept it.
        std::string tmp = path.string() + ".tmp.mp4";
        // At 30 frames a second, -g 30 puts at most one second between key frames. With +faststart
        // the index sits at the front of the file, so a reader over HTTP can begin decoding
        // without fetching the end first.
        std::string cmd = std::string("ffmpeg -nostdin -y -loglevel error -f lavfi -i testsrc2=s=") + size +
                          ":r=30:d=20 -c:v libx264 -preset veryfast -crf 23 -g 30 -pix_fmt yuv420p "
                          "-movflags +faststart \"" +
                          tmp + "\"";
        // An empty path tells main that the clip could not be made.
        if (std::system(cmd.c_str()) != 0)
            return {};
        std::filesystem::rename(tmp, path);
    }
    return path.string();
}

} // namespace

int main() {
    std::string low = MakeClip("640x360"), high = MakeClip("1280x720");
    if (low.empty() || high.empty()) {
        std::printf("resolution_switch: the ffmpeg tool could not make the clips FAIL\n");
        return 1;
    }
    // The handlers below hold references to these two strings, so they are declared before the
    // server and outlive it.
    const std::string lowBytes = bench::ReadFile(low), highBytes = bench::ReadFile(high);
    bench::ServerProcess server([&](platform::testing::LoopbackHttpServer& http) {
        // The route matches the path alone. The query added in each round changes the address but
        // not the bytes that come back.
        http.Get("/media/low.mp4", [&lowBytes](const httplib::Request&, httplib::Response& res) {
            res.set_content(lowBytes, "video/mp4");
        });
        http.Get("/media/high.mp4", [&highBytes](const httplib::Request&, httplib::Response& res) {
            res.set_content(highBytes, "video/mp4");
        });
    });

    engine::MainThread::Bind();
    bench::Report report;
    // The process id keeps the settings and the media cache of one run apart from those of
    // another.
    auto cache = std::filesystem::temp_directory_path() / ("vidro-bench-ratio-" + std::to_string(getpid()));
    {
        // The engine, the renderer and the feed live in this inner block so that they are gone
        // before the settings close and the folder is removed.
        engine::Engine engine(std::make_shared<engine::SystemClock>());
        std::filesystem::create_directories(cache);
        engine::Settings::Open((cache / "settings.db").string());
        // Round 0 starts from HEIGH, so this is stored before the feed player is made; each round
        // checks its starting level.
        engine::Settings::SetInt("RATIO", static_cast<int>(vr::ResolutionRatioEnum::HEIGH));
        engine::video::VideoSystem::SetMediaCacheFolder(cache / "media");
        engine::video::VideoSystem::SetAudioOutput(engine::video::AudioOutputKind::Silent);
        engine::Screen::SetResolution(1280, 720);
        std::string why;
        auto renderer = engine::Renderer::Create({}, &why);
        if (!renderer) {
            std::printf("resolution_switch: the headless renderer does not start (%s) FAIL\n", why.c_str());
            return 1;
        }
        bench::FeedPlayer feed;
        bool switched = false;
        vr::EventDispatcher::Instance().addEventListener(vr::EventName::SWITCH_RATIO_SUCCESS,
                                                         [&switched](const std::any&) { switched = true; });
        engine.Frame(kFrame);
        // Drives the engine's frames from this thread until the condition holds or the time is up.
        // The condition is asked once more at the end, so one that came true in the very last
        // frame still counts. The short sleep keeps the loop from spinning and adds a little to
        // each wait measured with it.
        auto runUntil = [&](const std::function<bool()>& done, double seconds) {
            double t0 = bench::Now();
            while (!done() && bench::Now() - t0 < seconds) {
                engine.Frame(kFrame);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            return done();
        };

        std::vector<double> app, tool;
        for (int round = 0; round < kRounds; ++round) {
            std::string tag = "?round=" + std::to_string(round);
            // The level chosen last round is where this round starts: the two levels trade addresses.
            bool even = round % 2 == 0;
            // Round 0 goes from HEIGH to SUPER_HEIGHT and round 1 from SUPER_HEIGHT to HEIGH, so
            // no round needs an extra switch to get back.
            auto from = even ? vr::ResolutionRatioEnum::HEIGH : vr::ResolutionRatioEnum::SUPER_HEIGHT;
            auto to = even ? vr::ResolutionRatioEnum::SUPER_HEIGHT : vr::ResolutionRatioEnum::HEIGH;
            auto item = std::make_shared<vr::MediaItem>();
            item->ItemVideoType = 120;
            std::string lowUrl = server.Url("/media/low.mp4" + tag),
                        highUrl = server.Url("/media/high.mp4" + tag);
            // The clips trade places along with the levels: in round 0 resFHD gets the small clip
            // and res4K the large one, in round 1 the reverse. The work then starts on 640x360 and
            // ends on 1280x720 whichever way the setting moves.
            item->PlayUrls.auto_ = lowUrl;
            (even ? item->PlayUrls.resFHD : item->PlayUrls.res4K) = lowUrl;
            (even ? item->PlayUrls.res4K : item->PlayUrls.resFHD) = highUrl;
            // The tool reads the same large clip under an address of its own, different from the
            // one the app opens in this round.
            std::string toolUrl = server.Url("/media/high.mp4" + tag + "&tool");
            bench::InTurn(
                round,
                [&] {
                    // The lower level plays for a second before the switch, as a viewer would choose.
                    if (feed.queue->CurrentResolutionRatio() != from)
                        report.Failed("the round did not start at the level chosen last");
                    feed.queue->RemoveAllMediaItems();
                    // The flags still hold the last round's values, so they are cleared before the
                    // new work is added.
                    feed.drawn = false;
                    switched = false;
                    feed.queue->AddMediaItem(item);
                    if (!runUntil([&] { return feed.drawn && feed.controller->GetCurrentTime() > 1.0; },
                                  10)) {
                        report.Failed("the lower level did not play " + lowUrl);
                        return;
                    }
                    // The lower level has already set drawn, and with the old value the wait below
                    // could end without a frame of the new level.
                    feed.drawn = false;
                    switched = false;
                    double t0 = bench::Now();
                    feed.queue->SwitchResolutionRatio(to);
                    bool done = runUntil([&] { return switched && feed.drawn; }, 10);
                    double t = bench::Now() - t0;
                    // A timeout is reported as a failure, and its ten seconds or so still go into
                    // the list.
                    if (!done)
                        report.Failed("no frame of the new level " + highUrl);
                    app.push_back(t);
                },
                [&] {
                    // A negative time is the tool's sign of failure.
                    double t = bench::ToolFirstFrame(toolUrl);
                    if (t < 0)
                        report.Failed("the ffmpeg tool could not read " + toolUrl);
                    tool.push_back(t);
                });
        }
        double a = bench::Median(app), b = bench::Median(tool);
        char line[240];
        std::snprintf(line, sizeof line,
                      "resolution switch over loopback HTTP: app %.1f ms (choice to the new level's frame "
                      "drawn), ffmpeg tool %.1f ms (cold open to decoded), medians of %d",
                      a * 1000, b * 1000, kRounds);
        report.Note(line);
        // With the app at 120 ms and the tool at 100 ms the ratio is 1.2, which is just the limit.
        report.Ratio("resolution_switch", a / b, bench::AtMost(1.2));
    }
    // The settings database lies inside the cache folder, so it is closed before the folder is
    // deleted.
    engine::Settings::Close();
    std::filesystem::remove_all(cache);
    server.Stop();
    return report.Finish();
}
