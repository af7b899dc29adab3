// What the renderer draws of a video display: each eye's half of a packed stereo frame, and a
// 180-degree frame on the front half of the sphere only.
#include "support/Pixels.h"

#include "engine/core/SceneObject.h"
#include "engine/media/Camera.h"
#include "engine/media/Material.h"
#include "engine/render/GpuCache.h"
#include "engine/video/ScriptedPlayback.h"
#include "engine/video/VideoDisplay.h"

#include <chrono>
#include <new>
#include <thread>

namespace engine::testing {
namespace {

using namespace engine::video;

using VideoPixels = PixelTest;

// An RGBA picture of one colour.
std::shared_ptr<VideoFrame> PlainFrame(int width, int height, uint8_t r, uint8_t b, uint64_t serial) {
    auto frame = std::make_shared<VideoFrame>();
    frame->format = VideoFrame::Format::RGBA;
    frame->width = width;
    frame->height = height;
    frame->planes[0].resize(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < frame->planes[0].size(); i += 4) {
        frame->planes[0][i] = r;
        frame->planes[0][i + 2] = b;
        frame->planes[0][i + 3] = 255;
    }
    frame->strides = {width * 4, 0, 0};
    frame->serial = serial;
    return frame;
}

// A camera clearing to its colour and a player's sphere, its left eye only, around it.
void SphereOfAnOpenPlayer() {
    auto* camera = SceneObject::Create("Camera")->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    auto* player = SceneObject::Create("Player")->AddComponent<VideoPlayer>();
    player->Open(PathKind::AbsolutePathOrUrl, "/clip.mp4", true);
    auto* sphere = VideoDisplay::CreateSphere("Sphere", nullptr, player, 10, 64);
    sphere->transform().Find("Right")->sceneObject().SetActive(false);
}

TEST_F(VideoPixels, EachEyeSeesItsHalfAndA180FrameCoversOnlyTheFront) {
    const Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kBlack{0, 0, 0, 1}, kWhite{1, 1, 1, 1};
    auto* camera = SceneObject::Create("Camera")->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = kWhite;
    auto* player = SceneObject::Create("Player")->AddComponent<VideoPlayer>();
    player->Open(PathKind::AbsolutePathOrUrl, "/stereo.mp4", true);
    // Left eye red, right eye blue, side by side.
    auto frame = std::make_shared<VideoFrame>();
    frame->format = VideoFrame::Format::RGBA;
    frame->width = 4;
    frame->height = 1;
    frame->planes[0] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    frame->strides = {16, 0, 0};
    world.video().last()->shownFrame = frame;

    auto* sphere = VideoDisplay::CreateSphere("Sphere", nullptr, player, 10, 64);
    SceneObject* right = &sphere->transform().Find("Right")->sceneObject();
    for (auto* d : sphere->GetComponentsInChildren<VideoDisplay>(true)) {
        SetMapping(*d->material(), VideoMapping::Equirect180);
        SetStereoPacking(*d->material(), StereoPacking::LeftRight);
    }
    right->SetActive(false);
    Draw();
    EXPECT_COLOR_AT(kWidth / 2, kHeight / 2, kRed);

    sphere->GetComponent<MeshDisplay>()->SetEnabled(false);
    right->SetActive(true);
    Draw();
    EXPECT_COLOR_AT(kWidth / 2, kHeight / 2, kBlue);

    // Behind the viewer a 180-degree frame leaves the sphere black, not the other eye's picture.
    camera->transform().SetEulerAngles({0, 180, 0});
    Draw();
    EXPECT_COLOR_AT(kWidth / 2, kHeight / 2, kBlack);
    EXPECT_COLOR_AT(10, 10, kBlack);
}

// A new picture still being written off the drawing thread leaves the one before on screen until it is
// there: never a black or empty frame between them, and it does arrive. The first picture a display
// gets is drawn at once.
TEST_F(VideoPixels, APictureStillBeingWrittenLeavesTheOneBeforeOnScreen) {
    const Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1};
    auto* camera = SceneObject::Create("Camera")->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = {1, 1, 1, 1};
    auto* player = SceneObject::Create("Player")->AddComponent<VideoPlayer>();
    player->Open(PathKind::AbsolutePathOrUrl, "/clip.mp4", true);
    auto plain = [](int width, int height, uint8_t r, uint8_t b) {
        return PlainFrame(width, height, r, b, 0);
    };
    auto* sphere = VideoDisplay::CreateSphere("Sphere", nullptr, player, 10, 64);
    sphere->transform().Find("Right")->sceneObject().SetActive(false);
    auto small = plain(4, 2, 255, 0);
    small->serial = 1;
    world.video().last()->shownFrame = small;
    Draw();
    EXPECT_COLOR_AT(kWidth / 2, kHeight / 2, kRed);
    EXPECT_TRUE(small->drawn);

