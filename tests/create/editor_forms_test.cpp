// The editor's forms that open from the cut step and the upload step: the music form (songs ten a page,
// the star, the clip's sound, a chosen song downloaded and named in the music bar), the topic list over
// the upload form, the cover form (a pick seeks the paused clip, done stores one eye at 480 x 270), and
// the editor screen's own controls (projection type, pause picture).
#include "create/CenterController.h"
#include "create/EditorClip.h"
#include "create/album/SelectModeScript.h"
#include "create/editor/CellBehaviourScript.h"
#include "create/editor/EditController.h"
#include "create/editor/EditControllerPanel.h"
#include "create/editor/OutMask.h"
#include "create/editor/SongSelectScript.h"
#include "create/editor/ZAVTopicSelectListController.h"
#include "create/editor/ZAVVideoCoverImageSelector.h"
#include "create/editor/ZAVVideoEditorBridge.h"
#include "create/editor/ZAVVideoEditorController.h"
#include "create/editor/ZAVVideoEditorMusicBar.h"
#include "create/editor/ZAVVideoEditorPlayer.h"
#include "engine/app/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/media/AudioSource.h"
#include "engine/media/VideoFramePicture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/PanelName.h"
#include "support/FeedScene.h"
#include "widgets/RecyclingGridView.h"
#include "widgets/popups/ZAVToastPanel.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace createtest {
namespace {

using platform::testing::FakeApiServer;
using playertest::Feed;
using playertest::FeedScene;
using playertest::Work;
using vr::PanelName;
namespace fs = std::filesystem;

// Creating the folder is harmless when it already exists, so each call may do it. The tests of
// this document share the one folder, which means a fixture's file name has to be unique among
// them, or one test would overwrite or reuse another's file.
fs::path Fixtures() {
    fs::path dir = fs::path(VIDRO_BUILD_DIR) / "editor-forms-fixtures";
    fs::create_directories(dir);
    return dir;
}

std::string Made(const std::string& name, const std::string& ffmpegArgs) {
    return createtest::MadeByFfmpeg(Fixtures(), name, ffmpegArgs);
}

// The file holds 6 s at 25 frames a second, 150 frames, with a key frame at least once a second
// because of -g 25. The length handed to ShowFirstFrame in Open is a separate number, 60 by
// default, so the tests can reason about a range from 10 to 30 s although the file is shorter.
std::string Clip() {
    return Made("clip.mp4", "-f lavfi -i testsrc2=s=320x240:r=25:d=6 -c:v libx264 -g 25 -pix_fmt yuv420p");
}

FakeApiServer::Reply File(int status, std::string body, std::string type) {
    FakeApiServer::Reply r;
    r.status = status;
    r.body = std::move(body);
    r.contentType = std::move(type);
    return r;
}

// Reads in binary mode so that the bytes compare exactly. A file that cannot be opened gives an
// empty string rather than an error, so a caller that needs the content has to check the size, as
// the conversion test does.
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The day is i % 9 + 1, which stays between 1 and 9 and so fits behind the written 0: song 1 gets
// day 2, song 9 gets day 1. Song 2 alone starts out collected, and the icon is left empty for all
// of them, so no cover can be loaded.
nlohmann::json Song(int i, const std::string& mp3) {
    return {{"songId", "M" + std::to_string(i)},
            {"name", "Song " + std::to_string(i)},
            {"artist", "Band"},
            {"durationMs", 185000},
            {"creatTime", "2026-11-0" + std::to_string(i % 9 + 1)},
            {"icon", ""},
            {"mp3", mp3},
            {"isCollect", i == 2 ? 1 : 0}};
}

// Has no SetUp of its own: the derived fixtures first prepare what they need and then call Open,
// and a test written directly on this class calls Open itself. Before that call the bridge and
// editor pointers are null.
class EditorForms : public ::testing::Test {
protected:
    // The steps depend on each other: the permission is granted before anything opens, the
    // controller gets two frames before the bridge instance is read, and the editor is looked up
    // only after the clip has opened and its first frame was shown. A failed ASSERT leaves just
    // this function, so code that follows the call in the same body still runs.
    void Open(double length = 60) {
        s.world.permissions().Grant("android.permission.READ_MEDIA_VIDEO");
        engine::SceneObject::Create("CenterController")->AddComponent<vr::CenterController>();
        s.world.RunFrames(2);
        bridge = vr::ZAVVideoEditorBridge::instance.get();
        ASSERT_TRUE(bridge);
        bridge->OpenEditor(Clip(), true, 111);
        s.world.Advance(0.7);
        s.ShowFirstFrame(length);
        s.world.Advance(0.3);
        editor = vr::ZAVVideoEditorController::instence.get();
        ASSERT_TRUE(editor);
    }
    // Hands out a reference into the one shared EditController, so a test's assignment changes the
    // very work that the forms read, and a value read later shows what the forms wrote.
    vr::ParamsBean& work() { return vr::EditController::GetInstance().ParamsBean(); }
    // Gives null when the interface has no form of that name. A caller that goes on to use the
    // object must check it first, as Shown and OpenForm do.
    engine::SceneObject* Form(const char* name) {
        auto* f = s.ui().GetBaseUIFormWithName(name);
        return f ? f->sceneObject() : nullptr;
    }
    // A form that was never made and one that is hidden both count as not shown, so waiting for a
    // form to close needs no case of its own for a missing one.
    bool Shown(const char* name) {
        auto* o = Form(name);
        return o && o->activeInHierarchy();
    }
    // Gives an empty text when the toast is missing, is of another type or is hidden, so the text
    // of an earlier toast that has gone away is not taken for a new one.
    std::string Toast() {
        auto* toast =
            dynamic_cast<vr::ZAVToastPanel*>(s.ui().GetBaseUIFormWithName(PanelName::ZAV_TOAST_PANEL));
        return toast && toast->sceneObject()->activeInHierarchy() ? toast->label->text() : "";
    }
    std::string TextIn(engine::SceneObject* o, const char* child) {
        auto* c = o ? o->FindDescendant(child) : nullptr;
        auto* t = c ? c->GetComponent<engine::Text>() : nullptr;
        return t ? t->text() : "<none>";
    }
    // Press point and pointer are the same, so one such event carries no distance. A drag is built
    // from several of these at different points, through begin, drag and end.
    engine::PointerEvent At(engine::Vec2 p) {
        engine::PointerEvent e;
        e.position = p;
        e.pressPosition = p;
        return e;
    }

