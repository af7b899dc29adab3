// The cloud screens against the demo server's cloud space and share links: a rename, a deletion and a
// share made by one user, and the share received, opened and saved by another.
#include "CloudFixture.h"
#include "CloudScreensFixture.h"
#include "DemoCloudShare.h"

#include "create/cloud/ZAVCloudGetSharePanel.h"
#include "create/cloud/ZAVCloudNetTaskManager.h"
#include "create/cloud/ZAVCloudShareResListPanel.h"
#include "create/cloud/ZAVCloudShareSDKPanel.h"
#include "engine/app/Application.h"

#include <fstream>

namespace vr::testing {
namespace {

[[nodiscard]] MountedRoutes MountDemoShares(platform::testing::FakeApiServer& server,
                                            vidro::server::DemoCloudShare& shares) {
    MountedRoutes routes;
    for (const char* path : {"/vr/cloudisk/config", "/vr/cloudisk/share/gen", "/vr/cloudisk/share/details",
                             "/vr/cloudisk/share/url_items", "/vr/cloudisk/share/save"})
        routes.On(server, path, [&shares, &server](const Request& req) {
            vidro::server::DemoCloudShare::Query query;
            for (const auto& [k, v] : req.query)
                query.emplace(k, v);
            Reply reply;
            reply.body = shares.Answer(req.path, query, req.body, server.Url()).value_or("{}");
            return reply;
        });
    return routes;
}

// The demo's seed files, made small.
std::filesystem::path SeedMedia(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    for (const char* name : {"work1.mp4", "work2.mp4", "cover1_poster_large_.png"})
        std::ofstream(folder / name) << std::string(4096, 'v');
    return folder;
}

class CloudRoundTripTest : public CloudScreenTest {
protected:
    CloudRoundTripTest() {
        vidro::server::ConnectCloudShares(shares, cloud);
        LogIn();
        world.RunFrames(3); // the playback menu starts, with nothing on the clipboard
    }
    // The pictures came from the demo's object store: the app lets go of its connections there before
    // the store stops, which would otherwise wait for them to time out.
    ~CloudRoundTripTest() override { platform::Services::Reset(); }
    // A page of the user's files on the server, and the number of files there.
    std::pair<std::vector<std::string>, int> ServerPage(const std::string& userId, int page = 1) {
        vidro::server::DemoCloud::Query query{
            {"curUserId", userId}, {"page", std::to_string(page)}, {"pageCap", "12"}};
        auto answer =
            nlohmann::json::parse(cloud.Answer("/vr/cloudisk/resource/by_user", query, "", "").value());
        std::vector<std::string> names;
        for (auto& f : answer["body"]["list"])
            names.push_back(f["resourceDetails"]["name"]);
        return {names, answer["body"]["total"].get<int>()};
    }
    std::vector<std::string> FirstRows(size_t n, const char* form = kResList) {
        auto names = RowNames(form);
        names.resize(std::min(names.size(), n));
        return names;
    }

