// The shoot-the-same panel: the song the playing work uses, the other works made with it, and a button
// that has the server send a shoot-the-same task with that song to the user's camera.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/ToggleGroup.h"
#include "net/records/WorkRecords.h"
#include "player/lists/VidroVideoItemInfo.h"
#include "shell/forms/BaseUIForm.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vr {

// One row of the list: a work's cover and its play count.
class ZAVSameVideoCellScript final : public engine::Component {
public:
    std::optional<RecommendWorkInfo> currentVideo;
    std::function<void(const RecommendWorkInfo&)> actionDelegate;
    engine::Ref<engine::SceneObject> coverObject;
    engine::Ref<engine::SceneObject> PlayNumberObject;
    engine::Ref<engine::SceneObject> BorderObject;
    engine::Ref<engine::RawImage> m_cover;
    engine::Ref<engine::Text> m_PlayNumber;

    void SetVideo(const RecommendWorkInfo& video);
    void ActiveBorder();
    void DeactiveBorder();
    void Vibration() {}

    void Awake() override;

    static void Describe(engine::TypeBuilder<ZAVSameVideoCellScript>& b) {
        b.Field("coverObject", &ZAVSameVideoCellScript::coverObject)
            .Field("PlayNumberObject", &ZAVSameVideoCellScript::PlayNumberObject)
            .Field("BorderObject", &ZAVSameVideoCellScript::BorderObject);
    }

private:
    void Show();
};

class ZAVShootSameVideoPanelScript final : public BaseUIForm {
public:
    static constexpr int kPageSize = 20;
    static constexpr const char* kUsedKey = "userUsedShootSameVideo";

    engine::Ref<engine::SceneObject> scrollViewScript; // the list's content, where rows go
    engine::Ref<engine::SceneObject> rowTemplate;
    engine::Ref<engine::ToggleGroup> toggleGroup;
    std::shared_ptr<VidroVideoItemInfo> currentWork;
    engine::Ref<engine::SceneObject> LeftPanel;
    engine::Ref<engine::SceneObject> RightPanel;
    engine::Ref<engine::Button> CloseButton;
    engine::Ref<engine::Button> MissionButton;
    std::optional<SameVideoSongInfo> sameVideoSong;
    std::vector<RecommendWorkInfo> videos;
    int m_pageIndex{1};

    void Display() override;
    void CreateSameMission();
    void SetLeftPanel(const SameVideoSongInfo& song, int usedCount);
    void SelfShow();
    // The song whose works the panel lists for an entry: its song's id, empty when it has none.
    static std::string SongIdOf(const VidroVideoItemInfo* entry);

    void Awake() override;

    static void Describe(engine::TypeBuilder<ZAVShootSameVideoPanelScript>& b);

private:
    void Row(engine::SceneObject* row, int n);
    std::vector<engine::Ref<engine::SceneObject>> m_rows;
    unsigned m_request{0};
};

} // namespace vr
