// The local album's data: the gallery's answers become one completion per request in newest-first order,
// storage access is asked by the system's version, a folder of real files is the gallery on a desktop,
// and the chosen video types survive a restart in the stored format.
#include "create/CenterController.h"
#include "create/ZAVAlbumLocalSave.h"
#include "engine/app/Settings.h"
#include "engine/app/SystemInfo.h"
#include "platform/android/GalleryFolder.h"
#include "player/lists/MainVideoPlayListController.h"
#include "support/FeedClips.h"
#include "support/World.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace createtest {
namespace {

using platform::PermissionAnswer;
namespace fs = std::filesystem;

// Feeds gallery answers and permission answers into a test World and checks what the media centre,
// the folder listing and the stored video types make of them. Entry builds one gallery item as
// JSON text; its addDate decides the order, the larger first. Album tests create the World before
// the centre, set the gallery text and permissions, then ask and run a few frames, because the
// answers arrive later than the call. The last two tests work on real files in the World's folder
// and on the settings that outlive its restart.
std::string Entry(const std::string& path, int addDate, int mediaType = 256) {
    return nlohmann::json{{"id", path},   {"name", path},     {"url", path},      {"addDate", addDate},
                          {"path", path}, {"imageArray", ""}, {"duration", 4000}, {"mediaType", mediaType},
                          {"width", 512}, {"height", 256}}
        .dump();
}

// Counts both callbacks instead of noting a result, so a request that ends twice, or both succeeds
// and fails, shows up as well.
struct Answers {
    int successes{0};
    int failures{0};
    std::vector<std::string> paths;
};

// Asks the media centre once and runs frames until the permission answers have arrived.
Answers Ask(engine::testing::World& world, vr::CenterController& centre, bool photos) {
    Answers a;
    centre.GetLocalAlbumDatas(
        [&a](const std::vector<vr::UAlbumInfo>& entries) {
            ++a.successes;
            for (const auto& e : entries)
                a.paths.push_back(e.path);
        },
        [&a] { ++a.failures; }, photos);
    // The counts are read after three frames; a request unanswered by then shows as no success and
    // no failure.
    world.RunFrames(3);
    return a;
}

// Call it once the test's World exists, as the component is attached to a new scene object there.
vr::CenterController& MakeCentre() {
    return *engine::SceneObject::Create("CenterController")->AddComponent<vr::CenterController>();
}

TEST(AlbumList, EveryRequestEndsInOneAnswerInNewestFirstOrder) {
    struct Case {
        const char* name;
        std::string gallery;
        std::vector<std::pair<std::string, PermissionAnswer>> answers; // empty: held already
        int successes, failures;
        std::vector<std::string> paths;
    };
    // /a.mp4 comes first in the text but was added at 5, before /b.mp4 at 9, so the expected order
    // is the reverse of the input.
    const std::string two = "[" + Entry("/a.mp4", 5) + "," + Entry("/b.mp4", 9) + "]";
    // An empty gallery is a success with no paths, while text that is no list is a failure. An
    // entry that cannot be read is dropped alone: a string as addDate costs that entry, and /c.mp4
    // (7) still comes before /a.mp4 (5). A refused video permission fails the request even with
    // images granted.
    const Case cases[] = {
        {"two entries, held", two, {}, 1, 0, {"/b.mp4", "/a.mp4"}},
        {"an empty gallery", "[]", {}, 1, 0, {}},
        {"an answer that is no list", "{\"list\": 3}", {}, 0, 1, {}},
        {"a damaged entry among good ones",
         "[" + Entry("/a.mp4", 5) + ",{\"addDate\": \"x\"}," + Entry("/c.mp4", 7) + "]",
         {},
         1,
         0,
         {"/c.mp4", "/a.mp4"}},
        {"both granted when asked",
         two,
         {{"android.permission.READ_MEDIA_IMAGES", PermissionAnswer::Granted},
          {"android.permission.READ_MEDIA_VIDEO", PermissionAnswer::Granted}},
         1,
         0,
         {"/b.mp4", "/a.mp4"}},
        {"images granted, videos denied",
         two,
         {{"android.permission.READ_MEDIA_IMAGES", PermissionAnswer::Granted},
          {"android.permission.READ_MEDIA_VIDEO", PermissionAnswer::Denied}},
         0,
         1,
         {}},
        {"denied for good",
         two,
         {{"android.permission.READ_MEDIA_IMAGES", PermissionAnswer::DeniedForGood},
          {"android.permission.READ_MEDIA_VIDEO", PermissionAnswer::DeniedForGood}},
         0,
         1,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new World for each case, so that no permission or kept list carries over to the next.
        engine::testing::World world;
        auto& centre = MakeCentre();
        world.plugin().galleryVideosJson = c.gallery;
        if (c.answers.empty())
            world.permissions().Grant("android.permission.READ_MEDIA_VIDEO");
        for (const auto& [permission, answer] : c.answers)
            world.permissions().SetAnswer(permission, answer);
        Answers a = Ask(world, centre, false);
        EXPECT_EQ(a.successes, c.successes);
        EXPECT_EQ(a.failures, c.failures);
        EXPECT_EQ(a.paths, c.paths);
    }
}

// The centre keeps the last list together with the flag it was read for. Changing the flag must
// read again, repeating it must not, and an empty list is not kept.
TEST(AlbumList, KeptListsFollowTheFlagWhateverTheOrderOfCalls) {
    engine::testing::World world;
    world.permissions().Grant("android.permission.READ_MEDIA_VIDEO");
    auto& centre = MakeCentre();
    world.plugin().galleryVideosJson = "[" + Entry("/v.mp4", 3) + "]";
    // The photo was added at 4 and the video at 3, so the photo leads when photos are asked for.
    world.plugin().galleryAlbumsJson = "[" + Entry("/v.mp4", 3) + "," + Entry("/p.png", 4, 16) + "]";
    EXPECT_EQ(Ask(world, centre, true).paths, (std::vector<std::string>{"/p.png", "/v.mp4"}));
    // The flag has changed, so the kept list with the photo in it must not answer this request.
    EXPECT_EQ(Ask(world, centre, false).paths, (std::vector<std::string>{"/v.mp4"}));
    // The same flag again is answered from the kept list, without reading the gallery.
    size_t reads = world.plugin().CallsTo("getAllVideo").size();
    EXPECT_EQ(Ask(world, centre, false).paths, (std::vector<std::string>{"/v.mp4"}));
    EXPECT_EQ(world.plugin().CallsTo("getAllVideo").size(), reads);
    // An empty album is read again on every request.
    world.plugin().galleryVideosJson = "[]";
    // Without this the kept /v.mp4 would answer and the gallery, now empty, would not be read.
    centre.ForgetAlbum();
    Ask(world, centre, false);
    Ask(world, centre, false);
    EXPECT_EQ(world.plugin().CallsTo("getAllVideo").size(), reads + 2);
}

TEST(AlbumPermission, TheSystemVersionChoosesWhatIsAsked) {
    struct Case {
        const char* system;
        std::vector<std::string> asked;
    };
    // API 28 and 31 ask for the one storage permission, API 33 for images and videos separately.
    const Case cases[] = {
        {"Android OS 12 / API-31 (Pixel)", {"android.permission.WRITE_EXTERNAL_STORAGE"}},
        {"Android OS 9 / API-28", {"android.permission.WRITE_EXTERNAL_STORAGE"}},
        {"Android OS 13 / API-33",
         {"android.permission.READ_MEDIA_IMAGES", "android.permission.READ_MEDIA_VIDEO"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.system);
        engine::testing::World world;
        // Set before the check runs, since the version is taken from this text.
        engine::SystemInfo::SetOperatingSystem(c.system);
        auto& centre = MakeCentre();
        int completions = 0;
        centre.CheckPermission([&](bool granted) {
            // The expectation inside the callback would pass unnoticed if the callback never ran,
            // so calls are counted and compared with 1.
            ++completions;
            EXPECT_TRUE(granted);
        });
        world.RunFrames(3);
        // Both media permissions go out in one request, not one after the other.
        ASSERT_EQ(world.permissions().requests().size(), 1u);
        EXPECT_EQ(world.permissions().requests()[0], c.asked);
        EXPECT_EQ(completions, 1);
    }
}

// A folder of real files: the videos' sizes and lengths come from their headers; what cannot be read
// is left out with one log line and the rest is listed.
TEST(GalleryFolder, ListsRealFilesAndLeavesOutWhatCannotBeRead) {
    engine::testing::World world;
    fs::path album = world.root() / "album";
    fs::create_directories(album / "sub");
    fs::copy_file(vr::testing::FeedClip("lr180"), album / "clip.mp4");
    // A line break is legal in a file name here; it must come through the JSON listing unchanged,
    // and the subfolder must be searched too.
    fs::copy_file(vr::testing::FeedClip("tb360"), album / "sub" / "line\nbreak.mp4");
    auto write = [&](const fs::path& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary) << bytes;
    };
    write(album / "not-media.mp4", "this is no video");
    // The right extension and signature, but no header with a size behind them, so it is left out
    // of the listing that includes photos.
    write(album / "lying.png", std::string("\x89PNG\r\n\x1a\n", 8) + "garbage");
    // These bytes are not valid UTF-8, which JSON text requires, so the file cannot be listed by
    // its name.
    write(album / std::string("bad\xff\xfename.mp4"), "x");
    // Not a media extension: it is passed over without a log line and is not among the seven
    // counted at the end.
    write(album / "notes.txt", "ignored");
    // A clip with sound only
    ASSERT_EQ(std::system(("ffmpeg -nostdin -loglevel error -y -f lavfi -i sine=d=1 -c:a aac \"" +
                           (album / "sound.mp4").string() + "\"")
                              .c_str()),
              0);
    // A photo whose header states a size
    write(album / "photo.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x03\xc0\0\0\x01\xe0", 24));

    auto videos = nlohmann::json::parse(platform::ListGalleryFolder(album.string(), false));
    auto all = nlohmann::json::parse(platform::ListGalleryFolder(album.string(), true));
    // Keyed by name to be independent of the listing's order; this works because the names in the
    // album are unique.
    std::map<std::string, nlohmann::json> byName;
    for (auto& e : all)
        byName[e["name"].get<std::string>()] = e;
    EXPECT_EQ(videos.size(), 2u);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(byName["clip.mp4"]["width"], 512);
    EXPECT_EQ(byName["clip.mp4"]["height"], 256);
    // In milliseconds, with some room because the length comes from the clip's header.
    EXPECT_NEAR(byName["clip.mp4"]["duration"].get<int>(), 4000, 100);
    EXPECT_EQ(byName["clip.mp4"]["mediaType"], 256);
    EXPECT_EQ(byName["line\nbreak.mp4"]["path"], (album / "sub" / "line\nbreak.mp4").string());
    EXPECT_EQ(byName["photo.png"]["mediaType"], 16);
    // The photo file ends after its 24 header bytes, so the size can only come from the header,
    // not from decoding a picture.
    EXPECT_EQ(byName["photo.png"]["width"], 960);
    EXPECT_EQ(byName["photo.png"]["height"], 480);
    // not-media, the bad name and the sound clip in each listing, the lying photo in the second
    EXPECT_EQ(world.log().Matching("[Gallery]: left out").size(), 7u);
}

TEST(AlbumTypes, TheChosenTypeSurvivesARestartInTheStoredFormat) {
    engine::testing::World world;
    auto& lists = vr::MainVideoPlayListController::GetInstance();
    lists.AddLocalAlbum("file:///sdcard/a.mp4", 121);
    lists.AddLocalAlbum("/sdcard/b.mp4", 132);
    // The same path again replaces 121 with 112 and adds no second key.
    lists.AddLocalAlbum("file:///sdcard/a.mp4", 112);
    EXPECT_TRUE(lists.LocalAlbumList.albumItems.empty());
    world.Restart();
    auto stored = nlohmann::json::parse(engine::Settings::GetString("local_album_save"));
    // The map is stored as two lists matched by position: the first key belongs to the first
    // value.
    EXPECT_EQ(stored["albumItems"]["m_keys"], (nlohmann::json{"/sdcard/a.mp4", "/sdcard/b.mp4"}));
    EXPECT_EQ(stored["albumItems"]["m_values"], (nlohmann::json{112, 132}));
    EXPECT_EQ(vr::ZAVAlbumLocalSave::GetAllAlbumLocalSave(),
              (std::map<std::string, std::int32_t>{{"/sdcard/a.mp4", 112}, {"/sdcard/b.mp4", 132}}));
    // An empty map writes nothing; keys and values that do not pair up are not read as types.
    vr::LocalAlbum none;
    // Saving an empty map leaves the stored text as it was, so it cannot be used to clear the
    // types.
    vr::ZAVAlbumLocalSave::SaveAllAlbumLocalSave(none);
    EXPECT_EQ(nlohmann::json::parse(engine::Settings::GetString("local_album_save")), stored);
    // One key and no value: the result is an empty map, not "/x" with a default type.
    engine::Settings::SetString("local_album_save", R"({"albumItems":{"m_keys":["/x"],"m_values":[]}})");
    EXPECT_TRUE(vr::ZAVAlbumLocalSave::GetAllAlbumLocalSave().empty());
}

} // namespace
} // namespace createtest
