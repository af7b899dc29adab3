// The trim bar on the editor form: the range starts as the clip up to 120 s, the handles and the range
// move by drags within 3..120 s, the work holds whole seconds, the range plays in a loop, and the row of
// thumbnails shows the clip's frames; a clip that cannot be trimmed is refused with a tip.
#include "create/CenterController.h"
#include "create/EditorClip.h"
#include "create/editor/EditController.h"
#include "create/editor/ZAVVideoEditorBridge.h"
#include "create/editor/ZAVVideoEditorController.h"
#include "create/editor/ZAVVideoEditorMusicBar.h"
#include "create/editor/ZAVVideoEditorPlayer.h"
#include "create/editor/ZAVVideoRangeSlider.h"
#include "engine/core/SceneObject.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Texture2D.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/NativeVideo.h"
#include "shell/PanelName.h"
#include "support/FeedScene.h"
#include "widgets/popups/ZAVToastPanel.h"

#include <cstdlib>
#include <filesystem>

namespace createtest {
namespace {

using playertest::Feed;
using playertest::FeedScene;
using playertest::Work;
using vr::PanelName;
namespace fs = std::filesystem;

std::string TrimClip() {
    static const std::string path = MakeEditorClip("trim.mp4");
    return path;
}

class TrimBar : public ::testing::Test {
protected:
    // Opens the editor from album playback on the clip; the player says the clip lasts `length` s.
    void Open(double length) {
        s.world.permissions().Grant("android.permission.READ_MEDIA_VIDEO");
        engine::SceneObject::Create("CenterController")->AddComponent<vr::CenterController>();
        s.world.RunFrames(2);
        bridge = vr::ZAVVideoEditorBridge::instance.get();
        ASSERT_TRUE(bridge);
        bridge->OpenEditor(TrimClip(), true, 111);
        s.world.Advance(0.7);
        s.ShowFirstFrame(length);
        s.world.Advance(0.3);
        editor = vr::ZAVVideoEditorController::instence.get();
        ASSERT_TRUE(editor);
        slider = editor->VideoRangeSlider.get();
        ASSERT_TRUE(slider);
    }
    engine::PointerEvent At(engine::Vec2 p) {
        engine::PointerEvent e;
        e.position = p;
        e.pressPosition = p;
        return e;
    }
    // A screen point at a fraction of the track.
    engine::Vec2 Track(float f) {
        auto r = slider->sliderBounds->screenRect();
        return {r.x + f * r.width, r.y + r.height / 2};
    }
    void Drag(engine::Vec2 from, engine::Vec2 to) {
        slider->OnPointerDown(At(from));
        slider->OnBeginDrag(At(from));
        for (int i = 1; i <= 4; ++i)
            slider->OnDrag(At(from + (to - from) * (i / 4.0f)));
        slider->OnEndDrag(At(to));
        slider->OnPointerUp(At(to));
    }
    vr::ParamsBean& work() { return vr::EditController::GetInstance().ParamsBean(); }

