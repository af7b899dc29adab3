/*
 * Exercises pictures, cameras and sound without an image file, a screen or an audio device.
 * Pictures are encoded in memory, some with their headers altered, and decoded again to check
 * pixels, limits and error texts. Camera tests project points through a render target of known
 * size and compare them with values worked out by hand. Sound tests move the World's clock and
 * compare the source's state with the clip's length.
 */
#include "engine/core/SceneObject.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Camera.h"
#include "engine/media/Texture2D.h"
#include "engine/resources/Resources.h"
#include "support/World.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstdlib>

namespace engine {

namespace {

// Computes the CRC-32 that PNG chunks carry, bit by bit from the lowest. 0u - (c & 1u) is all ones
// when the low bit is set and zero otherwise, so the polynomial is applied without a branch.
uint32_t Crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// Writes the highest byte first, as PNG stores its integers: 4097 becomes 00 00 10 01. The vector
// must already hold at least at + 4 bytes.
void PutBig32(std::vector<uint8_t>& d, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        d[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// A valid PNG header that claims another size; the decoder must refuse it before reading pixels.
std::vector<uint8_t> PngClaiming(uint32_t w, uint32_t h) {
    auto png = Texture2D::Create(1, 1)->EncodeToPNG();
    // The signature takes 8 bytes and the chunk's length and type 8 more, so the width is at 16
    // and the height at 20. The header's 13 data bytes end at 29, where its checksum stands.
    PutBig32(png, 16, w);
    PutBig32(png, 20, h);
    // The checksum covers the type and the data, 4 + 13 = 17 bytes from offset 12. It must be
    // renewed after the size is changed, or the picture could be refused as damaged and not for
    // its size.
    PutBig32(png, 29, Crc32(&png[12], 17));
    return png;
}

// Returns an empty vector if compression fails, which callers can check.
std::vector<uint8_t> MakeJpeg(const Texture2D& picture) {
    tjhandle tj = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // out starts as null so that TurboJPEG allocates the buffer, which must therefore be released
    // with tjFree. A pitch of 0 means tightly packed rows, and 4:4:4 keeps colour at full
    // resolution, so red does not bleed into blue through subsampling.
    int rc = tjCompress2(tj, picture.pixels().data(), picture.width(), 0, picture.height(), TJPF_RGBA, &out, &size,
                         TJSAMP_444, 95, 0);
    std::vector<uint8_t> bytes;
    if (rc == 0)
        bytes.assign(out, out + size);
    tjFree(out);
    tjDestroy(tj);
    return bytes;
}

} // namespace

TEST(Texture2D, PngRoundTripKeepsEveryPixel) {
    auto picture = Texture2D::Create(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            picture->SetPixel(x, y, { x / 4.0f, y / 2.0f, 0.5f, (x + y) / 6.0f });
    auto png = picture->EncodeToPNG();
    ASSERT_FALSE(png.empty());
    Texture2D back(0, 0);
    std::string error;
    ASSERT_TRUE(back.LoadImage(png, &error)) << error;
    EXPECT_EQ(back.width(), 5);
    EXPECT_EQ(back.height(), 3);
    // Stored bytes are compared with stored bytes, so the rounding of fractions such as 1/6 in
    // SetPixel does not matter.
    EXPECT_EQ(back.pixels(), picture->pixels());
    EXPECT_TRUE(Texture2D(0, 0).EncodeToPNG().empty());
}

TEST(Texture2D, DecodesJpeg) {
    auto picture = Texture2D::Create(16, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            picture->SetPixel(x, y, x < 8 ? Color { 1, 0, 0, 1 } : Color { 0, 0, 1, 1 });
    auto jpeg = MakeJpeg(*picture);
    ASSERT_FALSE(jpeg.empty());
    Texture2D back(0, 0);
    std::string error;
    ASSERT_TRUE(back.LoadImage(jpeg, &error)) << error;
    ASSERT_EQ(back.width(), 16);
    ASSERT_EQ(back.height(), 8);
    // Both samples lie well away from the colour change at x = 8, and the bounds are loose because
    // JPEG is lossy.
    Color left = back.GetPixel(2, 4), right = back.GetPixel(13, 4);
    EXPECT_GT(left.r, 0.9f);
    EXPECT_LT(left.b, 0.1f);
    EXPECT_GT(right.b, 0.9f);
    EXPECT_LT(right.r, 0.1f);
    EXPECT_EQ(left.a, 1);
}

TEST(Texture2D, RefusesOversizedAndBrokenPicturesUnchanged) {
    // A real picture one row past the allowed side, so its header and data agree and the size is
    // what is wrong with it.
    auto tall = Texture2D::Create(1, Texture2D::kMaxDecodeSide + 1)->EncodeToPNG();
    std::vector<uint8_t> truncated(tall.begin(), tall.begin() + 40);
    auto jpeg = MakeJpeg(*Texture2D::Create(8, 8));
    // the frame header's height and width follow its marker, length and precision
    for (size_t i = 0; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = jpeg[i + 7] = 0x20; // 8192 x 8192
            jpeg[i + 6] = jpeg[i + 8] = 0x00;
            break;
        }
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        const char* reason;
    } cases[] = {
        { "tall png", tall, "larger than the decode cap" },
        { "png claiming too many pixels", PngClaiming(8192, 4097), "8192x4097 is larger than the decode cap" },
        { "png claiming too wide", PngClaiming(100000, 1), "larger than the decode cap" },
        { "jpeg claiming too many pixels", jpeg, "8192x8192 is larger than the decode cap" },
        { "truncated png", truncated, "PNG" },
        { "not a picture", { 'h', 'e', 'l', 'l', 'o' }, "neither a PNG nor a JPEG" },
        { "empty", {}, "neither a PNG nor a JPEG" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from a picture with known content, to show that a failed load leaves both size
        // and pixels as they were.
        Texture2D t(2, 2);
        t.SetPixel(0, 0, { 1, 0, 0, 1 });
        auto before = t.pixels();
        std::string error;
        EXPECT_FALSE(t.LoadImage(c.data, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(t.width(), 2);
        EXPECT_EQ(t.pixels(), before);
    }
}

TEST(Camera, ProjectsThroughItsTargetAndIsFoundAsMain) {
    testing::World world;
    SceneObject* eye = SceneObject::Create("Eye");
    eye->SetTag("MainCamera");
    auto* cam = eye->AddComponent<Camera>();
    // The target's size stands in for the screen, so the middle of the view is (100, 50).
    cam->targetTexture = RenderTexture::Make(200, 100);
    cam->fieldOfView = 90;
    eye->transform().SetPosition({ 0, 1, 0 });
    eye->transform().SetEulerAngles({ 0, 90, 0 }); // looking along +x
    EXPECT_EQ(Camera::main(), cam);

    // The point lies 5 units straight ahead of the eye, so it lands in the middle, and z returns
    // the distance in front of the camera.
    Vec3 centre = cam->WorldToScreenPoint({ 5, 1, 0 });
    EXPECT_NEAR(centre.x, 100, 1e-3f);
    EXPECT_NEAR(centre.y, 50, 1e-3f);
    EXPECT_NEAR(centre.z, 5, 1e-4f);
    // 45 degrees up is the top edge with a 90 degree field of view
    EXPECT_NEAR(cam->WorldToScreenPoint({ 5, 6, 0 }).y, 100, 1e-2f);
    Ray ray = cam->ScreenPointToRay({ 150, 75 });
    // Points along the ray should project back onto the pixel it came from, so the distance of 10
    // is an arbitrary choice.
    Vec3 hit = ray.GetPoint(10);
    Vec3 back = cam->WorldToScreenPoint(hit);
    EXPECT_NEAR(back.x, 150, 1e-2f);
    EXPECT_NEAR(back.y, 75, 1e-2f);

    cam->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST(AudioSource, PlaysForTheClipsLengthAndLoops) {
    testing::World world;
    SceneObject* speaker = SceneObject::Create("Speaker");
    auto* source = speaker->AddComponent<AudioSource>();
    EXPECT_FALSE(source->isPlaying()); // nothing to play yet
    // 8000 samples at 16000 a second last 0.5 s. The source is thus still playing at 0.25 s and
    // has finished by 0.6 s.
    source->clip = AudioClip::Create("beep", 8000, 1, 16000);
    EXPECT_FLOAT_EQ(source->clip->length(), 0.5f);
    source->Play();
    world.Advance(0.25);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_GT(source->time(), 0.2f);
    world.Advance(0.35);
    EXPECT_FALSE(source->isPlaying());

    source->loop = true;
    source->Play();
    // Three quarters of a second is one and a half rounds of the clip, so a looping source still
    // plays and its time has wrapped to below 0.5.
    world.Advance(0.75);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_LT(source->time(), 0.5f);
    source->PlayOneShot(AudioClip::Create("click", 100, 1, 16000), 0.5f);
    ASSERT_EQ(source->oneShots().size(), 1u);
    EXPECT_EQ(source->oneShots()[0].clip->name, "click");
    speaker->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    // Two calls of Play; the one-shot sound is kept in its own list and does not count.
    EXPECT_EQ(source->playCount(), 2);
}

TEST(Camera, TemplatesSetCameraAndAudioFields) {
    testing::World world;
    std::string error;
    auto tmpl = Template::FromJson(nlohmann::json::parse(R"({"name": "Rig", "tag": "MainCamera", "components": [
        {"type": "Camera", "fieldOfView": 75, "stereoEnabled": true, "backgroundColor": "#000000"},
        {"type": "AudioSource", "volume": 0.5, "loop": true, "playOnAwake": false}]})"),
                                   &error);
    ASSERT_TRUE(tmpl) << error;
    // The template's tag and component fields must be in place on the new object for it to be
    // found as the main camera.
    SceneObject* rig = Instantiate(tmpl);
    auto* cam = rig->GetComponent<Camera>();
    EXPECT_EQ(Camera::main(), cam);
    EXPECT_EQ(cam->fieldOfView, 75);
    EXPECT_TRUE(cam->stereoEnabled);
    EXPECT_EQ(cam->backgroundColor, Color::Black());
    auto* source = rig->GetComponent<AudioSource>();
    EXPECT_EQ(source->volume, 0.5f);
    EXPECT_TRUE(source->loop);
}

TEST(AudioClip, WrapsRoundItsEnd) {
    auto clip = AudioClip::Create("mic", 4, 1, 16000);
    // Writing three samples from index 3 of a four-sample clip puts 1 at index 3 and 2 and 3 at
    // indices 0 and 1. Index 2 keeps its 0, hence { 2, 3, 0, 1 }.
    ASSERT_TRUE(clip->SetData({ 1, 2, 3 }, 3));
    std::vector<float> out(4);
    ASSERT_TRUE(clip->GetData(out, 0));
    EXPECT_EQ(out, (std::vector<float> { 2, 3, 0, 1 }));
    // A clip of length zero has no index to wrap to, so the write is refused.
    EXPECT_FALSE(AudioClip::Create("none", 0, 1, 16000)->SetData({ 1 }, 0));
}

} // namespace engine
