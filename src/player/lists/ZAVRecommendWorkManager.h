// Fills the recommended feed of the main scene: the first page of 10 works when the scene starts, and
// the next 10 each time the player opens the last item of the feed.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "net/records/WorkRecords.h"

#include <any>
#include <vector>

namespace vr {

class ZAVRecommendWorkManager final : public engine::Component {
public:
    static constexpr int kPageSize = 10;

    static ZAVRecommendWorkManager* Instance();

    void LoadRecommendWorks();
    void LoadRecommendWorkToMainVideoList(const std::vector<RecommendWorkInfo>& page);
    const std::vector<RecommendWorkInfo>& GetRecommendWorkInfoList() const { return _storeAllRecomWorkInfo; }

    void Start() override;
    void OnDestroy() override;

private:
    void OnLastOneOpened(const std::any&) { LoadRecommendWorks(); }

    std::vector<RecommendWorkInfo> _storeAllRecomWorkInfo;
};

} // namespace vr
