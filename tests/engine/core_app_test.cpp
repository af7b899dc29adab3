/*
 * Checks the settings store, the log, and the application and screen state, with a new World in
 * each test. The settings tests go through Restart, or Close and Open, to show that values come
 * from the disk and not from memory, and they compare file bytes where nothing may be written. The
 * log tests read the lines captured by world.log(), which also holds lines produced while logging
 * is off. Standard error is captured around Open to see what the user is told about a damaged or
 * unreachable store.
 */
#include "engine/app/Application.h"
#include "engine/app/Screen.h"
#include "engine/app/Settings.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "support/Files.h"
#include "support/World.h"

#include <gtest/gtest.h>

#include <fstream>

using engine::Settings;
using engine::testing::ReadBytes;
using engine::testing::World;

namespace {

TEST(SettingsTest, ValuesPersistAcrossAReopenWithTheirTypes) {
    World world;
    Settings::SetInt("IS_FIRST_START", 1);
    Settings::SetFloat("RATIO", 2.5f);
    Settings::SetString("Language", "en_US");
    Settings::SetString("gone", "x");
    Settings::DeleteKey("gone");
    world.Restart();
    EXPECT_EQ(Settings::GetInt("IS_FIRST_START", -1), 1);
    EXPECT_FLOAT_EQ(Settings::GetFloat("RATIO", -1), 2.5f);
    EXPECT_EQ(Settings::GetString("Language"), "en_US");
    EXPECT_FALSE(Settings::HasKey("gone"));
    // a key read as another type gives the default, as it was stored as a text
    EXPECT_EQ(Settings::GetInt("Language", 7), 7);
    // Writing an int over the text also changes the stored type, so now it is the text read that
    // falls back to its default.
    Settings::SetInt("Language", 3);
    EXPECT_EQ(Settings::GetString("Language", "none"), "none");
    Settings::DeleteAll();
    // The reopen shows that the deletion reached the disk too.
    world.Restart();
    EXPECT_FALSE(Settings::HasKey("IS_FIRST_START"));
}

// Lists saved again on every tick mostly hold what is stored already: such writes, and a Save after
// them, leave the files as they were; a real change still reaches the disk.
TEST(SettingsTest, AValueWrittenAgainUnchangedTouchesNoFile) {
    World world;
    std::string big(38000, 'w');
    Settings::SetString("VIDEO_CACHE", big);
    Settings::SetInt("IS_FIRST_START", 1);
    Settings::Save();
    // The "-wal" companion is compared as well: with a write-ahead log, a write can land there
    // while the main file keeps its bytes.
    auto files = [] { return ReadBytes(Settings::file()) + "|" + ReadBytes(Settings::file() + "-wal"); };
    std::string before = files();
    for (int i = 0; i < 20; ++i) {
        Settings::SetString("VIDEO_CACHE", big);
        Settings::SetInt("IS_FIRST_START", 1);
        Settings::DeleteKey("never-stored");
        Settings::Save();
    }
    EXPECT_EQ(files(), before);
    // One more character is a real change, which shows that the comparison above is able to notice
    // a write.
    Settings::SetString("VIDEO_CACHE", big + "x");
    Settings::Save();
    EXPECT_NE(files(), before);
    world.Restart();
    EXPECT_EQ(Settings::GetString("VIDEO_CACHE"), big + "x");
}

TEST(SettingsTest, TheStoreLivesOutsideTheDataFolder) {
    World world;
    auto data = std::filesystem::path(engine::Application::persistentDataPath());
    auto file = std::filesystem::path(Settings::file());
    // The walk compares the two paths part by part. Reaching data.end() would mean that the whole
    // data path begins the file's path, so the store would lie inside that folder.
    EXPECT_EQ(std::mismatch(data.begin(), data.end(), file.begin()).first == data.end(), false);
}

// Each damaged file is kept under its own number; the user hears of it on the standard error.
TEST(SettingsTest, EveryDamagedFileIsKeptUnderItsOwnNumberAndAnEmptyStoreTakesItsPlace) {
    World world;
    std::string file = Settings::file();
    for (const char* garbage : {"first garbage, not a database.........................................",
                                "second garbage, not a database either................................"}) {
        // On the second pass this goes into the store that replaced the first damaged file, so
        // each pass starts from a working one. Close then releases the file before it is
        // overwritten.
        Settings::SetInt("A", 1);
        Settings::Close();
        // Leftover companion files belong to the old database and could influence how the file is
        // opened; without them the garbage alone decides.
        for (const char* suffix : {"-wal", "-shm"})
            std::filesystem::remove(file + suffix);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << garbage;
        // Cleared on each pass, so that the single "[Settings]" line counted below comes from this
        // Open.
        world.log().Clear();
        ::testing::internal::CaptureStderr();
        Settings::Open(file);
        std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("damaged"), std::string::npos) << said;
        EXPECT_EQ(world.log().Matching("[Settings]").size(), 1u);
        EXPECT_FALSE(Settings::HasKey("A"));
    }
    // The numbers follow the order of the damage, and the second file has not replaced the first
    // one kept.
    EXPECT_EQ(ReadBytes(file + ".corrupt-1").substr(0, 5), "first");
    EXPECT_EQ(ReadBytes(file + ".corrupt-2").substr(0, 6), "second");
    Settings::SetInt("B", 2);
    world.Restart();
    EXPECT_EQ(Settings::GetInt("B"), 2) << "the new store is saved";
}

