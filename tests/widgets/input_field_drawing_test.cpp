/*
 * Checks what a ZAVInputField draws: the caret or highlight quad, the part of the text its label
 * shows, and when the caret is visible. The tests lay the label's text out again with the engine's
 * generator and turn glyph positions into screen points, which serve both as pointer input and as
 * expected rectangles. Time never passes by waiting: a test runs frames or advances the scene's
 * world, then reads the field's quads, positions and draw window.
 */
#include "InputFieldScene.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/TextGenerator.h"

#include <gtest/gtest.h>

namespace vr::testing {
namespace {

// Where the label's own layout puts its characters; expected positions come from the generator, never
// from assumed glyph widths.
struct Glyphs {
    engine::TextLayout layout;
    // The layout is a snapshot of the label's text at construction, so it must be built after the
    // text is set and again if the label changes. Truncation is off so that characters beyond the
    // rectangle keep their glyphs.
    explicit Glyphs(const engine::Text& label) {
        auto st = label.settings();
        st.truncate = false;
        layout = engine::TextGenerator::Generate(label.text(), st);
    }
    const engine::TextGlyph& operator[](size_t i) const { return layout.glyphs.at(i); }
};

// The label's rectangle on the screen; the field is 200 x 40 at (100, 100).
constexpr engine::Vec2 kLabelTopLeft{100, 140};

// `along` is a fraction of the glyph's width, 0 at its left edge and 1 at its right. Glyph y grows
// downwards from the label's top while screen y grows upwards, so y is subtracted; half the height
// aims at the glyph's middle.
engine::Vec2 ScreenAt(const engine::TextGlyph& g, float along) {
    return {kLabelTopLeft.x + g.x + g.width * along, kLabelTopLeft.y - g.y - g.height / 2};
}

// Quads are children of the caret object, in order. A missing caret or child gives an empty
// rectangle, so the caller's comparison fails instead of the test crashing.
engine::Rect ScreenRectOf(const ZAVInputField& field, size_t quad) {
    auto* caret = field.caretObject();
    EXPECT_TRUE(caret);
    auto* o = caret ? caret->transform().GetChild(quad) : nullptr;
    return o ? engine::RectTransform::Of(&o->sceneObject())->screenRect() : engine::Rect{};
}

void ExpectRect(engine::Rect actual, engine::Rect expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-3) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-3) << what;
}

TEST(ZAVInputFieldDrawing, APressPlacesTheCaretAndADragSelectsWhereTheCharactersAre) {
    InputFieldScene s;
    s.field->SetTextWithoutNotify("hello");
    s.Focus();
    Glyphs g(*s.label);
    // The glyph indices used below need all five characters, so a wrong count stops the test here.
    ASSERT_EQ(g.layout.glyphs.size(), 5u);

    // A quarter into glyph 2 is still its left half, so the caret goes before it, at 2.
    s.es->Click(ScreenAt(g[2], 0.25f));
    s.world.RunFrames(1);
    EXPECT_EQ(s.field->caretPosition(), 2);
    EXPECT_EQ(s.field->selectionAnchorPosition(), 2);
    ASSERT_EQ(s.field->quads().size(), 1u);
    const auto& line = g.layout.lines[0];
    // A rectangle's y is its lower edge, so both the line's top and its height come off 140. The
    // caret is 1 wide and starts at the left edge of glyph 2.
    ExpectRect(ScreenRectOf(*s.field, 0),
               {kLabelTopLeft.x + g[2].x, kLabelTopLeft.y - line.top - line.height, 1, line.height}, "caret");
    EXPECT_EQ(s.field->quads()[0].color, s.label->color) << "the caret takes the label's colour";

    s.es->Click(ScreenAt(g[2], 0.75f));
    EXPECT_EQ(s.field->caretPosition(), 3) << "the right half of a character puts the caret after it";

    // The press lands in the left half of glyph 1 and gives boundary 1; the release in the right
    // half of glyph 3 gives boundary 4. One quad then covers glyphs 1 to 3, "ell".
    s.es->Drag(ScreenAt(g[1], 0.1f), ScreenAt(g[3], 0.9f));
    s.world.RunFrames(1);
    EXPECT_EQ(s.field->selectionAnchorPosition(), 1);
    EXPECT_EQ(s.field->selectionFocusPosition(), 4);
    ASSERT_EQ(s.field->quads().size(), 1u);
    ExpectRect(ScreenRectOf(*s.field, 0),
               {kLabelTopLeft.x + g[1].x, kLabelTopLeft.y - line.top - line.height,
                g[3].x + g[3].width - g[1].x, line.height},
               "highlight");
    EXPECT_EQ(s.field->GetSelectedString(), "ell");

    auto* caret = s.field->caretObject();
    EXPECT_EQ(caret->name(), "Field Input Caret");
    EXPECT_EQ(caret->transform().GetSiblingIndex(), 0) << "drawn behind the text";
    EXPECT_EQ(caret->parent(), s.label->sceneObject()->parent());
}