    FeedScene s{Feed{Work("w1", 120, "/feed.mp4")}};
    // Both pointers are borrowed from the instances that Open finds; the fixture never deletes
    // them.
    vr::ZAVVideoEditorBridge* bridge{nullptr};
    vr::ZAVVideoEditorController* editor{nullptr};
};

// --- music ---

class MusicForm : public EditorForms {
protected:
    // The two tones last 2 s and 3 s on purpose of the later checks: the length of the loaded
    // sound tells which song is playing. The routes are in place before Open, so whatever the
    // forms ask for finds its answer.
    void SetUp() override {
        songA = Made("a.m4a", "-f lavfi -i sine=f=523:d=2 -c:a aac");
        songB = Made("b.m4a", "-f lavfi -i sine=f=784:d=3 -c:a aac");
        s.server.On("/songs/a/track.m4a",
                    [this](const FakeApiServer::Request&) { return File(200, Bytes(songA), "audio/mp4"); });
        s.server.On("/songs/b/track.m4a",
                    [this](const FakeApiServer::Request&) { return File(200, Bytes(songB), "audio/mp4"); });
        s.server.On("/songs/gone.m4a",
                    [](const FakeApiServer::Request&) { return File(404, "no", "text/plain"); });
        // 23 songs, ten a page; the first two end in the same file name.
        s.server.On("/vr/resource/song/getSongList", [this](const FakeApiServer::Request& r) {
            // A request without pageIndex counts as the first page.
            int page = 1;
            for (auto& [k, v] : r.query)
                if (k == "pageIndex")
                    page = std::stoi(v);
            nlohmann::json list = nlohmann::json::array();
            // Page 1 gives songs 1 to 10, page 2 gives 11 to 20, and page 3 starts at 21 and is
            // cut at 23, so it has three. A page past that gives an empty list, since 31 is
            // already above 23. From the third song on, the address answers 404.
            for (int i = (page - 1) * 10 + 1; i <= std::min(23, page * 10); ++i)
                list.push_back(Song(i, i == 1   ? s.server.Url("/songs/a/track.m4a")
                                       : i == 2 ? s.server.Url("/songs/b/track.m4a")
                                                : s.server.Url("/songs/gone.m4a")));
            return FakeApiServer::Reply::Json({{"code", "0"}, {"msg", ""}, {"body", {{"list", list}}}});
        });
        s.server.OnJson("/vr/resource/song/getCollectSongList",
                        {{"code", "0"}, {"msg", ""}, {"body", {{"list", {Song(2, "")}}}}});
        s.server.OnJson("/vr/resource/song/addCollectSong",
                        {{"code", "0"}, {"msg", ""}, {"body", {{"workId", ""}, {"opType", 1}}}});
        Open();
    }
    // Uses EXPECT because a function that returns a value cannot hold a fatal ASSERT. A form that
    // did not open therefore comes back as null with the failure already recorded, and the caller
    // has to stop on it. The click needs the editor form on screen, since the button sits in its
    // music bar.
    vr::SongSelectScript* OpenForm() {
        EXPECT_TRUE(s.world.Click("_TagCanvas/Normal/VideoEditorPanel/MusicBar/SelectBtn"));
        s.world.RunFrames(2);
        auto* form = Form(PanelName::ZAV_VIDEO_SELECT_MUSIC_PANEL);
        auto* script = form ? form->GetComponent<vr::SongSelectScript>() : nullptr;
        EXPECT_TRUE(script) << s.world.log().Text();
        if (script) {
            EXPECT_TRUE(s.world.RunUntil([&] { return script->m_SongList.list.size() == 10; }));
        }
        return script;
    }
    // Looks the cell up by item index at the moment of the call, and gives null when the view has
    // no object for that item. Index 0 is song 1, so index and song number are one apart.
    vr::CellBehaviourScript* Cell(vr::SongSelectScript* form, int index) {
        auto* o = form->m_NormalScrollView->ItemAt(index);
        return o ? o->GetComponent<vr::CellBehaviourScript>() : nullptr;
    }
    std::string songA, songB;
};

TEST_F(MusicForm, SongsComeTenAPageWithTheirStarsAndLengths) {
    auto* form = OpenForm();
    ASSERT_TRUE(form);
    EXPECT_TRUE(Shown(PanelName::ZAV_VIDEO_SELECT_MUSIC_PANEL));
    EXPECT_FALSE(Shown(PanelName::ZAV_VIDEO_EDITOR_PANEL)) << "the editor form hides behind the music form";
    auto* cell = Cell(form, 0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(TextIn(cell->sceneObject(), "Text_Name"), "Song 1");
    // 185000 ms are 185 s, which is 3 minutes and 5 seconds.
    EXPECT_EQ(TextIn(cell->sceneObject(), "Text_Tip1"), "Band 03:05");
    EXPECT_EQ(TextIn(cell->sceneObject(), "Text_Tip2"), "2026-11-02");
    auto star = [&](int i) {
        return Cell(form, i)->m_CollectImageBtn->GetComponent<engine::RawImage>()->texture;
    };
    // The stars follow isCollect in the page's data: song 1 came with 0 and song 2 with 1.
    EXPECT_EQ(star(0), cell->m_NeedCollectStar);
    EXPECT_EQ(star(1), cell->m_CollectedStar);
    // The collected songs come from a request of their own, so having ten songs in the main list
    // does not mean that this list has arrived.
    ASSERT_TRUE(s.world.RunUntil([&] { return form->m_CollectedSongList.list.size() == 1; }));
    // A cover that cannot be loaded is tried twice, then the default picture stays.
    // (another cell's time-out may come first: wait for this cell's second try)
    EXPECT_TRUE(s.world.RunUntil(
        [&] { return cell->imageLoadCount >= 2 && s.world.log().Contains("load image time out! url:"); }, 5));
    // The wait above accepts two or more tries; this equality then rejects a third one made by
    // that time.
    EXPECT_EQ(cell->imageLoadCount, 2);
    EXPECT_EQ(cell->sceneObject()->FindDescendant("Image")->GetComponent<engine::RawImage>()->texture,
              form->song_default_image);

    // Paging: the next pages append, the last one is short.
    form->LoadMore();
    // Each page is awaited before the next is asked for, so the sizes go 10, 20, 23 and the
    // appended order can be checked: index 22 must hold M23.
    ASSERT_TRUE(s.world.RunUntil([&] { return form->m_SongList.list.size() == 20; }));
    form->LoadMore();
    ASSERT_TRUE(s.world.RunUntil([&] { return form->m_SongList.list.size() == 23; }));
    EXPECT_EQ(form->m_NormalScrollView->ItemTotalCount(), 23);
    EXPECT_EQ(form->m_SongList.list[22].songId, "M23");

    // The star: a collect that succeeds, then a take-back that fails and restores the star.
    ASSERT_TRUE(s.world.Click(Cell(form, 0)->m_CollectBtn->sceneObject()->Path()));
    // The wait is on the song's own data and not on the picture, and the star is compared
    // afterwards, so the test covers both the stored value and what is drawn.
    ASSERT_TRUE(s.world.RunUntil([&] { return Cell(form, 0)->m_Info->isCollect == 1; }));
    EXPECT_EQ(star(0), cell->m_CollectedStar);
    auto sent = s.server.RequestsTo("/vr/resource/song/addCollectSong");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].target.find("opType=1"), std::string::npos);
    EXPECT_NE(sent[0].target.find("songId=M1"), std::string::npos);
    // The route is answered anew from here on: the request itself still arrives, but its code is
    // no longer "0", which the cell has to treat as a refusal.
    s.server.OnJson("/vr/resource/song/addCollectSong", {{"code", "500"}, {"msg", "busy"}, {"body", {}}});
    ASSERT_TRUE(s.world.Click(Cell(form, 0)->m_CollectBtn->sceneObject()->Path()));
    ASSERT_TRUE(s.world.RunUntil(
        [&] { return s.server.RequestsTo("/vr/resource/song/addCollectSong").size() == 2; }));
    // The condition never holds, so this simply runs for 0.5 s. The wait before it ends once the
    // server has seen the request, which can be before the refusal has come back; checking at once
    // could pass without the answer having been handled.
    s.world.RunUntil([&] { return false; }, 0.5);
    EXPECT_EQ(Cell(form, 0)->m_Info->isCollect, 1) << "a failed take-back leaves the song collected";
    // The direction travels in opType: 1 for the collect above, 2 for the take-back.
    EXPECT_NE(s.server.RequestsTo("/vr/resource/song/addCollectSong")[1].target.find("opType=2"),
              std::string::npos);
    EXPECT_EQ(star(0), cell->m_CollectedStar);

