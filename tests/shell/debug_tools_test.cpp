// The developer tools (built in developer builds only): the server picker shows the environment in effect
// and stores only another choice, then quits; the media cache cell's states; the cache form keeps the
// streams it listed; the proxy field's store and clear; the on-screen log's restart; the project
// configuration's fallback.
#if VIDRO_DEBUG_TOOLS

#include "engine/app/Application.h"
#include "engine/app/Settings.h"
#include "engine/core/SceneObject.h"
#include "engine/resources/Resources.h"
#include "player/core/MediaController.h"
#include "shell/debug/DebugToolsForm.h"
#include "shell/debug/MediaCacheWindow.h"
#include "shell/debug/OnScreenChecks.h"
#include "shell/debug/ServerSelectPanel.h"
#include "shell/debug/SettingProxy.h"
#include "shell/state/VESKProjectConfig.h"
#include "support/World.h"

#include <gtest/gtest.h>

namespace {

using engine::SceneObject;
using engine::video::CacheStatus;

// Each call instantiates a new copy of the template without a parent, so two calls in one test
// give two separate sets of components.
SceneObject* Tools() {
    return engine::Instantiate(engine::Resources::LoadTemplate("VESK/Debug/DebugTools"), nullptr);
}

TEST(ServerSelectPanelTest, ShowsTheEnvironmentInEffectAndStoresOnlyAnotherChoice) {
    // The values 1 to 4 are shown as stored; nothing stored, and values outside that range such as
    // 0, 5 and -1, show as 2.
    struct Case {
        std::optional<int> stored;
        int shown;
    } cases[] = {{std::nullopt, 2}, {0, 2}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 2}, {-1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "nothing stored");
        // The world is rebuilt for each case because every case ends with a quit request, and the
        // next one has to start without it.
        engine::testing::World world;
        if (c.stored)
            engine::Settings::SetInt("ServerType", *c.stored);
        auto* tools = Tools();
        ASSERT_NE(tools, nullptr);
        // The argument true makes the search include inactive objects; the panel starts hidden, so
        // a plain search would not find it.
        auto* picker = tools->GetComponentInChildren<vr::ServerSelectPanel>(true);
        ASSERT_NE(picker, nullptr);
        EXPECT_FALSE(picker->sceneObject()->activeSelf()) << "hidden until the environment button";
        picker->CloseOrOpenPanel();
        world.RunFrames(1);
        EXPECT_EQ(picker->visualType, c.shown);
        // Falling back is for display only: with nothing stored the picker shows 2, and the key
        // must still be absent afterwards.
        EXPECT_EQ(engine::Settings::HasKey("ServerType"), c.stored.has_value()) << "showing writes nothing";
        // the button in effect does nothing more
        picker->Choose(c.shown);
        // A whole second is longer than the 0.4 s in which a real choice quits below, so a delayed
        // quit would be noticed here too.
        world.Advance(1);
        EXPECT_FALSE(engine::Application::quitRequested());
        EXPECT_EQ(engine::Settings::HasKey("ServerType"), c.stored.has_value());
        // another one is stored and the app quits a moment later
        int other = c.shown == 4 ? 1 : 4;
        // The other choice is 4, or 1 when 4 is already shown, so it differs from the one in
        // effect in every case. With 5 stored, for example, 2 is shown and 4 is chosen.
        picker->Choose(other);
        EXPECT_EQ(engine::Settings::GetInt("ServerType"), other);
        // The choice is stored at once but the quit is delayed, so both halves are checked: not
        // yet requested here, requested within 0.4 s.
        EXPECT_FALSE(engine::Application::quitRequested());
        world.Advance(0.4);
        EXPECT_TRUE(engine::Application::quitRequested());
    }
}

