/*
 * Tests input, recorded sound, ray hits and config overrides, each against a fresh World. Input
 * goes in through the calls that stand for the user and comes out as queued events or keyboard
 * state. The other tests build their data in place, as WAV bytes, quads or a config file on disk,
 * and compare results with values worked out by hand. Broken input has to be refused or held to a
 * range.
 */
#include "engine/app/Application.h"
#include "engine/app/ConfigFile.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyCode.h"
#include "engine/input/KeyboardEvents.h"
#include "engine/input/TouchKeyboard.h"
#include "engine/media/MeshCollider.h"
#include "engine/media/MeshDisplay.h"
#include "engine/media/Physics.h"
#include "engine/media/WavFile.h"
#include "support/WavMicrophone.h"
#include "support/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>

namespace engine::testing {
namespace {

TEST(KeyboardEvents, PressesArriveInOrderWithTheirCharactersForOneFrame) {
    World world;
    auto& input = InputSystem::Get();
    input.PressKey(KeyCode::LeftShift);
    input.PressKey(KeyCode::X);
    input.ReleaseKey(KeyCode::LeftShift);
    input.PressKey(KeyCode::Alpha7);
    KeyboardEvents::Get().PushText("中");
    // Delivers the frame's events; Pop is called after it, and before the next frame discards
    // them.
    world.RunFrames(1);
    std::vector<std::pair<KeyCode, char32_t>> seen;
    std::vector<bool> shifted;
    for (KeyEvent e; KeyboardEvents::Get().Pop(e);) {
        seen.emplace_back(e.key, e.character);
        shifted.push_back(e.modifiers.shift);
    }
    // Four events for five calls, since releasing a key adds none. Typed text arrives with
    // KeyCode::None because no key stands behind it.
    EXPECT_EQ(
        seen,
        (std::vector<std::pair<KeyCode, char32_t>>{
            {KeyCode::LeftShift, 0}, {KeyCode::X, U'X'}, {KeyCode::Alpha7, U'7'}, {KeyCode::None, U'中'}}));
    // Modifiers are those held before the press, so Shift's own event is not shifted, while X is.
    EXPECT_EQ(shifted, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(KeyName(KeyCode::X), "X");
    EXPECT_EQ(KeyFromName("X"), KeyCode::X);
    world.RunFrames(1);
    KeyEvent e;
    EXPECT_FALSE(KeyboardEvents::Get().Pop(e)) << "a frame's events are gone after it";
}

TEST(TouchKeyboard, OneKeyboardIsUpAtATimeAndTheUsersAnswerEndsIt) {
    World world;
    EXPECT_TRUE(TouchKeyboard::isSupported()) << "the test world is a phone";
    auto first = TouchKeyboard::Open("ab", {});
    // A range is start and length: the caret stands after "ab" with nothing selected.
    EXPECT_EQ(first->selection(), (TouchKeyboard::Range{2, 0}));
    auto second = TouchKeyboard::Open("", {});
    EXPECT_EQ(first->status(), TouchKeyboard::Status::LostFocus);
    EXPECT_EQ(TouchKeyboard::visible(), second);
    second->UserSetText("你好");
    // Positions count characters, not UTF-8 bytes: the text is 2 characters but 6 bytes.
    EXPECT_EQ(second->selection(), (TouchKeyboard::Range{2, 0}));
    second->SetSelection({1, 10});
    // The length is cut to what is left: from 1 in a text of 2, only 1 of the 10 fits.
    EXPECT_EQ(second->selection(), (TouchKeyboard::Range{1, 1}));
    second->UserDone();
    EXPECT_EQ(second->status(), TouchKeyboard::Status::Done);
    EXPECT_FALSE(TouchKeyboard::visible());
    second->UserSetText("late");
    EXPECT_EQ(second->text(), "你好") << "a closed keyboard takes no typing";
}

TEST(WavFile, ReadsPcmAndFloatRecordingsAndRefusesWhatItCannotRead) {
    World world;
    auto tone = Tone(800, 16000);
    std::string error;
    auto clip = WavFile::Parse(WavBytes(tone, 16000), "tone", &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->frequency(), 16000);
    EXPECT_EQ(clip->samples(), 800);
    for (size_t i = 0; i < tone.size(); i += 97)
        EXPECT_NEAR(clip->data()[i], tone[i], 1.0 / 16384) << i;

    std::string cut = WavBytes(tone, 16000);
    cut.resize(cut.size() - 301);
    auto partial = WavFile::Parse(cut, "cut", &error);
    ASSERT_TRUE(partial) << "a recording cut short keeps what arrived";
    // 301 bytes are 150 and a half 16-bit samples. The half sample is dropped too, so 151 are lost
    // and 649 remain.
    EXPECT_EQ(partial->samples(), 800 - 151);

    // 32-bit floats, stereo: out-of-range and NaN samples are held to -1..1 and 0.
    std::string floats = WavBytes(std::vector<float>(8, 0), 8000);
    floats[22] = 2;  // channels
    floats[32] = 8;  // bytes per frame
    floats[20] = 3;  // format: IEEE float
    floats[34] = 32; // bits
    const float values[] = {0.5f, -0.25f, 2.0f, std::nanf("")};
    std::memcpy(&floats[44], values, sizeof values);
    auto stereo = WavFile::Parse(floats, "f", &error);
    ASSERT_TRUE(stereo) << error;
    EXPECT_EQ(stereo->channels(), 2);
    EXPECT_EQ(stereo->samples(), 2);
    EXPECT_EQ(stereo->data(), (std::vector<float>{0.5f, -0.25f, 1.0f, 0.0f}));
    EXPECT_FALSE(WavFile::Parse(floats.substr(0, 40), "f", &error)) << "no data chunk";
    // The length 12 is spelled out because the text holds zero bytes, at which a plain C string
    // would end.
    for (std::string bad : {std::string(), std::string("RIFF\0\0\0\0WAVE", 12), std::string(44, 'x')}) {
        error.clear();
        EXPECT_FALSE(WavFile::Parse(bad, "bad", &error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_FALSE(WavFile::Load((world.root() / "missing.wav").string(), &error));
}

TEST(Physics, ARayFindsTheNearestSurfaceAndItsTextureCoordinate) {
    World world;
    auto quad = [](const char* name, Vec3 at, Vec3 scale) {
        auto* o = SceneObject::Create(name);
        o->transform().SetLocalPosition(at);
        o->transform().SetLocalScale(scale);
        o->AddComponent<MeshDisplay>()->mesh = Mesh::Quad(4, 2);
        o->AddComponent<MeshCollider>();
        return o;
    };
    auto* near = quad("Near", {0, 0, 5}, {1, 1, 1});
    quad("Far", {0, 0, 9}, {1, 1, 1});
    PhysicsHit hit;
    // The ray meets z = 5 at (1, 0.5) and z = 9 at (1.8, 0.9). Both points lie within a 4 by 2
    // quad, so the nearer surface really has to be chosen.
    ASSERT_TRUE(Physics::Raycast({{0, 0, 0}, Vec3{1, 0.5f, 5}.Normalized()}, hit));
    EXPECT_EQ(hit.object.get(), near);
    // Texture coordinates run from the quad's corner at (-2, -1): (1 + 2) / 4 and (0.5 + 1) / 2
    // are both 0.75.
    EXPECT_NEAR(hit.textureCoord.x, (1 + 2) / 4.0f, 1e-4);
    EXPECT_NEAR(hit.textureCoord.y, (0.5f + 1) / 2.0f, 1e-4);
    EXPECT_NEAR(hit.distance, Vec3(1, 0.5f, 5).Length(), 1e-4);
    near->transform().SetLocalScale({0, 0, 0});
    ASSERT_TRUE(Physics::Raycast({{0, 0, 0}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.object->name(), "Far") << "a surface scaled to nothing is missed";
    EXPECT_FALSE(Physics::Raycast({{0, 0, 0}, {0, 0, -1}}, hit));
}

TEST(ConfigFile, AnOverrideReplacesValuesKeyByKeyAndABadOneIsIgnored) {
    World world;
    auto file = std::filesystem::path(Application::configPath()) / "NetConfig.json";
    // The temporary stream closes at the end of this statement, so the text is on disk before Load
    // reads it.
    std::ofstream(file) << R"({"hosts": {"DevelopRoot": "https://local.test"}, "extra": 1})";
    auto merged = ConfigFile::Load("ConfigFile/NetConfig", "NetConfig.json");
    EXPECT_EQ(merged["hosts"]["DevelopRoot"], "https://local.test");
    EXPECT_TRUE(merged["hosts"].contains("ForeignRoot")) << "the packed siblings stay";
    EXPECT_EQ(merged["extra"], 1);
    // Three overrides to ignore: valid JSON that is not an object, broken JSON, and a file one
    // byte over the size limit. In each case the packed value must come back.
    for (std::string bad :
         {std::string("[1]"), std::string("{"), std::string(ConfigFile::kMaxOverrideBytes + 1, ' ')}) {
        std::ofstream(file, std::ios::trunc) << bad;
        auto packed = ConfigFile::Load("ConfigFile/NetConfig", "NetConfig.json");
        EXPECT_NE(packed["hosts"]["DevelopRoot"], "https://local.test") << bad.substr(0, 5);
    }
    EXPECT_TRUE(world.log().Contains("NetConfig.json"));
}

} // namespace
} // namespace engine::testing