    // Showing the form again starts from the first page, not after the pages loaded before.
    s.ui().CloseUIForms(PanelName::ZAV_VIDEO_SELECT_MUSIC_PANEL);
    s.world.RunFrames(2);
    s.ui().ShowUIForms(PanelName::ZAV_VIDEO_SELECT_MUSIC_PANEL);
    // The list held 23 songs when the form closed, so a size of 10 can only be reached if showing
    // the form starts the list over.
    ASSERT_TRUE(s.world.RunUntil([&] { return form->m_SongList.list.size() == 10; }));
    // A further 0.3 s gives a wrongly requested second page the time to append itself; without it
    // the check below could run too early to notice.
    s.world.RunUntil([&] { return false; }, 0.3);
    EXPECT_EQ(form->m_SongList.list.size(), 10u);
    EXPECT_EQ(form->pageindex, 1);
}

// One switch drives four things that must agree: the bridge's flag, the work's flag, the volume of
// the playback and the picture on the button. The switch turns the sound off, so its "on" picture
// goes with flag 1 and volume 0. The second click proves that the way back restores each of them.
TEST_F(MusicForm, TheSoundSwitchMutesTheClipInTheEditorAndTheWork) {
    auto* form = OpenForm();
    ASSERT_TRUE(form);
    auto* sw = form->m_CloseVideoSoundBtn.get();
    ASSERT_TRUE(sw);
    auto picture = [&] { return sw->GetComponent<engine::RawImage>()->texture; };
    EXPECT_EQ(picture(), form->m_SwitchOff);
    ASSERT_TRUE(s.world.Click(sw->sceneObject()->Path()));
    EXPECT_EQ(bridge->m_IsVideoSoundMute, 1);
    EXPECT_EQ(work().isVideoSoundMute, 1);
    EXPECT_FLOAT_EQ(s.playback().volume, 0);
    EXPECT_EQ(picture(), form->m_SwitchOn);
    ASSERT_TRUE(s.world.Click(sw->sceneObject()->Path()));
    EXPECT_EQ(bridge->m_IsVideoSoundMute, 0);
    EXPECT_EQ(work().isVideoSoundMute, 0);
    EXPECT_FLOAT_EQ(s.playback().volume, 1);
    EXPECT_EQ(picture(), form->m_SwitchOff);
}

