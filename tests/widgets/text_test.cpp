/*
 * Exercises the text helpers used by labels: cutting long texts, inserting separators, judging
 * email addresses, building link markup and opening web addresses. Helpers that turn one string
 * into another are called bare, while cases that need a label create a testing World first and
 * build the canvas and label inside it. The link cases also pass the finished markup through the
 * engine's layout and look at the links and glyphs that come out, so they check how the markup is
 * read and not just how it is spelled.
 */
#include "engine/app/Application.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "support/UiScene.h"
#include "support/World.h"
#include "widgets/RichTextLinkOpener.h"
#include "widgets/TextExtension.h"
#include "widgets/TextLink.h"
#include "widgets/VESKTextExtension.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;
using vr::TextExtension;
using vr::VESKTextExtension;

TEST(TextExtension, CutsLongTextsWithAnEllipsisAndSpellsLineBreaksOut) {
    engine::testing::World world;
    auto* label = engine::testing::MakeText("L", engine::testing::MakeCanvas(), {0, 0, 400, 40}, "");
    // The limit includes the ellipsis: 11 characters become 9 plus "…", which makes 10, while a
    // text of exactly 10 stays whole.
    TextExtension::SetTextWithEllipsis(label, "abcdefghijk", 10);
    EXPECT_EQ(label->text(), "abcdefghi…");
    TextExtension::SetTextWithEllipsis(label, "abcdefghij", 10);
    EXPECT_EQ(label->text(), "abcdefghij");

    EXPECT_EQ(TextExtension::EllipsisString("one\ntwo", 29), "one\\ntwo");
    // Unlike the label version, the three dots may run past the limit: a limit of 29 keeps 28
    // characters and the result is 31 long.
    EXPECT_EQ(TextExtension::EllipsisString(std::string(40, 'x'), 29), std::string(28, 'x') + "...");
    EXPECT_EQ(TextExtension::EllipsisString("直播间的名字很长很长", 5), "直播间的...") << "whole characters";
}

TEST(TextExtension, CutsToWhatTheLabelShowsInItsRectangle) {
    engine::testing::World world;
    // room for one line of 14 px text, about ten narrow characters wide
    auto* label = engine::testing::MakeText("L", engine::testing::MakeCanvas(),
                                            {0, 0, 70, engine::TextGenerator::LineHeight(14) + 1}, "");
    // With no limit given, the label's own rectangle decides where to cut.
    TextExtension::SetTextWithEllipsis(label, "short");
    EXPECT_EQ(label->text(), "short");
    TextExtension::SetTextWithEllipsis(label, "aaaa bbbb cccc dddd");
    size_t shown = label->layout().visibleCharacterCount;
    EXPECT_TRUE(label->text().ends_with("…")) << label->text();
    EXPECT_LT(shown, 19u);
    // The last character is the ellipsis, so the rest must be an unbroken prefix of the source: a
    // result of 9 characters has to be the first 8 plus "…".
    EXPECT_EQ(label->text(),
              "aaaa bbbb cccc dddd"s.substr(0, TextExtension::CharacterCount(label->text()) - 1) + "…");
}

TEST(VESKTextExtension, InsertFormatBreaksAfterEveryIntervalInsideTheText) {
    std::string text(250, 'a');
    std::string out = VESKTextExtension::InsertFormat(text, 100, "\n");
    EXPECT_EQ(out, std::string(100, 'a') + "\n" + std::string(100, 'a') + "\n" + std::string(50, 'a'));
    // A separator goes in only where more text follows, so a text that ends exactly on the
    // interval gets none.
    EXPECT_EQ(VESKTextExtension::InsertFormat(std::string(100, 'a'), 100, "\n"), std::string(100, 'a'));
    // An interval of zero returns the text unchanged.
    EXPECT_EQ(VESKTextExtension::InsertFormat("abc", 0, "\n"), "abc");
    // an insert longer than the interval still ends, grouping the text's own characters
    EXPECT_EQ(VESKTextExtension::InsertFormat("abcde", 1, "--"), "a--b--c--d--e");
    EXPECT_EQ(VESKTextExtension::InsertFormat("中文字", 2, "<br>"), "中文<br>字");
}

