/*
 * Checks how a ZAVInputField changes its text: editing keys, validation by content type, length
 * limits, the clipboard, compositions and the events raised. The table tests set the text, focus
 * the field and then place the selection, in that order, because focusing selects everything and
 * would overwrite an earlier selection. Input goes either straight to the field or into the
 * keyboard queue, which is handled when the world runs a frame. Events are compared through the
 * scene's log, which TakeLog returns and empties, so a test calls it first to drop events it does
 * not care about.
 */
#include "InputFieldScene.h"

#include "engine/input/InputMethod.h"

#include <gtest/gtest.h>

namespace vr::testing {
namespace {

using CT = ZAVInputField::ContentType;

// Positions count code points, not bytes or visible characters. The anchor is where a selection
// began and the focus is the end that moves, so the anchor may be the larger one. The clipboard
// fields default to empty, so a row that leaves them out also checks that its key copies nothing.
struct EditCase {
    const char* name;
    std::string text;
    int anchor, focus;
    KeyEvent key;
    std::string expected;
    int expectedAnchor, expectedFocus;
    std::string clipboardBefore = {};
    std::string clipboardAfter = {};
};

KeyEvent Char(char32_t c) {
    return KeyEvent::Character(c);
}
KeyEvent Key(KeyCode k, KeyModifiers m = {}) {
    return KeyEvent::Key(k, m);
}

TEST(ZAVInputFieldEditing, KeysEditTheTextAndMoveCaretAndSelection) {
    // Three emoji held together by two zero-width joiners: five code points that the caret must
    // cross in one step, from 0 to 5.
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    // Four regional indicators that pair up into two flags, so one backspace at 4 must remove two
    // code points and leave the first pair.
    const std::string flags = "\U0001F1E8\U0001F1F3\U0001F1EF\U0001F1F5";
    // Ctrl+A leaves the anchor at the end and the focus at 0, hence 3, 0. In the last row the
    // clipboard keeps its control character while the field drops it; the literal is split there
    // because a hex escape would otherwise take the following b as another digit.
    const EditCase cases[] = {
        {"typing replaces the selection", "hello", 1, 4, Char(U'a'), "hao", 2, 2},
        {"backspace at the start does nothing", "ab", 0, 0, Key(KeyCode::Backspace), "ab", 0, 0},
        {"backspace removes the character before the caret", "abc", 2, 2, Key(KeyCode::Backspace), "ac", 1,
         1},
        {"backspace removes the selection", "abcd", 3, 1, Key(KeyCode::Backspace), "ad", 1, 1},
        {"delete at the end does nothing", "ab", 2, 2, Key(KeyCode::Delete), "ab", 2, 2},
        {"delete removes the character after the caret", "abc", 1, 1, Key(KeyCode::Delete), "ac", 1, 1},
        {"left collapses a selection onto its left end", "abcd", 3, 1, Key(KeyCode::LeftArrow), "abcd", 1, 1},
        {"right collapses a selection onto its right end", "abcd", 1, 3, Key(KeyCode::RightArrow), "abcd", 3,
         3},
        {"shift+left moves only the focus end", "abcd", 2, 2, Key(KeyCode::LeftArrow, kShift), "abcd", 2, 1},
        {"ctrl+right jumps past the next separator", "one two three", 0, 0, Key(KeyCode::RightArrow, kCtrl),
         "one two three", 4, 4},
        {"ctrl+left jumps to the previous word start", "one two three", 8, 8, Key(KeyCode::LeftArrow, kCtrl),
         "one two three", 4, 4},
        {"shift+home selects to the start", "abc", 2, 2, Key(KeyCode::Home, kShift), "abc", 2, 0},
        {"end moves to the end", "abc", 0, 0, Key(KeyCode::End), "abc", 3, 3},
        {"up in a single line goes to the start", "abc", 2, 2, Key(KeyCode::UpArrow), "abc", 0, 0},
        {"down in a single line goes to the end", "abc", 1, 1, Key(KeyCode::DownArrow), "abc", 3, 3},
        {"ctrl+a selects all", "abc", 1, 1, Key(KeyCode::A, kCtrl), "abc", 3, 0},
        {"ctrl+shift+a is typed", "abc", 3, 3, Key(KeyCode::A, kCtrlShift), "abcA", 4, 4},
        {"a single-line field drops a typed tab", "ab", 2, 2, Char(U'\t'), "ab", 2, 2},
        {"end-of-text becomes a line feed even in a single line", "ab", 2, 2, Char(3), "ab\n", 3, 3},
        {"a letter's combining mark goes with it", "cafe\u0301", 5, 5, Key(KeyCode::Backspace), "caf", 3, 3},
        {"the caret steps over a combining mark", "e\u0301a", 0, 0, Key(KeyCode::RightArrow), "e\u0301a", 2,
         2},
        {"a joined emoji is one step", family + "x", 0, 0, Key(KeyCode::RightArrow), family + "x", 5, 5},
        {"a flag is deleted whole", flags, 4, 4, Key(KeyCode::Backspace), "\U0001F1E8\U0001F1F3", 2, 2},
        {"ctrl+x cuts", "hello", 1, 3, Key(KeyCode::X, kCtrl), "hlo", 1, 1, "", "el"},
        {"ctrl+v pastes over the selection", "abcd", 1, 3, Key(KeyCode::V, kCtrl), "aXYd", 3, 3, "XY", "XY"},
        {"shift+insert pastes", "ab", 1, 1, Key(KeyCode::Insert, kShift), "a中b", 2, 2, "中", "中"},
        {"ctrl+insert copies", "abcd", 0, 2, Key(KeyCode::Insert, kCtrl), "abcd", 0, 2, "", "ab"},
        {"a paste loses its control characters", "", 0, 0, Key(KeyCode::V, kCtrl), "ab", 2, 2,
         "a\x01"
         "b",
         "a\x01"
         "b"},
    };
    for (const auto& c : cases) {
        // A new scene for each row keeps the text, selection and focus of one case out of the
        // next.
        InputFieldScene s;
        s.field->SetTextWithoutNotify(c.text);
        s.Focus();
        s.field->SetSelectionAnchorPosition(c.anchor);
        s.field->SetSelectionFocusPosition(c.focus);
        // The clipboard belongs to the application, not the scene, so it is set for each row;
        // otherwise what one row copied would still be there in the next.
        engine::Application::SetClipboard(c.clipboardBefore);
        s.field->ProcessEvent(c.key);
        EXPECT_EQ(s.field->text(), c.expected) << c.name;
        EXPECT_EQ(s.field->selectionAnchorPosition(), c.expectedAnchor) << c.name;
        EXPECT_EQ(s.field->selectionFocusPosition(), c.expectedFocus) << c.name;
        EXPECT_EQ(engine::Application::clipboard(), c.clipboardAfter) << c.name;
    }
}

TEST(ZAVInputFieldEditing, EditsRaiseOneValueChangedEachAndNoneWhenNothingChanged) {
    InputFieldScene s;
    s.field->SetTextWithoutNotify("abcd");
    s.Focus();
    // Drops the "start" event that focusing raised.
    s.TakeLog();
    s.field->SetCaretPosition(0);
    s.Key(KeyCode::Backspace);
    EXPECT_TRUE(s.TakeLog().empty());
    s.field->SetSelectionAnchorPosition(1);
    s.field->SetSelectionFocusPosition(3);
    s.Key(KeyCode::Backspace);
    // Two characters go in one edit, so there is one event, not one for each character.
    EXPECT_EQ(s.TakeLog(), std::vector<std::string>{"changed:ad"});
    // A password field copies nothing.
    s.field->SetContentType(CT::Password);
    // With everything selected, the empty clipboard cannot be put down to an empty selection.
    s.field->SelectAll();
    s.Key(KeyCode::C, kCtrl);
    EXPECT_EQ(engine::Application::clipboard(), "");
}

TEST(ZAVInputFieldEditing, AFullFieldTypedOverOnlyLosesTheSelectionAndSaysSo) {
    InputFieldScene s;
    s.field->SetCharacterLimit(3);
    s.field->SetTextWithoutNotify("abc");
    s.Focus();
    s.field->SetSelectionAnchorPosition(1);
    s.field->SetSelectionFocusPosition(2);
    s.TakeLog();
    // The field is full, so x removes the selected b but is not inserted itself: "abc" becomes
    // "ac", with one event for the removal.
    s.Type("x");
    EXPECT_EQ(s.field->text(), "ac");
    EXPECT_EQ(s.TakeLog(), std::vector<std::string>{"changed:ac"});
    // There is room for one character now: y goes in at the caret, between a and c, and z is
    // dropped because the field is full again.
    s.Type("yz");
    EXPECT_EQ(s.field->text(), "ayc");
}

// `anchor` and `focus` select the part of `before` that the typing replaces; `expected` is the
// text after the whole of `typed` has been offered.
struct ValidationCase {
    CT type;
    std::string before;
    int anchor, focus;
    std::string typed;
    std::string expected;
};

TEST(ZAVInputFieldEditing, TypedCharactersAreValidatedByContentType) {
    // A refused character is skipped and the later ones still count: "4.2e" gives "42". The
    // selection matters too: a minus is refused at the end of "12" but accepted when it replaces
    // the 1, and a 3 is refused in front of "-5" but accepted in place of the sign. Name fields
    // also fix the case, keep a single apostrophe, and refuse a space after a hyphen or a hyphen
    // beside a space.
    const ValidationCase cases[] = {
        {CT::IntegerNumber, "", 0, 0, "-12", "-12"},
        {CT::IntegerNumber, "12", 2, 2, "-", "12"},
        {CT::IntegerNumber, "12", 0, 1, "-", "-2"},
        {CT::IntegerNumber, "-5", 0, 0, "3", "-5"},
        {CT::IntegerNumber, "-5", 0, 1, "3", "35"},
        {CT::IntegerNumber, "", 0, 0, "4.2e", "42"},
        {CT::DecimalNumber, "1.5", 3, 3, ".,7", "1.57"},
        {CT::DecimalNumber, "", 0, 0, "3,2", "3,2"},
        {CT::Alphanumeric, "", 0, 0, "a_b-1é", "ab1"},
        {CT::Name, "", 0, 0, "john smith", "John Smith"},
        {CT::Name, "", 0, 0, "JOHN", "John"},
        {CT::Name, "", 0, 0, "o'neil's", "O'neils"},
        {CT::Name, "Ann-", 4, 4, " b", "Ann-B"},
        {CT::Name, "Mary Jane", 4, 4, "-", "Mary Jane"},
        {CT::Name, "", 0, 0, " x1", "X"},
        {CT::EmailAddress, "", 0, 0, "a@b@c", "a@bc"},
        {CT::EmailAddress, "", 0, 0, "a..b", "a.b"},
        {CT::EmailAddress, "", 0, 0, "x!y é", "x!y"},
        {CT::Pin, "", 0, 0, "12a3", "123"},
        {CT::Standard, "", 0, 0, "any <b> 字", "any <b> 字"},
    };
    for (const auto& c : cases) {
        InputFieldScene s;
        s.field->SetContentType(c.type);
        s.field->SetTextWithoutNotify(c.before);
        s.Focus();
        s.field->SetSelectionAnchorPosition(c.anchor);
        s.field->SetSelectionFocusPosition(c.focus);
        s.Type(c.typed);
        // An enum class cannot be streamed directly, so a failure prints the content type's
        // number.
        EXPECT_EQ(s.field->text(), c.expected) << static_cast<int>(c.type) << " typing " << c.typed;
    }
}

TEST(ZAVInputFieldEditing, ContentTypesSetTheirSettingsAndManualSettingsMakeItCustom) {
    InputFieldScene s;
    // Starting from a multi-line type makes the change to a single line by Pin visible.
    s.field->SetLineType(ZAVInputField::LineType::MultiLineNewline);
    s.field->SetContentType(CT::Pin);
    EXPECT_EQ(s.field->inputType(), ZAVInputField::InputType::Password);
    EXPECT_EQ(s.field->keyboardType(), 4);
    EXPECT_EQ(s.field->lineType(), ZAVInputField::LineType::SingleLine);
    EXPECT_EQ(s.label->horizontalOverflow, engine::HorizontalOverflow::Overflow);
    // Changing one setting by hand turns the content type into Custom but leaves the rest as Pin
    // set it, here the integer validation.
    s.field->SetKeyboardType(0);
    EXPECT_EQ(s.field->contentType(), CT::Custom);
    EXPECT_EQ(s.field->characterValidation(), ZAVInputField::CharacterValidation::Integer);
}

TEST(ZAVInputFieldEditing, SetTextCleansLimitsAndNotifiesOncePerChange) {
    InputFieldScene s;
    s.field->SetCharacterLimit(5);
    s.field->SetText("abcdefgh");
    // The text was already cut to "abcde", so setting the same value again raises no second event.
    s.field->SetText("abcde");
    EXPECT_EQ(s.TakeLog(), std::vector<std::string>{"changed:abcde"});
    // A limit of 0 means no limit of its own, so the next text is shortened by the cleaning alone.
    s.field->SetCharacterLimit(0);
    // The length is given because the literal contains a NUL, which would otherwise end the string
    // after c. A single-line field drops the tab, the line feed and the NUL, leaving four letters.
    s.field->SetText(std::string("a\tb\nc\0d", 7));
    EXPECT_EQ(s.field->text(), "abcd");
    s.field->SetCharacterLimit(5);
    // Five code points would end between the e and its combining mark, the sixth code point. The e
    // is dropped along with its mark, leaving four characters rather than five.
    s.field->SetText("abcde\u0301f");
    EXPECT_EQ(s.field->text(), "abcd") << "a limit never cuts a letter from its mark";
    s.field->SetContentType(CT::IntegerNumber);
    s.field->SetText("12ab3");
    EXPECT_EQ(s.field->text(), "123");
    // Unlike Pin above, Standard keeps the line type that is already set, so the line feed in the
    // next text survives.
    s.field->SetLineType(ZAVInputField::LineType::MultiLineNewline);
    s.field->SetContentType(CT::Standard);
    s.field->SetText("a\nb");
    EXPECT_EQ(s.field->text(), "a\nb");
}

TEST(ZAVInputFieldEditing, AMegabytePasteStopsAtTheLengthLimit) {
    // Without a character limit of its own the field still stops at 16382 characters; a limit of
    // 100 stops it sooner. Both must hold against a paste of a million characters.
    for (auto [unit, limit, expected] :
         {std::tuple{std::string("a"), 0, 16382}, std::tuple{std::string("b"), 100, 100}}) {
        InputFieldScene s;
        s.field->SetCharacterLimit(limit);
        s.Focus();
        std::string big;
        while (big.size() < 1'000'000)
            big += unit;
        engine::Application::SetClipboard(big);
        // Removes the listeners already attached, so that the one below just counts and the
        // thousands of growing texts are not collected.
        s.field->onValueChanged.Clear();
        size_t changes = 0, lastLength = 0;
        s.field->onValueChanged.Add([&](std::string t) {
            ++changes;
            lastLength = t.size();
        });
        s.Key(KeyCode::V, kCtrl);
        // Decoded first because the limit counts characters, while size() on the text counts
        // bytes.
        EXPECT_EQ(engine::DecodeUtf8(s.field->text()).size(), static_cast<size_t>(expected));
        EXPECT_EQ(changes, static_cast<size_t>(expected)) << "one value-changed per character";
        EXPECT_EQ(lastLength, s.field->text().size());
        EXPECT_EQ(s.field->caretPosition(), expected);
    }
}

TEST(ZAVInputFieldEditing, EscapeRestoresTheTextOfActivationAndEnterSubmits) {
    InputFieldScene s;
    s.field->SetTextWithoutNotify("old");
    s.Focus();
    EXPECT_EQ(s.TakeLog(), std::vector<std::string>{"start"});
    s.FeedKeys("xy");
    EXPECT_EQ(s.TakeLog(), (std::vector<std::string>{"changed:x", "changed:xy"})) << "focus selected all";
    // Push only queues the key; the field reacts when the next frame runs. Escape puts back the
    // text from activation and reports that change before the end of editing.
    engine::KeyboardEvents::Get().Push(KeyEvent::Key(KeyCode::Escape));
    s.world.RunFrames(1);
    EXPECT_EQ(s.TakeLog(), (std::vector<std::string>{"changed:old", "end:old"}));
    EXPECT_FALSE(s.field->isFocused());

    // Escape ended the editing but not necessarily the selection, so the selection is cleared to
    // make the next Focus a new one.
    s.es->SetSelected(nullptr);
    s.Focus();
    s.FeedKeys("new");
    engine::KeyboardEvents::Get().Push(KeyEvent::Key(KeyCode::Return));
    // Return is queued but not yet handled, so this drops the events from focusing and typing and
    // leaves those of the coming frame.
    s.TakeLog();
    s.world.RunFrames(1);
    EXPECT_EQ(s.TakeLog(), (std::vector<std::string>{"submit:new", "end:new"}));
}

// Selecting raises "start" at once, while focus waits for a frame. Clearing the selection raises
// "end" at once, with no frame in between.
TEST(ZAVInputFieldEditing, StartEditComesWithTheSelectionAndFocusInTheNextFrame) {
    InputFieldScene s;
    s.es->SetSelected(s.object);
    EXPECT_EQ(s.TakeLog(), std::vector<std::string>{"start"});
    EXPECT_FALSE(s.field->isFocused());
    s.world.RunFrames(1);
    EXPECT_TRUE(s.field->isFocused());
    s.es->SetSelected(nullptr);
    EXPECT_EQ(s.TakeLog(), std::vector<std::string>{"end:"});
}

TEST(ZAVInputFieldEditing, ACompositionShowsAtTheCaretAndACancelledOneLeavesNothing) {
    InputFieldScene s;
    s.field->SetTextWithoutNotify("ab");
    s.Focus();
    s.field->SetCaretPosition(1);
    engine::InputMethod::SetCompositionString("ni");
    // Character 0 inserts nothing; it gives the field a key event to handle while the composition
    // is pending.
    engine::KeyboardEvents::Get().Push(KeyEvent::Character(0));
    s.world.RunFrames(1);
    // The composition is shown at the caret, a + ni + b, and the shown caret moves to 1 + 2 = 3,
    // while the stored text stays "ab".
    EXPECT_EQ(s.label->text(), "anib");
    EXPECT_EQ(s.field->caretPosition(), 3);
    EXPECT_EQ(s.field->text(), "ab");
    EXPECT_FALSE(s.placeholder->enabled());
    s.field->SetCaretPosition(0);
    EXPECT_EQ(s.field->caretPosition(), 3) << "the caret stays put while composing";

    // The user cancels: the backspace that dropped the composition deletes nothing more.
    engine::InputMethod::SetCompositionString({});
    engine::KeyboardEvents::Get().Push(KeyEvent::Key(KeyCode::Backspace));
    s.world.RunFrames(1);
    EXPECT_EQ(s.field->text(), "ab");
    EXPECT_EQ(s.label->text(), "ab");
    // No composition is left now, so this backspace deletes as usual: the caret is back at 1 and
    // the a goes.
    engine::KeyboardEvents::Get().Push(KeyEvent::Key(KeyCode::Backspace));
    s.world.RunFrames(1);
    EXPECT_EQ(s.field->text(), "b");

    // A password shows one mask character per character, composition included.
    s.field->SetContentType(CT::Password);
    engine::InputMethod::SetCompositionString("xyz");
    engine::KeyboardEvents::Get().Push(KeyEvent::Character(0));
    s.world.RunFrames(1);
    // One stored character plus three composed ones give four masks; shownText leaves the
    // composition out and has one.
    EXPECT_EQ(s.label->text(), "****");
    EXPECT_EQ(s.field->shownText(), "*");
    // The composition string is shared by the whole process, so it is cleared to keep it out of
    // later tests.
    engine::InputMethod::SetCompositionString({});
}

TEST(ZAVInputFieldEditing, AppendedStringsSkipControlCharactersAndNeedInPlaceEditing) {
    {
        InputFieldScene s;
        s.Focus();
        s.TakeLog();
        s.field->Append(std::string("a\x01z"));
        EXPECT_EQ(s.field->text(), "az");
        EXPECT_EQ(s.TakeLog(), (std::vector<std::string>{"changed:a", "changed:az"}));
        // A surrogate is half of a UTF-16 pair and not a character, so it has no valid UTF-8 form
        // to store.
        s.field->Append(char32_t{0xD800});
        EXPECT_EQ(s.field->text(), "az") << "a lone surrogate is never stored";
        // Read-only blocks both ways of editing: the appended q is ignored and the backspace
        // removes nothing.
        s.field->SetReadOnly(true);
        s.field->Append(std::string("q"));
        s.Key(KeyCode::Backspace);
        EXPECT_EQ(s.field->text(), "az");
    }
    InputFieldScene phone(engine::PlatformProfile::AndroidPhone);
    // On the phone profile text comes from the system keyboard, so Append changes nothing.
    phone.field->Append(std::string("abc"));
    EXPECT_EQ(phone.field->text(), "");
}

} // namespace
} // namespace vr::testing