    // 32 MB to write: long enough to be drawn around at least now and then
    auto big = plain(4096, 2048, 0, 255);
    big->serial = 2;
    world.video().last()->shownFrame = big;
    bool blue = false, red = false;
    for (int i = 0; i < 200 && !blue; ++i) {
        Draw();
        Color c = At(kWidth / 2, kHeight / 2);
        blue = Near(c, kBlue);
        red |= !blue;
        ASSERT_TRUE(blue || Near(c, kRed)) << "frame " << i << ": " << c;
    }
    EXPECT_TRUE(blue);
    // what the player's counts read: the picture was drawn around while on its way, and then drawn
    EXPECT_EQ(big->drawnAround, red);
    EXPECT_TRUE(big->drawn);
    EXPECT_FALSE(small->drawnAround);
}

// While the picture on screen stays (a frame with nothing new is not drawn), the next one is written all
// the same: when it falls due it is there, not drawn around. So the second picture after an open, which
// comes after the first one stood alone on screen, is shown rather than dropped.
TEST_F(VideoPixels, TheNextPictureIsWrittenWhileTheScreenStaysAsItIs) {
    const Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1};
    SphereOfAnOpenPlayer();
    auto first = PlainFrame(4, 2, 255, 0, 1);
    world.video().last()->shownFrame = first;
    Draw();
    EXPECT_COLOR_AT(kWidth / 2, kHeight / 2, kRed);

    // the decoder's next picture arrives; nothing on screen changes meanwhile
    auto second = PlainFrame(1024, 512, 0, 255, 2);
    world.video().last()->nextShown = second;
    for (int i = 0; i < 3; ++i) {
        Draw();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    world.video().last()->shownFrame = second;
    world.video().last()->nextShown = nullptr;
    Draw();
    EXPECT_COLOR_AT(kWidth / 2, kHeight / 2, kBlue);
    EXPECT_TRUE(second->drawn);
    EXPECT_FALSE(second->drawnAround);
}

// The picture after the next one is written ahead too: an 8K picture takes longer to write than the
// frame it would have once it is next, so it is on its way two pictures ahead. The renderer says which
// pictures are on the GPU (a player waits at its start for the next one).
TEST_F(VideoPixels, ThePictureAfterTheNextIsWrittenAheadToo) {
    const Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1};
    SphereOfAnOpenPlayer();
    auto& playback = *world.video().last();
    auto first = PlainFrame(4, 2, 255, 0, 1);
    auto second = PlainFrame(4, 2, 0, 0, 2);
    auto third = PlainFrame(4096, 2048, 0, 255, 3);
    playback.shownFrame = first;
    playback.nextShown = second;
    playback.laterShown = third;
    Draw();
    EXPECT_TRUE(first->onGpu);
    for (int i = 0; i < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        Draw();
    }
    EXPECT_COLOR_AT(kWidth / 2, kHeight / 2, kRed);
    EXPECT_TRUE(second->onGpu && third->onGpu);
    // the second picture is dropped (its time passed in a long frame): the third is due at once
    playback.shownFrame = third;
    playback.nextShown = nullptr;
    playback.laterShown = nullptr;
    Draw();
    EXPECT_COLOR_AT(kWidth / 2, kHeight / 2, kBlue);
    EXPECT_TRUE(third->drawn);
    EXPECT_FALSE(third->drawnAround);
}

