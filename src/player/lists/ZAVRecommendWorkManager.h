// Fills the recommended feed of the main scene: the work cached last first, the first page of 10 works
// when the scene starts, and the next 10 each time the player opens the last item of the feed. A first
// page that failed is asked for again when the network comes back or the user refreshes. A first page
// that comes empty or fails while the feed has nothing to play is told in a toast.
#pragma once

#include "engine/app/Application.h"
#include "engine/core/ComponentRegistry.h"
#include "net/records/WorkRecords.h"

#include <any>
#include <optional>
#include <string>
#include <vector>

namespace vr {

class ZAVRecommendWorkManager final : public engine::Component {
public:
    static constexpr int kPageSize = 10;

    static ZAVRecommendWorkManager* Instance();

    void LoadRecommendWorks();
    void LoadRecommendWorkToMainVideoList(const std::vector<RecommendWorkInfo>& page);
    // The advert of the day as one more feed entry; none only resets the advert canvas.
    void ADSuccess(const std::optional<AD>& ad);
    void ADFailure(const std::string& message);
    // A second way to ask for a page, followed by PlayIndexChangeAction.
    void RequestRecommendData(int index);
    void PlayIndexChangeAction(int index);
    void AddRecommendWorkInfo(const std::vector<RecommendWorkInfo>& works);
    const std::vector<RecommendWorkInfo>& GetRecommendWorkInfoList() const { return _storeAllRecomWorkInfo; }
    void UpdatePlayVideoList();
    // With "NotLook360Switch" at 0, leaves out the 360 works.
    static std::vector<RecommendWorkInfo> Filt360Video(std::vector<RecommendWorkInfo> works);
    // The user asks for the feed again: the first page when none has come yet.
    void Refresh();
    bool HasFirstPage() const { return m_firstPageIn; }

    int reqCount{0};
    bool reqFail{false};
    std::vector<RecommendWorkInfo> recomWorkInfo;
    int playCount{0};

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnLastOneOpened(const std::any&) { LoadRecommendWorks(); }
    // The cached work first, while the feed is empty.
    void PutCachedWorkFirst();
    // The page less the works the feed holds already (or holds twice within the page).
    std::vector<RecommendWorkInfo> NewWorksOf(const std::vector<RecommendWorkInfo>& page) const;
    engine::Coroutine UpdateLater();
    // The feed holds nothing to play: the toast with the localised text of the key, not a silent black
    // screen.
    void ShowNothingToPlay(const char* key);

    std::vector<RecommendWorkInfo> _storeAllRecomWorkInfo;
    engine::CoroutineHandle m_update;
    bool m_firstPageIn{false};
    bool m_firstPageFailed{false};
    engine::NetworkReachability m_reachability{engine::NetworkReachability::ViaLocalAreaNetwork};
};

} // namespace vr