// A file the user may not write is no damaged file: it stays as it is and the user is told that settings
// are not being saved, instead of losing them at every start.
TEST(SettingsTest, AFileOutOfReachIsLeftAloneAndTheUserIsToldSettingsAreNotSaved) {
    World world;
    std::string file = Settings::file();
    Settings::SetInt("A", 7);
    Settings::Close();
    // The root is opened to all so that the unprivileged user can reach the store. The store's own
    // folder is then limited to reading and entering for everyone but its owner, so that user
    // cannot create or rename files in it.
    std::filesystem::permissions(world.root(), std::filesystem::perms::all);
    std::filesystem::permissions(std::filesystem::path(file).parent_path(),
                                 std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                     std::filesystem::perms::group_exec |
                                     std::filesystem::perms::others_read |
                                     std::filesystem::perms::others_exec);
    const std::string stored = ReadBytes(file);
    struct Case {
        const char* what;
        std::filesystem::perms perms;
        // What GetInt("A", 0) should give: the stored 7 where the file can still be read, the
        // default 0 where it cannot.
        int valueSeen;
    };
    const Case cases[] = {
        {"read-only",
         std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
             std::filesystem::perms::others_read,
         7},
        {"unreadable", std::filesystem::perms::none, 0},
    };
    for (const Case& c : cases) {
        std::filesystem::permissions(file, c.perms);
        EXPECT_TRUE(engine::testing::AsUnprivilegedUser([&] {
            ::testing::internal::CaptureStderr();
            Settings::Open(file);
            bool sawValue = Settings::GetInt("A", 0) == c.valueSeen;
            Settings::SetInt("A", 8);
            Settings::SetInt("B", 1);
            // The new value is served for the rest of the session, though the file keeps the 7.
            bool keptInMemory = Settings::GetInt("A") == 8;
            std::string said = ::testing::internal::GetCapturedStderr();
            // The message must come exactly once, although two values are set: the second search
            // starts one character after the first hit and has to find nothing.
            size_t first = said.find("settings are not being saved");
            return sawValue && keptInMemory && first != std::string::npos &&
                   said.find("settings are not being saved", first + 1) == std::string::npos;
        })) << c.what;
        EXPECT_EQ(ReadBytes(file), stored) << c.what;
        EXPECT_FALSE(std::filesystem::exists(file + ".corrupt-1")) << c.what;
    }
    // A folder at this path cannot be opened as a database by any user, so this case needs no
    // change of user.
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    ::testing::internal::CaptureStderr();
    Settings::Open(file);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("not being saved"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(file)) << "a folder in its place is not moved";
    Settings::Close();
}