    FeedScene s{Feed{Work("w1", 120, "/feed.mp4")}};
    vr::ZAVVideoEditorBridge* bridge{nullptr};
    vr::ZAVVideoEditorController* editor{nullptr};
    vr::ZAVVideoRangeSlider* slider{nullptr};
};

TEST_F(TrimBar, DragsKeepTheRangeWithinItsLimitsAndTheWorkInWholeSeconds) {
    Open(300);
    EXPECT_EQ(work().startMs, 0);
    EXPECT_EQ(work().duration, 120) << "a long clip starts with its first 120 s";
    EXPECT_EQ(work().videoPath, TrimClip());
    EXPECT_EQ(slider->rangeText->text(), "00:00:00-00:02:00");

    // The end handle cannot widen a range that is already the longest.
    Drag(slider->maxHandle->screenCenter(), Track(0.7f));
    EXPECT_EQ(work().duration, 120);
    EXPECT_NEAR(slider->GetCutInfo().EndTime, 120, 0.5);

    // The range as a whole moves by a tenth of the track and keeps its length; the work holds whole
    // seconds of a range that is not.
    Drag(Track(0.2f), Track(0.2f + 37.7f / 300));
    EXPECT_EQ(work().startMs, 37);
    EXPECT_NEAR(work().duration, 120, 1) << "each end loses its own fraction";
    // Dragged past the track's left end in steps, it stops at the last step that fitted, length kept.
    Drag(Track(0.3f), Track(0.0f));
    auto cut = slider->GetCutInfo();
    EXPECT_NEAR(cut.StartTime, 37.7f - 22.5f, 0.05);
    EXPECT_NEAR(cut.EndTime - cut.StartTime, 120, 0.05);

    // The start handle brought within 3 s of the end stays at its last accepted place.
    float end = slider->GetCutInfo().EndTime;
    Drag(slider->minHandle->screenCenter(), Track((end - 1) / 300));
    EXPECT_GE(slider->GetCutInfo().EndTime - slider->GetCutInfo().StartTime, 3.0f);
    EXPECT_GE(work().duration, 3);
}

TEST_F(TrimBar, TheRangeLoopsAndSeeksStayInside) {
    Open(300);
    Drag(Track(0.2f), Track(0.2f + 12.0f / 300));
    ASSERT_EQ(work().startMs, 12);
    int end = work().startMs + work().duration;
    auto& seeks = s.playback().seeks;
    seeks.clear();
    // Passing the range's end jumps back to its start.
    editor->OnChangePlayPosition(float(end) + 0.1f);
    s.world.RunFrames(1);
    ASSERT_FALSE(seeks.empty());
    EXPECT_NEAR(seeks.back(), 12, 0.01);
    // A seek outside the range lands on its nearer end.
    seeks.clear();
    editor->VideoSeekTo(500);
    ASSERT_FALSE(seeks.empty());
    EXPECT_NEAR(seeks.front(), end, 0.01);
    seeks.clear();
    editor->VideoSeekTo(1);
    ASSERT_FALSE(seeks.empty());
    EXPECT_NEAR(seeks.front(), 12, 0.01);
    // Inside the range the cursor follows the play position.
    editor->OnChangePlayPosition(60);
    EXPECT_NEAR(slider->CursorFraction(), 60.0f / 300, 0.001);
}

TEST_F(TrimBar, ThumbnailsShowTheClipsFramesAlongTheTrack) {
    Open(6);
    EXPECT_EQ(work().duration, 6) << "a short clip is its whole range";
    int n = slider->ThumImagesNum();
    ASSERT_EQ(n, 10);
    ASSERT_TRUE(s.world.RunUntil([&] {
        auto& last = slider->ThumImages.back();
        return last && last->texture && last->texture->width() == 134;
    }));
    void* g = thumbnailgetter_get(TrimClip().c_str(), 134, 134);
    for (int k = 0; k < n; ++k) {
        std::vector<uint8_t> expected(134 * 134 * 4);
        thumbnailgetter_get_thumbnail(g, k * 6.0f / n, expected.data());
        ASSERT_TRUE(slider->ThumImages[k]->texture);
        EXPECT_EQ(slider->ThumImages[k]->texture->pixels(), expected) << "place " << k;
    }
    thumbnailgetter_destroy(g);
}

TEST_F(TrimBar, AClipWithoutALengthIsRefusedWithATip) {
    Open(0);
    auto* toast = dynamic_cast<vr::ZAVToastPanel*>(s.ui().GetBaseUIFormWithName(PanelName::ZAV_TOAST_PANEL));
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->label->text(), "视频时长不能少于3秒");
    EXPECT_FALSE(editor->Helper) << "no thumbnails asked for";
    s.world.Advance(1);
    for (auto& image : slider->ThumImages)
        EXPECT_NE(image->texture ? image->texture->width() : 0, 134);
}

TEST_F(TrimBar, TheWorksMusicIsNamedLoadedOnceAndClearedAndTheClipsSoundComesBack) {
    Open(30);
    fs::path music = createtest::MadeByFfmpeg(fs::path(VIDRO_BUILD_DIR) / "editor-fixtures", "song.m4a",
                                              "-f lavfi -i sine=f=1000:d=2 -c:a aac");
    auto* player = editor->VideoPlayer.get();
    ASSERT_TRUE(player);
    auto* bar = editor->MusicBar.get();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->MusicName->text(), "选择音乐");