    vidro::server::DemoCloud cloud{SeedMedia(world.root() / "seed"), world.root() / "cloud-store"};
    vidro::server::DemoCloudShare shares;
    MountedRoutes cloudRoutes{MountDemoCloud(server, cloud)};
    MountedRoutes shareRoutes{MountDemoShares(server, shares)};
};

TEST_F(CloudRoundTripTest, OneUserRenamesDeletesAndSharesAnotherOpensAndSaves) {
    OpenList();
    // The demo's fifteen files, newest first.
    ASSERT_TRUE(WaitFor([&] { return RowNames().size() >= 3; }));
    EXPECT_EQ(FirstRows(3), (std::vector<std::string>{"beach.mp4", "harbour.mp4", "sky.png"}));

    ASSERT_TRUE(world.Click(Row(1, "Edit")));
    ASSERT_TRUE(world.Click(At(kResList, "Rename")));
    ASSERT_TRUE(world.Type(At(kResList, "NameInput"), "Sunrise.mp4"));
    ASSERT_TRUE(world.Click(In(kResList, "RenamePop/Sure")));
    ASSERT_TRUE(WaitFor([&] {
        return FirstRows(3) == std::vector<std::string>{"beach.mp4", "Sunrise.mp4", "sky.png"};
    }));

    ASSERT_TRUE(world.Click(Row(2, "Edit")));
    ASSERT_TRUE(world.Click(At(kResList, "Delete")));
    ASSERT_TRUE(world.Click(In(kResList, "AskRemove/Sure")));
    ASSERT_TRUE(WaitFor([&] {
        return FirstRows(3) == std::vector<std::string>{"beach.mp4", "Sunrise.mp4", "beach-2.mp4"};
    }));
    auto [names, total] = ServerPage("101");
    EXPECT_EQ(total, 14);
    EXPECT_EQ(std::count(names.begin(), names.end(), "sky.png"), 0);
    EXPECT_EQ(List()->resTotalCount, 14);

    ASSERT_TRUE(world.Click(At(kResList, "MoreSelect")));
    ASSERT_TRUE(world.Click(Row(0)));
    ASSERT_TRUE(world.Click(Row(1)));
    ASSERT_TRUE(world.Click(At(kResList, "Share")));
    constexpr const char* kShare = ZAVCloudShareSDKPanel::kPath;
    ASSERT_TRUE(WaitFor([&] { return Shown(kShare); }));
    ASSERT_TRUE(world.Click(At(kShare, "CodeOff")));
    // the periods the server offers, "forever" among them
    ASSERT_TRUE(WaitFor([&] { return Form<ZAVCloudShareSDKPanel>(kShare)->shareDays.size() == 4; }));
    ASSERT_TRUE(world.Click(At(kShare, "Time")));
    ASSERT_TRUE(WaitFor([&] { return Find(kShare, "Period3") != nullptr; }));
    EXPECT_EQ(TextOf(kShare, "Period3"), Localised("forever"));
    ASSERT_TRUE(world.Click(At(kShare, "Period3")));
    ASSERT_TRUE(world.Click(At(kShare, "Share")));
    ASSERT_TRUE(WaitFor([&] { return world.share().shared().size() == 1; }));
    EXPECT_EQ(LastBody("/vr/cloudisk/share/gen")["validDays"], -1);
    const std::string text = world.share().shared().front();
    auto code = ZAVCloudGetSharePanel::GetCode(text);
    ASSERT_TRUE(code) << text;
    EXPECT_EQ(code->size(), 4u);

    // Another user copies the text and logs in: the share is offered with its passcode.
    ui().CloseUIForms(kResList);
    engine::Application::SetClipboard(text);
    ZAVUserSessionManager::UpdateUserSession(MakeLogin("202", "tok-2"), true);
    ASSERT_TRUE(WaitFor([&] { return Shown(ZAVCloudGetSharePanel::kPath); }));
    ASSERT_TRUE(world.Click(At(ZAVCloudGetSharePanel::kPath, "Look")));
    constexpr const char* kContent = ZAVCloudShareResListPanel::kPath;
    ASSERT_TRUE(WaitFor([&] { return RowNames(kContent).size() == 2; }));
    EXPECT_EQ(RowNames(kContent), (std::vector<std::string>{"beach.mp4", "Sunrise.mp4"}));
    EXPECT_EQ(StatusOf(kContent, "User"), 0) << "another user's share";
    ASSERT_TRUE(world.Click(Row(0, "Sel/Off", kContent)));
    ASSERT_TRUE(world.Click(At(kContent, "Save")));
    ASSERT_TRUE(WaitFor([&] { return !Shown(kContent); }));
    auto [mine, count] = ServerPage("202");
    EXPECT_EQ(count, 16) << "the own fifteen and the one saved";
    EXPECT_EQ(mine.front(), "Sunrise.mp4") << "the saved file leads the saver's space";
}

} // namespace
} // namespace vr::testing
