/*
 * Drives the headset keyboard from a simulated service through to the text that appears in fields
 * and labels. The Headset fixture wires a keyboard model, its manager, a pointer and one input
 * field together, and most cases start from it. Data runs both ways: the pointer's ray becomes
 * touches in picture pixels for the service, and text or keys the service commits go to whichever
 * field or label was pressed last. Much of this takes effect on a frame, so the tests change the
 * service or the input first, run frames, and then look at the result.
 */
#include "InputFieldScene.h"

#include "engine/input/InputSystem.h"
#include "engine/media/MeshCollider.h"
#include "engine/media/MeshDisplay.h"
#include "widgets/input/ImeDelegateImpl_kbd.h"
#include "widgets/input/ImeManager.h"
#include "widgets/input/SGImeTypes.h"
#include "widgets/input/TextHandler.h"
#include "widgets/input/ZAVInputFieldBulletRecordHander.h"
#include "widgets/input/ZAVInputFieldHander.h"

#include <gtest/gtest.h>

namespace vr::testing {
namespace {

using engine::SceneObject;
using engine::Vec3;

constexpr float kPadWidth = 40, kPadHeight = 20;
constexpr float kModelDistance = 10;

// The headset scene: the keyboard model "KeyBoard-LAYOUT" 10 units ahead with its three pads as
// textured, ray-hit quads; the manager "ImeManager"; the head at the origin and a pointer that aims.
struct Headset : InputFieldScene {
    SceneObject* model;
    ImeDelegateImpl_kbd* kbd;
    ImeManager* manager;
    SceneObject* pointer;
    // The first of the three pads, and the one that Aim and PixelAt measure from.
    SceneObject* letters;
    ZAVInputFieldHander* handler;