    vr::SongListItemInfo song;
    song.name = "Sea breeze";
    work().audioPath = music.string();
    work().songListItemInfo = song;
    editor->MusicRefresh();
    editor->MusicRefresh();
    s.world.RunFrames(3);
    EXPECT_EQ(bar->MusicName->text(), "Sea breeze");
    EXPECT_EQ(player->musicLoads, 1) << "the same file is loaded once";
    ASSERT_TRUE(player->audioSource && player->audioSource->clip);
    EXPECT_NEAR(player->audioSource->clip->length(), 2.0, 0.05);

    // Clearing takes the music off the player and out of the work.
    ASSERT_TRUE(s.world.Click("_TagCanvas/Normal/VideoEditorPanel/MusicBar/CleanBtn"));
    EXPECT_EQ(bar->MusicName->text(), "选择音乐");
    EXPECT_FALSE(player->IsHasBHM());
    EXPECT_TRUE(work().audioPath.empty());
    EXPECT_FALSE(work().songListItemInfo);

    // The clip's sound switched off and on comes back at the volume it had.
    player->SetVideoVolume(0.6f);
    player->SetVideoVolume(0);
    EXPECT_FLOAT_EQ(s.playback().volume, 0);
    player->ReSetVideoVolume();
    EXPECT_FLOAT_EQ(s.playback().volume, 0.6f);

    // A click on the scene behind the forms pauses and resumes the clip while editing.
    s.world.RunFrames(2);
    bool before = s.player().IsPlaying();
    ASSERT_TRUE(s.world.Click("_TagCanvas/GlobleEvent/ClickPanel"));
    s.world.RunFrames(2);
    EXPECT_NE(s.player().IsPlaying(), before);
    ASSERT_TRUE(s.world.Click("_TagCanvas/GlobleEvent/ClickPanel"));
    s.world.RunFrames(2);
    EXPECT_EQ(s.player().IsPlaying(), before);

    // In the upload step Play changes nothing.
    player->Pause();
    editor->isCutVideo = false;
    player->Play();
    s.world.RunFrames(1);
    EXPECT_FALSE(s.playback().wantsPlay);
    editor->isCutVideo = true;
}

TEST(RangeSliderScale, TimesAndLimitsAsTheTrackReadsThem) {
    for (auto [ms, text] : {std::pair{0.0, "00:00:00"},
                            {65000.0, "00:01:05"},
                            {3725000.0, "01:02:05"},
                            {59999.4, "00:00:59"},
                            {360000000.0, "100:00:00"}})
        EXPECT_EQ(vr::ZAVVideoRangeSlider::FormatTime(ms), text) << ms;
    struct {
        vr::ConfigInfo info;
        float shortest, longest, end;
    } cases[] = {
        {{100, 3, 120, 0, 0}, 0.03f, 1.0f, 1.0f}, // a longest range past the clip is the clip
        {{600, 3, 120, 0, 120}, 0.005f, 0.2f, 0.2f},
        {{2, 3, 120, 0, 0}, 1.5f, 1.0f, 1.0f},  // shorter than the shortest range: no range fits
        {{50, 3, 0, 10, 0}, 0.06f, 1.0f, 1.0f}, // 0 means the whole length
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(c.info.MinScaleDuraction(), c.shortest) << c.info.Duraction;
        EXPECT_FLOAT_EQ(c.info.MaxScaleDuraction(), c.longest) << c.info.Duraction;
        EXPECT_FLOAT_EQ(c.info.DefaultMaxScaleValue(), c.end) << c.info.Duraction;
    }
}

} // namespace
} // namespace createtest
