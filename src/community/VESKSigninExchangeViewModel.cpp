/*
 * Loads the products and redeems them, telling the window through LoadDataRequest and showMessage.
 * The callbacks hold the view model weakly, so a reply that comes after the window has released it
 * does nothing. A failed load is silent and leaves the last list in place.
 */
#include "community/VESKSigninExchangeViewModel.h"

#include "shell/localization/LauguageMgr.h"

namespace vr {

void VESKSigninExchangeViewModel::LoadData() {
    VESKSigninModel::GetProductList(
        [self = weak_from_this()](const vr::ProductList& answer) {
            if (auto vm = self.lock()) {
                vm->ProductList = answer;
                vm->LoadDataRequest.Raise();
            }
        },
        nullptr);
}

void VESKSigninExchangeViewModel::ExchangeProduct(int productId) {
    auto self = weak_from_this();
    VESKSigninModel::ExchangeProduct(
        productId,
        [self](const QHEmptyBody&) {
            auto vm = self.lock();
            if (!vm)
                return;
            // The list is asked for again because a redemption can change which products are still
            // redeemable.
            vm->LoadData();
            if (vm->showMessage)
                vm->showMessage(LauguageMgr::GetInstance().ShowText("Redeemed").value_or("Redeemed"));
        },
        [self](const std::string& message) {
            if (auto vm = self.lock(); vm && vm->showMessage)
                vm->showMessage(message);
        });
}

void VESKSigninExchangeViewModel::OnClickCloseBtn() {
    if (closeWindow)
        closeWindow(IsMob);
}

} // namespace vr
