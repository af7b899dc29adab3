/*
 * Checks text entry through a phone's system keyboard, then typing driven by the host and a field
 * built from a template. The simulated user changes the TouchKeyboard; while a frame runs, the
 * field takes that text over, validates and shortens it, and writes its own version back. So a
 * test acts on the keyboard, runs a frame and then compares the field, the keyboard and the event
 * log. On a phone, focusing opens a keyboard if the field's ZAVInputFieldHander allows it, while
 * ShowKeyBoard opens one regardless.
 */
#include "InputFieldScene.h"

#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/ui/UserActions.h"
#include "widgets/input/ZAVInputFieldHander.h"

#include <gtest/gtest.h>

namespace vr::testing {
namespace {

using engine::TouchKeyboard;
using Log = std::vector<std::string>;

// A phone, where the system keyboard delivers the text and the field does not edit in place.
struct PhoneField : InputFieldScene {
    // Passing false leaves the handler out, so that focusing the field opens no keyboard.
    explicit PhoneField(bool handler = true) : InputFieldScene(engine::PlatformProfile::AndroidPhone) {
        if (handler)
            object->AddComponent<ZAVInputFieldHander>();
    }
    std::shared_ptr<TouchKeyboard> Keyboard() { return TouchKeyboard::visible(); }
    // A failed ASSERT returns from this helper alone, not from the calling test. The frame is what
    // makes the field read the keyboard's new text.
    void UserTypes(const std::string& text) {
        ASSERT_TRUE(Keyboard());
        Keyboard()->UserSetText(text);
        world.RunFrames(1);
    }
};

TEST(ZAVInputFieldKeyboard, APhoneFieldWithoutAKeyboardHandlerLosesFocusInTheNextFrame) {
    for (bool voice : {false, true}) {
        // `voice` also decides whether there is a handler: the first round has none, the second
        // has one set to voice input. Neither opens a keyboard.
        PhoneField s(voice);
        if (voice) {
            auto* h = s.object->GetComponent<ZAVInputFieldHander>();
            h->DefaultVoiceInput = true;
            h->VoiceInputPanel = engine::SceneObject::Create("VoicePanel", s.canvas);
            EXPECT_FALSE(h->useKeyBoardInput());
        }
        s.Focus();
        EXPECT_TRUE(s.field->isFocused());
        EXPECT_FALSE(s.Keyboard());
        EXPECT_EQ(s.TakeLog(), Log{"start"});
        // Focus lasts until the next frame, when the field has no keyboard to take text from and
        // ends the editing.
        s.world.RunFrames(1);
        EXPECT_FALSE(s.field->isFocused());
        EXPECT_EQ(s.TakeLog(), Log{"end:"}) << voice;
    }
}

TEST(ZAVInputFieldKeyboard, TheKeyboardTextFlowsInEachFrameAndDoneSubmits) {
    PhoneField s;
    s.field->SetContentType(ZAVInputField::ContentType::Pin);
    s.field->SetCharacterLimit(6);
    s.field->SetTextWithoutNotify("1");
    s.Focus();
    // Keeping the pointer lets the test look at the keyboard after editing has ended, when it is
    // no longer active.
    auto keyboard = s.Keyboard();
    ASSERT_TRUE(keyboard);
    EXPECT_EQ(keyboard->text(), "1");
    EXPECT_EQ(keyboard->options().keyboardType, 4);
    EXPECT_TRUE(keyboard->options().secure);
    EXPECT_FALSE(keyboard->options().multiline);
    EXPECT_EQ(keyboard->options().characterLimit, 6);
    s.TakeLog();

    s.UserTypes("12");
    // Frames without new text must raise no further event; the log below holds "changed:12" once.
    s.world.RunFrames(2);
    // The letter goes first, leaving "1234567", and the limit of 6 then cuts the 7.
    s.UserTypes("12a34567");
    EXPECT_EQ(s.field->text(), "123456") << "validated and cut to the limit";
    EXPECT_EQ(keyboard->text(), "123456") << "the keyboard gets the field's text back";
    EXPECT_EQ(s.field->caretPosition(), 6);
    keyboard->UserDone();
    s.world.RunFrames(1);
    EXPECT_EQ(s.TakeLog(), (Log{"changed:12", "changed:123456", "submit:123456", "end:123456"}));
    EXPECT_FALSE(s.field->isFocused());
    EXPECT_FALSE(keyboard->active());
}

TEST(ZAVInputFieldKeyboard, ALineFeedSubmitsAMultiLineSubmitFieldAndStaysInANewlineOne) {
    struct Case {
        ZAVInputField::LineType type;
        std::string text;
        Log log;
        bool focused;
    };
    // In a submit field the line feed ends the input: "cd" is dropped, and the log expects the
    // submission with no value-changed event before it. The other two types keep the line feed and
    // the focus, even the single-line one when the text comes from the keyboard.
    const Case cases[] = {
        {ZAVInputField::LineType::MultiLineSubmit, "ab", {"submit:ab", "end:ab"}, false},
        {ZAVInputField::LineType::MultiLineNewline, "ab\ncd", {"changed:ab\ncd"}, true},
        {ZAVInputField::LineType::SingleLine, "ab\ncd", {"changed:ab\ncd"}, true},
    };
    for (const auto& c : cases) {
        PhoneField s;
        s.field->SetLineType(c.type);
        s.Focus();
        s.TakeLog();
        s.UserTypes("ab\ncd");
        EXPECT_EQ(s.field->text(), c.text);
        EXPECT_EQ(s.TakeLog(), c.log) << static_cast<int>(c.type);
        EXPECT_EQ(s.field->isFocused(), c.focused);
    }
}

TEST(ZAVInputFieldKeyboard, CancellingRestoresTheTextOfActivation) {
    PhoneField s;
    s.field->SetTextWithoutNotify("old");
    s.Focus();
    s.TakeLog();
    s.UserTypes("new");
    // Cancelling discards what was taken over in earlier frames too, so the restored text is
    // reported as a change before editing ends.
    s.Keyboard()->UserCancel();
    s.world.RunFrames(1);
    EXPECT_EQ(s.field->text(), "old");
    EXPECT_EQ(s.TakeLog(), (Log{"changed:new", "changed:old", "end:old"}));
}

TEST(ZAVInputFieldKeyboard, AReadOnlyFieldPushesItsTextBackToTheKeyboard) {
    PhoneField s;
    s.field->SetTextWithoutNotify("fixed");
    s.field->SetReadOnly(true);
    s.Focus();
    // The keyboard accepts the typing, but in the next frame the field replaces it with its own
    // text instead of taking it over.
    s.UserTypes("changed");
    EXPECT_EQ(s.Keyboard()->text(), "fixed");
    EXPECT_EQ(s.field->text(), "fixed");
}

TEST(ZAVInputFieldKeyboard, TheCaretFollowsTheKeyboardsSelection) {
    PhoneField s;
    s.field->SetTextWithoutNotify("hello");
    s.Focus();
    EXPECT_EQ(s.field->caretPosition(), 5) << "activation puts the caret at the end";
    // The range is a start and a length, so {1, 3} ends at 1 + 3 = 4.
    s.Keyboard()->UserSetSelection({1, 3});
    s.world.RunFrames(1);
    EXPECT_EQ(s.field->selectionAnchorPosition(), 1);
    EXPECT_EQ(s.field->selectionFocusPosition(), 4);
}

TEST(ZAVInputFieldKeyboard, ShowKeyBoardOpensTheKeyboardWhateverTheHandlerSays) {
    // Without a handler, focusing alone would lose focus in the next frame, so it is the explicit
    // call that keeps the field in use here.
    PhoneField s(false);
    s.field->ShowKeyBoard();
    ASSERT_TRUE(s.Keyboard());
    s.world.RunFrames(1);
    EXPECT_TRUE(s.field->isFocused());
    EXPECT_EQ(s.TakeLog(), Log{"start"});
    s.UserTypes("hi");
    EXPECT_EQ(s.field->text(), "hi");
    s.world.RunFrames(1);
    EXPECT_TRUE(s.field->isFocused()) << "the keyboard it opened stays in use";
}

TEST(ZAVInputFieldKeyboard, TypingFromTheHostGoesThroughThePlatformsKeyboard) {
    {
        PhoneField s;
        s.field->SetTextWithoutNotify("old");
        // The whole text arrives from the keyboard at once, so "old" is replaced with a single
        // change; on the desktop profile below each character raises its own.
        ASSERT_TRUE(s.world.Type("Canvas/Field", "你好 Li"));
        EXPECT_EQ(s.field->text(), "你好 Li");
        EXPECT_EQ(s.TakeLog(), (Log{"start", "changed:你好 Li", "submit:你好 Li", "end:你好 Li"}));
        EXPECT_FALSE(s.field->isFocused());
    }
    {
        PhoneField s(false);
        // Type returns a message on failure, and the text searched for shows that it failed for
        // want of a keyboard.
        EXPECT_NE(engine::UserActions::Type("Canvas/Field", "x").find("no keyboard opens"),
                  std::string::npos);
    }
    {
        InputFieldScene s;
        s.field->SetTextWithoutNotify("old");
        ASSERT_TRUE(s.world.Type("Canvas/Field", "ab"));
        EXPECT_EQ(s.field->text(), "ab");
        EXPECT_EQ(s.TakeLog(), (Log{"start", "changed:a", "changed:ab", "submit:ab", "end:ab"}));
        // A focused field is typed over too, whatever the click placed, and stays unfocused after.
        s.es->SetSelected(nullptr);
        s.Focus();
        ASSERT_TRUE(s.field->isFocused());
        ASSERT_TRUE(s.world.Type("Canvas/Field", "cd"));
        EXPECT_EQ(s.field->text(), "cd");
        // Extra frames would reveal an activation that was still pending from the click and
        // focused the field again.
        s.world.RunFrames(2);
        EXPECT_FALSE(s.field->isFocused());
    }
}

} // namespace
} // namespace vr::testing