TEST(MediaCacheTest, EachCacheStateShowsItsTextsAndSlider) {
    engine::testing::World world;
    auto* form =
        engine::Instantiate(engine::Resources::LoadTemplate(vr::MediaCacheWindow::kitformPath), nullptr);
    ASSERT_NE(form, nullptr);
    auto* cell = form->GetComponentInChildren<vr::MediaCacheItemCell>(true);
    ASSERT_NE(cell, nullptr);
    // The equals sign and a negative slider stand for "left as it was". A finished item shows 100%
    // and a full slider whatever progress it is given (0.4 here), and a status outside the handled
    // ones changes nothing.
    struct Case {
        CacheStatus status;
        float progress;
        const char* state;
        const char* percent; // "=" unchanged
        float slider;        // < 0 unchanged
    } cases[] = {
        {CacheStatus::NotCached, 0.9f, "未开始", "=", -1},
        {CacheStatus::Caching, 0.25f, "进行中...", "25%", 0.25f},
        {CacheStatus::Cached, 0.4f, "完成", "100%", 1},
        {CacheStatus::Failed, 0.5f, "失败", "50%", 0.5f},
        {CacheStatus::Paused, 0.125f, "暂停", "12.5%", 0.125f},
        {static_cast<CacheStatus>(9), 0.7f, "=", "=", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        // what an earlier frame left
        cell->ProgressText->SetText("before");
        cell->BFBText->SetText("before");
        // No case expects 0.75, so a slider that was left alone cannot be mistaken for one that
        // was written.
        cell->SliderBar->SetValueWithoutNotify(0.75f);
        cell->ShowStatus(c.status, c.progress);
        // The table text is wrapped in a std::string so that the comparison with the equals sign
        // looks at characters, not at pointers.
        EXPECT_EQ(cell->ProgressText->text(), std::string(c.state) == "=" ? "before" : c.state);
        EXPECT_EQ(cell->BFBText->text(), std::string(c.percent) == "=" ? "before" : c.percent);
        EXPECT_FLOAT_EQ(cell->SliderBar->value(), c.slider < 0 ? 0.75f : c.slider);
    }
    // a missing item only logs
    cell->Fill(nullptr);
    EXPECT_EQ(cell->item(), nullptr);
    EXPECT_FALSE(world.log().Matching("[Media Cache]: Item Info is Null").empty());
}

TEST(MediaCacheTest, StreamsThatLeaveThePlayersCacheStayListed) {
    engine::testing::World world;
    auto* player = SceneObject::Create("CenterController")->AddComponent<vr::MediaController>();
    // The id serves both as the work's id and as the file name in its address, so the addresses
    // used as cache keys below match their items.
    auto item = [](const std::string& id) {
        auto i = std::make_shared<vr::MediaItem>();
        i->workId = id;
        i->mediaPath.path = "http://media.test/" + id + ".mp4";
        return i;
    };
    player->AddVideoCache("http://media.test/a.mp4", item("a"));
    player->AddVideoCache("http://media.test/b.mp4", item("b"));
    auto* object =
        engine::Instantiate(engine::Resources::LoadTemplate(vr::MediaCacheWindow::kitformPath), nullptr);
    auto* form = object->GetComponent<vr::MediaCacheWindow>();
    world.RunFrames(2);
    ASSERT_EQ(form->listed().size(), 2u);
    EXPECT_EQ(form->gridView->ItemTotalCount(), 2);
    // One stream leaves the player's cache and a new one enters it before the refresh, so the form
    // has to merge the two lists instead of copying the player's.
    player->RemoveNode("http://media.test/a.mp4");
    player->AddVideoCache("http://media.test/c.mp4", item("c"));
    form->Refresh();
    std::vector<std::string> ids;
    for (const auto& [url, i] : form->listed())
        ids.push_back(i->workId);
    // The stream a is still listed though the player no longer has it, and c comes after the ones
    // listed earlier, which keep their places.
    EXPECT_EQ(ids, (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(form->gridView->ItemTotalCount(), 3);
    // the cells show their works
    world.RunFrames(2);
    // The cell at index 0 has to belong to the first listed entry, which ties the order of the
    // list to what the grid shows.
    auto* first = form->gridView->ItemAt(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetComponent<vr::MediaCacheItemCell>()->WorkName->text(), "b");
}

TEST(SettingProxyTest, StoresTheAddressWithItsSchemeAndClearsIt) {
    engine::testing::World world;
    auto* proxy = Tools()->GetComponentInChildren<vr::SettingProxy>(true);
    ASSERT_NE(proxy, nullptr);
    world.RunFrames(1);
    EXPECT_EQ(proxy->ProxyInput->text(), "") << "nothing stored shows nothing";
    EXPECT_EQ(vr::SettingProxy::GetSettingProxy(), "");

    proxy->ProxyInput->SetText("127.0.0.1:8888");
    proxy->ClickSureButton();
    // The field takes a bare host and port; the scheme is put in front when it is stored.
    EXPECT_EQ(engine::Settings::GetString("settingProxy"), "http://127.0.0.1:8888");
    // another one shows it without the scheme
    auto* again = Tools()->GetComponentInChildren<vr::SettingProxy>(true);
    // The second copy gets a frame to start up, in which it fills its field from what the first
    // one stored.
    world.RunFrames(1);
    EXPECT_EQ(again->ProxyInput->text(), "127.0.0.1:8888");

    again->Clear();
    EXPECT_EQ(vr::SettingProxy::GetSettingProxy(), "");
    EXPECT_EQ(again->ProxyInput->text(), "");
    // an empty field stores the empty text, not a bare scheme
    proxy->ProxyInput->SetText("");
    proxy->ClickSureButton();
    // The default "unset" would come back if the key were missing, so an empty result proves that
    // an empty text was really stored.
    EXPECT_EQ(engine::Settings::GetString("settingProxy", "unset"), "");
}

TEST(OnScreenChecksTest, TheLogRestartsOncePastTwoHundredCharacters) {
    engine::testing::World world;
    // The returned object is not needed: instantiating the tools creates the log, which is then
    // reached through its static accessor.
    Tools();
    world.RunFrames(1);
    auto* log = vr::LogText::instence();
    ASSERT_NE(log, nullptr);
    // The length is chosen to land exactly on the limit: the heading with its line break is 4
    // characters, two lines and the break between them make 191, together 195.
    std::string line(95, 'x');
    log->Log(line);
    log->Log(line);
    EXPECT_EQ(log->text()->text(), "log\n" + line + "\n" + line);
    // A line break and four letters bring the text from 195 to 200, which is not yet past the
    // limit.
    log->Log("next");  // 200 characters: kept
    log->Log("again"); // 206: past the limit, which the next line finds
    EXPECT_EQ(log->text()->text(), "log\n" + line + "\n" + line + "\nnext\nagain");
    // The length is tested before the new line is added, so the 206 characters left by the
    // previous call are dropped and only the heading and this line remain.
    log->Log("fresh");
    EXPECT_EQ(log->text()->text(), "log\nfresh");
}

TEST(ProjectConfigTest, AnUnreadableConfigurationFallsBackToTheDefault) {
    std::string error;
    EXPECT_EQ(ProjectConfig::VESKProjectConfig::FromJson(R"({"localProxy": "p:1"})", &error).localProxy,
              "p:1");
    EXPECT_TRUE(error.empty());
    // The three inputs fail at different depths: text that does not parse, valid JSON that is not
    // an object, and an object whose field has the wrong type.
    for (const char* bad : {"not json", "[1]", R"({"localProxy": 5})"}) {
        // The message is cleared each time so that one left by an earlier input cannot satisfy the
        // check.
        error.clear();
        EXPECT_EQ(ProjectConfig::VESKProjectConfig::FromJson(bad, &error).localProxy, "") << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

} // namespace

#endif
