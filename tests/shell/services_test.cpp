// The platform utilities and service bridges on the platform's stand-ins: the market page by device maker,
// the addresses the URL opener takes, other apps, the local album, crash reporting, volume, proxy, device.
#include "create/CenterController.h"
#include "engine/app/SystemInfo.h"
#include "engine/core/SceneObject.h"
#include "player/lists/MainVideoPlayListController.h"
#include "shell/services/AndroidAudioManager.h"
#include "shell/services/AndroidController.h"
#include "shell/services/DeviceInfoController.h"
#include "shell/services/Util.h"
#include "shell/services/VexaInit.h"
#include "support/World.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using engine::SceneObject;

TEST(ServicesTest, TheMarketPageFollowsTheDeviceMakerByTheFirstWordFound) {
    struct Case {
        const char* device;
        const char* prefix;
    };
    // Some rows could match more than one maker: "vivo Mi-ni" also holds "Mi" and "Huawei Smart"
    // also holds "Sm", yet vivo and Huawei win. "PACM00" leads to the OPPO market without naming
    // the maker. An unknown or empty model falls back to the plain market scheme.
    const Case cases[] = {
        {"vivo X80", "vivomarket://details?id="},
        {"HUAWEI P40", "appmarket://details?id="},
        {"Honor 90", "appmarket://details?id="},
        {"Redmi Note 12", "mimarket://details?id="},
        {"vivo Mi-ni", "vivomarket://details?id="},
        {"OPPO Find", "oppomarket://details?id="},
        {"PACM00", "oppomarket://details?id="},
        {"SM-G9910", "samsungapps://details?id="},
        {"Huawei Smart", "appmarket://details?id="},
        {"Pixel 7", "market://details?id="},
        {"", "market://details?id="},
    };
    for (const Case& c : cases) {
        // A new world for each case, so that openedUrls holds just the one address this case
        // opened.
        engine::testing::World world;
        engine::SystemInfo::SetDeviceModel(c.device);
        // The second argument must leave no trace: the address expected below is built from the
        // scheme and the package name alone.
        vr::Util::JumpAndroidMarketShop("com.vesk.vidro", "ignored.market");
        EXPECT_EQ(world.share().openedUrls(),
                  std::vector<std::string>{std::string(c.prefix) + "com.vesk.vidro"})
            << c.device;
    }
}

TEST(ServicesTest, TheUrlOpenerTakesWebAndMarketPagesOnly) {
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"https://vidro.example/agreement", true},
        {"http://host/page", true},
        {"market://details?id=a.b", true},
        {"MIMARKET://details?id=a.b", true},
        {"samsungapps://details?id=a.b", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"intent://scan#Intent;end", false},
        {"https://", false},
        {"https://host/a b", false},
        {"market:details", false},
        {"", false},
    };
    engine::testing::World world;
    // With the market app present, a refusal in the loop can only be due to the address itself.
    world.share().marketInstalled = true;
    for (const Case& c : cases)
        EXPECT_EQ(world.share().OpenUrl(c.url), c.opens) << c.url;
    // without a market app its pages open nothing, and the caller hears so
    world.share().marketInstalled = false;
    // Only market pages depend on the market app. The web page on the next line still opens
    // without it.
    EXPECT_FALSE(world.share().OpenUrl("market://details?id=a.b"));
    EXPECT_TRUE(world.share().OpenUrl("https://vidro.example/agreement"));
}

TEST(ServicesTest, SettingsPageAndOtherApps) {
    engine::testing::World world;
    vr::Util::OpenAppDetail();
    EXPECT_EQ(world.share().settingsOpened(), 1);
    world.share().installedApps = {"com.other.app"};
    vr::Util::OpenAndroidApp("com.other.app");
    // An app that is not installed is logged and not launched, so the list below holds only the
    // first one.
    vr::Util::OpenAndroidApp("com.missing.app");
    EXPECT_EQ(world.share().launched(), std::vector<std::string>{"com.other.app"});
    EXPECT_TRUE(world.log().Contains("未安装此软件：com.missing.app"));
}

