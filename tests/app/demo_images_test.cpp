// The demo server as the app meets it: every picture the demo feed names, at the sizes the screens ask for,
// and a feed that never runs out.
#include "net/api/WorkAPI.h"
#include "net/http/NetConfig.h"
#include "support/DemoServer.h"
#include "support/World.h"
#include "widgets/images/ImageLoaderManager.h"
#include "widgets/images/NetTexture.h"
#include "widgets/images/ZAVCommonImageUnit.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using Size = vr::ZAVCommonImageUnit::ImageSizeEnum;

using vr::testing::DemoServer;

// The demo feed's answer as the server sends it.
nlohmann::json Feed(const std::string& base) {
    // Reads the data file from disk instead of asking the server, which gives the tests a list to
    // hold the app's results against. If the file cannot be read the text is empty and parse
    // throws.
    std::ifstream in(std::string(VIDRO_RESOURCES) + "/../devserver/data/recommend.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    // Each pass searches from the start again and ends when no placeholder is left, so base must
    // not contain "{{BASE}}" itself. The 8 is the placeholder's length.
    for (size_t at; (at = s.find("{{BASE}}")) != std::string::npos;)
        s.replace(at, 8, base);
    return nlohmann::json::parse(s);
}

TEST(DemoImages, EveryCoverAndHeadImageOfTheFeedLoadsAtItsSizes) {
    DemoServer server;
    ASSERT_FALSE(server.port.empty()) << "the demo server did not start";
    engine::testing::World world;
    std::map<std::string, std::pair<int, int>> sizes; // address -> picture size
    // An address wanted twice is kept once, so the number of loads to wait for is the map's size,
    // not the number of pictures named.
    auto want = [&](const std::string& url) { sizes.emplace(url, std::pair{0, 0}); };
    int works = 0, heads = 0;
    nlohmann::json feed = Feed(server.Base());
    for (const auto& item : feed["body"]["list"]) {
        const auto& d = item["feedDetail"];
        if (d.contains("poster")) {
            ++works;
            for (auto size : {Size::SMALL, Size::MID, Size::BIG})
                want(vr::ZAVCommonImageUnit::GetCoverUrl(d["poster"], size));
        }
        for (const char* who : {"author", "anchor"})
            if (d.contains(who)) {
                ++heads;
                want(vr::ZAVCommonImageUnit::GetHeadImageUrl(d[who]["headPhoto"], Size::SMALL));
            }
    }
    ASSERT_GT(works, 30); // every video type, more than three pages
    ASSERT_EQ(heads, static_cast<int>(feed["body"]["list"].size())); // an author or an anchor each
    int loaded = 0;
    for (auto& [url, size] : sizes) {
        // A callback may come after this loop has moved on, so it keeps a pointer to its own
        // entry. Entries of a std::map do not move, and nothing is added after this point.
        auto* slot = &size;
        auto keep = [slot, &loaded](const std::shared_ptr<engine::Texture2D>& t) {
            *slot = {t->width(), t->height()};
            ++loaded;
        };
        // Addresses with a processing query go through the image loader, the others through
        // NetTexture. Their callbacks pass the texture in different places, which the two small
        // lambdas even out for keep.
        if (url.find("x-oss-process") != std::string::npos)
            vr::ImageLoaderManager::Instance()->LoadCacheImageWithUrl(
                url, [keep](const auto& t, int) { keep(t); });
        else
            vr::NetTexture::GetTexture2D(url, [keep](const std::string&, const auto& t) { keep(t); });
    }
    ASSERT_TRUE(world.RunUntil([&] { return loaded == int(sizes.size()); }))
        << loaded << " of " << sizes.size();
    for (const auto& [url, size] : sizes) {
        // The name in the address decides the size: "_poster_small_." means 160x90, "_poster."
        // 320x180, and an address with none of the three is taken for a 100x100 head image. An
        // entry still at 0x0 matches none of them.
        auto expected = url.find("_poster_small_.") != std::string::npos   ? std::pair{160, 90}
                        : url.find("_poster_large_.") != std::string::npos ? std::pair{640, 360}
                        : url.find("_poster.") != std::string::npos        ? std::pair{320, 180}
                                                                           : std::pair{100, 100};
        EXPECT_EQ(size, expected) << url;
    }
}

// However often one device asks, each page is full: after the last of the demo's works the first comes
// again, so a demo run never ends on a black screen.
TEST(DemoServer, TheFeedGoesRoundItsWorksAndNeverRunsDry) {
    DemoServer server;
    ASSERT_FALSE(server.port.empty()) << "the demo server did not start";
    engine::testing::World world;
    vr::NetConfig::UseServer(server.Base());
    const size_t works = Feed(server.Base())["body"]["list"].size();
    std::vector<std::string> ids;
    // Enough full pages to pass the end of the list by at least 21 items: 34 works would give 3 +
    // 3 = 6 pages, so 60 ids.
    for (size_t page = 0; page < works / 10 + 3; ++page) {
        bool answered = false;
        size_t count = 0;
        vr::WorkAPI::GetRecommend(
            "", 10, "",
            [&](const std::vector<vr::RecommendWorkInfo>& list) {
                // Both callbacks set this, so a failed page ends the wait at once; its count stays
                // 0 and the check after the wait stops the test.
                answered = true;
                count = list.size();
                // A live room is known by its liveId and a work by its workId, so both kinds can
                // be compared in one list.
                for (const auto& w : list)
                    ids.push_back(w.feedType == 2 ? w.liveRecommendWorkInfo.liveId : w.workId);
            },
            [&](const std::string& message) {
                answered = true;
                ADD_FAILURE() << "page " << page << " failed: " << message;
            });
        ASSERT_TRUE(world.RunUntil([&] { return answered; }));
        ASSERT_EQ(count, 10u) << "page " << page;
    }
    // Without more ids than works the loop below would compare nothing and still pass.
    ASSERT_GT(ids.size(), works);
    // With 34 works, ids[34] has to equal ids[0], ids[35] ids[1], and so on through the pages.
    for (size_t i = works; i < ids.size(); ++i)
        EXPECT_EQ(ids[i], ids[i - works]) << "the feed starts over in the same order";
}

} // namespace
