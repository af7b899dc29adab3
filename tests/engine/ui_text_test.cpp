#include "support/UiScene.h"
#include "support/World.h"

#include "engine/ui/TextGenerator.h"

#include <gtest/gtest.h>

namespace engine::testing {
namespace {

struct BreakCase {
    const char* text;
    float width; // 0: no wrapping
    const char* shown;
};

// What a test's name shows of its case: the text on one line, and the width.
void PrintTo(const BreakCase& c, std::ostream* os) {
    for (const char* p = c.text; *p; ++p)
        *os << (*p == '\n' ? std::string("\\n") : std::string(1, *p));
    *os << " in " << c.width;
}

class UiTextBreaking : public ::testing::TestWithParam<BreakCase> {};

// fontSize 20: narrow characters advance 10, wide ones 20.
TEST_P(UiTextBreaking, BreaksLines) {
    TextSettings st;
    st.fontSize = 20;
    st.extents = {GetParam().width, 1000};
    st.wrap = GetParam().width > 0;
    EXPECT_EQ(TextGenerator::Generate(GetParam().text, st).VisibleText(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UiTextBreaking,
    ::testing::Values(BreakCase{"hello world", 60, "hello\nworld"}, // at the space, which goes
                      BreakCase{"hello world", 110, "hello world"}, // exactly fits
                      BreakCase{"hello big world", 100, "hello big\nworld"},
                      BreakCase{"abcdefgh", 30, "abc\ndef\ngh"}, // no space: anywhere
                      BreakCase{"你好世界", 40, "你好\n世界"},   // CJK breaks between characters
                      BreakCase{"ab 你好世界", 60, "ab 你\n好世界"}, BreakCase{"one\ntwo", 0, "one\ntwo"},
                      BreakCase{"<b>bold</b> <color=#ff0000>red</color> <size=30>big</size>", 0,
                                "bold red big"},
                      BreakCase{"a <unknown>b</i>", 0, "a <unknown>b"}, // unknown tags stay, stray closers go
                      BreakCase{"<link=\"x\">go</link>!", 0, "go!"}));

TEST(UiText, SizesTruncationAndTags) {
    TextSettings st;
    st.fontSize = 20;
    EXPECT_EQ(TextGenerator::PreferredWidth("hello world", st), 110);
    EXPECT_EQ(TextGenerator::PreferredWidth("你好a", st), 50);
    EXPECT_EQ(TextGenerator::PreferredWidth("<size=40>A</size>b", st), 30);
    st.extents = {60, 1000};
    EXPECT_EQ(TextGenerator::PreferredHeight("hello world", st), 40);
    st.lineSpacing = 1.5f;
    EXPECT_EQ(TextGenerator::PreferredHeight("hello world", st), 60);

    st.lineSpacing = 1;
    st.truncate = true;
    st.extents = {60, 45};
    auto layout = TextGenerator::Generate("hello world again", st);
    EXPECT_EQ(layout.VisibleText(), "hello\nworld");
    EXPECT_EQ(layout.characterCount, 17u);
    EXPECT_EQ(layout.visibleCharacterCount, 11u);

    st.richText = false;
    st.extents = {200, 45};
    EXPECT_EQ(TextGenerator::Generate("<b>x</b>", st).VisibleText(), "<b>x</b>");
    EXPECT_EQ(TextGenerator::StripTags("<color=red>名字</color>: hi"), "名字: hi");
}

TEST(UiText, LinkUnderAPointOfTheLabel) {
    World world;
    auto* canvas = MakeCanvas();
    // screen rectangle x 100..220, y 100..140: its top-left corner is (100, 140)
    auto* label = MakeText("Chat", canvas, {100, 100, 120, 40},
                           "<link=@42><color=#ff8800>Alice</color></link> says hi <link=@7>Bob</link>");
    label->fontSize = 20;

    EXPECT_EQ(label->visibleText(), "Alice says\nhi Bob");
    EXPECT_EQ(label->LinkAtScreenPoint({125, 130}), "@42");
    EXPECT_EQ(label->LinkAtScreenPoint({180, 130}), std::nullopt); // "says"
    EXPECT_EQ(label->LinkAtScreenPoint({140, 110}), "@7");         // "Bob" on the second line
    EXPECT_EQ(label->LinkAtScreenPoint({105, 110}), std::nullopt);
    ASSERT_EQ(label->layout().links.size(), 2u);
    EXPECT_EQ(label->layout().links[0].text, "Alice");

    // alignment moves the links with the text
    label->alignment = Alignment::UpperRight;
    EXPECT_EQ(label->LinkAtScreenPoint({105, 130}), std::nullopt);
    EXPECT_EQ(label->LinkAtScreenPoint({165, 130}), "@42");
    EXPECT_EQ(label->LinkAtScreenPoint({140, 110}), std::nullopt);
    EXPECT_EQ(label->LinkAtScreenPoint({200, 110}), "@7");
}

} // namespace
} // namespace engine::testing
