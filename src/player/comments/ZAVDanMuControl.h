// The older bullet-comment view: the same fetch and send as the newer view, over the older engine's
// circling lines. It keeps the engine's play time in step with the player and requeues after a seek.
#pragma once

#include "player/ZAVDanMuInfo.h"
#include "player/lists/VidroVideoItemInfo.h"
#include "shell/forms/BaseUIForm.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vr {

namespace DanMuFunc {
class ZAVDanMuMgr;
}

class ZAVDanMuControl final : public BaseUIForm {
public:
    using Entry = std::shared_ptr<VidroVideoItemInfo>;

    engine::Ref<DanMuFunc::ZAVDanMuMgr> DanmuManagerScript;
    engine::Ref<engine::SceneObject> DanMuManager;
    std::optional<std::vector<DanMuFunc::ZAVDanMuInfo>> DanMuList;
    Entry workInfo;
    bool isDanmuOn{true};

    void OnGetRecommendVideoBack(const Entry& entry);
    void OnScreenSwitchDanmu();
    void EnqueueDanMu(const std::vector<DanMuFunc::ZAVDanMuInfo>& list);
    void InsertSelfDanMu(const DanMuFunc::ZAVDanMuInfo& info);
    void OnBarrageSwitch(bool isOn);
    void TimelineRangeHandlerSlider(double, double, double) {}
    // Queues the comments of the whole second starting at offsetTime ahead of the others.
    void UpdateDanMuEnqueue(std::int64_t offsetTime);
    void sendDanMu(const std::string& content);
    // The player's position in milliseconds.
    void OnChangePlayPosition(std::int64_t position);
    void OnVideoFirstFrameReady();
    void ShowToast(const std::string& message);
    void VideoOnReady() {}

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void Describe(engine::TypeBuilder<ZAVDanMuControl>& b);

private:
    DanMuFunc::ZAVDanMuMgr* Engine() const { return DanmuManagerScript.get(); }

    int m_playChangeId{-1};
    int m_switchId{-1};
    int m_firstFrameId{-1};
    int m_rangeId{-1};
    unsigned m_fetch{0};
    std::optional<std::int64_t> m_lastPosition;
    bool m_paused{false};
};

} // namespace vr