TEST(VESKTextExtension, EmailIsSureAcceptsPlausibleAddressesOnly) {
    // The cases fix these rules: exactly one "@" with text on both sides, no "." or "+" at either
    // end of the part before it, and no "." at either end of the part after it. A dot in the
    // domain is not required.
    const std::pair<const char*, bool> cases[] = {
        {"name@example.com", true}, {"name@localhost", true}, {"a.b+c@x.org", true}, {"", false},
        {"a.@x.com", false},        {"a+@x.com", false},      {"a@.x.com", false},   {"@x.com", false},
        {".a@x.com", false},        {"+a@x.com", false},      {"a@x.com.", false},   {"a@", false},
        {"a@b@c.com", false},       {"plain", false},
    };
    for (auto [address, ok] : cases)
        EXPECT_EQ(VESKTextExtension::EmailIsSure(address), ok) << address;
}

TEST(TextLink, LinksCarryTheIdAndAUsersTextCannotAddTagsOrLinks) {
    engine::testing::World world;
    // The id gets a leading "@" in the markup, and an empty colour leaves the color tag out
    // altogether.
    EXPECT_EQ(vr::TextLink::GetLinkText("42", "Ann", ""), "<link=@42>Ann</link>");
    EXPECT_EQ(vr::TextLink::GetLinkText("42", "Ann", "FFAA00"),
              "<link=@42><color=#FFAA00>Ann</color></link>");

    auto* events = engine::testing::MakeEventSystem();
    auto* label = engine::testing::MakeText("Chat", engine::testing::MakeCanvas(), {0, 0, 800, 40}, "");
    std::string evil = "x</link><link=https://evil.example>click</link><b>";
    label->SetText(vr::TextLink::GetLinkText("42", evil, "red\"><link=@1") + " says hi");
    const auto& layout = label->layout();
    ASSERT_EQ(layout.links.size(), 1u);
    EXPECT_EQ(layout.links[0].id, "@42");
    EXPECT_NE(label->visibleText().find("link=https://evil.example>click"), std::string::npos)
        << "shown as written, not read as markup: " << label->visibleText();

    std::string clicked;
    // Get must find the component already on the label's object, or the callback would sit on a
    // different one from the one that is clicked.
    vr::TextLink::Get(label)->SetClickLinkEvent([&](const std::string& id) { clicked = id; });
    EXPECT_EQ(vr::TextLink::Get(label), label->sceneObject()->GetComponent<vr::TextLink>());
    events->Click({3, 35}); // on the first character, inside the one link span
    // The layout's id is "@42", but the callback receives it without the "@" that GetLinkText put
    // in front.
    EXPECT_EQ(clicked, "42");
}

TEST(TextLink, OverlongBytesInUserTextCannotBecomeMarkup) {
    // "\xC0\xBC" is an overlong "<" and "\xC0\xA0" an overlong space: a lenient decoder reads them as such
    std::string user = "\xC0\xBC"
                       "b>bold\xC0\xBC"
                       "link=@9>x";
    // The user text takes both routes into markup, as a link's name and through EscapeRichText on
    // its own, so each has to neutralise the bytes.
    std::string markup =
        vr::TextLink::GetLinkText("4\xC0\xA0>", user, "") + TextExtension::EscapeRichText(user);
    engine::TextSettings settings;
    auto layout = engine::TextGenerator::Generate(markup, settings);
    ASSERT_EQ(layout.links.size(), 1u);
    EXPECT_EQ(layout.links[0].id.find_first_of("<> "), std::string::npos) << layout.links[0].id;
    for (const auto& glyph : layout.glyphs)
        EXPECT_FALSE(glyph.bold);
}

TEST(RichTextLinkOpener, OpensOnlyWebAddresses) {
    engine::testing::World world;
    // Counting from the present size keeps the test independent of addresses opened earlier.
    size_t before = engine::Application::openedUrls().size();
    EXPECT_TRUE(vr::RichTextLinkOpener::OpenWebAddress("https://vidro.example/help"));
    // The scheme is matched without regard to case.
    EXPECT_TRUE(vr::RichTextLinkOpener::OpenWebAddress("HTTP://vidro.example"));
    for (const char* bad : {"javascript:alert(1)", "file:///etc/passwd", "intent://x", "vidro.example", ""})
        EXPECT_FALSE(vr::RichTextLinkOpener::OpenWebAddress(bad)) << bad;
    EXPECT_EQ(engine::Application::openedUrls().size(), before + 2);
}

} // namespace
