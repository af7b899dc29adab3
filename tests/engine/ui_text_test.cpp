#include "support/UiScene.h"
#include "support/World.h"

#include "engine/ui/TextGenerator.h"

#include <gtest/gtest.h>

#include <functional>

namespace engine::testing {
namespace {

// Widths as the face measures them at fontSize 20, so each case says what it means whatever the glyphs.
float W(std::string_view text, float size = 20) {
    TextSettings st;
    st.fontSize = size;
    return TextGenerator::PreferredWidth(text, st);
}

struct BreakCase {
    const char* text;
    const char* widthOf; // the line width is this text's; null: no wrapping
    const char* shown;
};

// What a test's name shows of its case: the text on one line, and the width.
void PrintTo(const BreakCase& c, std::ostream* os) {
    for (const char* p = c.text; *p; ++p)
        *os << (*p == '\n' ? std::string("\\n") : std::string(1, *p));
    *os << " in " << (c.widthOf ? c.widthOf : "any width");
}

class UiTextBreaking : public ::testing::TestWithParam<BreakCase> {};

TEST_P(UiTextBreaking, BreaksLines) {
    TextSettings st;
    st.fontSize = 20;
    st.wrap = GetParam().widthOf != nullptr;
    st.extents = {st.wrap ? W(GetParam().widthOf) : 0, 1000};
    EXPECT_EQ(TextGenerator::Generate(GetParam().text, st).VisibleText(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UiTextBreaking,
    ::testing::Values(
        BreakCase{"hello world", "hello wo", "hello\nworld"},   // at the space, which goes
        BreakCase{"hello world", "hello world", "hello world"}, // exactly fits
        BreakCase{"hello big world", "hello big", "hello big\nworld"},
        BreakCase{"nnnnnnnn", "nnn", "nnn\nnnn\nnn"}, // no space: anywhere
        BreakCase{"你好世界", "你好", "你好\n世界"},  // CJK breaks between characters
        BreakCase{"ab 你好世界", "ab 你好", "ab 你好\n世界"},
        // a space that overflows ends its line and is not measured into the next
        BreakCase{"nn nn nn", "nn", "nn\nnn\nnn"}, BreakCase{"nnnnnn nnnnnn", "nnnnnn", "nnnnnn\nnnnnnn"},
        BreakCase{"one\ntwo", nullptr, "one\ntwo"},
        BreakCase{"<b>bold</b> <color=#ff0000>red</color> <size=30>big</size>", nullptr, "bold red big"},
        BreakCase{"a <unknown>b</i>", nullptr, "a <unknown>b"}, // unknown tags stay, stray closers go
        BreakCase{"<link=\"x\">go</link>!", nullptr, "go!"},
        // CJK rules: a closing mark takes its neighbour down rather than start a line; an opening mark
        // goes down with what it opens
        BreakCase{"你好世界。再见", "你好世界", "你好世\n界。再见"},
        BreakCase{"你好，世界", "你好", "你\n好，\n世界"},
        BreakCase{"你好《世界》", "你好《", "你好\n《世\n界》"}));

TEST(UiText, SizesTruncationAndTags) {
    TextSettings st;
    st.fontSize = 20;
    const float line = TextGenerator::LineHeight(20);
    EXPECT_GT(line, 20);                            // the face's ascent and descent together pass its em
    EXPECT_NEAR(W("你好a"), 2 * 20 + W("a"), 0.01); // CJK characters are a whole em wide
    EXPECT_NEAR(W("<size=40>A</size>b"), W("A", 40) + W("b"), 0.01);
    EXPECT_NEAR(W("A", 40), 2 * W("A"), 0.01); // metrics scale with the size
    EXPECT_GT(W("<b>bold</b>"), W("bold"));    // bold glyphs are wider
    EXPECT_NEAR(W("a b"), W("a") + W(" ") + W("b"), 0.01);
    st.extents = {W("hello wo"), 1000};
    EXPECT_NEAR(TextGenerator::PreferredHeight("hello world", st), 2 * line, 0.01);
    st.lineSpacing = 1.5f;
    EXPECT_NEAR(TextGenerator::PreferredHeight("hello world", st), 3 * line, 0.01);

    st.lineSpacing = 1;
    st.truncate = true;
    st.extents = {W("hello wo"), 2.5f * line};
    auto layout = TextGenerator::Generate("hello world again", st);
    EXPECT_EQ(layout.VisibleText(), "hello\nworld");
    EXPECT_EQ(layout.characterCount, 17u);
    EXPECT_EQ(layout.visibleCharacterCount, 11u);

    st.richText = false;
    st.extents = {1000, 2.5f * line};
    EXPECT_EQ(TextGenerator::Generate("<b>x</b>", st).VisibleText(), "<b>x</b>");
    EXPECT_EQ(TextGenerator::StripTags("<color=red>名字</color>: hi"), "名字: hi");
}

TEST(UiText, LinkUnderAPointOfTheLabel) {
    World world;
    auto* canvas = MakeCanvas();
    // wide enough for "Alice says", not for " hi"; the rectangle's top-left corner is at (100, 140)
    const float width = W("Alice says") + W(" hi") / 2;
    const float line = TextGenerator::LineHeight(20);
    auto* label = MakeText("Chat", canvas, {100, 140 - 2 * line - 2, width, 2 * line + 2},
                           "<link=@42><color=#ff8800>Alice</color></link> says hi <link=@7>Bob</link>");
    label->fontSize = 20;
    const float first = 140 - line / 2, second = 140 - 1.5f * line;

    EXPECT_EQ(label->visibleText(), "Alice says\nhi Bob");
    EXPECT_EQ(label->LinkAtScreenPoint({100 + W("Al"), first}), "@42");
    EXPECT_EQ(label->LinkAtScreenPoint({100 + W("Alice sa"), first}), std::nullopt);
    EXPECT_EQ(label->LinkAtScreenPoint({100 + W("hi Bo"), second}), "@7");
    EXPECT_EQ(label->LinkAtScreenPoint({100 + W("h"), second}), std::nullopt);
    ASSERT_EQ(label->layout().links.size(), 2u);
    EXPECT_EQ(label->layout().links[0].text, "Alice");

    // alignment moves the links with the text
    label->alignment = Alignment::UpperRight;
    const float right = 100 + width;
    EXPECT_EQ(label->LinkAtScreenPoint({100 + W("A") / 2, first}), std::nullopt);
    EXPECT_EQ(label->LinkAtScreenPoint({right - W("Alice says") + W("Al"), first}), "@42");
    EXPECT_EQ(label->LinkAtScreenPoint({100 + W("hi Bo"), second}), std::nullopt);
    EXPECT_EQ(label->LinkAtScreenPoint({right - W("o"), second}), "@7");
}

// The measures read the text shaped once and break it again at each width; they must give what laying
// the text out gives, to the bit, or a row measured by a layout would differ from the row drawn.
TEST(UiText, MeasuresFromOneShapingAreTheLayoutsOwn) {
    const char* texts[] = {"hello big world",
                           "nnnnnn nnnnnn",
                           "你好，世界",
                           "one\ntwo three",
                           "",
                           "<b>bold</b> <size=30>big</size> <color=red>red</color>",
                           "a  b\n\nc"};
    for (const char* text : texts)
        for (bool rich : {true, false})
            for (float width : {0.f, W("hello b"), W("nn"), 1000.f}) {
                SCOPED_TRACE(std::string(text) + (rich ? " rich" : " plain") + " in " +
                             std::to_string(width));
                TextSettings st;
                st.fontSize = 20;
                st.lineSpacing = 1.25f;
                st.richText = rich;
                st.bold = width == 1000;
                TextMetrics m = TextGenerator::Metrics(text, st);
                st.wrap = false;
                EXPECT_EQ(m.Width(), TextGenerator::Generate(text, st).width);
                st.wrap = true;
                st.extents = {width, 0};
                EXPECT_EQ(m.Height(width), TextGenerator::Generate(text, st).height);
            }
}

// A label keeps its measures between layout passes; each change that reshapes or rewraps it must give
// the measures a fresh layout of it gives.
TEST(UiText, KeptMeasuresFollowEveryChangeThatReshapesTheText) {
    World world;
    auto* canvas = MakeCanvas();
    auto* box = MakeRect("Box", canvas, {0, 0, 300, 400});
    auto* label = MakeText("Label", box, {0, 0, 300, 40}, "hello big world, again and again");
    auto* rect = RectTransform::Of(label->sceneObject());
    label->fontSize = 20;
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"new text", [&] { label->SetText("<size=30>hello</size> big world, and again and again"); }},
        {"font size", [&] { label->fontSize = 24; }},
        {"bold", [&] { label->fontStyle = FontStyle::Bold; }},
        {"tags shown", [&] { label->supportRichText = false; }},
        {"line spacing", [&] { label->lineSpacing = 1.5f; }},
        {"narrower", [&] { rect->SetSizeWithCurrentAnchors(Axis::Horizontal, 150); }},
        {"stretched in a parent that narrows",
         [&] {
             rect->SetAnchors({0, 0}, {1, 0});
             rect->SetSizeDelta({0, 40});
             RectTransform::Of(box)->SetSizeWithCurrentAnchors(Axis::Horizontal, 120);
         }},
        {"no wrapping", [&] { label->horizontalOverflow = HorizontalOverflow::Overflow; }},
        {"wrapping again", [&] { label->horizontalOverflow = HorizontalOverflow::Wrap; }},
        {"same text again", [&] { label->SetText(std::string(label->text())); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        float width = label->preferredWidth(), height = label->preferredHeight();
        step.change();
        TextSettings fresh = label->settings();
        fresh.truncate = false;
        EXPECT_EQ(label->preferredHeight(), TextGenerator::Generate(label->text(), fresh).height);
        fresh.wrap = false;
        EXPECT_EQ(label->preferredWidth(), TextGenerator::Generate(label->text(), fresh).width);
        // each step but the last changes what a stale measure would hide
        if (std::string_view(step.what) != "same text again") {
            EXPECT_TRUE(label->preferredWidth() != width || label->preferredHeight() != height);
        }
    }
}

// A text longer than any screen shows (a 5 MB work title from a server) is cut before layout, at a
// character, and marked.
TEST(UiText, AHugeTextIsCutBeforeLayout) {
    World world;
    auto* object = SceneObject::Create("Title");
    auto* text = object->AddComponent<Text>();
    std::string title;
    while (title.size() < (size_t{5} << 20))
        title += "作品a";
    text->SetText(title);
    EXPECT_LE(text->text().size(), Text::kMaxBytes + 3);
    EXPECT_TRUE(text->text().ends_with("…"));
    std::string kept = text->text().substr(0, text->text().size() - 3);
    EXPECT_EQ(title.compare(0, kept.size(), kept), 0);
    size_t at = kept.size() % 7; // "作品a" is 3 + 3 + 1 bytes: a cut between characters leaves 0, 3 or 6
    EXPECT_TRUE(at == 0 || at == 3 || at == 6) << at;
    text->SetText("short");
    EXPECT_EQ(text->text(), "short");
}

} // namespace
} // namespace engine::testing