// The album: a video beyond 7680 x 2480 pixels is left out, photos join the player's list always and the
// answer only when asked for; no media centre or an unreadable gallery answers none.
TEST(ServicesTest, TheLocalAlbumBecomesPlayableEntries) {
    // beach fits within the limit, while huge exceeds it in both directions (8192 > 7680, 4096 >
    // 2480). pano is larger still, but it is a photo and the limit is for videos only.
    const std::string gallery = R"([
        {"name": "beach", "path": "/sdcard/DCIM/beach.mp4", "mediaType": 256, "width": 3840, "height": 1920, "addDate": 3},
        {"name": "huge", "path": "/sdcard/DCIM/huge.mp4", "mediaType": 256, "width": 8192, "height": 4096, "addDate": 2},
        {"name": "pano", "path": "/sdcard/DCIM/pano.jpg", "mediaType": 16, "width": 16384, "height": 8192, "addDate": 1}])";
    struct Case {
        bool centre;
        std::string json;
        bool photos;
        // No value means that the callback got no list at all, which is different from an empty
        // list.
        std::optional<std::vector<std::string>> answer; // titles
        size_t playerList;
    };
    // In the second row the answer holds one title but the player's list two: the photo went to
    // the player although the caller did not ask for photos.
    const Case cases[] = {
        {false, gallery, true, std::nullopt, 0},
        {true, gallery, false, std::vector<std::string>{"beach"}, 2},
        {true, gallery, true, std::vector<std::string>{"beach", "pano"}, 2},
        {true, "{\"not\": \"a list\"}", true, std::nullopt, 0},
        {true, "not json", false, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json.substr(0, 12) + (c.centre ? " centre" : " no centre") +
                     (c.photos ? " photos" : ""));
        engine::testing::World world;
        // Both gallery sources get the same text, so a case does not depend on which of them is
        // read.
        world.plugin().galleryVideosJson = world.plugin().galleryAlbumsJson = c.json;
        world.permissions().Grant("android.permission.READ_MEDIA_VIDEO");
        if (c.centre)
            SceneObject::Create("CenterController")->AddComponent<vr::CenterController>();
        // The callback must come exactly once in every case, failures included, and before
        // GetLocalAlbumDatas returns, since no frame is run before the check.
        int calls = 0;
        std::optional<std::vector<std::string>> titles;
        vr::Util::GetLocalAlbumDatas(
            [&](const std::optional<vr::Util::AlbumItems>& items) {
                ++calls;
                if (items) {
                    // Makes an empty list first, so that an answer without entries would not look
                    // like no answer.
                    titles.emplace();
                    for (auto& item : *items)
                        titles->push_back(item->workTitle);
                }
            },
            c.photos);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(titles, c.answer);
        auto& lists = vr::MainVideoPlayListController::GetInstance();
        // The list is reached through a singleton. The rows that expect 0 after rows that filled
        // it also show that nothing carries over from one world to the next.
        EXPECT_EQ(lists.UAlbumVidroPlayList.size(), c.playerList);
        if (c.playerList) {
            EXPECT_EQ(lists.UAlbumVidroPlayList[0]->playUrl, "file:///sdcard/DCIM/beach.mp4");
            EXPECT_EQ(lists.UAlbumVidroPlayList[0]->mediaItem->mediaPath.path,
                      "file:///sdcard/DCIM/beach.mp4");
            EXPECT_EQ(lists.UAlbumVidroPlayList[0]->quality, 111);
        }
    }
}

TEST(ServicesTest, CrashReportingStartsOnceAndOnlyLogsWhatItFinds) {
    for (int status : {platform::CrashReporting::kAvailable, 2}) {
        engine::testing::World world;
        world.crashReporting().status = status;
        // Created twice on purpose: the second call must not add another object, as the count of 1
        // below checks.
        vr::VexaInit::Create();
        vr::VexaInit::Create();
        world.RunFrames(2);
        // Waits for the check to finish before its outcome is read.
        world.crashReporting().Join();
        EXPECT_EQ(SceneObject::FindObjectsOfType<vr::VexaInit>().size(), 1u);
        // Status 0 is the available one and switches fatal reporting on. With status 2 reporting
        // stays off and the status only appears in the log.
        EXPECT_EQ(world.crashReporting().reportsUncaughtExceptionsAsFatal(), status == 0);
        EXPECT_EQ(world.log().Contains("dependency status 2"), status != 0);
    }
}

TEST(ServicesTest, VolumeProxyAndDeviceFactsComeFromThePlatform) {
    engine::testing::World world;
    auto& audio = vr::AndroidAudioManager::Instance();
    EXPECT_EQ(audio.GetMaxVolume(), 15);
    // 0.4 of 15 is 6, and the cast drops any fraction. The change must reach the platform as a
    // single call with the sound flag.
    audio.SetVolume(static_cast<int>(0.4f * audio.GetMaxVolume()));
    EXPECT_EQ(audio.GetCurrentVolume(), 6);
    ASSERT_EQ(world.androidSystem().volumeChanges().size(), 1u);
    EXPECT_EQ(world.androidSystem().volumeChanges()[0].flags, platform::AndroidSystem::FLAG_PLAY_SOUND);

    world.androidSystem().proxyHost = "10.0.0.2";
    // A host without a port makes no proxy, so the answer is empty although the host is set.
    world.androidSystem().proxyPort = 0;
    EXPECT_EQ(vr::AndroidController::Instance().getProxy(), "");
    world.androidSystem().proxyPort = 8080;
    EXPECT_EQ(vr::AndroidController::Instance().getProxy(), "") << "read once per run";
    // A restart begins a new run, in which the proxy is read afresh. Host and port are set again
    // before the first getProxy of that run, because a later change would go unseen.
    world.Restart();
    world.androidSystem().proxyHost = "10.0.0.2";
    world.androidSystem().proxyPort = 8080;
    EXPECT_EQ(vr::AndroidController::Instance().getProxy(), "http://10.0.0.2:8080");

    world.plugin().deviceId = "d7";
    world.plugin().language = "ja_JP";
    EXPECT_EQ(vr::DeviceInfoController::Instance().GetDeviceId(), "d7");
    EXPECT_EQ(vr::DeviceInfoController::Instance().GetLanguage(), "ja_JP");
    EXPECT_EQ(vr::Util::AppChannel(), "vidro");
}

} // namespace
