// The live rooms the viewer steps through in the live scene: up to 10 recommended rooms, loaded once when
// the scene starts, which also opens the viewer's live menu.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "net/records/LiveRecords.h"

#include <optional>
#include <vector>

namespace vr {

class LiveRecommendWorkManager final : public engine::Component {
public:
    static constexpr const char* kObjectName = "LiveRecommendWorkManager";
    static constexpr const char* kMenuPanel = "LiveScene/LiveMainMenuPanel";
    static constexpr int kRooms = 10;

    // The scene's manager; made on an object of its own when there is none.
    static LiveRecommendWorkManager* Instance();

    void LoadRecommendWorks();
    std::optional<LiveRecommendWorkInfo> GetNextLiveInfo();
    std::optional<LiveRecommendWorkInfo> GetLastLiveInfo();
    void LoadRecommendWorkToMainVideoList(const std::vector<LiveRecommendWorkFeedInfo>& entries);

    // Absent until a load brought rooms.
    std::optional<std::vector<LiveRecommendWorkFeedInfo>> _storeAllRecomWorkInfo;
    int currentLiveIndex{0};

    void Awake() override;
    void Start() override;
    static void Describe(engine::TypeBuilder<LiveRecommendWorkManager>&) {}
};

} // namespace vr