TEST_F(MusicForm, AChosenSongIsSavedUnderItsOwnNameNamedInTheBarAndPlayed) {
    auto* form = OpenForm();
    ASSERT_TRUE(form);
    fs::path data = engine::Application::persistentDataPath();
    std::string urlA = s.server.Url("/songs/a/track.m4a"), urlB = s.server.Url("/songs/b/track.m4a");
    // The expected paths are worked out with the same function the cell uses, which is possible
    // because equal addresses give equal names.
    fs::path fileA = data / vr::CellBehaviourScript::FileNameFor(urlA);
    fs::path fileB = data / vr::CellBehaviourScript::FileNameFor(urlB);
    ASSERT_NE(fileA, fileB) << "addresses that end alike get files of their own";

    ASSERT_TRUE(s.world.Click(Cell(form, 0)->sceneObject()->Path()));
    // The form closes after the download has ended, with or without success, so its closing marks
    // the moment when the work's audio path can be read.
    ASSERT_TRUE(s.world.RunUntil([&] { return !Shown(PanelName::ZAV_VIDEO_SELECT_MUSIC_PANEL); }));
    EXPECT_EQ(work().audioPath, fileA.string()) << s.world.log().Text();
    ASSERT_TRUE(work().songListItemInfo);
    EXPECT_EQ(work().songListItemInfo->songId, "M1");
    EXPECT_EQ(Bytes(fileA.string()), Bytes(songA));
    s.world.RunFrames(3);
    EXPECT_TRUE(Shown(PanelName::ZAV_VIDEO_EDITOR_PANEL)) << "the editor form comes back";
    EXPECT_EQ(editor->MusicBar->MusicName->text(), "Song 1");
    auto* player = editor->VideoPlayer.get();
    // The path is set before the sound is loaded, so the clip is awaited separately, and the
    // source itself may still be missing.
    ASSERT_TRUE(s.world.RunUntil([&] { return player->audioSource && player->audioSource->clip; }));
    // The small tolerance is needed because AAC stores sound in frames of 1024 samples, about 23
    // ms at 44.1 kHz, so the decoded length need not be exactly 2 s.
    EXPECT_NEAR(player->audioSource->clip->length(), 2.0, 0.05);

    // The second song, whose address ends the same way, leaves the first one's file alone.
    form = OpenForm();
    ASSERT_TRUE(s.world.Click(Cell(form, 1)->sceneObject()->Path()));
    // Waits for the path itself, because the work still holds the first song's path until the
    // second download is done.
    ASSERT_TRUE(s.world.RunUntil([&] { return work().audioPath == fileB.string(); }));
    EXPECT_EQ(Bytes(fileA.string()), Bytes(songA));
    EXPECT_EQ(Bytes(fileB.string()), Bytes(songB));
    s.world.RunFrames(3);
    EXPECT_EQ(editor->MusicBar->MusicName->text(), "Song 2");
    // The first song's clip may still be loaded here. A limit of 2.5 s lies between the two
    // lengths, so the old 2 s clip cannot end the wait.
    ASSERT_TRUE(s.world.RunUntil(
        [&] { return player->audioSource->clip && player->audioSource->clip->length() > 2.5; }));

    // A download that fails keeps the earlier choice, closes the form and leaves no file behind.
    form = OpenForm();
    // Index 2 is song 3, the first one whose address answers 404.
    ASSERT_TRUE(s.world.Click(Cell(form, 2)->sceneObject()->Path()));
    ASSERT_TRUE(s.world.RunUntil([&] { return !Shown(PanelName::ZAV_VIDEO_SELECT_MUSIC_PANEL); }));
    EXPECT_EQ(work().audioPath, fileB.string());
    EXPECT_EQ(work().songListItemInfo->songId, "M2");
    fs::path gone = data / vr::CellBehaviourScript::FileNameFor(s.server.Url("/songs/gone.m4a"));
    EXPECT_FALSE(fs::exists(gone));
    // The name with ".part" is checked as well as the final one, so neither a finished nor a
    // half-written file may remain. The 404 answer does have a body, which must not end up saved
    // as a song.
    EXPECT_FALSE(fs::exists(gone.string() + ".part"));
}

// The length is cut to whole seconds, not rounded: 59999 ms give 00:59. Minutes wrap at the hour
// and hours are not shown, so 3600000 ms, exactly 60 minutes, give 00:00.
TEST(SongCell, LengthsAndFileNames) {
    for (auto [ms, text] :
         {std::pair{185000, "Band 03:05"}, {59999, "Band 00:59"}, {3600000, "Band 00:00"}}) {
        vr::SongListItemInfo song;
        song.artist = "Band";
        song.durationMs = ms;
        EXPECT_EQ(vr::CellBehaviourScript::Tip(song), text) << ms;
    }
    using C = vr::CellBehaviourScript;
    // The name depends on the whole address and not on its last part, and it is repeatable. The
    // first keeps songs with the same file name from overwriting each other, the second lets a
    // song be found again under its name.
    EXPECT_NE(C::FileNameFor("http://h/a/x.mp3"), C::FileNameFor("http://h/b/x.mp3"));
    EXPECT_EQ(C::FileNameFor("http://h/a/x.mp3"), C::FileNameFor("http://h/a/x.mp3"));
    // The query is left out when the extension is read; otherwise the name would end in "sig=1".
    EXPECT_TRUE(C::FileNameFor("http://h/a/x.mp3?sig=1").ends_with(".mp3"));
    // Nothing of the address but a plain extension reaches the file name.
    for (const char* url : {"http://h/../../etc/passwd", "http://h/a/..", "http://h/a/x.m/p3",
                            "http://h/x.mp3%2F..", "http://h/a/noext"}) {
        std::string name = C::FileNameFor(url);
        EXPECT_EQ(name.find('/'), std::string::npos) << url;
        EXPECT_EQ(name.find(".."), std::string::npos) << url;
        EXPECT_TRUE(name.starts_with("song-")) << url;
    }
}

// --- topics ---

