// One work tab of a person page: a grid of one user's own, liked or collected works, loaded 20 at a time
// as the grid is pulled past its end. A tap plays the work in the feed player with the list loaded so
// far; the author deletes own works after a question.
#pragma once

#include "community/person/PersonRecords.h"
#include "player/lists/VidroVideoItemInfo.h"
#include "shell/forms/BaseUIForm.h"
#include "widgets/RecyclingGridView.h"
#include "widgets/ZAVPageViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace vr {

class ZAVPersonPageInfoController;

class ZAVPersonPageVideoListController final : public BaseUIForm {
public:
    static constexpr int kPageSize = 20;
    static constexpr const char* kCardTemplate = "ItemKitform0";

    // Subscribes to the header's reloads and empties.
    void LinkHeader(ZAVPersonPageInfoController* header);
    void RefreshVideoData(const std::string& userId);
    void HideUI();
    void RefreshData();
    void LoadData();

    std::int32_t TabListType{1};
    std::string CurrentUserId;
    std::vector<ZAVUserWork> UserWorks;
    std::vector<std::shared_ptr<VidroVideoItemInfo>> VideoWorkInfos;
    ZAVUserWorkResp workResp;
    bool isFirstLoad{false};
    float _offsetY{-20};
    bool _isCanLoadData{true};
    engine::Ref<RecyclingGridView> mGridView;
    engine::Ref<ZAVPageViewController> PageViewController;

    void Start() override;
    void OnEnable() override;

    static void Describe(engine::TypeBuilder<ZAVPersonPageVideoListController>& b) {
        b.Field("TabListType", &ZAVPersonPageVideoListController::TabListType)
            .Field("mGridView", &ZAVPersonPageVideoListController::mGridView)
            .Field("PageViewController", &ZAVPersonPageVideoListController::PageViewController);
    }

private:
    engine::SceneObject* OnGetItemByRowColumn(RecyclingGridView& grid, int index);
    void DeleteWork(const std::string& workId, int index);
    void Play(int index);

    bool m_linked{false};
    // Bumped by every reload and empty: a page asked for before one belongs to a list that is gone.
    int m_generation{0};
};

} // namespace vr
