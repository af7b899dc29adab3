// Sending bullet comments from the menu bar's form (typed, and dictated against a fake speech service)
// through a fake server, and the auditors' review and the shoot-the-same panels on the wire.
#include "player/CommentsFixture.h"
#include "support/FakeWsServer.h"
#include "support/WavMicrophone.h"

#include "engine/app/Application.h"
#include "engine/app/Settings.h"
#include "engine/media/WavFile.h"
#include "engine/ui/UserActions.h"
#include "net/session/ZAVUserSessionManager.h"
#include "player/comments/WorkProcessSelectPanel.h"
#include "player/comments/ZAVDanMuNewControl.h"
#include "player/comments/ZAVDanMuNewMgr.h"
#include "player/comments/ZAVSendBarragePanel.h"
#include "player/comments/ZAVShootSameVideoPanelScript.h"
#include "shell/PanelName.h"
#include "shell/localization/LauguageMgr.h"
#include "shell/localization/ZAVLanguageCTL.h"
#include "shell/speech/SpeechConfig.h"
#include "widgets/input/ZAVInputField.h"
#include "widgets/popups/ZAVToastPanel.h"

#include <fstream>

namespace commentstest {
namespace {

// This path ends in a slash, so a child's name is appended directly; the menu bar's path below has
// none, and its users start with one.
constexpr const char* kForm = "_TagCanvas/PopUp/ZAVSendBarragePanel/Content/";
constexpr const char* kMenuBar = "_TagCanvas/Normal/ZAVMainMenuPanel/Bar";

// Gives null both when the form was never made and when it exists but is hidden, so a null result
// reads as "the form is not open" and a non-null one can be used at once.
vr::ZAVSendBarragePanel* SendForm(FeedScene& s) {
    auto* f = dynamic_cast<vr::ZAVSendBarragePanel*>(
        s.ui().GetBaseUIFormWithName(PanelName::ZAV_SEND_BARRAGE_PANEL));
    return f && f->sceneObject()->activeInHierarchy() ? f : nullptr;
}

// The form from the menu bar's bullet-comment button, with a work playing at the given second.
void OpenForm(FeedScene& s, double second) {
    // The clock is held before the position is set, so the second stays put while the form opens
    // and the text is typed. With a running clock, 12.7 could pass 13 before the send and change
    // the expected offset.
    s.playback().clockRuns = false;
    s.playback().scripted.position = second;
    // A failed fatal assertion leaves only this helper, which must return void for it; the calling
    // test carries on with the failure recorded.
    ASSERT_TRUE(s.world.Click(std::string(kMenuBar) + "/interactiveMenu/BarrageObj"));
    s.world.RunFrames(2);
    ASSERT_TRUE(SendForm(s));
}

// One scene serves four sends in a row: two accepted through the form, one refused and one as a
// guest through the view. The later counts build on the earlier ones, so the order of the steps
// matters.
TEST(DanMuSend, ATypedCommentGoesOutAtItsWholeSecondAndFliesAtOnceInTheOwnLook) {
    FeedScene s(Feed{Work("w0", 111, "http://m/0.mp4")});
    // The reply depends on the text alone: "too much" gets code 30001 and a message, other texts
    // get code 0.
    s.server.On(kSend, [](const FakeApiServer::Request& r) {
        bool refused = nlohmann::json::parse(r.body, nullptr, false).value("content", "") == "too much";
        return FakeApiServer::Reply::Json({{"code", refused ? "30001" : "0"},
                                           {"msg", refused ? "slow down" : ""},
                                           {"body", json::object()}});
    });
    s.ShowFirstFrame(60);
    LogIn();
    s.world.permissions().Grant(vr::ZAVSendBarragePanel::kRecordAudio);

    struct Case {
        double second;
        const char* text;
        long long offset;
    };
    // 12.7 s is cut to 12 whole seconds, 12000 ms, not rounded up to 13. 0.3 s would be cut to 0,
    // yet 1000 is expected: a comment made within the first second goes out at second one.
    for (const Case& c : {Case{0.3, "first second", 1000}, Case{12.7, "later on", 12000}}) {
        SCOPED_TRACE(c.text);
        OpenForm(s, c.second);
        ASSERT_TRUE(s.world.Type(std::string(kForm) + "InputField", c.text));
        ASSERT_TRUE(s.world.Click(std::string(kForm) + "SendButton"));
        // The server keeps its requests for the whole scene, so the first case waits for one and
        // the second for two; the last entry is then the one just sent.
        auto sent = s.Sent(kSend, c.second < 1 ? 1 : 2);
        ASSERT_FALSE(sent.empty());
        auto body = nlohmann::json::parse(sent.back().body);
        EXPECT_EQ(body["content"], c.text);
        EXPECT_EQ(body["workId"], "w0");
        EXPECT_EQ(body["offsetTimeMs"], c.offset);
        // The emptiness test comes first because back() on an empty vector is undefined.
        ASSERT_TRUE(s.world.RunUntil([&] { return !Flying().empty() && Flying().back() == c.text; }));
        EXPECT_FALSE(SendForm(s)) << "the form closed";
    }
    EXPECT_EQ(Flying(), (std::vector<std::string>{"first second", "later on"}))
        << "own comments fly once, and no release repeats them";

    // A refused comment: the server's message as a toast, and the caller learns it failed.
    auto* view = dynamic_cast<vr::ZAVDanMuNewControl*>(
        s.ui().GetBaseUIFormWithName(PanelName::ZAV_DANMU_NEW_CHAT_PANEL));
    // A list rather than a single flag, so a callback that ran twice would show as an extra entry.
    std::vector<bool> results;
    view->SendMsg("too much", [&](bool ok) { results.push_back(ok); });
    ASSERT_TRUE(s.world.RunUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<bool>{false});
    auto* toast = dynamic_cast<vr::ZAVToastPanel*>(s.ui().GetBaseUIFormWithName(PanelName::ZAV_TOAST_PANEL));
    ASSERT_TRUE(toast);
    ASSERT_TRUE(toast->label);
    EXPECT_EQ(toast->label->text(), "slow down");
    // Still the two typed comments: the refused text never took flight.
    EXPECT_EQ(Flying().size(), 2u);

    // Logged out: nothing goes out, and the caller is told at once.
    vr::ZAVUserSessionManager::TokenLogout();
    ASSERT_FALSE(vr::ZAVUserSessionManager::IsLogin());
    size_t requests = s.server.RequestsTo(kSend).size();
    view->SendMsg("guest", [&](bool ok) { results.push_back(ok); });
    // No frame runs between the call and this check, so the second false can only come from a
    // callback made inside SendMsg itself.
    EXPECT_EQ(results, (std::vector<bool>{false, false}));
    // A request started by mistake gets a few frames to go out before the counts are compared.
    s.world.RunFrames(3);
    EXPECT_EQ(s.server.RequestsTo(kSend).size(), requests);
}

TEST(DanMuSend, BlankTextsCannotBeSentAndLongOnesAreCut) {
    FeedScene s(Feed{Work("w0", 111, "http://m/0.mp4")});
    s.ShowFirstFrame();
    LogIn();
    s.world.permissions().Grant(vr::ZAVSendBarragePanel::kRecordAudio);
    OpenForm(s, 2);
    auto* form = SendForm(s);
    ASSERT_TRUE(s.world.Type(std::string(kForm) + "InputField", "    "));
    EXPECT_FALSE(form->IsCanSendBarrage);
    // The click itself must succeed, as the button can still be pressed; what is checked is that
    // pressing it neither closes the form nor sends.
    ASSERT_TRUE(s.world.Click(std::string(kForm) + "SendButton"));
    EXPECT_TRUE(SendForm(s)) << "a blank text is not sent";
    // Set directly on the field rather than typed, so the cut must hold for text put in by code
    // too: 50 letters become 35, the same length at which a flying comment is cut.
    form->InputField_->SetText(std::string(50, 'y'));
    EXPECT_EQ(form->text(), std::string(35, 'y'));
    EXPECT_TRUE(form->IsCanSendBarrage);
    // The close button ends the form; the next opening starts empty.
    ASSERT_TRUE(s.world.Click(std::string(kForm) + "CloseButton"));
    s.world.RunFrames(2);
    EXPECT_FALSE(SendForm(s));
    // Covers the whole test so far: neither the click on the blank text nor closing the form over
    // a sendable one reached the server.
    EXPECT_TRUE(s.server.RequestsTo(kSend).empty());
    OpenForm(s, 2);
    EXPECT_EQ(SendForm(s)->text(), "");
}

// Partial results grow the text after what was typed; the dictation ends at the service's final result.
TEST(DanMuSend, DictationKeepsListeningThroughPartialResultsUntilTheFinalOne) {
    // Declared before the scene because the scene's setup needs its port, and so also destroyed
    // after it.
    platform::testing::FakeWsServer speech;
    std::string host = "127.0.0.1:" + std::to_string(speech.port());
    FeedScene s(Feed{Work("w0", 111, "http://m/0.mp4")}, false, [&] {
        nlohmann::json config = {{"dictation",
                                  {{"address", "http://" + host + "/v2/iat"},
                                   {"appId", "5f0c1e2a"},
                                   {"apiKey", "7b21571f0e9ab49cdc095e23a30803e1"},
                                   {"apiSecret", "Q2jrcsprNI6fGSZdRILnDu2kSBNlo1D5"}}}};
        // The stream is a temporary that closes at the end of this statement, so the file is
        // completely written when Reload runs next.
        std::ofstream(std::filesystem::path(engine::Application::configPath()) /
                      vr::SpeechConfig::kOverrideFile)
            << config.dump();
        vr::SpeechConfig::Reload();
    });
    s.server.OnJson(kSend, {{"code", "0"}, {"msg", ""}, {"body", json::object()}});
    s.ShowFirstFrame();
    LogIn();
    s.world.permissions().Grant(vr::ZAVSendBarragePanel::kRecordAudio);
    OpenForm(s, 3);
    auto* form = SendForm(s);
    ASSERT_TRUE(s.world.Type(std::string(kForm) + "InputField", "Hi "));

    auto wav = s.world.root() / "voice.wav";
    // 64000 samples at 16000 a second make 4 s of sound. It is only a tone: the words come from
    // the results pushed below.
    engine::testing::WriteWav(wav, engine::testing::Tone(16000 * 4, 16000), 16000);
    auto recording = engine::WavFile::Load(wav.string(), nullptr);
    ASSERT_TRUE(s.world.Click(std::string(kForm) + "VoiceInputContainer/GetVoiceButton"));
    engine::testing::WavMicrophone mic(recording);
    ASSERT_TRUE(form->IsClickGetVoiceButton);
    // Results are pushed to a connected client, so the dictation's socket has to be open before
    // the first one.
    ASSERT_TRUE(s.world.RunUntil([&] { return speech.connections() >= 1; }));

    std::ifstream in(std::string(VIDRO_TEST_DATA) + "/speech/weather.jsonl");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    // The loop and the final push index these lines as 0 to 5, so a data file of another length
    // must stop the test here.
    ASSERT_EQ(lines.size(), 6u);
    // The whole text expected after each of the first five results. A result may correct earlier
    // words and not just add to them: the third turns 天汽 into 天气, which plain appending would get
    // wrong. The fifth leaves the text as it was.
    const std::vector<std::string> sofar = {"今天", "今天天汽", "今天天气", "今天天气怎么样",
                                            "今天天气怎么样"};
    for (size_t i = 0; i < 5; ++i) {
        speech.PushText(lines[i]);
        ASSERT_TRUE(s.world.RunUntil([&] { return form->text() == "Hi " + sofar[i]; })) << form->text();
        EXPECT_TRUE(form->IsClickGetVoiceButton) << "still listening after result " << i + 1;
        EXPECT_FALSE(form->IsCanSendBarrage) << "no sending while listening";
    }
    speech.PushText(lines[5]);
    // Nobody presses the voice button again: the sixth result alone ends the listening, and with
    // it the block on sending.
    ASSERT_TRUE(s.world.RunUntil([&] { return !form->IsClickGetVoiceButton; }));
    EXPECT_EQ(form->text(), "Hi 今天天气怎么样？");
    EXPECT_TRUE(form->IsCanSendBarrage);
    ASSERT_TRUE(s.world.Click(std::string(kForm) + "SendButton"));
    auto sent = s.Sent(kSend, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(sent[0].body)["content"], "Hi 今天天气怎么样？");
}

// Two groups of two actions, which the panel lists in one run: 0 Keep, 1 Delete, 2 Ban, 3 Odd. The
// tests pick by these positions. Type 0 carries no measure, and 7 is there as a type without a
// description.
json ReviewActions() {
    return {{"code", "0"},
            {"msg", ""},
            {"body",
             {{{"level1", "Content"},
               {"level2", {{{"name", "Keep"}, {"forbidType", 0}}, {{"name", "Delete"}, {"forbidType", 2}}}}},
              {{"level1", "Author"},
               {"level2", {{{"name", "Ban"}, {"forbidType", -1}}, {{"name", "Odd"}, {"forbidType", 7}}}}}}}};
}

std::vector<vr::WorkProcessChildItem*> Actions(vr::WorkProcessSelectPanel& panel) {
    std::vector<vr::WorkProcessChildItem*> items;
    for (auto* item : panel.ItemParent->GetComponentsInChildren<vr::WorkProcessChildItem>(false))
        items.push_back(item);
    return items;
}

TEST(ReviewPanel, TheChosenActionGoesOutForTheWorkReviewedAndOnlyAMeasureRemovesIt) {
    FeedScene s(Feed{Work("w0", 111, "http://m/0.mp4"), Work("w1", 111, "http://m/1.mp4"),
                     Work("w2", 111, "http://m/2.mp4")},
                false, [] { vr::LauguageMgr::GetInstance().SwitchLauguageWithFileName("en_US"); });
    s.server.OnJson("/vr/audit/action_list", ReviewActions());
    // The half-second delay leaves time to close the panel and move to the next work before the
    // answer arrives.
    s.server.On("/vr/audit/commit_directly", [](const FakeApiServer::Request&) {
        auto r = FakeApiServer::Reply::Json({{"code", "0"}, {"msg", ""}, {"body", json::object()}});
        r.delaySeconds = 0.5;
        return r;
    });
    s.ShowFirstFrame();
    LogIn(true);
    s.ui().ShowUIForms(PanelName::ZAV_WORK_PROCESS_SELECT_PANEL);
    auto* panel = dynamic_cast<vr::WorkProcessSelectPanel*>(
        s.ui().GetBaseUIFormWithName(PanelName::ZAV_WORK_PROCESS_SELECT_PANEL));
    ASSERT_TRUE(panel);
    ASSERT_TRUE(s.world.RunUntil([&] { return Actions(*panel).size() == 4; }));
    auto items = Actions(*panel);
    // A label is the action's name, " - " and the text for its type. Type 7 has no text, so the
    // label ends after the dash.
    EXPECT_EQ(items[2]->label->text(), "Ban - account banned");
    EXPECT_EQ(items[3]->label->text(), "Odd - ");

    // "Delete" for w0; the answer comes after the user moved on to w1, and takes w0 out, not w1.
    items[1]->OnClick();
    // Choosing from the second group must release the choice in the first. Delete is then chosen
    // again, so that is what Submit sends.
    items[2]->OnClick();
    EXPECT_EQ(items[1]->button->colors.normal.g, 1) << "one choice across groups";
    items[1]->OnClick();
    panel->Submit();
    EXPECT_FALSE(panel->sceneObject()->activeInHierarchy()) << "closed without waiting";
    s.player().Next();
    s.world.RunFrames(2);
    auto sent = s.Sent("/vr/audit/commit_directly", 1);
    ASSERT_EQ(sent.size(), 1u);
    auto body = nlohmann::json::parse(sent[0].body);
    // The group's title and the action's name joined by a hyphen: "Content" and "Delete".
    EXPECT_EQ(body["actionMsg"], "Content-Delete");
    EXPECT_EQ(body["auditID"], "w0");
    EXPECT_EQ(body["optID"], "101");
    // The list falls from three works to two only once the delayed answer is in, hence the wait.
    ASSERT_TRUE(s.world.RunUntil([&] { return s.lists().GetRecommendListCount() == 2; }));
    EXPECT_EQ(s.lists().GetCurrentPlayVidroItemInfo()->workId, "w1") << "what plays is left alone";

    // "Keep" (no measure) is sent and the work stays.
    s.ui().ShowUIForms(PanelName::ZAV_WORK_PROCESS_SELECT_PANEL);
    s.world.RunFrames(2);
    // The rows are fetched anew after the panel is reopened, not taken from the pointers of its
    // first showing.
    Actions(*panel)[0]->OnClick();
    panel->Submit();
    ASSERT_EQ(s.Sent("/vr/audit/commit_directly", 2).size(), 2u);
    // The condition is never true, so this runs the full second, longer than the answer's 0.5 s
    // delay. A wrong removal would have happened by the time the count is read.
    s.world.RunUntil([&] { return false; }, 1.0);
    EXPECT_EQ(s.lists().GetRecommendListCount(), 2);
}

TEST(ShootSamePanel, TheListIsAskedForTheSongsIdAndTheFirstTaskShowsTheNote) {
    // The song's id differs from the work's, so a mix-up shows in the request, and the name holds
    // markup to prove it is not interpreted.
    json song = {{"songId", "S1"},
                 {"name", "Sea <b>Breeze</b>"},
                 {"artist", "Band"},
                 {"icon", ""},
                 {"author", {{"userId", "501"}, {"nickName", "Lin"}}}};
    json work = Work("w0", 111, "http://m/0.mp4");
    work["feedDetail"]["song"] = song;
    FeedScene s(Feed{work}, false,
                [] { vr::LauguageMgr::GetInstance().SwitchLauguageWithFileName("en_US"); });
    json list = json::array();
    for (int i = 0; i < 25; ++i)
        list.push_back(json{{"workId", "s" + std::to_string(i)}, {"viewNum", 100 + i}});
    s.server.On("/vr/resource/works/getSameVideoList", [&](const FakeApiServer::Request&) {
        return FakeApiServer::Reply::Json(
            {{"code", "0"}, {"msg", ""}, {"body", {{"total", 25}, {"songInfo", song}, {"list", list}}}});
    });
    // Code 0 accepts the task while the body is false, so the note has to follow from the code and
    // not from the body.
    s.server.OnJson("/vr/business/works/addSameTask", {{"code", "0"}, {"msg", ""}, {"body", false}});
    s.ShowFirstFrame();
    LogIn();
    vr::ZAVLanguageCTL::Instance().SetToChange("English");
    ASSERT_TRUE(s.lists().GetCurrentPlayVidroItemInfo()->song) << "the feed carries the work's song";
    s.ui().ShowUIForms(PanelName::ZAV_SHOOT_SAME_VIDEO_PANEL);
    auto* panel = dynamic_cast<vr::ZAVShootSameVideoPanelScript*>(
        s.ui().GetBaseUIFormWithName(PanelName::ZAV_SHOOT_SAME_VIDEO_PANEL));
    ASSERT_TRUE(panel);
    auto asked = s.Sent("/vr/resource/works/getSameVideoList", 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(QueryValue(asked[0], "songId"), "S1") << "the song's id, not the work's";
    // The server answers with all 25 entries, but the panel keeps 20 of them; the number of users
    // shown below comes from the total, 25.
    ASSERT_TRUE(s.world.RunUntil([&] { return panel->videos.size() == 20; }));
    auto* used = panel->LeftPanel->transform()
                     .Find("TopContentCpntainer/UsedKRL")
                     ->sceneObject()
                     .GetComponent<engine::Text>();
    EXPECT_EQ(used->text(), "25 people used it");
    auto* name = panel->LeftPanel->transform()
                     .Find("TopContentCpntainer/NameKRL")
                     ->sceneObject()
                     .GetComponent<engine::Text>();
    // Read as markup, the tag would vanish from the visible text. The search leaves out the
    // opening bracket, so it does not depend on how that character is kept from starting a tag.
    EXPECT_NE(name->visibleText().find("b>Breeze"), std::string::npos) << "a song's name is plain text";

    // The first accepted task shows the note although the account is on no camera; a later one a toast.
    panel->CreateSameMission();
    // The stored setting turns to 1 with the first accepted task. It is what tells the second call
    // below from the first, so this wait must come before it.
    ASSERT_TRUE(s.world.RunUntil([&] { return engine::Settings::GetInt("userUsedShootSameVideo", 0) == 1; }));
    s.world.RunFrames(2);
    auto* note = s.ui().GetBaseUIFormWithName(PanelName::ZAV_CREATE_VIDEO_MISSION_PANEL);
    ASSERT_TRUE(note && note->sceneObject()->activeInHierarchy());
    EXPECT_EQ(QueryValue(s.Sent("/vr/business/works/addSameTask", 1)[0], "songId"), "S1");
    // Closed here so that finding it still hidden at the end proves the second task brought up the
    // toast instead.
    s.ui().CloseUIForms(PanelName::ZAV_CREATE_VIDEO_MISSION_PANEL);
    panel->CreateSameMission();
    ASSERT_TRUE(s.world.RunUntil(
        [&] { return s.ui().GetBaseUIFormWithName(PanelName::ZAV_TOAST_PANEL) != nullptr; }));
    EXPECT_FALSE(note->sceneObject()->activeInHierarchy());
}

} // namespace
} // namespace commentstest