TEST(LogTest, SwitchCaptureAndRedaction) {
    World world;
    std::vector<std::string> written;
    int sink = engine::Log::AddSink([&](const engine::LogLine& l) { written.push_back(l.text); });
    engine::Log::SetEnabled(false);
    engine::Log::Info("quiet");
    engine::Log::SetEnabled(true);
    // A secret is masked by its value wherever it stands; a redacted key masks the value that
    // follows it, both in a query string and in JSON.
    engine::Log::AddSecret("s3cr3t-token-value");
    engine::Log::AddRedactedKey("accessToken");
    engine::Log::Info(
        "url: https://h/vr/x?accessToken=abc123&b=1 body {\"accessToken\":\"zzz\"} and s3cr3t-token-value");
    // The sink writes to a local vector by reference, so it has to be removed before the test
    // returns.
    engine::Log::RemoveSink(sink);
    // Only the "url:" line got to the sink, as "quiet" was logged while the log was off.
    EXPECT_EQ(written.size(), 1u);
    EXPECT_TRUE(world.log().Contains("quiet")); // produced while off, captured
    auto line = world.log().Matching("url:").at(0);
    EXPECT_EQ(line, "url: https://h/vr/x?accessToken=***&b=1 body {\"accessToken\":\"***\"} and ***");
}

// A huge value (a server's answer) is cut in the log, after its secrets are masked, at a character.
TEST(LogTest, LongLinesAreCutAfterRedaction) {
    World world;
    engine::Log::AddRedactedKey("accessToken");
    std::string huge = "{\"accessToken\":\"" + std::string(20000, 'k') + "\"} " + std::string(5 << 20, 'x');
    // Multi-byte characters across where the masked line is cut (its masked start is 22 bytes long).
    size_t base = huge.find('x') + 16384 - 22 - 500;
    for (int i = 0; i < 1000; ++i)
        huge.insert(base + static_cast<size_t>(i) * 3, "\xe4\xb8\xad");
    engine::Log::Info(huge);
    auto line = world.log().Matching("accessToken").at(0);
    // Leaves room for the marker after the 16384 bytes kept.
    EXPECT_LT(line.size(), 17000u);
    EXPECT_TRUE(line.starts_with("{\"accessToken\":\"***\"}"));
    EXPECT_EQ(line.find("kkk"), std::string::npos);
    EXPECT_TRUE(line.ends_with("bytes)"));
    // The cut falls between characters: the kept text ends in a whole one, before the marker.
    auto marker = line.rfind("… (");
    ASSERT_NE(marker, std::string::npos);
    // In UTF-8 a byte with both top bits set starts a character of several bytes, so a text ending
    // in one was split. If the last byte is a continuation byte, the one two places before it must
    // start a three-byte character, as 0xE4 does: 0xE4 & 0xF0 is 0xE0.
    EXPECT_NE(static_cast<unsigned char>(line[marker - 1]) & 0xC0, 0xC0);
    if (static_cast<unsigned char>(line[marker - 1]) >= 0x80) {
        EXPECT_EQ(static_cast<unsigned char>(line[marker - 3]) & 0xF0, 0xE0);
    }
}

TEST(ApplicationTest, OpensOnlyWebLinksAndAppliesOrientationAtTheEndOfTheFrame) {
    World world;
    EXPECT_TRUE(engine::Application::OpenURL("https://example.org/a"));
    EXPECT_FALSE(engine::Application::OpenURL("javascript:alert(1)"));
    EXPECT_FALSE(engine::Application::OpenURL("file:///etc/passwd"));
    // The two refused links leave no entry.
    EXPECT_EQ(engine::Application::openedUrls().size(), 1u);

    EXPECT_EQ(engine::Screen::width(), 1920);
    engine::Screen::SetOrientation(engine::ScreenOrientation::Portrait);
    // The request alone changes nothing; orientation and size switch together when the frame has
    // run, and the width goes from 1920 to 1080.
    EXPECT_EQ(engine::Screen::orientation(), engine::ScreenOrientation::LandscapeLeft);
    world.RunFrames(1);
    EXPECT_EQ(engine::Screen::orientation(), engine::ScreenOrientation::Portrait);
    EXPECT_EQ(engine::Screen::width(), 1080);
}

TEST(ApplicationTest, PauseReachesComponentsAndListeners) {
    World world;
    struct P : engine::Component {
        std::vector<bool> seen;
        void OnApplicationPause(bool p) override { seen.push_back(p); }
    };
    auto* p = engine::SceneObject::Create("P")->AddComponent<P>();
    std::vector<bool> heard;
    engine::Application::paused().Add([&](bool v) { heard.push_back(v); });
    engine::Application::SetPaused(true);
    // Repeating the current state is not reported, so three calls give two notifications, to the
    // component and to the listener alike.
    engine::Application::SetPaused(true);
    engine::Application::SetPaused(false);
    EXPECT_EQ(p->seen, (std::vector<bool>{true, false}));
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

} // namespace