class TopicList : public EditorForms {
protected:
    void SetUp() override {
        s.server.On("/vr/resource/works/getTopicList", [this](const FakeApiServer::Request&) {
            FakeApiServer::Reply r =
                FakeApiServer::Reply::Json({{"code", "0"},
                                            {"msg", ""},
                                            {"body",
                                             {{"list",
                                               {{{"topic", "vr"}, {"topicId", "T1"}},
                                                {{"topic", "sea"}, {"topicId", "T2"}},
                                                {{"topic", "city"}, {"topicId", "T3"}}}}}}});
            // The first answer is slower than the 2 s the list waits.
            r.delaySeconds = ++answers == 1 ? 2.6 : 0;
            return r;
        });
        Open();
        // The work gets its topic before the upload form is shown, because the form is expected to
        // have a tag for it two frames later.
        work().topicList = {{"sea", "T2"}};
        s.ui().ShowUIForms(PanelName::ZAV_VIDEO_EDITOR_UPLOAD_PANEL);
        s.world.RunFrames(2);
        upload = Form(PanelName::ZAV_VIDEO_EDITOR_UPLOAD_PANEL);
        ASSERT_TRUE(upload);
    }
    // Searches below the upload form on each call, so the answer is null while no list is open.
    // The tests use that to see that a choice closed the list.
    vr::ZAVTopicSelectListController* List() {
        return upload->GetComponentInChildren<vr::ZAVTopicSelectListController>();
    }
    // Gives an empty vector when there is no list, which lets a wait poll it from before the list
    // exists.
    std::vector<vr::ZAVTopicSelectCell*> Cells() {
        return List() ? List()->sceneObject()->GetComponentsInChildren<vr::ZAVTopicSelectCell>()
                      : std::vector<vr::ZAVTopicSelectCell*>{};
    }
    // Counts only the entries that still hold an object, so an emptied entry left in the container
    // does not count as a tag.
    int Tags() {
        int n = 0;
        for (auto& tag : vr::EditController::GetInstance().topicObjs)
            n += tag ? 1 : 0;
        return n;
    }
    // Counts the requests answered, across all openings of the list in one test. It is atomic so
    // that the server's handler can raise it while the test's wait reads it.
    std::atomic<int> answers{0};
    engine::SceneObject* upload{nullptr};
};

TEST_F(TopicList, TheWorksTopicsAreHighlightedAndAChoiceBecomesATag) {
    EXPECT_EQ(Tags(), 1) << "the work's topic has its tag";
    ASSERT_TRUE(s.world.Click(upload->FindDescendant("AddTopicBtn")->Path())) << s.world.log().Text();
    ASSERT_TRUE(List());
    EXPECT_FALSE(bridge->editContPanel->preBtn->activeSelf()) << "the back button hides while the list shows";
    // The slow first answer: a second request goes out after 2 s; the cells are made once.
    s.world.RunUntil([&] { return List()->requests >= 2; }, 3);
    s.world.Advance(2.2);
    ASSERT_TRUE(s.world.RunUntil([&] { return answers >= 2 && List()->isResultSuccess; }, 8));
    EXPECT_GE(List()->requests, 2);
    // Leaves time for the delayed first answer to come in after the second. If each answer made
    // cells, there would now be six instead of three.
    s.world.RunUntil([&] { return false; }, 1.2);
    s.world.RunFrames(2);
    auto cells = Cells();
    ASSERT_EQ(cells.size(), 3u) << "a later answer adds no second set";
    EXPECT_EQ(cells[0]->TopicName->text(), "#vr");
    // The name's parent carries both the button and the image. Both are compared, since the
    // highlight has to be set in the button's normal colour as well as in the image.
    auto colour = [](vr::ZAVTopicSelectCell* c) {
        return c->TopicName->sceneObject()->parent()->GetComponent<engine::Button>()->colors.normal;
    };
    EXPECT_EQ(colour(cells[1]), vr::ZAVTopicSelectListController::ChosenColour()) << "the work's own topic";
    EXPECT_EQ(colour(cells[0]), vr::ZAVTopicSelectListController::OtherColour());
    EXPECT_EQ(cells[1]->TopicName->sceneObject()->parent()->GetComponent<engine::Image>()->color,
              vr::ZAVTopicSelectListController::ChosenColour());

    // Choosing a topic closes the list and adds a tag; the same topic again adds nothing.
    ASSERT_TRUE(s.world.Click(cells[0]->TopicName->sceneObject()->parent()->Path()));
    s.world.Advance(0.2);
    EXPECT_FALSE(List());
    EXPECT_TRUE(bridge->editContPanel->preBtn->activeSelf());
    ASSERT_EQ(work().topicList.size(), 2u);
    // A new topic goes to the end: "sea" stays at index 0 and "vr" follows at 1. The tag's object
    // is named after the topic's id, which is how the lines below find it.
    EXPECT_EQ(work().topicList[1].topicId, "T1");
    EXPECT_EQ(Tags(), 2);
    EXPECT_EQ(TextIn(upload->FindDescendant("Topic-T1"), "Text"), "#vr");
    ASSERT_TRUE(s.world.Click(upload->FindDescendant("AddTopicBtn")->Path()));
    // The handler has already answered more than once by now, so this opening gets its topics
    // without the delay.
    ASSERT_TRUE(s.world.RunUntil([&] { return Cells().size() == 3; }, 5));
    // Cell 1 is "sea", which the work has had since SetUp. Choosing it must leave both the work's
    // list and the tags at two.
    ASSERT_TRUE(s.world.Click(Cells()[1]->TopicName->sceneObject()->parent()->Path()));
    s.world.RunFrames(2);
    EXPECT_EQ(work().topicList.size(), 2u);
    EXPECT_EQ(Tags(), 2);

    // A tag's remove button takes its topic out.
    ASSERT_TRUE(s.world.Click(upload->FindDescendant("Topic-T1")->FindDescendant("Button")->Path()));
    s.world.RunFrames(2);
    EXPECT_EQ(work().topicList.size(), 1u);
    EXPECT_EQ(Tags(), 1);
}

// The list is filled directly with three topics after the form was shown. The button then opens no
// list and shows a toast saying that at most 3 topics can be chosen.
TEST_F(TopicList, ThreeTopicsAreTheMost) {
    work().topicList = {{"a", "1"}, {"b", "2"}, {"c", "3"}};
    ASSERT_TRUE(s.world.Click(upload->FindDescendant("AddTopicBtn")->Path()));
    s.world.RunFrames(2);
    EXPECT_FALSE(List());
    EXPECT_EQ(Toast(), "最多选择3个话题");
}

// --- cover ---

