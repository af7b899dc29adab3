/*
 * Feeds raw events into InputSystem and checks what game code reads back through Input, XRDevices
 * and Microphone. Events are mostly queued and become visible at the next frame, so the tests
 * follow a pattern of feeding, running one frame and reading. One-frame states such as key-down,
 * pointer movement and an ended touch must be gone a frame later, while held keys and set axes
 * stay. Device connections and microphone samples go through the same frame step; the gyroscope's
 * enabled switch acts at once.
 */
#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Microphone.h"
#include "engine/input/XRDevice.h"
#include "support/World.h"

#include <gtest/gtest.h>

namespace engine {

namespace {
// Polls the key from Update as game code would, so downs counts the frames in which a press was
// visible there.
class BackKeyCounter final : public Component {
public:
    int downs { 0 };
    int frames { 0 };
    void Update() override {
        ++frames;
        if (Input::GetKeyDown(KeyCode::Escape))
            ++downs;
    }
};
} // namespace

TEST(Input, KeyDownLastsExactlyOneFrame) {
    testing::World world;
    auto* counter = SceneObject::Create("Reader")->AddComponent<BackKeyCounter>();
    auto& input = InputSystem::Get();
    world.RunFrames(2);

    input.PressKey(KeyCode::Escape);
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape)); // not before the next frame
    world.RunFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_TRUE(Input::anyKeyDown());
    world.RunFrames(1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    world.RunFrames(3);
    // The key was held for several frames, but the press counts once.
    EXPECT_EQ(counter->downs, 1);

    input.ReleaseKey(KeyCode::Escape);
    world.RunFrames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    world.RunFrames(1);
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));

    // a tap between two frames is still seen
    input.PressKey(KeyCode::Escape);
    // Press and release fall into the same frame: both edges are reported, while the key does not
    // read as held because its final state is up.
    input.ReleaseKey(KeyCode::Escape);
    world.RunFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    world.RunFrames(1);
    EXPECT_EQ(counter->downs, 2);
    EXPECT_EQ(KeyFromName(KeyName(KeyCode::LeftAlt)), KeyCode::LeftAlt);
}

TEST(Input, PointerButtonsAxesAndTouches) {
    testing::World world;
    auto& input = InputSystem::Get();
    input.SetPointerPosition({ 100, 50 });
    input.PressPointer(0);
    world.RunFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButton(1));
    // Moves the pointer by (30, -10). The axes then read 3 and -1, a tenth of the movement.
    input.SetPointerPosition({ 130, 40 });
    input.SetAxis("Horizontal", -1);
    input.Scroll({ 0, 2 });
    world.RunFrames(1);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), (Vec3 { 130, 40, 0 }));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 2);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1);
    // With no further movement the mouse axis falls back to 0, but an axis given by SetAxis keeps
    // its value until it is set again.
    world.RunFrames(1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1);

    std::vector<TouchPhase> phases;
    input.SetTouch(7, { 10, 10 });
    world.RunFrames(1);
    // The argument is a place in the list of current touches, not the finger's id: finger 7 is
    // touch 0.
    phases.push_back(Input::GetTouch(0).phase);
    world.RunFrames(1);
    phases.push_back(Input::GetTouch(0).phase);
    input.SetTouch(7, { 15, 10 });
    world.RunFrames(1);
    phases.push_back(Input::GetTouch(0).phase);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vec2 { 5, 0 }));
    // A lifted finger stays in the list for one more frame with the phase Ended, so readers can
    // notice it, and is removed in the frame after.
    input.EndTouch(7);
    world.RunFrames(1);
    phases.push_back(Input::GetTouch(0).phase);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    world.RunFrames(1);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(phases, (std::vector<TouchPhase> { TouchPhase::Began, TouchPhase::Stationary, TouchPhase::Moved,
                                                 TouchPhase::Ended }));
}

TEST(Input, GyroscopeReportsOnlyWhileEnabled) {
    testing::World world;
    auto& input = InputSystem::Get();
    Quat tilt = Quat::Euler(10, 20, 0);
    input.SetGyro(tilt, { 0.1f, 0.2f, 0.3f });
    world.RunFrames(1);
    EXPECT_FALSE(Input::gyro().enabled());
    EXPECT_EQ(Input::gyro().attitude(), Quat::Identity());
    // The reading was stored while the gyroscope was off and merely hidden behind the identity, so
    // it shows at once without another frame.
    Input::gyro().SetEnabled(true);
    EXPECT_EQ(Input::gyro().attitude(), tilt);
    EXPECT_EQ(Input::gyro().rotationRate(), (Vec3 { 0.1f, 0.2f, 0.3f }));
    // Taking support away also switches the gyroscope off, with no call to SetEnabled.
    input.SetGyroSupported(false);
    EXPECT_FALSE(Input::gyro().enabled());
}