namespace vr::testing {
namespace {

TEST(ZAVInputFieldKeyboard, AFormsTemplateSetsUpTheFieldAndItsHandler) {
    engine::testing::World world;
    std::string error;
    // References name child objects, and contentType 2 is IntegerNumber. The template does not set
    // keyboardType, so the value checked below comes from the content type.
    auto tmpl = engine::Template::FromJson(nlohmann::json::parse(R"({"name": "Phone", "components": [
        {"type": "RectTransform"},
        {"type": "ZAVInputField", "textComponent": {"ref": "Text"}, "placeholder": {"ref": "Hint"},
         "contentType": 2, "characterLimit": 11, "text": "138"},
        {"type": "ZAVInputFieldHander", "DefaultVoiceInput": false}],
        "children": [{"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
                     {"name": "Hint", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "phone"}]}]})"),
                                           &error);
    ASSERT_TRUE(tmpl) << error;
    auto* o = engine::Instantiate(tmpl);
    auto* field = o->GetComponent<ZAVInputField>();
    ASSERT_TRUE(field->textComponent());
    EXPECT_EQ(field->textComponent()->sceneObject()->name(), "Text");
    EXPECT_EQ(field->contentType(), ZAVInputField::ContentType::IntegerNumber);
    EXPECT_EQ(field->keyboardType(), 4);
    EXPECT_EQ(field->characterLimit(), 11);
    EXPECT_EQ(field->text(), "138");
    // The label shows the text straight after Instantiate, before a frame has run, and the
    // placeholder is already hidden because the text is not empty.
    EXPECT_EQ(field->textComponent()->text(), "138");
    EXPECT_FALSE(field->placeholder()->enabled());
    // The template gives the handler no reference to a field; it ends up with the one on its own
    // object.
    EXPECT_EQ(o->GetComponent<ZAVInputFieldHander>()->inputField.get(), field);
}

} // namespace
} // namespace vr::testing
