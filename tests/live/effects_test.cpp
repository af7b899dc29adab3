// Gift effects: which addresses an effect may come from, what a download must be, the queue playing one
// effect after another past broken ones, and the flying icons parked and reused.
#include "net/NetFixture.h"

#include "engine/core/SceneObject.h"
#include "engine/media/Texture2D.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Text.h"
#include "live/ui/LiveGiftEffectView.h"
#include "live/ui/VideoPlayerHelper.h"

#include <gtest/gtest.h>

namespace vr::testing {
namespace {

using Helper = VideoPlayerHelper;

TEST(GiftEffectAddress, OnlyPlainMediaFromTheAppsOwnServer) {
    const std::string root = "https://api.vidro.example";
    struct Case {
        const char* address;
        bool ok;
    };
    const Case cases[] = {
        {"https://api.vidro.example/gifts/rose.mp4", true},
        {"https://API.vidro.example:443/gifts/rose.webm", true},
        {"https://api.vidro.example/gifts/rose.png?v=2", true},
        {"https://api.vidro.example/gifts/rose.jpg", true},
        {"http://api.vidro.example/gifts/rose.mp4", false},       // not https
        {"https://cdn.elsewhere.example/gifts/rose.mp4", false},  // another host
        {"https://api.vidro.example:8443/gifts/rose.mp4", false}, // another port
        {"https://api.vidro.example.evil.example/rose.mp4", false},
        {"https://user@api.vidro.example/rose.mp4", false},
        {"https://api.vidro.example/gifts/../../rose.mp4", false},
        {"https://api.vidro.example/gifts/rose.bundle", false}, // a package of templates or code
        {"https://api.vidro.example/gifts/rose.js", false},
        {"https://api.vidro.example/gifts/rose.html", false},
        {"https://api.vidro.example/gifts/rose", false},
        {"file:///etc/passwd.png", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!Helper::CheckAddress(c.address, root).has_value(), c.ok) << c.address;
    // plain http only towards a loopback server (the demo's and the tests')
    EXPECT_FALSE(Helper::CheckAddress("http://127.0.0.1:8080/a.mp4", "http://127.0.0.1:8080"));
    EXPECT_TRUE(Helper::CheckAddress("http://127.0.0.1:8080/a.mp4", "http://127.0.0.1:9090"));
}

TEST(GiftEffectAddress, DownloadsAreKnownByTheirBytes) {
    using K = Helper::MediaKind;
    EXPECT_EQ(Helper::Sniff(std::string("\x89PNG\r\n\x1A\n....", 12)), K::Picture);
    EXPECT_EQ(Helper::Sniff("\xFF\xD8\xFF\xE0...."), K::Picture);
    EXPECT_EQ(Helper::Sniff(std::string("\0\0\0\x18"
                                        "ftypmp42",
                                        12)),
              K::Clip);
    EXPECT_EQ(Helper::Sniff("\x1A\x45\xDF\xA3...."), K::Clip);
    EXPECT_EQ(Helper::Sniff("<html><script>x()</script>"), K::None);
    EXPECT_EQ(Helper::Sniff("UnityFS\0"), K::None);
    EXPECT_EQ(Helper::Sniff(""), K::None);
}

class GiftEffects : public NetTest {
protected:
    GiftEffects() {
        auto texture = engine::Texture2D::Create(8, 8);
        std::vector<uint8_t> png = texture->EncodeToPNG();
        picture.assign(png.begin(), png.end());
        Helper::assetCacheMap().clear();
    }
    ~GiftEffects() override { Helper::assetCacheMap().clear(); }
    void Serve(const std::string& path, const std::string& body) {
        server.On(path, [body](const auto&) {
            platform::testing::FakeApiServer::Reply r;
            r.body = body;
            r.contentType = "application/octet-stream";
            return r;
        });
    }
    int Requests(const std::string& path) { return static_cast<int>(server.RequestsTo(path).size()); }
    std::string picture;
};

TEST_F(GiftEffects, EffectsPlayOneAfterAnotherPastBrokenOnes) {
    Serve("/fx/a.png", picture);
    Serve("/fx/b.png", picture);
    Serve("/fx/fake.png", "<html>not a picture</html>");
    Serve("/fx/huge.png", picture + std::string(Helper::kMaxEffectBytes, 'x'));
    auto* object = engine::SceneObject::Create("GiftVideo");
    auto* helper = object->AddComponent<Helper>();
    for (const char* path : {"/fx/a.png", "/fx/code.js", "/fx/fake.png", "/fx/huge.png", "/fx/b.png"})
        helper->Add(Url(path));
    ASSERT_TRUE(WaitFor([&] { return helper->effect && helper->effect->enabled(); }));
    EXPECT_EQ(helper->currentUrl, Url("/fx/a.png"));
    // a picture shows as long as a short clip would; then the next good one, the broken ones passed over
    world.Advance(Helper::kPictureSeconds + 0.1);
    ASSERT_TRUE(WaitFor([&] { return helper->currentUrl == Url("/fx/b.png") && helper->effect; }));
    EXPECT_TRUE(helper->playList.empty());
    EXPECT_EQ(Requests("/fx/code.js"), 0) << "a refused address is never fetched";
    EXPECT_EQ(Requests("/fx/fake.png"), 1);
    EXPECT_EQ(Requests("/fx/huge.png"), 1);
    EXPECT_EQ(Helper::assetCacheMap().size(), 2u);
    world.Advance(Helper::kPictureSeconds + 0.1);
    world.RunFrames(2);
    EXPECT_FALSE(helper->currentUrl);
    // again: no second download, and the parked object comes back
    size_t objects = object->children().size();
    helper->Add(Url("/fx/a.png"));
    EXPECT_EQ(helper->currentUrl, Url("/fx/a.png"));
    EXPECT_EQ(object->children().size(), objects);
    EXPECT_EQ(Requests("/fx/a.png"), 1);
}

TEST_F(GiftEffects, SwitchingEffectsOffParksEverythingAndIconsAreReused) {
    Serve("/fx/a.png", picture);
    auto* form = engine::Instantiate(engine::Resources::LoadTemplate(LiveGiftEffectView::kPath));
    ASSERT_TRUE(form);
    auto* view = form->GetComponent<LiveGiftEffectView>();
    WebSocketProtocol::GiftModel rose;
    rose.GiftsId = 3;
    rose.EffectFilePath = Url("/fx/a.png");
    WebSocketProtocol::GiftModel lantern = rose;
    lantern.GiftsId = 1;
    view->AddEffect(rose, 1);
    view->AddEffect(rose, 5);
    view->AddEffect(lantern, 2);
    ASSERT_EQ(view->flying().size(), 3u);
    EXPECT_EQ(view->flying()[0].obj->GetComponentInChildren<engine::Text>(true)->text(), "");
    EXPECT_EQ(view->flying()[1].obj->GetComponentInChildren<engine::Text>(true)->text(), "x5");
    ASSERT_TRUE(WaitFor([&] { return view->videoHelper()->effect != nullptr; }));
    EXPECT_EQ(view->videoHelper()->playList.size(), 2u);
    LiveGiftEffectView::SwitchLiveGiftEffect(true); // on: nothing changes
    EXPECT_EQ(view->flying().size(), 3u);
    LiveGiftEffectView::SwitchLiveGiftEffect(false);
    EXPECT_TRUE(view->flying().empty());
    EXPECT_FALSE(view->videoHelper()->currentUrl);
    EXPECT_TRUE(view->videoHelper()->playList.empty());
    EXPECT_EQ(view->idleIcons(), 3);
    // the next rose takes a parked rose icon
    view->AddEffect(rose, 1);
    EXPECT_EQ(view->idleIcons(), 2);
    EXPECT_EQ(view->flying()[0].obj->name(), "3");
    // a flight ends after two seconds and parks its icon
    world.Advance(LiveGiftEffectView::kFlightSeconds + 0.1);
    EXPECT_TRUE(view->flying().empty());
    EXPECT_EQ(view->idleIcons(), 3);
}

TEST(GiftFlight, PointsFollowTheirRules) {
    engine::testing::World world;
    auto* view = engine::SceneObject::Create("Effects")->AddComponent<LiveGiftEffectView>();
    for (int seed = 0; seed < 50; ++seed) {
        view->random.seed(seed);
        engine::Vec3 end = view->RandomEndPoint();
        engine::Vec3 start = view->RandomStartPoint(end);
        engine::Vec3 mid = LiveGiftEffectView::GetMidPoint(start, end);
        // the end: (0, 1200, 3000) turned about z by at most 120 degrees either way
        EXPECT_NEAR(std::hypot(end.x, end.y), 1200, 0.5);
        EXPECT_FLOAT_EQ(end.z, 3000);
        EXPECT_GE(end.y, 1200 * std::cos(120 * M_PI / 180) - 0.5);
        // the start: (0, 100, -1500) turned by 0 to -180 degrees for an end on the right (so x at or right
        // of 0, as a turn the other way than counter-clockwise), by 0 to 180 otherwise
        EXPECT_NEAR(std::hypot(start.x, start.y), 100, 0.01);
        EXPECT_FLOAT_EQ(start.z, -1500);
        if (end.x > 0) {
            EXPECT_GE(start.x, -0.01f);
            EXPECT_FLOAT_EQ(mid.x, 1920);
        } else {
            EXPECT_LE(start.x, 0.01f);
            EXPECT_FLOAT_EQ(mid.x, -1920);
        }
        EXPECT_FLOAT_EQ(mid.y, (start.y + end.y) / 2);
        EXPECT_FLOAT_EQ(mid.z, 0);
    }
}

} // namespace
} // namespace vr::testing
