// The older bullet-comment engine and view, the older send form and the older report-a-work content,
// each opened by its form path in the whole main scene against a fake server.
#include "player/CommentsFixture.h"

#include "engine/ui/Toggle.h"
#include "engine/ui/UserActions.h"

#include "net/session/ZAVUserSessionManager.h"
#include "player/comments/SendBulletChatPanelController.h"
#include "player/comments/ZAVDanMuControl.h"
#include "player/comments/ZAVDanMuMgr.h"
#include "player/comments/ZAVReportPanelScript.h"
#include "shell/speech/ZAVAudioInputManager.h"
#include "widgets/popups/ZAVToastPanel.h"
#include <algorithm>
#include <cmath>

namespace commentstest::older {
namespace {

using vr::DanMuFunc::ZAVDanMuInfo;
using vr::DanMuFunc::ZAVDanMuMgr;

// The last argument is the comment's offset in milliseconds. With the position held at 0 only "a0"
// is due, so "b1", one second later, shows at once if a view ignores the offsets.
const json kComments = json::array(
    {Comment(1, "a0", 0), Comment(2, "b1", 1000), Comment(3, "c55", 5500), Comment(4, "d9", 9000)});

// The cast gives null when no form is open under this name and also when the form there is of
// another class, so the tests assert on the result before they use it.
vr::ZAVDanMuControl* OlderView(FeedScene& s) {
    return dynamic_cast<vr::ZAVDanMuControl*>(s.ui().GetBaseUIFormWithName(PanelName::ZAV_DANMU_CHAT_PANEL));
}

// The order is that of the lines, not of the comments' times. Lines without a label or with an
// empty one are left out, so an empty result means that nothing is shown.
std::vector<std::string> LineTexts(ZAVDanMuMgr& mgr) {
    std::vector<std::string> texts;
    for (auto& line : mgr.DanMuTextList)
        if (line && line->text && !line->text->text().empty())
            texts.push_back(line->text->text());
    return texts;
}

// A toast that is absent, inactive or without a label reads as an empty string, so this can be
// polled inside RunUntil before the toast has come up.
std::string ToastText(FeedScene& s) {
    auto* t = dynamic_cast<vr::ZAVToastPanel*>(s.ui().GetBaseUIFormWithName(PanelName::ZAV_TOAST_PANEL));
    return t && t->sceneObject()->activeInHierarchy() && t->label ? t->label->text() : std::string();
}

TEST(OlderDanMuEngine, DueCommentsByTheMillisecondOwnOnesFirstAndAPlaceholderOtherwise) {
    FeedScene s(Feed{Work("w0", 111, "http://m/0.mp4")});
    s.ShowFirstFrame();
    s.ui().ShowUIForms(PanelName::ZAV_DANMU_CHAT_PANEL);
    s.world.RunFrames(2);
    ASSERT_TRUE(OlderView(s));
    ZAVDanMuMgr& mgr = *OlderView(s)->DanmuManagerScript;
    EXPECT_EQ(mgr.DanMuTextList.size(), 6u) << "six lines made from the first";
    std::vector<ZAVDanMuInfo> list;
    // Only the first element has to name the pair type; the braced ones after it are converted to
    // the type deduced from it.
    for (auto [text, ms] : {std::pair{"x0", 0}, {"x55", 5500}, {"x9", 9000}}) {
        ZAVDanMuInfo d;
        d.content = text;
        d.offsetTime = ms;
        list.push_back(d);
    }
    mgr.StopDanMuMove();
    mgr.DanMuTotalList = list;
    struct Step {
        long long now;
        const char* own; // queued first, when set
        const char* expect;
    };
    // After a seek to 5.2 s the queue starts there; times are milliseconds, as the comments' own.
    mgr.CurPlayTime = 5200;
    mgr.UpdateValidDanMuData();
    mgr.StopDanMuMove();
    // This replaces whatever the queue held. "x0" is left out because its offset of 0 lies before
    // the seek to 5200, which leaves "x55" and "x9" waiting.
    mgr.DanMuContentList.assign(list.begin() + 1, list.end());
    // At 5400 nothing is due yet, and 5500 is already enough for "x55". "x9", due at 9000, is
    // still handed out at 9100, and only once: at 9200 the queue has nothing more to give.
    for (const Step& step : {Step{5400, nullptr, ""}, Step{5500, nullptr, "x55"}, Step{5600, "mine", "mine"},
                             Step{8000, nullptr, ""}, Step{9100, nullptr, "x9"}, Step{9200, nullptr, ""}}) {
        SCOPED_TRACE(step.now);
        mgr.UpdatePlayTime(step.now);
        if (step.own) {
            ZAVDanMuInfo own;
            own.content = step.own;
            // The own comment gets no offset and "x9" is still waiting for 9000, yet the next call
            // has to return "mine" at 5600.
            mgr.InsertSelfDanMu(own);
        }
        // A call with nothing due still returns a comment, one with empty content, so the caller
        // tells the placeholder by its text.
        EXPECT_EQ(mgr.GetDanMuInfo().content, step.expect);
    }
    // Random heights: the ends of the range, and whole steps of 25 on the chosen side otherwise.
    EXPECT_EQ(mgr.GetRandPosY(100, 0), 90);
    // The ends run against the values between them: 0 gives the top and 1 the bottom, while 0.7
    // picks the upper side and 0.2 the lower. Both ends stop 10 short of the given 100 and are not
    // steps of 25.
    EXPECT_EQ(mgr.GetRandPosY(100, 1), -90);
    // The height is random, so one draw proves little. For 100 the upper side allows 0, 25, 50 and
    // 75, the lower one -100, -75, -50 and -25; 0 belongs to the upper side alone.
    for (int i = 0; i < 20; ++i) {
        float up = mgr.GetRandPosY(100, 0.7);
        EXPECT_TRUE(up >= 0 && up <= 75 && std::fmod(up, 25.0f) == 0) << up;
        float down = mgr.GetRandPosY(100, 0.2);
        // fmod keeps the sign of its first argument, so a whole negative step gives -0.0, which
        // still compares equal to 0.
        EXPECT_TRUE(down >= -100 && down <= -25 && std::fmod(down, 25.0f) == 0) << down;
    }
}

TEST(OlderDanMuView, TheLinesCarryThePlayingWorksCommentsAndTheUsersOwnAtOnce) {
    FeedScene s(Feed{Work("w0", 111, "http://m/0.mp4"), Work("w1", 111, "http://m/1.mp4")});
    // The two works have different numbers of comments, four and one, so the size of the view's
    // list tells below whose comments have arrived.
    ServeComments(s.server, {{"w0", kComments}, {"w1", json::array({Comment(9, "other work", 0)})}});
    s.server.OnJson(kSend, {{"code", "0"}, {"msg", ""}, {"body", json::object()}});
    s.ShowFirstFrame(20);
    // With the clock held, the position changes only where the test sets it. The Advance calls
    // below can then move the lines without making "b1" due.
    s.playback().clockRuns = false;
    s.playback().scripted.position = 0;
    LogIn();
    s.ui().ShowUIForms(PanelName::ZAV_DANMU_CHAT_PANEL);
    auto* view = OlderView(s);
    ASSERT_TRUE(view);
    ASSERT_TRUE(s.world.RunUntil([&] { return view->DanMuList && view->DanMuList->size() == 4; }));
    s.world.RunFrames(2);
    ZAVDanMuMgr& mgr = *view->DanmuManagerScript;
    EXPECT_EQ(LineTexts(mgr), std::vector<std::string>{"a0"}) << "only what is due at 0 s flies";
    // The manager's list owns the line; this plain pointer is kept so that the same line can be
    // measured before and after the pause.
    vr::DanMuFunc::ZAVDanMuText* line = nullptr;
    for (auto& l : mgr.DanMuTextList)
        if (l && l->text->text() == "a0")
            line = l.get();
    ASSERT_TRUE(line);
    // Showing this view paused the video: the lines stand still with it, also when the comments'
    // answer started them after the pause.
    EXPECT_FALSE(s.player().IsPlaying());
    float x0 = line->transform().localPosition().x;
    s.world.Advance(1.0);
    // Exact equality is meant: a line that stands still is not moved at all, so no rounding can
    // come in.
    EXPECT_EQ(line->transform().localPosition().x, x0);
    // Playing, they move right to left at 150 units a second.
    s.player().Play();
    // The start position is read again only once the line moves, or the time before its start
    // would count as travel and the distance would come out short.
    ASSERT_TRUE(s.world.RunUntil([&] { return line->IsMove; }));
    x0 = line->transform().localPosition().x;
    s.world.Advance(1.0);
    // Moving left lowers x, so the difference is positive. The 8 units allowed are about 0.05 s of
    // travel at this speed.
    EXPECT_NEAR(x0 - line->transform().localPosition().x, 150.0f, 8.0f);
    // An own comment: sent at its whole second, then shown by the first line in the own colour.
    // (the jump to 2.4 s is a seek, which restarts the lines before the send)
    s.playback().scripted.position = 2.4;
    s.world.RunFrames(2);
    view->sendDanMu("hello there");
    auto sent = s.Sent(kSend, 1);
    ASSERT_EQ(sent.size(), 1u);
    // The position is 2.4 s, but 2000 goes out and not 2400: the part below a whole second is
    // dropped.
    EXPECT_EQ(nlohmann::json::parse(sent[0].body)["offsetTimeMs"], 2000);
    ASSERT_TRUE(s.world.RunUntil([&] {
        auto texts = LineTexts(mgr);
        return std::find(texts.begin(), texts.end(), "hello there") != texts.end();
    }));
    // The wait above has already found a line with this text, so the loop checks at least one
    // colour and cannot pass by finding nothing.
    for (auto& l : mgr.DanMuTextList)
        if (l && l->text->text() == "hello there") {
            EXPECT_EQ(l->text->color, (engine::Color{1, 0.68f, 0.19f, 1}));
        }
    // Another work: its own comments, none of the first work's left on the lines.
    s.player().Next();
    // The work and its comments change in separate steps, so both are awaited. Until the list has
    // the second work's single entry, it may still be the first work's four.
    ASSERT_TRUE(s.world.RunUntil([&] { return view->workInfo && view->workInfo->workId == "w1"; }));
    ASSERT_TRUE(s.world.RunUntil([&] { return view->DanMuList && view->DanMuList->size() == 1; }));
    // At 0.2 s the second work's comment, with offset 0, is due, while the first work's later ones
    // would not be.
    s.playback().scripted.position = 0.2;
    s.world.RunFrames(3);
    // This holds for empty lines too: it checks that no other text is left, not that the new
    // comment is already flying.
    for (const auto& text : LineTexts(mgr))
        EXPECT_TRUE(text == "other work") << text;
}

TEST(OlderSendForm, ABlankTextStaysAndASentOneGoesThroughTheViewAndClosesTheForm) {
    FeedScene s(Feed{Work("w0", 111, "http://m/0.mp4")});
    s.server.OnJson(kSend, {{"code", "0"}, {"msg", ""}, {"body", json::object()}});
    s.ShowFirstFrame();
    LogIn();
    s.ui().ShowUIForms(PanelName::ZAV_BULLET_CHAT_PANEL);
    s.world.RunFrames(2);
    auto* form = dynamic_cast<vr::SendBulletChatPanelController*>(
        s.ui().GetBaseUIFormWithName(PanelName::ZAV_BULLET_CHAT_PANEL));
    ASSERT_TRUE(form && form->recordOutputText);
    // The path is made of the scene objects' names, so its spelling has to match theirs letter by
    // letter.
    const std::string root = "_TagCanvas/Normal/ZAVSendBulletChatPanle/Content/";
    // The label's hint, never pressed away, and a blank text are not comments.
    ASSERT_TRUE(s.world.Click(root + "SendBtn"));
    EXPECT_EQ(ToastText(s), vr::SendBulletChatPanelController::kEmptyText);
    // The toast alone would not show that the text was held back. This does, and the later check
    // for exactly one request covers the blank text as well.
    EXPECT_TRUE(s.server.RequestsTo(kSend).empty());
    form->recordOutputText->SetText("   ");
    ASSERT_TRUE(s.world.Click(root + "SendBtn"));
    EXPECT_EQ(ToastText(s), vr::SendBulletChatPanelController::kEmptyText);
    EXPECT_TRUE(form->sceneObject()->activeInHierarchy());
    // Dictation writes into the label; the end of it leaves the record button ready for a new one.
    ASSERT_TRUE(s.world.Click(root + "MicrophoneBtn"));
    EXPECT_TRUE(s.world.RunUntil([&] { return form->bottomPanel->activeSelf(); }));
    // The dictation callbacks are called by hand, so no microphone or speech service takes part.
    // The tags in the text show whether the label would interpret them.
    form->audioInput->onAudioMessage("<b>hello</b>");
    EXPECT_EQ(form->recordOutputText->text(), "<b>hello</b>");
    EXPECT_FALSE(form->recordOutputText->supportRichText) << "shown as plain text";
    form->audioInput->onFinish("<b>hello</b>");
    EXPECT_TRUE(form->isRecording);
    ASSERT_TRUE(s.world.Click(root + "SendBtn"));
    auto sent = s.Sent(kSend, 1);
    ASSERT_EQ(sent.size(), 1u);
    // The tags go out unchanged: plain display is a setting of the label and does not alter the
    // text that is sent.
    EXPECT_EQ(nlohmann::json::parse(sent[0].body)["content"], "<b>hello</b>");
    EXPECT_TRUE(s.world.RunUntil([&] { return Flying().size() == 1; })) << "the own comment flies at once";
    EXPECT_FALSE(form && form->sceneObject()->activeInHierarchy());
    // The close button destroys a new copy.
    s.ui().ShowUIForms(PanelName::ZAV_BULLET_CHAT_PANEL);
    s.world.RunFrames(2);
    ASSERT_TRUE(s.world.Click(root + "CloseBtn"));
    s.world.RunFrames(2);
    EXPECT_FALSE(s.ui().GetBaseUIFormWithName(PanelName::ZAV_BULLET_CHAT_PANEL));
}

TEST(OlderReportContent, ReasonRowsTitlesAndTheChosenReasonOnTheWire) {
    // Flattened rows: each group's title, then its reasons.
    std::vector<vr::ReportReasonGroup> groups(2);
    // Group ids, reason ids and row numbers all differ for the reasons chosen below, so sending a
    // row number or the group's id in place of the reason's would be noticed.
    groups[0].reasonId = 1;
    groups[0].reason = "A";
    groups[0].subList = {{11, "a1", "C"}, {12, "a2", "C"}};
    groups[1].reasonId = 2;
    groups[1].reason = "B";
    groups[1].subList = {{21, "b1", "C"}, {22, "b2", "C"}, {23, "b3", "C"}};
    std::vector<vr::ReportSingleReason> rows;
    std::vector<int> titles;
    vr::ZAVReportPanelScript::Flatten(groups, rows, titles);
    std::vector<std::string> names;
    for (auto& r : rows)
        names.push_back(r.reason);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "a1", "a2", "B", "b1", "b2", "b3"}));
    // These are row numbers, not ids: "A" is row 0 and has two reasons, so "B" comes at 0 + 1 + 2
    // = 3.
    EXPECT_EQ(titles, (std::vector<int>{0, 3}));

    FeedScene s(Feed{Work("w0", 111, "http://m/0.mp4")});
    json body = json::array();
    // The server's answer is built from the same groups, so the rows on screen have the order
    // checked above.
    for (auto& g : groups) {
        json subs = json::array();
        for (auto& r : g.subList)
            subs.push_back({{"reasonId", r.reasonId}, {"reason", r.reason}, {"type", "C"}});
        body.push_back({{"reasonId", g.reasonId}, {"reason", g.reason}, {"subList", subs}});
    }
    s.server.OnJson("/vr/user/feedBackReason", {{"code", "0"}, {"msg", ""}, {"body", body}});
    s.server.OnJson("/vr/user/feedback", {{"code", "0"}, {"msg", ""}, {"body", json::object()}});
    s.ShowFirstFrame();
    LogIn();
    s.ui().ShowUIForms(PanelName::ZAV_REPORT_LIST_PANEL);
    const std::string list = "_TagCanvas/Normal/ReportPanel/ReportContent/ListDataPanel/";
    const std::string cells = list + "ReportReasonListScrollView/Viewport/Content/";
    ASSERT_TRUE(s.world.RunUntil([&] {
        std::string error;
        // Cells are named by row number from 0, so "6" is the last of the seven and its presence
        // means the list is filled. The error text is ignored, as a missing cell is normal while
        // waiting.
        return engine::UserActions::Find(cells + "6", error) != nullptr;
    }));
    auto* script = engine::SceneObject::Find("ReportContent")->GetComponent<vr::ZAVReportPanelScript>();
    ASSERT_TRUE(script && script->submitButton);
    EXPECT_FALSE(script->submitButton->interactable());
    std::string error;
    auto* title = engine::UserActions::Find(cells + "3/Panel/TitleTextKRL", error);
    ASSERT_TRUE(title) << error;
    EXPECT_EQ(title->GetComponent<engine::Text>()->text(), "B");
    // Choosing one reason, then another: the last choice is what goes out.
    ASSERT_TRUE(s.world.Click(cells + "1/Panel/SelectToggle"));
    // Row 5 is "b2": "B" is row 3 and "b1" row 4. Its id is 22, while the first click, on row 1,
    // chose "a1" with id 11.
    ASSERT_TRUE(s.world.Click(cells + "5/Panel/SelectToggle"));
    EXPECT_EQ(script->reasonId, 22);
    EXPECT_TRUE(script->submitButton->interactable());
    ASSERT_TRUE(s.world.Click(list + "SubmitButton"));
    auto sent = s.Sent("/vr/user/feedback", 1);
    ASSERT_EQ(sent.size(), 1u);
    auto report = nlohmann::json::parse(sent[0].body);
    EXPECT_EQ(report["targetId"], "w0");
    EXPECT_EQ(report["type"], 2);
    EXPECT_EQ(report["reasonId"], 22);
    EXPECT_EQ(report["contentType"], 2);
    // The toast is awaited first, because the form is expected to be gone only when the report is
    // done.
    ASSERT_TRUE(s.world.RunUntil([&] { return ToastText(s) == vr::ZAVReportPanelScript::kDone; }));
    EXPECT_FALSE(s.ui().GetBaseUIFormWithName(PanelName::ZAV_REPORT_LIST_PANEL)) << "the form is destroyed";
}

} // namespace
} // namespace commentstest::older
