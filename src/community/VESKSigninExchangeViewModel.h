// The view model of the points exchange: the last product answer, reloaded on every show and after every
// redemption.
#pragma once

#include "community/VESKSigninModel.h"
#include "engine/binding/InteractionRequest.h"
#include "engine/binding/ObservableObject.h"

#include <functional>
#include <memory>
#include <string>

namespace vr {

class VESKSigninExchangeViewModel final : public engine::ObservableObject,
                                          public std::enable_shared_from_this<VESKSigninExchangeViewModel> {
public:
    explicit VESKSigninExchangeViewModel(bool isMob) : IsMob(isMob) {}

    bool IsMob;
    vr::ProductList ProductList;
    engine::InteractionRequest<> LoadDataRequest;

    void LoadData();
    void ExchangeProduct(int productId);
    void OnClickCloseBtn();

    std::function<void(const std::string&)> showMessage;
    std::function<void(bool isMob)> closeWindow;
};

} // namespace vr