// A frame of solid colours: left and right halves, or top and bottom halves.
std::shared_ptr<engine::VideoFrame> Frame(int w, int h, bool leftRight, std::array<uint8_t, 3> a,
                                          std::array<uint8_t, 3> b) {
    auto f = std::make_shared<engine::VideoFrame>();
    f->format = engine::VideoFrame::Format::RGBA;
    f->width = w;
    f->height = h;
    // The rows have no padding, so a row is w * 4 bytes and pixel (x, y) starts at (y * w + x) *
    // 4. A frame of 3840 x 1920 takes 29491200 bytes.
    f->strides[0] = w * 4;
    f->planes[0].resize(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool first = leftRight ? x < w / 2 : y < h / 2;
            auto c = first ? a : b;
            uint8_t* p = &f->planes[0][(size_t(y) * w + x) * 4];
            p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
        }
    // The counter lives across calls, so two frames made here never share a serial and a new
    // picture can be told from the one before it.
    static uint64_t serial = 9000;
    f->serial = ++serial;
    return f;
}

class CoverForm : public EditorForms {
protected:
    // The range is set before the form is shown, because the form takes its start and end from the
    // work. Both values are seconds despite the name startMs: a start of 10 and a duration of 20
    // give the range 10 to 30.
    void SetUp() override {
        Open(60);
        work().startMs = 10;
        work().duration = 20;
    }
    // Returns null with a failure recorded when the form or its controller is missing, so callers
    // assert on the result. The 0.2 s at the end let the opening run its course before a test
    // picks.
    vr::ZAVVideoCoverImageSelectorController* Show() {
        s.ui().ShowUIForms(PanelName::m_ZAV_VIDEO_EDITOR_VIDEO_COVER_IMAGE_SELECTOR_PANEL);
        s.world.RunFrames(1);
        auto* form = Form(PanelName::m_ZAV_VIDEO_EDITOR_VIDEO_COVER_IMAGE_SELECTOR_PANEL);
        auto* c = form ? form->GetComponent<vr::ZAVVideoCoverImageSelectorController>() : nullptr;
        EXPECT_TRUE(c);
        s.world.Advance(0.2);
        return c;
    }
    // Turns a fraction into a screen point at half the height of the strip and calls the slider's
    // handlers directly, with press and release at the same place. A fraction of 0.4 in a range of
    // 10 to 30 means 10 + 0.4 * 20 = 18 s.
    void Pick(vr::ZAVVideoCoverImageSelectorController* c, float fraction) {
        auto* slider = c->VideoCoverImageSlider.get();
        auto r = slider->SliderContent->screenRect();
        engine::Vec2 p{r.x + fraction * r.width, r.y + r.height / 2};
        slider->OnPointerDown(At(p));
        slider->OnPointerUp(At(p));
    }
};

TEST_F(CoverForm, APickSeeksThePausedClipAndShowsItsTime) {
    auto* c = Show();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->StartTime, 10);
    EXPECT_EQ(c->EndTime, 30);
    EXPECT_TRUE(editor->PauseImg->activeSelf()) << "the clip is paused for the pick";
    EXPECT_FALSE(s.playback().wantsPlay);
    auto& seeks = s.playback().seeks;
    ASSERT_FALSE(seeks.empty());
    EXPECT_NEAR(seeks.back(), 10, 0.01) << "opening seeks to the range's start";
    // Opening the form has already recorded a seek. Clearing the list makes sure that the last
    // entry read below comes from the pick.
    seeks.clear();
    Pick(c, 0.4f);
    ASSERT_FALSE(seeks.empty());
    EXPECT_NEAR(seeks.back(), 18, 0.01);
    EXPECT_FALSE(s.playback().wantsPlay) << "a seek leaves the clip paused";
    // The label counts from the start of the range: the clip stands at 18 s, and 18 - 10 gives the
    // 8 shown.
    EXPECT_EQ(c->VideoCoverImageSlider->ValueText->text(), "00:08:00");
    // The strip's thumbnails are the range's frames.
    ASSERT_TRUE(s.world.RunUntil(
        [&] {
            // The entry can be empty, or have no texture yet, while frames are still being
            // decoded, so both are tested before the width is read.
            auto& last = c->VideoCoverImageSlider->ThumImages.back();
            return last && last->texture && last->texture->width() == 134;
        },
        60))
        << "eight frames decoded and cut, which takes long on a loaded machine";
    // Hiding drops the getter; hiding again with none does nothing.
    s.ui().CloseUIForms(PanelName::m_ZAV_VIDEO_EDITOR_VIDEO_COVER_IMAGE_SELECTOR_PANEL);
    // Hiding drops the helper, so the direct OnHide call below meets the form without one and must
    // cope with that.
    EXPECT_FALSE(c->Helper);
    c->OnHide();
}

