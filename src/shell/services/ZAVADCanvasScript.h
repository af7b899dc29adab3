// The advert overlay of the player scene ("ADCanvas"): the call-to-action, preload and skip buttons over
// an advert of the feed. The first advert shows all three for 3 s (the first-screen style), after which,
// or at a skip, only the call-to-action stays (the feed style), and only when the advert asks for it.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Coroutine.h"
#include "net/records/WorkRecords.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace vr {

struct VidroVideoItemInfo;
class MainVideoPlayListController;

enum class ZAVADCanvasType : std::int32_t { FirstScreen = 1, Feed = 2 };

class ZAVADCanvasScript final : public engine::Component {
public:
    static constexpr const char* kObjectName = "ADCanvas";
    static constexpr float kFirstScreenSeconds = 3.0f;

    engine::Ref<engine::SceneObject> CenterButton;
    engine::Ref<engine::SceneObject> PreLoadButton;
    engine::Ref<engine::SceneObject> SkipADButton;
    ZAVADCanvasType currentStyle{ZAVADCanvasType::FirstScreen};
    std::optional<ADInfo> currentAD;

    // The skip button: on to the feed style.
    void SkipAD();
    // The call-to-action: the advertiser's page in the system browser (web addresses only).
    void JumpToADPage();
    // The overlay of the scene, when there is one, back to the normal video.
    static void GetADFailed();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void Describe(engine::TypeBuilder<ZAVADCanvasScript>& b);

private:
    void ShowEntry(const std::shared_ptr<VidroVideoItemInfo>& entry);
    void NormalVideo();
    void ToFeedStyle();
    engine::Coroutine FeedStyleLater();

    engine::CoroutineHandle m_later;
    engine::Ref<MainVideoPlayListController> m_lists;
    int m_playIndexListener{-1};
};

} // namespace vr