    Headset() : InputFieldScene(engine::PlatformProfile::StandaloneHeadset) {
        world.vrKeyboard().SetPicture(780, 390, 0x204080FF);
        model = SceneObject::Create("KeyBoard-LAYOUT");
        model->transform().SetLocalPosition({0, 0, kModelDistance});
        // Starts inactive so that a test can see the first show switch it on.
        SceneObject::Create("KeyBoardCanvas", model)->SetActive(false);
        std::vector<engine::Ref<SceneObject>> views;
        for (const char* name : {"polySurface8", "polySurface6", "polySurface7"}) {
            auto* pad = SceneObject::Create(name, model);
            auto* display = pad->AddComponent<engine::MeshDisplay>();
            display->mesh = engine::Mesh::Quad(kPadWidth, kPadHeight);
            pad->AddComponent<engine::MeshCollider>();
            views.emplace_back(pad);
        }
        letters = views[0].get();
        auto* managerObject = SceneObject::Create("ImeManager");
        kbd = model->AddComponent<ImeDelegateImpl_kbd>();
        kbd->mKbdViews = views;
        manager = managerObject->AddComponent<ImeManager>();
        manager->mDelegate = kbd;
        kbd->mManager = manager;
        kbd->Head = SceneObject::Create("Head");
        pointer = SceneObject::Create("Pointer");
        kbd->m_Pointer = pointer;
        handler = AddHandler(object);
        // Manager, delegate, pads and pointer are all connected before this first frame, because a
        // manager that has no delegate when frames run makes no bridge.
        world.RunFrames(1);
    }
    // Ties a further handler to the same manager and keyboard, so that several fields can compete
    // for the one keyboard.
    ZAVInputFieldHander* AddHandler(SceneObject* o) {
        auto* h = o->AddComponent<ZAVInputFieldHander>();
        h->mManager = manager;
        h->kbd = kbd;
        return h;
    }
    // The keyboard notices the service's state on a frame, so one is run before returning.
    void ServiceShows(bool shown) {
        world.vrKeyboard().SetShown(shown);
        world.RunFrames(1);
    }
    // Aims the ray at a point of the letter pad, given from the pad's centre (the letter pad stays put).
    void Aim(float x, float y) { pointer->transform().SetPosition({x, y, kModelDistance}); }
    // Turns a point on the pad into a picture pixel. Pixel rows count down from the top while y
    // grows upwards, hence 1 - v. For (-5, 4), u is 15/40 = 0.375 and v is 14/20 = 0.7, which
    // gives pixel (292.5, 117).
    static engine::Vec2 PixelAt(float x, float y) {
        float u = (x + kPadWidth / 2) / kPadWidth, v = (y + kPadHeight / 2) / kPadHeight;
        return {u * 780, (1 - v) * 390};
    }
    // The touches pile up over a whole test, so the counts expected below are running totals.
    const std::vector<platform::SimVrKeyboardService::Touch>& touches() {
        return world.vrKeyboard().touches();
    }
};

TEST(VrKeyboard, WithoutADelegateTheManagerMakesNoBridge) {
    engine::testing::World world;
    auto* manager = SceneObject::Create("ImeManager")->AddComponent<ImeManager>();
    world.vrKeyboard().SetShown(true);
    world.RunFrames(3);
    // Even with the service showing its keyboard for three frames, no bridge is made and no
    // connection opened.
    EXPECT_FALSE(manager->mIme);
    EXPECT_EQ(world.vrKeyboard().connections(), 0);
    EXPECT_EQ(ImeManager::instance(), manager);
}

TEST(VrKeyboard, TheModelShowsOnlyWhileTheServiceShowsItsKeyboard) {
    Headset h;
    EXPECT_EQ(h.model->transform().localScale(), Vec3(0, 0, 0))
        << "shrunk while the service's keyboard is down";
    h.ServiceShows(true);
    EXPECT_EQ(h.model->transform().localScale(), Vec3(1, 1, 1)) << "and grown again when it shows";
    auto* canvas = h.model->transform().Find("KeyBoardCanvas");
    EXPECT_TRUE(canvas->sceneObject().activeSelf());
    ASSERT_TRUE(h.kbd->mTexture);
    EXPECT_EQ(h.kbd->mTexture->width(), 780);
    // The picture was filled with 0x204080FF, read as red, green, blue, alpha from the highest
    // byte down, so this also checks the channel order.
    EXPECT_EQ(h.kbd->mTexture->GetPixel(10, 10),
              engine::Color(0x20 / 255.0f, 0x40 / 255.0f, 0x80 / 255.0f, 1));
    // The pad must hold the same texture object, so that a later change to the picture shows on
    // the model.
    EXPECT_EQ(h.letters->GetComponent<engine::MeshDisplay>()->material->mainTexture, h.kbd->mTexture);
    EXPECT_TRUE(h.manager->isKbdActived);

    // Switched off by hand so that the second show has something to switch on. Otherwise the later
    // check would pass even if that show did nothing.
    canvas->sceneObject().SetActive(false);
    h.ServiceShows(false);
    EXPECT_EQ(h.model->transform().localScale(), Vec3(0, 0, 0));
    EXPECT_FALSE(canvas->sceneObject().activeSelf()) << "no hide event";
    h.ServiceShows(true);
    EXPECT_TRUE(canvas->sceneObject().activeSelf()) << "a second rising edge, a second show";
    EXPECT_EQ(h.model->transform().localScale(), Vec3(1, 1, 1));

    int reads = h.world.vrKeyboard().pictureReads();
    h.world.RunFrames(3);
    EXPECT_EQ(h.world.vrKeyboard().pictureReads(), reads) << "the picture is copied only when it changed";
    // A changed picture is copied within one frame; 0xFF0000FF is opaque red.
    h.world.vrKeyboard().SetPicture(780, 390, 0xFF0000FF);
    h.world.RunFrames(1);
    EXPECT_EQ(h.kbd->mTexture->GetPixel(0, 0), engine::Color(1, 0, 0, 1));

    h.manager->Show(TYPE_CLASS_TEXT, TYPE_TEXT_VARIATION_NORMAL);
    h.manager->Hide();
    EXPECT_TRUE(h.world.vrKeyboard().requests().empty()) << "show and hide requests reach nobody";
}

TEST(VrKeyboard, AServiceMissingFromTheDeviceLeavesTheModelAlone) {
    engine::testing::World world;
    world.vrKeyboard().SetPresent(false);
    auto* model = SceneObject::Create("KeyBoard-LAYOUT");
    auto* kbd = model->AddComponent<ImeDelegateImpl_kbd>();
    auto* manager = SceneObject::Create("ImeManager")->AddComponent<ImeManager>();
    manager->mDelegate = kbd;
    world.RunFrames(2);
    // The bridge object exists here even without the service, so mIme alone does not tell whether
    // a keyboard is available. The model keeps its full scale, unlike one whose service is present
    // but hidden.
    EXPECT_TRUE(manager->mIme);
    EXPECT_EQ(model->transform().localScale(), Vec3(1, 1, 1));
}

TEST(VrKeyboard, CommittedTextAndKeysReachTheFieldThePressedHandlerGaveTheKeyboard) {
    Headset h;
    // The press alone hands the field to the keyboard, before any release. Focus is checked only
    // after the release and one more frame.
    h.es->PointerDownOn(*h.object);
    EXPECT_EQ(h.manager->currentInputHander.get(), h.handler);
    EXPECT_EQ(h.kbd->inputField.get(), h.field);
    h.es->PointerUpOn(*h.object);
    h.world.RunFrames(1);
    ASSERT_TRUE(h.field->isFocused());
    // Takes out whatever the press logged, so that the list at the end holds just what the typing
    // caused.
    h.TakeLog();

    h.world.vrKeyboard().CommitText("你好");
    h.world.RunFrames(1);
    h.world.vrKeyboard().CommitKey(KEYCODE_UNKNOWN + 5); // any other key: nothing
    h.world.vrKeyboard().CommitText("!");
    // Two commits are waiting, so two frames are run.
    h.world.RunFrames(2);
    EXPECT_EQ(h.field->text(), "你好!");
    h.world.vrKeyboard().CommitKey(KEYCODE_DEL);
    h.world.RunFrames(1);
    EXPECT_EQ(h.field->text(), "你好");
    h.world.vrKeyboard().CommitKey(KEYCODE_ENTER);
    h.world.RunFrames(1);
    EXPECT_EQ(h.field->text(), "你好") << "enter submits a single-line field, it types no line feed";
    // Committed text arrives one character at a time, so "你好" gives two changes. The unknown key
    // leaves no entry, and enter gives a submit followed by an end.
    EXPECT_EQ(h.TakeLog(), (std::vector<std::string>{"changed:你", "changed:你好", "changed:你好!",
                                                     "changed:你好", "submit:你好", "end:你好"}));
}

TEST(VrKeyboard, APressOnAnotherFieldMovesTheKeyboardAndArrangesThePads) {
    Headset h;
    auto* other = engine::testing::MakeImage("Amount", h.canvas, {100, 300, 200, 40});
    auto* otherLabel = engine::testing::MakeText("Text", other, {0, 0, 200, 40}, "");
    auto* otherField = other->AddComponent<ZAVInputField>();
    otherField->SetTextComponent(otherLabel);
    // The content type decides how the pads are arranged once this field takes the keyboard.
    otherField->SetContentType(ZAVInputField::ContentType::IntegerNumber);
    auto* otherHandler = h.AddHandler(other);

    h.es->ClickOn(*h.object);
    h.world.RunFrames(1);
    ASSERT_TRUE(h.field->isFocused());
    auto* num = &h.model->transform().Find("polySurface7")->sceneObject();
    EXPECT_TRUE(h.letters->activeSelf());
    // For a plain text field the number pad stays at its first position beside the letters. It
    // moves to the second one when the letters are hidden.
    EXPECT_TRUE(Approximately(num->transform().localPosition(), h.kbd->mNum_KbdPos1));

    h.es->PointerDownOn(*other);
    EXPECT_FALSE(h.field->isFocused()) << "the first field let go of the keyboard";
    EXPECT_EQ(h.manager->currentInputHander.get(), otherHandler);
    EXPECT_EQ(h.kbd->inputField.get(), otherField);
    EXPECT_FALSE(h.letters->activeSelf()) << "numbers need no letters";
    EXPECT_TRUE(Approximately(num->transform().localPosition(), h.kbd->mNum_KbdPos2));
    EXPECT_TRUE(Approximately(num->transform().localEulerAngles(), {0, 17, 353}, 1e-2f));

    // Both ends have to be cleared, the manager's handler and the keyboard's field, or later
    // commits would still be aimed at a field that is switched off.
    other->SetActive(false);
    EXPECT_FALSE(h.manager->currentInputHander);
    EXPECT_FALSE(h.kbd->inputField) << "a disabled handler takes its field off the keyboard";
}

TEST(VrKeyboard, TheRayOverThePictureBecomesTouchesInItsPixels) {
    Headset h;
    h.ServiceShows(true);
    // The field has to own the keyboard first, or the letter typed below would have nowhere to go.
    h.es->ClickOn(*h.object);
    h.world.RunFrames(1);
    engine::Vec2 key = Headset::PixelAt(-5, 4);
    // The key is centred on the pixel under the aim point: 292.5 by 117, so it spans 277.5 to
    // 307.5 across and 102 to 132 down.
    h.world.vrKeyboard().AddKey(key.x - 15, key.y - 15, 30, 30, "q");

    h.Aim(-5, 4);
    h.world.RunFrames(1);
    ASSERT_EQ(h.touches().size(), 1u) << "a first hover is a move";
    EXPECT_NEAR(h.touches()[0].x, key.x, 1e-2);
    EXPECT_NEAR(h.touches()[0].y, key.y, 1e-2);
    EXPECT_EQ(h.touches()[0].type, ACTION_MOVE);
    h.world.RunFrames(1);
    EXPECT_EQ(h.touches().size(), 1u) << "standing still sends nothing";

    auto& input = engine::InputSystem::Get();
    input.PressPointer(0);
    // The button is held for two frames but gives a single down, and its release a single up,
    // which brings the total from one touch to three.
    h.world.RunFrames(2);
    input.ReleasePointer(0);
    h.world.RunFrames(2);
    ASSERT_EQ(h.touches().size(), 3u);
    EXPECT_EQ(h.touches()[1].type, ACTION_DOWN);
    EXPECT_EQ(h.touches()[2].type, ACTION_UP);
    EXPECT_EQ(h.field->text(), "q") << "the service's key under the ray committed its letter";

    input.PressPointer(0);
    h.world.RunFrames(1);
    ASSERT_EQ(h.touches().size(), 4u);
    // The pad reaches only 20 units to either side, so at 300 the ray misses it. The service has
    // already received the down, so it must still get an up later or its key would stay pressed.
    h.Aim(300, 0); // past the model
    h.world.RunFrames(2);
    input.ReleasePointer(0);
    h.world.RunFrames(2);
    EXPECT_EQ(h.touches().size(), 4u) << "nothing is sent off the keyboard";
    h.Aim(-5, 4);
    h.world.RunFrames(1);
    ASSERT_EQ(h.touches().size(), 5u);
    EXPECT_EQ(h.touches().back().type, ACTION_UP) << "a release outside is told when the ray comes back";
}

TEST(VrKeyboard, TheTrackerSendsMovesPastTenPixelsAndOneLongPressAfterHalfASecond) {
    engine::testing::World world;
    SGMouseTracker t;
    // One call to the tracker: where the pointer is, whether the button is down, and the seconds
    // that pass beforehand. Then come the expected return value of Track and the event it leaves,
    // which is set even when nothing is to be sent.
    struct Step {
        float x, y;
        bool down;
        double wait;
        bool sent;
        int32_t event;
    };
    // Distance counts from the last point sent, not the last one seen: (105, 105) is about 7
    // pixels from (100, 100) and is held back, while (111, 100) is 11 away and goes out, though it
    // is under 8 from the point before. The first press has lasted about 0.32 seconds, then 0.57,
    // which passes the half second and gives the long press. Holding on for another 0.5 gives no
    // second one, and the press of 0.1 seconds gives none at all.
    const Step steps[] = {
        {100, 100, false, 0, true, ACTION_MOVE},        {105, 105, false, 0, false, ACTION_MOVE},
        {111, 100, false, 0, true, ACTION_MOVE},        {111, 100, true, 0, true, ACTION_DOWN},
        {112, 100, true, 1.0 / 60, false, ACTION_MOVE}, {112, 100, true, 0.3, false, ACTION_MOVE},
        {112, 100, true, 0.25, true, ACTION_LONGPRESS}, {113, 100, true, 0.5, false, ACTION_MOVE},
        {113, 100, false, 0, true, ACTION_UP},          {113, 100, true, 0, true, ACTION_DOWN},
        {113, 100, true, 0.1, false, ACTION_MOVE},      {113, 100, false, 0, true, ACTION_UP},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        const auto& s = steps[i];
        // The clock and the engine move by the same wait before Track is called, so the tracker
        // sees the time that the step describes.
        world.clock().Advance(s.wait);
        world.engine().Frame(s.wait);
        EXPECT_EQ(t.Track(s.x, s.y, s.down), s.sent) << i;
        EXPECT_EQ(t.GetEvent(), s.event) << i;
    }
    // With the button already up, leaving the keyboard sends nothing, but the event still changes
    // to outside.
    EXPECT_FALSE(t.TrackOuter());
    EXPECT_EQ(t.GetEvent(), ACTION_OUTSIDE);
}

TEST(VrKeyboard, TheVoiceKeyIsPressedAndReleasedATenthOfASecondLater) {
    Headset h;
    // The touch goes to a fixed pixel of the picture, so neither the ray nor a pressed button is
    // involved.
    h.kbd->OpenVoiceInput();
    ASSERT_EQ(h.touches().size(), 1u);
    EXPECT_EQ(h.touches()[0].type, ACTION_DOWN);
    EXPECT_EQ(h.touches()[0].x, 605);
    EXPECT_EQ(h.touches()[0].y, 362);
    h.world.Advance(0.05);
    EXPECT_EQ(h.touches().size(), 1u);
    // This makes 0.15 seconds in total, past the tenth at which the release is due; the check at
    // 0.05 shows that it does not come early.
    h.world.Advance(0.1);
    ASSERT_EQ(h.touches().size(), 2u);
    EXPECT_EQ(h.touches()[1].type, ACTION_UP);
}

TEST(VrKeyboard, LeavingTheKeyboardDeselectsTheCurrentField) {
    Headset h;
    h.es->ClickOn(*h.object);
    h.world.RunFrames(1);
    // While the pointer is on the keyboard the check must leave the field alone, or pressing a key
    // would end the typing.
    h.kbd->setPointerOnKeyBoard(true);
    h.kbd->CheckDeselectInputFile();
    EXPECT_TRUE(h.field->isFocused());
    EXPECT_TRUE(h.handler->isKeycodeInputing());
    h.kbd->setPointerOnKeyBoard(false);
    // With the pointer gone, the same call lets go of everything: the field's focus, the manager's
    // handler and the keyboard's field.
    h.kbd->CheckDeselectInputFile();
    EXPECT_FALSE(h.field->isFocused());
    EXPECT_FALSE(h.manager->currentInputHander);
    EXPECT_FALSE(h.kbd->inputField);
}

TEST(VrKeyboard, LabelsTypedIntoByTheKeyboard) {
    Headset h;
    auto* note = engine::testing::MakeText("Note", h.canvas, {400, 100, 200, 40}, "tap to write");
    // Neither the keyboard nor the manager is assigned here, yet both are set once AddComponent
    // returns. This relies on the object names the fixture uses, so renaming those objects breaks
    // the lookup.
    auto* handler = note->sceneObject()->AddComponent<TextHandler>();
    handler->mtext = note;
    EXPECT_EQ(handler->kbd.get(), h.kbd) << "found by name";
    EXPECT_EQ(handler->mManager.get(), h.manager);
    h.es->PointerDownOn(*note->sceneObject());
    h.es->PointerUpOn(*note->sceneObject());
    // The first press removes the prompt text and makes the label the keyboard's target, held in
    // mText and not in inputField.
    EXPECT_EQ(note->text(), "");
    EXPECT_EQ(h.kbd->mText.get(), note);
    h.world.vrKeyboard().CommitText("ab");
    h.world.RunFrames(1);
    h.es->PointerDownOn(*note->sceneObject());
    EXPECT_EQ(note->text(), "ab") << "only the first press empties it";
    // Three deletes meet two characters, so the last one finds an empty label and must do nothing.
    for (int i = 0; i < 3; ++i)
        h.world.vrKeyboard().CommitKey(KEYCODE_DEL);
    h.world.RunFrames(3);
    EXPECT_EQ(note->text(), "");
    h.world.vrKeyboard().CommitText("x");
    h.world.vrKeyboard().CommitKey(KEYCODE_ENTER);
    h.world.RunFrames(2);
    EXPECT_EQ(note->text(), "") << "enter clears a label";
}

TEST(VrKeyboard, ReleasingABulletFieldClosesTheRecordingAreaInsteadOfTheReleaseHook) {
    // Counts release hooks across both scenes. The inner block ends the first scene before the
    // second is built, so the two never exist together.
    int ups = 0;
    {
        InputFieldScene s(engine::PlatformProfile::StandaloneHeadset);
        auto* bullet = s.object->AddComponent<ZAVInputFieldBulletRecordHander>();
        bullet->recordPanel = SceneObject::Create("Record", s.canvas);
        bullet->microphoneBtn = SceneObject::Create("Microphone", s.canvas);
        bullet->reRecordBtn = SceneObject::Create("ReRecord", s.canvas);
        // The microphone button starts off and the other two objects start on, so each check after
        // the click needs a real change.
        bullet->microphoneBtn->SetActive(false);
        bullet->upHand = [&] { ++ups; };
        s.es->ClickOn(*s.object);
        EXPECT_FALSE(bullet->recordPanel->activeSelf());
        EXPECT_TRUE(bullet->microphoneBtn->activeSelf());
        EXPECT_FALSE(bullet->reRecordBtn->activeSelf());
        EXPECT_EQ(ups, 0);
    }
    InputFieldScene plain(engine::PlatformProfile::StandaloneHeadset);
    // The same hook on a plain handler does run on release, which shows that the zero above comes
    // from the bullet handler and not from the click.
    auto* handler = plain.object->AddComponent<ZAVInputFieldHander>();
    handler->upHand = [&] { ++ups; };
    plain.es->ClickOn(*plain.object);
    EXPECT_EQ(ups, 1);
}

} // namespace
} // namespace vr::testing