TEST_F(CoverForm, DoneStoresOneEyeAt480By270) {
    // Each case pairs a type with the part of the picture that one eye sees. Type 111 uses half
    // the width and expects the left half's red; type 112 uses half the height and expects blue,
    // the lower half. Type 130 uses the whole frame, so both colours remain and the single
    // expected colour is not looked at.
    struct Case {
        std::int32_t type;
        bool leftRight;
        engine::Rect visible;
        std::array<uint8_t, 3> expected; // the colour of the whole cover; none when mixed
        bool mixed;
    };
    std::array<uint8_t, 3> red{255, 0, 0}, blue{0, 0, 255};
    for (const Case& k :
         {Case{111, true, {0, 0, 0.5f, 1}, red, false}, Case{112, false, {0, 0, 1, 0.5f}, blue, false},
          Case{130, true, {0, 0, 1, 1}, red, true}}) {
        SCOPED_TRACE(k.type);
        // The player and the work are given the same type before the form is shown, and the old
        // cover is dropped so that one stored by the previous case cannot satisfy the checks of
        // this one.
        s.player().SwitchVideoType(k.type);
        work().visualType = k.type;
        work().CoverTexture2D.reset();
        // Left or top half red, the other blue: 3840 x 1920 for the stereo cases.
        s.playback().shownFrame =
            Frame(k.type == 130 ? 1920 : 3840, k.type == 130 ? 1080 : 1920, k.leftRight, red, blue);
        s.world.RunFrames(2);
        auto* c = Show();
        ASSERT_TRUE(c);
        Pick(c, 0.5f);
        s.world.Advance(0.3);
        ASSERT_TRUE(c->CovarImage->texture);
        EXPECT_EQ(c->CovarImage->uvRect.width, k.visible.width);
        EXPECT_EQ(c->CovarImage->uvRect.height, k.visible.height);
        EXPECT_EQ(work().visualType, k.type);
        // The preview still has the full height of the frame, and only its uvRect narrows the view
        // to one eye. The cut and the scaling to 480 x 270 appear in the stored cover.
        EXPECT_EQ(c->CovarImage->texture->height(), k.type == 130 ? 1080 : 1920);
        ASSERT_TRUE(s.world.Click(Form(PanelName::m_ZAV_VIDEO_EDITOR_VIDEO_COVER_IMAGE_SELECTOR_PANEL)
                                      ->FindDescendant("ConfirmBtn")
                                      ->Path()));
        s.world.RunFrames(1);
        auto cover = work().CoverTexture2D;
        ASSERT_TRUE(cover);
        // The work holds the same texture object as the form's current selection, not a copy of
        // it.
        EXPECT_EQ(cover, c->currentSelectTexture2d);
        EXPECT_EQ(cover->width(), 480);
        EXPECT_EQ(cover->height(), 270);
        EXPECT_FALSE(Shown(PanelName::m_ZAV_VIDEO_EDITOR_VIDEO_COVER_IMAGE_SELECTOR_PANEL));
        // Reads one pixel from rows of 480 with four bytes each, and leaves out the alpha.
        auto at = [&](int x, int y) {
            const uint8_t* p = &cover->pixels()[(size_t(y) * 480 + x) * 4];
            return std::array<uint8_t, 3>{p[0], p[1], p[2]};
        };
        if (k.mixed) {
            // Both points lie 10 pixels or less from the sides, far from the colour border near x
            // = 240, where scaling could blend red and blue.
            EXPECT_EQ(at(10, 135), red);
            EXPECT_EQ(at(470, 135), blue);
        } else {
            // Four corners and the centre must match exactly. A strip of the other eye along an
            // edge, or a cover that holds both eyes, would change at least one of them.
            for (auto [x, y] : {std::pair{0, 0}, {479, 0}, {0, 269}, {479, 269}, {240, 135}})
                EXPECT_EQ(at(x, y), k.expected) << x << "," << y;
        }
    }
}

TEST(VideoFramePicture, MatchesTheFfmpegToolsConversion) {
    // One 4:2:0 frame and ffmpeg's own RGB of it (limited range, BT.601 and BT.709).
    for (auto [matrix, name] : {std::pair{engine::VideoFrame::Matrix::Bt601, "bt601"},
                                {engine::VideoFrame::Matrix::Bt709, "bt709"}}) {
        SCOPED_TRACE(name);
        fs::path dir = Fixtures();
        std::string yuv = (dir / (std::string("frame-") + name + ".yuv")).string();
        std::string rgb = (dir / (std::string("frame-") + name + ".rgb")).string();
        // The exit codes are not looked at here; a missing or shortened output shows up in the
        // size checks below.
        std::system(("ffmpeg -v error -y -f lavfi -i testsrc2=s=64x48:d=1 -frames:v 1 -pix_fmt yuv420p -f "
                     "rawvideo \"" +
                     yuv + "\"")
                        .c_str());
        // The neighbor flag makes ffmpeg take the nearest colour sample instead of blending
        // between samples. The ranges are named outright, limited in and full out, so the
        // comparison does not rest on the tool's defaults.
        std::system(("ffmpeg -v error -y -f rawvideo -pix_fmt yuv420p -s 64x48 -i \"" + yuv +
                     "\" -vf scale=in_color_matrix=" + name +
                     ":in_range=tv:out_range=pc:flags=neighbor+accurate_rnd+full_chroma_int -pix_fmt rgb24 "
                     "-f rawvideo \"" +
                     rgb + "\"")
                        .c_str());
        std::string in = Bytes(yuv), out = Bytes(rgb);
        // In 4:2:0 each colour plane has half the width and half the height: 3072 bytes of
        // brightness and twice 768 of colour make 4608, which is 64 * 48 * 3 / 2. The slices taken
        // below rely on this order and on there being no padding.
        ASSERT_EQ(in.size(), 64u * 48 * 3 / 2);
        ASSERT_EQ(out.size(), 64u * 48 * 3);
        engine::VideoFrame f;
        f.width = 64;
        f.height = 48;
        f.matrix = matrix;
        f.planes[0].assign(in.begin(), in.begin() + 64 * 48);
        f.planes[1].assign(in.begin() + 64 * 48, in.begin() + 64 * 48 + 32 * 24);
        f.planes[2].assign(in.begin() + 64 * 48 + 32 * 24, in.end());
        f.strides = {64, 32, 32};
        auto picture = engine::PictureOfFrame(f);
        ASSERT_TRUE(picture);
        double diff = 0;
        int worst = 0;
        for (int i = 0; i < 64 * 48; ++i)
            for (int ch = 0; ch < 3; ++ch) {
                // The picture has four bytes a pixel and ffmpeg's output three, hence the two
                // different steps. The cast to uint8_t matters where char is signed: a byte of 200
                // would otherwise be read as -56.
                int d = std::abs(int(picture->pixels()[size_t(i) * 4 + ch]) -
                                 int(uint8_t(out[size_t(i) * 3 + ch])));
                diff += d;
                worst = std::max(worst, d);
            }
        // The mean finds a wrong matrix or range that shifts the whole picture, while the limit on
        // the worst value finds a few bad pixels that the mean would hide. Small differences from
        // rounding pass both.
        EXPECT_LT(diff / (64 * 48 * 3), 1.5) << "mean difference";
        EXPECT_LE(worst, 6);
    }
    // A frame without a size gives no picture, and neither does one whose planes are too short:
    // the second frame has 10 bytes where its size asks for 3072 in the first plane alone.
    engine::VideoFrame empty;
    EXPECT_FALSE(engine::PictureOfFrame(empty));
    engine::VideoFrame shortPlanes;
    shortPlanes.width = 64;
    shortPlanes.height = 48;
    shortPlanes.planes[0].resize(10);
    EXPECT_FALSE(engine::PictureOfFrame(shortPlanes)) << "planes shorter than the size asks for";
}

