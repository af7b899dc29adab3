// The request layer with the real VR forms of the main scene: the wait view and the retry pop-up.
#include "NetFixture.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "net/http/QHHTTP.h"
#include "net/http/RequestFailurePopPanel.h"
#include "net/http/ZAVAPIFactory.h"
#include "shell/forms/UIManager.h"
#include "widgets/popups/FormsNetWaitUi.h"
#include "widgets/popups/FormsSessionUi.h"
#include "widgets/popups/NetWaitPanel.h"

#include <atomic>
#include <memory>

namespace {

using namespace vr;
using namespace vr::testing;

// Each test gets a newly built fixture, so the scene load and the two Install calls in the
// constructor run again before each body. The bodies can then ask for forms by path without
// preparing any of them first.
class FormsGlueTest : public NetTest {
protected:
    FormsGlueTest() {
        engine::SceneManager::LoadScene("MobShortVideo");
        world.RunFrames(1);
        // The feed's first request would join the calls under test; the feed is not what is tested here.
        engine::DestroyImmediate(engine::SceneObject::Find("ZAVRecommendWorkManager"));
        // The two interfaces get their form-backed implementations after the scene is loaded and
        // before a test sends its first call.
        NetWaitUi::Install(std::make_shared<FormsNetWaitUi>());
        SessionUi::Install(std::make_shared<FormsSessionUi>());
    }
    // A path with no form behind it and a form whose object, or a parent of it, is inactive both
    // read as not shown. EXPECT_FALSE therefore accepts a closed form as well as a hidden one.
    bool Shown(const std::string& path) {
        auto* form = UIManager::GetInstance()->GetBaseUIFormWithName(path);
        return form && form->sceneObject()->activeInHierarchy();
    }
};

TEST_F(FormsGlueTest, TheWaitViewShowsForTheCallAndHidesWithItsAnswer) {
    server.OnJson("/vr/test/wait", {{"code", "0"}, {"msg", ""}, {"body", nlohmann::json::object()}});
    bool done = false;
    // The trailing true asks for the wait view; the other tests leave that argument out. Both
    // callbacks set done, so a failed call also ends the wait and the view must go away in either
    // case.
    QHHTTP::GET<QHEmptyBody>(
        ZAVAPIFactory::CreateUrl("/vr/test/wait"), Json::object(), [&](const QHEmptyBody&) { done = true; },
        [&](const std::string&) { done = true; }, true);
    // No frame is run between the call and this check, so GET itself has to bring the view up
    // before it returns.
    EXPECT_TRUE(Shown(NetWaitPanel::ResourcePath));
    ASSERT_TRUE(WaitFor([&] { return done; }));
    EXPECT_FALSE(Shown(NetWaitPanel::ResourcePath));
}

TEST_F(FormsGlueTest, OfflineFailuresGatherInOnePopUpWhoseButtonSendsThemAgain) {
    // The server thread keeps answering resends after the test body ends: nothing it touches may live on
    // this stack.
    auto sentCount = std::make_shared<std::atomic<int>>(0);
    auto& sent = *sentCount;
    // The handler owns a copy of the shared pointer, while the reference sent serves only the test
    // body.
    server.On("/vr/test/offline", [sentCount](const platform::testing::FakeApiServer::Request&) {
        ++*sentCount;
        platform::testing::FakeApiServer::Reply r;
        r.status = 500;
        return r;
    });
    // This changes the reported reachability only. The fake server still receives the calls, which
    // is how sent can reach 2.
    world.network().Set(engine::NetworkReachability::NotReachable);
    for (int i = 0; i < 2; ++i)
        QHHTTP::GET<QHEmptyBody>(ZAVAPIFactory::CreateUrl("/vr/test/offline"), Json::object(), nullptr,
                                 nullptr);
    // Collecting may start with the first failure while the second call is still under way, so the
    // count is awaited too.
    ASSERT_TRUE(WaitFor([&] { return RequestFailurePopPanel::IsCollecting() && sent >= 2; }));
    Settle();
    ASSERT_TRUE(Shown(RequestFailurePopPanel::kResourcePath));
    // Resends are measured from this snapshot: with 2 calls counted so far, the wait at the end
    // needs at least 4, so resending just one of the held calls is not enough.
    int before = sent;
    world.network().Set(engine::NetworkReachability::ViaLocalAreaNetwork);
    auto* pop = UIManager::GetInstance()->GetBaseUIFormWithName(RequestFailurePopPanel::kResourcePath);
    ASSERT_TRUE(world.Click(pop->sceneObject()->Path() + "/Content/ReButton"));
    EXPECT_FALSE(Shown(RequestFailurePopPanel::kResourcePath));
    ASSERT_TRUE(WaitFor([&] { return sent >= before + 2; }));
}

TEST_F(FormsGlueTest, CallsHeldByAPopUpClosedWithEveryFormFail) {
    // Here the connection is dropped instead of answered with a 500.
    server.On("/vr/test/offline", [](const platform::testing::FakeApiServer::Request&) {
        platform::testing::FakeApiServer::Reply r;
        r.fault = platform::testing::FakeApiServer::Fault::Drop;
        return r;
    });
    world.network().Set(engine::NetworkReachability::NotReachable);
    std::vector<std::string> failures;
    for (int i = 0; i < 2; ++i)
        QHHTTP::GET<QHEmptyBody>(ZAVAPIFactory::CreateUrl("/vr/test/offline"), Json::object(), nullptr,
                                 [&](const std::string& m) { failures.push_back(m); });
    // Each failed call is expected to log one such line, so two lines mean both have failed before
    // the pop-up is examined.
    ASSERT_TRUE(WaitFor([&] { return world.log().Matching("网络异常：").size() == 2; }));
    ASSERT_TRUE(Shown(RequestFailurePopPanel::kResourcePath));
    // While the pop-up holds the calls, their failure callbacks must not have run, since the user
    // may still retry.
    EXPECT_TRUE(failures.empty());
    UIManager::GetInstance()->CloseAndClearAllUIs();
    // The failures may arrive a frame after the forms are closed. Exactly two are then expected,
    // one for each held call.
    world.RunFrames(2);
    EXPECT_EQ(failures.size(), 2u);
    EXPECT_FALSE(RequestFailurePopPanel::IsCollecting());
}

} // namespace
