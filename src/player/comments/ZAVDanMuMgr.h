// The older bullet-comment engine: a fixed set of text lines that keep circling across the area, each
// taking the next due comment (own comments first) whenever it has crossed, at 150 units a second.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "player/ZAVDanMuInfo.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace vr::DanMuFunc {

class ZAVDanMuText;

class ZAVDanMuMgr final : public engine::Component {
public:
    static ZAVDanMuMgr* Instance();

    std::deque<ZAVDanMuInfo> DanMuContentList;
    std::vector<engine::Ref<ZAVDanMuText>> DanMuTextList;
    std::optional<std::vector<ZAVDanMuInfo>> DanMuTotalList;
    std::deque<ZAVDanMuInfo> InsertSelfDanMuContentList;
    engine::Ref<ZAVDanMuText> zavDanMuMod;
    int ShowDanMuCount{6};
    bool IsUpPos{true};
    ZAVDanMuInfo PlaceHolderDanmu;
    // Milliseconds into the video, as the comments' offsetTime.
    std::int64_t CurPlayTime{0};
    float startY{0};

    void UpdatePlayTime(std::int64_t timeMs) { CurPlayTime = timeMs; }
    void UpdateSeekPlayTime(std::int64_t timeMs);
    void EnqueueDanMu(const std::vector<ZAVDanMuInfo>& list);
    void updateDanMuList(const std::vector<ZAVDanMuInfo>& list) { DanMuTotalList = list; }
    void UpdateValidDanMuData();
    void InsertSelfDanMu(const ZAVDanMuInfo& info) { InsertSelfDanMuContentList.push_back(info); }
    ZAVDanMuInfo GetDanMuInfo();
    void ClearInvalidDanMuAfterSeek();
    void StartDanMuMove();
    void StopDanMuMove();
    void PauseDanMuMove();
    void ResumeDanMuMove();
    void ShowDanmu();
    void HideDanmu();
    void ClearDanmu();
    static engine::Color GetColor();
    float GetRandPosY(float Posy, double posYPercentage);

    void Start() override;
    void OnDestroy() override;

    static void Describe(engine::TypeBuilder<ZAVDanMuMgr>& b);

private:
    void InitDanMuItemList();
    // Paused lines stay paused when they restart with new texts, until they are resumed.
    bool m_paused{false};
};

// One line of the older engine.
class ZAVDanMuText final : public engine::Component {
public:
    static constexpr float kSpeed = 150;

    // The area the line crosses and the line's own text.
    engine::Ref<engine::RectTransform> PRect;
    engine::Ref<engine::RectTransform> MRect;
    engine::Ref<engine::Text> text;
    bool IsMove{false};
    float Posx{0};
    float PosY{0};
    float startY{0};
    float Speed{kSpeed};
    ZAVDanMuInfo _zavDanMuInfo;

    void StartMove(float offset);
    void StopMove();
    void PauseMove() { IsMove = false; }
    void ResumeMove() { IsMove = true; }
    void Show() { sceneObject()->SetActive(true); }
    void Hide() { sceneObject()->SetActive(false); }

    void Awake() override;
    void FixedUpdate() override;

    static void Describe(engine::TypeBuilder<ZAVDanMuText>& b);
};

} // namespace vr::DanMuFunc
