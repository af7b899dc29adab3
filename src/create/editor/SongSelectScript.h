// The editor's music form: the server's songs (ten a page) and the user's collected songs in two tabs,
// a star on each song to collect it or take it back, and a switch for the clip's own sound. A tap on a
// song downloads its file, records it in the work being edited and closes the form.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "net/records/WorkAnswerRecords.h"
#include "shell/forms/BaseUIForm.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class Button;
class RawImage;
class Texture2D;
} // namespace engine

namespace vr {

class RecyclingGridView;
class ZAVPageViewController;
class ZAVSegmentViewController;

// The form itself: its close button closes it; the editor form stays hidden behind it.
class SelectMusicPanel final : public BaseUIForm {
public:
    engine::Ref<engine::Button> closeBtn;

    void Awake() override;
    void Start() override;

    static void Describe(engine::TypeBuilder<SelectMusicPanel>& b) {
        DescribeForm(b);
        b.Field("closeBtn", &SelectMusicPanel::closeBtn);
    }
};

class SongSelectScript final : public engine::Component {
public:
    static constexpr int kPageSize = 10;
    static constexpr int kCollectedPageSize = 50;
    static constexpr const char* kCellTemplate = "SongCell";

    // The next page of the song list (the list's load-more).
    void LoadMore();
    void RequestSongs(int page);
    void RequestCollectedSongs();
    // The clip's own sound off or on, in the editor, the bridge and the work.
    void OnCloseVideoSoundClick();

    engine::Ref<ZAVPageViewController> m_ZAVPageViewController;
    engine::Ref<ZAVSegmentViewController> m_ZAVSegmentViewController;
    engine::Ref<RecyclingGridView> m_NormalScrollView;
    engine::Ref<RecyclingGridView> m_CollectionScrollView;
    engine::Ref<engine::Button> m_CloseVideoSoundBtn;
    QHSongListResult m_SongList;
    QHSongListResult m_CollectedSongList;
    std::shared_ptr<engine::Texture2D> m_NeedCollectStar, m_CollectedStar;
    std::shared_ptr<engine::Texture2D> m_SwitchOn, m_SwitchOff;
    std::shared_ptr<engine::Texture2D> song_default_image;
    std::int32_t pageindex{1};

    void Awake() override;
    void Start() override;
    void OnEnable() override;

    static void Describe(engine::TypeBuilder<SongSelectScript>& b);

private:
    engine::SceneObject* ProvideCell(RecyclingGridView& grid, int index, bool collected);
    void ShowSwitch();
    // Each showing starts a new generation; answers of an earlier one are dropped.
    int m_generation{0};
    bool m_pageInFlight{false};
};

} // namespace vr