TEST(Input, XRDevicesConnectReportFeaturesAndDisconnect) {
    testing::World world;
    auto& input = InputSystem::Get();
    std::vector<std::string> events;
    bool triggerSeen = false;
    input.deviceConnected.Add([&](XRDevice d) {
        events.push_back("+" + d.name());
        bool pressed = false;
        // The trigger was pressed after connecting but before the frame, and must already be
        // readable when the connection is announced.
        if (d.TryGetFeatureValue(XRUsages::triggerButton, pressed) && pressed)
            triggerSeen = true;
    });
    input.deviceDisconnected.Add([&](XRDevice d) { events.push_back("-" + d.name()); });

    int right = input.ConnectXRDevice("Right Hand", XRController | XRHeldInHand | XRRight);
    int head = input.ConnectXRDevice("Headset", XRHeadMounted);
    input.SetXRButton(right, XRUsages::triggerButton, true);
    input.SetXRAxis(right, XRUsages::primary2DAxis, { 0, -0.5f });
    // A connected device is not listed until the frame that announces it.
    EXPECT_TRUE(XRDevices::GetDevices().empty());
    world.RunFrames(1);
    EXPECT_EQ(events, (std::vector<std::string> { "+Right Hand", "+Headset" }));
    EXPECT_TRUE(triggerSeen);

    // Finds devices that have all the given characteristics. The right hand has more than these
    // two and still matches; the headset has neither.
    auto hands = XRDevices::GetDevicesWithCharacteristics(XRController | XRRight);
    ASSERT_EQ(hands.size(), 1u);
    Vec2 stick;
    EXPECT_TRUE(hands[0].TryGetFeatureValue(XRUsages::primary2DAxis, stick));
    EXPECT_EQ(stick, (Vec2 { 0, -0.5f }));
    float grip = 0;
    // The grip was never set on this device, so the query fails instead of passing off a zero as a
    // reading.
    EXPECT_FALSE(hands[0].TryGetFeatureValue(XRUsages::grip, grip));
    EXPECT_TRUE(hands[0].SendHapticImpulse(0, 0.2f, 0.1f));
    ASSERT_EQ(input.HapticImpulses(right).size(), 1u);
    EXPECT_FLOAT_EQ(input.HapticImpulses(right)[0].amplitude, 0.2f);

    input.DisconnectXRDevice(right);
    world.RunFrames(1);
    EXPECT_EQ(events.back(), "-Right Hand");
    // hands[0] is a handle kept from before the disconnect: it can still be asked, but reports
    // itself invalid and gives no values.
    EXPECT_FALSE(hands[0].isValid());
    EXPECT_FALSE(hands[0].TryGetFeatureValue(XRUsages::primary2DAxis, stick));
    EXPECT_EQ(XRDevices::GetDevices().size(), 1u);
    EXPECT_EQ(XRDevices::GetDevices()[0].id(), head);
}

TEST(Microphone, RecordsFedSamplesUntilTheClipIsFull) {
    testing::World world;
    auto& input = InputSystem::Get();
    ASSERT_EQ(Microphone::devices().size(), 1u);
    EXPECT_FALSE(Microphone::Start("Other", false, 1, 10));
    auto clip = Microphone::Start("", false, 1, 10);
    ASSERT_TRUE(clip);
    // One second at 10 samples a second.
    EXPECT_EQ(clip->samples(), 10);
    EXPECT_TRUE(Microphone::IsRecording(""));
    input.FeedMicrophone({ 0.1f, 0.2f, 0.3f, 0.4f });
    EXPECT_EQ(Microphone::GetPosition(""), 0);
    world.RunFrames(1);
    EXPECT_EQ(Microphone::GetPosition(""), 4);
    // Only six of these ten samples fit after the four already recorded; the clip is then full
    // and, not being a loop, recording stops.
    input.FeedMicrophone(std::vector<float>(10, 0.5f));
    world.RunFrames(1);
    EXPECT_FALSE(Microphone::IsRecording(""));
    EXPECT_FLOAT_EQ(clip->data()[3], 0.4f);
    EXPECT_FLOAT_EQ(clip->data()[9], 0.5f);

    auto looping = Microphone::Start("Microphone", true, 1, 4);
    // Six samples into a loop of four: 5 and 6 overwrite 1 and 2, and the position ends at 6 mod 4
    // = 2.
    input.FeedMicrophone({ 1, 2, 3, 4, 5, 6 });
    world.RunFrames(1);
    EXPECT_TRUE(Microphone::IsRecording(""));
    EXPECT_EQ(Microphone::GetPosition(""), 2);
    EXPECT_EQ(looping->data(), (std::vector<float> { 5, 6, 3, 4 }));
    Microphone::End("");
    EXPECT_FALSE(Microphone::IsRecording(""));
    // samples heard while nothing records are dropped
    input.FeedMicrophone({ 9 });
    world.RunFrames(1);
    // Index 2 is where recording would have gone on, so a sample taken after End would have
    // replaced this 3.
    EXPECT_EQ(looping->data()[2], 3);
}

} // namespace engine