TEST(ZAVInputFieldDrawing, ALongLineShowsTheWindowAroundTheCaret) {
    InputFieldScene s;
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += static_cast<char>('a' + i % 26);
    s.field->SetTextWithoutNotify(text);
    s.Focus();
    // Measures with the label's own settings against the field's width of 200, with a small
    // tolerance for float rounding.
    auto fits = [&](const std::string& shown) {
        auto st = s.label->settings();
        return engine::TextGenerator::PreferredWidth(shown, st) <= 200 + 1e-3f;
    };
    // The window is the half-open range from drawStart to drawEnd. When it ends at 60 there is
    // nothing to add on the right, so fullness is tested by widening it to the left; that needs
    // `from` above 0, which holds because the whole text is wider than the field.
    auto expectWindow = [&](const char* when) {
        std::string shown = s.label->text();
        int from = s.field->drawStart(), to = s.field->drawEnd();
        EXPECT_EQ(text.substr(from, to - from), shown) << when;
        EXPECT_TRUE(fits(shown)) << when;
        // the window is full: one more character on either side would not fit
        if (to < 60)
            EXPECT_FALSE(fits(text.substr(from, to - from + 1))) << when;
        else
            EXPECT_FALSE(fits(text.substr(from - 1, to - from + 1))) << when;
        EXPECT_GE(s.field->caretPosition(), from) << when;
        EXPECT_LE(s.field->caretPosition(), to) << when;
    };
    s.Press(KeyCode::End);
    EXPECT_EQ(s.field->drawEnd(), 60);
    expectWindow("at the end");
    int start = s.field->drawStart();
    s.Press(KeyCode::Home);
    EXPECT_EQ(s.field->drawStart(), 0);
    expectWindow("at the start");
    // With the caret at 0, drawEnd is the number of characters that fit. The loop presses Right
    // once more than that: if 20 fit, 21 presses put the caret at 21, just outside the first
    // window.
    int visible = s.field->drawEnd();
    for (int i = 0; i <= visible; ++i)
        s.Press(KeyCode::RightArrow);
    EXPECT_EQ(s.field->drawStart(), 1) << "one step past the right edge scrolls by one";
    expectWindow("one past");
    // Proves that the text overflowed, so the check at the end really looked at a scrolled window.
    EXPECT_GT(start, 0);

    // Unfocused, the field shows its beginning again.
    s.es->SetSelected(nullptr);
    s.world.RunFrames(1);
    EXPECT_EQ(s.field->drawStart(), 0);
    expectWindow("unfocused");
    EXPECT_TRUE(s.field->quads().empty()) << "no caret without focus";
}

TEST(ZAVInputFieldDrawing, AMultiLineFieldShowsTheLinesAroundTheCaret) {
    // room for two lines of the label's size, not three
    const float line = engine::TextGenerator::LineHeight(20);
    InputFieldScene s(engine::PlatformProfile::Desktop, {100, 100, 200, 2 * line + line / 2});
    s.field->SetLineType(ZAVInputField::LineType::MultiLineNewline);
    s.field->SetTextWithoutNotify("l1\nl2\nl3\nl4");
    s.Focus();
    // The lines start at 0, 3, 6 and 9, so End puts the caret at 11. Two steps up go through 8 to
    // 5, the end of "l2", and the window moves up just far enough to show that line.
    s.Press(KeyCode::End);
    EXPECT_EQ(s.label->text(), "l3\nl4") << "the field's height holds two lines";
    s.Press(KeyCode::UpArrow);
    s.Press(KeyCode::UpArrow);
    EXPECT_EQ(s.field->caretPosition(), 5);
    EXPECT_EQ(s.label->text(), "l2\nl3");
    s.Press(KeyCode::Return);
    EXPECT_EQ(s.field->text(), "l1\nl2\n\nl3\nl4") << "return is a new line here";
}

