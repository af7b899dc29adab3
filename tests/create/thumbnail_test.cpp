// The editor's thumbnail getter: frames decoded on a worker arrive on the main thread in order, only the
// latest request's, only while someone listens, and the native handle goes with the getter.
#include "create/EditorClip.h"
#include "create/editor/ThumbnailHelper.h"
#include "platform/NativeVideo.h"
#include "support/World.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string EditorClip() {
    static const std::string path = createtest::MakeEditorClip("clip.mp4");
    return path;
}

// What the native library gives for one time, straight.
std::vector<uint8_t> Direct(float seconds) {
    void* g = thumbnailgetter_get(EditorClip().c_str(), 134, 134);
    std::vector<uint8_t> frame(134 * 134 * 4);
    thumbnailgetter_get_thumbnail(g, seconds, frame.data());
    thumbnailgetter_destroy(g);
    return frame;
}

struct Received {
    std::vector<int> indexes;
    std::vector<std::vector<uint8_t>> frames;
};

vr::ThumbnailHelper::OnThumbnailCallback Into(Received& r) {
    return [&r](const std::vector<uint8_t>& data, int index) {
        r.indexes.push_back(index);
        r.frames.push_back(data);
    };
}

TEST(ThumbnailHelper, DeliversTheAskedTimesInOrderOnTheMainThread) {
    engine::testing::World world;
    vr::ThumbnailHelper helper(EditorClip(), 134, 134);
    Received got;
    helper.AddThumbnailCallback(Into(got));
    helper.getThumbnails(1.0f, 1.5f, 3);
    EXPECT_TRUE(got.indexes.empty()) << "never on the worker's own thread";
    ASSERT_TRUE(world.RunUntil([&] { return got.indexes.size() == 3; }));
    EXPECT_EQ(got.indexes, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(got.frames[0], Direct(1.0f));
    EXPECT_EQ(got.frames[1], Direct(2.5f));
    EXPECT_EQ(got.frames[2], Direct(4.0f));
    EXPECT_NE(got.frames[0], got.frames[1]);

    // Once open, one frame comes at once with index 0.
    got = {};
    helper.getThumbnail(5.0f);
    ASSERT_EQ(got.indexes, std::vector<int>{0});
    EXPECT_EQ(got.frames[0], Direct(5.0f));
}

TEST(ThumbnailHelper, OnlyTheLatestRequestOfALiveListenedGetterArrives) {
    engine::testing::World world;
    {
        // A new request replaces the one still running; none of the earlier frames show up.
        vr::ThumbnailHelper helper(EditorClip(), 134, 134);
        Received got;
        helper.AddThumbnailCallback(Into(got));
        helper.getThumbnails(0.0f, 0.1f, 50);
        helper.getThumbnails(3.0f, 1.0f, 2);
        ASSERT_TRUE(world.RunUntil([&] { return got.indexes.size() >= 2; }));
        world.RunFrames(5);
        EXPECT_EQ(got.indexes, (std::vector<int>{0, 1}));
        EXPECT_EQ(got.frames[0], Direct(3.0f));
    }
    {
        // A receiver removed, or a getter dropped, while frames are on their way: they are dropped, and
        // the handle is freed (the leak checker watches).
        Received removed, dropped;
        vr::ThumbnailHelper kept(EditorClip(), 134, 134);
        int id = kept.AddThumbnailCallback(Into(removed));
        kept.getThumbnails(0.0f, 0.5f, 4);
        kept.RemoveThumbnailCallback(id);
        auto early = std::make_unique<vr::ThumbnailHelper>(EditorClip(), 134, 134);
        early->AddThumbnailCallback(Into(dropped));
        early->getThumbnails(0.0f, 0.5f, 10);
        early.reset();
        world.Advance(0.5);
        kept.stop_get_thumbnails();
        world.RunFrames(3);
        EXPECT_TRUE(removed.indexes.empty());
        EXPECT_TRUE(dropped.indexes.empty());
    }
    {
        // Nothing to give: no frames, not even on request of one.
        Received none;
        vr::ThumbnailHelper zero(EditorClip(), 134, 134), gone("/nonexistent/clip.mp4", 134, 134);
        zero.AddThumbnailCallback(Into(none));
        gone.AddThumbnailCallback(Into(none));
        zero.getThumbnail(1.0f);
        zero.getThumbnails(0.0f, 1.0f, 0);
        gone.getThumbnails(0.0f, 1.0f, 3);
        zero.stop_get_thumbnails();
        gone.stop_get_thumbnails();
        world.RunFrames(3);
        gone.getThumbnail(1.0f);
        EXPECT_TRUE(none.indexes.empty());
    }
}

} // namespace