// --- the editor screen ---

TEST_F(EditorForms, TheProjectionButtonChangesTheWorksTypeAndThePausePictureResumes) {
    // This test stands on the base fixture, which opens nothing by itself.
    Open();
    ASSERT_TRUE(s.world.Click("_TagCanvas/Normal/VideoEditorPanel/ModeBtn"));
    s.world.RunFrames(2);
    auto* picker = dynamic_cast<vr::SelectModeScript*>(
        s.ui().GetBaseUIFormWithName(PanelName::ZAV_VIDEO_SELECT_MODE_PANEL));
    ASSERT_TRUE(picker);
    ASSERT_TRUE(s.world.Click(picker->m_360_TBBtn->Path()));
    // The type is already in the work after the click on the mode, before the picker is closed.
    EXPECT_EQ(work().visualType, 122);
    ASSERT_TRUE(s.world.Click(picker->m_CloseBtn->Path()));
    s.world.RunFrames(2);

    editor->VideoPlayer->Pause();
    s.world.RunFrames(1);
    ASSERT_TRUE(editor->PauseImg->activeInHierarchy());
    EXPECT_FALSE(s.playback().wantsPlay);
    ASSERT_TRUE(s.world.Click("_TagCanvas/Normal/VideoEditorPanel/PauseImg"));
    s.world.RunFrames(1);
    EXPECT_TRUE(s.playback().wantsPlay);
    EXPECT_FALSE(editor->PauseImg->activeSelf());

    // A drag's end across the form writes the trim range, and turns nothing while turning is off.
    auto angles = editor->VideoPlayer->transform().eulerAngles();
    // 99 is a value the editor's range does not have, so the equality below shows that the end of
    // the drag really wrote the start.
    work().startMs = 99;
    editor->OnBeginDrag(At({100, 100}));
    editor->OnDrag(At({400, 100}));
    editor->OnEndDrag(At({400, 100}));
    EXPECT_EQ(work().startMs, editor->StartTime);
    EXPECT_EQ(editor->VideoPlayer->transform().eulerAngles().y, angles.y);
    // With turning on, the 150 pixels from 100 to 250 turn the player by 10 degrees, which is 15
    // pixels a degree. The 300 pixels dragged before would have been 20 degrees, so the unchanged
    // angle above is a real result. The end of the drag then stores the angle in the work.
    editor->EnableChangeAngles = true;
    editor->OnBeginDrag(At({100, 100}));
    editor->OnDrag(At({250, 100}));
    EXPECT_NEAR(editor->VideoPlayer->transform().eulerAngles().y - angles.y, 10, 0.01);
    editor->OnEndDrag(At({250, 100}));
    EXPECT_NEAR(work().eulerAngles.y - angles.y, 10, 0.01);
}

} // namespace
} // namespace createtest

namespace createtest {
namespace {

// The range's frame: a hole where its target lies, through which the pointer passes; without a target
// the plain rectangle.
TEST(OutMask, AFrameAroundItsTarget) {
    engine::testing::World world;
    auto* canvas = engine::SceneObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto* frameObject = engine::SceneObject::Create("Frame", canvas);
    auto* rect = frameObject->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta({200, 100});
    auto* mask = frameObject->AddComponent<vr::OutMask>();
    auto* hole = engine::SceneObject::Create("Hole", frameObject)->AddComponent<engine::RectTransform>();
    // The anchors stretch the hole over its parent and the size delta is added to that: 200 - 20
    // by 100 - 10 gives 180 x 90. Centred, its edges lie at 90 and 45 from the middle, the numbers
    // checked below.
    hole->SetAnchorMin({0, 0});
    hole->SetAnchorMax({1, 1});
    hole->SetSizeDelta({-20, -10});
    world.RunFrames(1);
    engine::UIMesh mesh;
    mask->PopulateMesh(mesh);
    EXPECT_EQ(mesh.vertices.size(), 4u) << "no target: the plain rectangle";
    mask->SetTarget(hole);
    // The same mesh is filled again and ends with 8 vertices, not 12, so filling replaces what was
    // there. Vertices 0 to 3 are the outer corners and 4 to 7 the hole's; 24 indices make 8
    // triangles, two for each side of the frame.
    mask->PopulateMesh(mesh);
    ASSERT_EQ(mesh.vertices.size(), 8u);
    EXPECT_EQ(mesh.indices.size(), 24u);
    EXPECT_NEAR(mesh.vertices[0].position.x, -100, 1e-3);
    EXPECT_NEAR(mesh.vertices[0].position.y, 50, 1e-3);
    EXPECT_NEAR(mesh.vertices[4].position.x, -90, 1e-3);
    EXPECT_NEAR(mesh.vertices[4].position.y, 45, 1e-3);
    EXPECT_NEAR(mesh.vertices[6].position.x, 90, 1e-3);
    EXPECT_NEAR(mesh.vertices[6].position.y, -45, 1e-3);
    auto r = rect->screenRect();
    EXPECT_FALSE(mask->hitFilter(r.center())) << "the hole lets the pointer through";
    // The border is 10 wide and 5 high, so a point 2 in from the corner is still on the frame and
    // catches the pointer.
    EXPECT_TRUE(mask->hitFilter({r.x + 2, r.y + 2}));
    // The frame follows a target that grew; an unchanged one leaves the corners as they are.
    hole->SetSizeDelta({-40, -10});
    // The new delta makes the hole 200 - 40 = 160 wide, so its left edge moves to -80. RefreshView
    // takes up the changed size before the mesh is filled again.
    mask->RefreshView();
    mask->PopulateMesh(mesh);
    EXPECT_NEAR(mesh.vertices[4].position.x, -80, 1e-3);
}

} // namespace
} // namespace createtest
