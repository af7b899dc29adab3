// The view model of the points history: one history (earnings or spending) at a time, paged 20 entries a
// request, at most one request under way.
#pragma once

#include "community/VESKSigninModel.h"
#include "engine/binding/InteractionRequest.h"
#include "engine/binding/ObservableObject.h"

#include <functional>
#include <memory>

namespace vr {

class VESKSigninDetailViewModel final : public engine::ObservableObject,
                                        public std::enable_shared_from_this<VESKSigninDetailViewModel> {
public:
    explicit VESKSigninDetailViewModel(bool isMob) : IsMob(isMob) {}

    bool IsMob;
    PointsDailyModel DailyModel;
    int Type{VESKSigninModel::kEarnings};
    bool isCanLoadData{true};
    engine::InteractionRequest<> LoadDataRequest;

    // Starts the shown history again from its first page.
    void InitData();
    // The next page, unless all are loaded or one is on its way.
    void LoadData();
    void OnClickCloseBtn();

    std::function<void(bool isMob)> closeWindow;

private:
    // Bumped by every new list, so a page asked for by an earlier one is dropped when it comes.
    int m_listGeneration{0};
};

} // namespace vr