// Pictures too big for new planes each go into the planes of one gone by, written while the one before
// stays on screen: each is drawn whole as itself, none mixed with what its planes held before.
TEST_F(VideoPixels, PicturesWrittenIntoReusedPlanesAreDrawnWhole) {
    SphereOfAnOpenPlayer();
    auto& playback = *world.video().last();
    const Color kColours[] = {{1, 0, 0, 1}, {0, 0, 1, 1}, {1, 0, 1, 1}};
    for (uint64_t n = 1; n <= 8; ++n) {
        SCOPED_TRACE("picture " + std::to_string(n));
        const size_t c = n % 3;
        // 12 MB: above what a software GPU puts into new planes
        auto frame = PlainFrame(2048, 1536, c != 1 ? 255 : 0, c != 0 ? 255 : 0, n);
        playback.nextShown = frame;
        Draw();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        playback.shownFrame = frame;
        playback.nextShown = nullptr;
        for (int i = 0; i < 20 && !frame->drawn; ++i) {
            Draw();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        Draw();
        ASSERT_TRUE(frame->drawn);
        for (int y : {kHeight / 8, kHeight / 2, kHeight * 7 / 8})
            EXPECT_COLOR_AT(kWidth / 2, y, kColours[c]);
    }
}

// The last picture a material drew stands in for its next one only: a material made where a freed one
// was gets none of the freed one's pictures while its own first picture is being written.
TEST_F(VideoPixels, AMaterialMadeWhereAFreedOneWasIsNotShownItsPicture) {
    GpuCache cache(4096);
    auto plain = [](uint8_t r) {
        auto frame = std::make_shared<VideoFrame>();
        frame->format = VideoFrame::Format::RGBA;
        frame->width = 64;
        frame->height = 32;
        frame->planes[0].assign(size_t(64) * 32 * 4, r);
        frame->strides = {64 * 4, 0, 0};
        return frame;
    };
    // the second material is made exactly where the first one was
    alignas(Material) unsigned char place[sizeof(Material)];
    auto make = [&] {
        return std::shared_ptr<const void>(new (place) Material, [](Material* m) { m->~Material(); });
    };
    auto freed = plain(255), next = plain(0);
    auto first = make();
    const GpuVideo* v = cache.Video(freed, first);
    ASSERT_TRUE(v);
    GLuint freedPlane = v->planes[0];
    cache.EndFrame(true);
    first.reset();
    auto second = make();
    ASSERT_EQ(second.get(), static_cast<void*>(place));
    cache.HoldUploads(); // the new picture is still on its way when it is asked for
    v = cache.Video(next, second);
    cache.ResumeUploads();
    ASSERT_TRUE(v);
    EXPECT_NE(v->planes[0], freedPlane);
    EXPECT_FALSE(next->drawnAround);
    EXPECT_TRUE(next->drawn);
    cache.EndFrame(true);
}

// New planes get fixed storage (glTexStorage2D): made as before (glTexImage2D), Mesa allocates and, on a
// software GPU, clears each plane inside the texture lock that every draw takes too, so through the first
// pictures of an 8K work the main thread's draws waited 4-20 ms for them.
TEST_F(VideoPixels, NewPlanesAreMadeWithFixedStorage) {
    GpuCache cache(4096);
    auto frameOf = [](VideoFrame::Format format, int width, int height) {
        auto frame = std::make_shared<VideoFrame>();
        frame->format = format;
        frame->width = width;
        frame->height = height;
        for (int p = 0; p < (frame->yuv() ? 3 : 1); ++p) {
            int bpp = frame->yuv() ? frame->bytesPerSample() : 4;
            frame->strides[size_t(p)] = frame->PlaneWidth(p) * bpp;
            frame->planes[size_t(p)].assign(size_t(frame->strides[size_t(p)]) * size_t(frame->PlaneHeight(p)),
                                            90);
        }
        return frame;
    };
    struct Case {
        const char* name;
        VideoFrame::Format format;
        int width, height;
    };
    // the large one is past what a software GPU puts into new planes each time: made once, then reused
    const Case cases[] = {{"8-bit", VideoFrame::Format::I420, 64, 32},
                          {"10-bit", VideoFrame::Format::I420P10, 66, 34},
                          {"RGBA", VideoFrame::Format::RGBA, 64, 32},
                          {"RGBA, large", VideoFrame::Format::RGBA, 2048, 1536}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto frame = frameOf(c.format, c.width, c.height);
        const GpuVideo* v = cache.Video(frame);
        ASSERT_TRUE(v);
        ASSERT_NE(v->planes[0], 0u);
        for (int p = 0; p < 3; ++p) {
            if (!v->planes[size_t(p)])
                continue;
            GLint fixed = GL_FALSE;
            glBindTexture(GL_TEXTURE_2D, v->planes[size_t(p)]);
            glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_IMMUTABLE_FORMAT, &fixed);
            EXPECT_EQ(fixed, GL_TRUE) << "plane " << p;
        }
        cache.EndFrame(true);
    }
}

} // namespace
} // namespace engine::testing