TEST(ZAVInputFieldDrawing, ADragHeldLeftOfTheFieldMovesTheSelectionEveryTwentiethOfASecond) {
    InputFieldScene s;
    std::string text(60, 'm');
    s.field->SetTextWithoutNotify(text);
    s.Focus();
    s.Press(KeyCode::End);
    Glyphs g(*s.label);
    // The left part of the last shown glyph puts the press before character 59, the last of 60,
    // which becomes the anchor.
    engine::Vec2 inside = ScreenAt(g[g.layout.glyphs.size() - 1], 0.25f);
    s.es->PointerDown(inside);
    // The first move stays inside the field; the second goes to x = 60, left of the field's edge
    // at 100.
    s.es->PointerMove({inside.x - 20, inside.y});
    s.es->PointerMove({60, inside.y});
    int afterDrag = s.field->selectionFocusPosition();
    // Half a second at one step per 0.05 s is 10 steps; the bounds leave room for one step more or
    // less from frame timing.
    s.world.Advance(0.5);
    int moved = afterDrag - s.field->selectionFocusPosition();
    EXPECT_GE(moved, 9);
    EXPECT_LE(moved, 11);
    EXPECT_EQ(s.field->selectionAnchorPosition(), 59);
    s.es->PointerUp({60, inside.y});
    int released = s.field->selectionFocusPosition();
    s.world.Advance(0.5);
    EXPECT_EQ(s.field->selectionFocusPosition(), released) << "letting go stops the scrolling";
}

TEST(ZAVInputFieldDrawing, TheCaretBlinksFromTheLastEdit) {
    InputFieldScene s;
    s.Focus();
    double since = engine::Time::unscaledTime();
    // Shown for the first half of each 1/0.85 s, from the moment of activation or the last edit.
    auto shownAt = [&](double t) {
        // Advance takes a duration, so the wanted moment is turned into the time still to go;
        // calls must therefore use rising values of t. `since` is captured by reference, so
        // assigning it later restarts the count.
        s.world.Advance(since + t - engine::Time::unscaledTime());
        return !s.field->quads().empty();
    };
    // A period is about 1.176 s, with the caret shown for the first 0.588 s. So 0.3 is shown and
    // 0.9 hidden; 1.5 is 0.32 s into the second period and shown, 2.1 is 0.92 s into it and
    // hidden.
    EXPECT_TRUE(shownAt(0.3));
    EXPECT_FALSE(shownAt(0.9));
    EXPECT_TRUE(shownAt(1.5));
    EXPECT_FALSE(shownAt(2.1));
    s.FeedKeys("a");
    since = engine::Time::unscaledTime();
    EXPECT_TRUE(shownAt(0.3)) << "an edit shows it again";
    EXPECT_FALSE(shownAt(0.9));
    s.field->SetCaretBlinkRate(0);
    s.Key(KeyCode::Home);
    // Counted from the edit, 1.0 would lie in the hidden half at the former rate.
    EXPECT_TRUE(shownAt(1.0));
    EXPECT_TRUE(shownAt(1.7)) << "a rate of 0 keeps it steady";
}

TEST(ZAVInputFieldDrawing, APhoneWhoseKeyboardShowsTheTextDrawsNoCaret) {
    InputFieldScene s(engine::PlatformProfile::AndroidPhone);
    s.field->ShowKeyBoard();
    s.world.RunFrames(2);
    // An unfocused field has no caret either, so without focus the empty quads would prove
    // nothing.
    ASSERT_TRUE(s.field->isFocused());
    EXPECT_TRUE(s.field->quads().empty());
    s.field->SetShouldHideMobileInput(true);
    s.field->SetText("x");
    s.world.RunFrames(1);
    EXPECT_EQ(s.field->quads().size(), 1u) << "with the keyboard's own line hidden, the field draws";
}

} // namespace
} // namespace vr::testing
