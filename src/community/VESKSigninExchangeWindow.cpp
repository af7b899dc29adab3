/*
 * Shows the products of the view model as cards and passes a tapped card's id back to it. Start
 * and each later enable call LoadData; the reply raises LoadDataRequest, whose handler first sizes
 * the grid and then fills the cards. A successful redemption loads again and so takes the same
 * path. Covers arrive separately and are matched to their card by URL.
 */
#include "community/VESKSigninExchangeWindow.h"

#include "community/VESKSigninCells.h"
#include "engine/binding/BindingSet.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "shell/localization/LauguageMgr.h"
#include "shell/scene/GameRoot.h"
#include "widgets/images/NetTexture.h"
#include "widgets/images/ZAVCommonImageUnit.h"

#include <fmt/format.h>

namespace vr {

ENGINE_COMPONENT(VESKSigninExchangeWindowPanel)
ENGINE_COMPONENT(VESKSigninExchangeCardCell)
ENGINE_COMPONENT(VESKSigninExchangeWindow)

void VESKSigninExchangeWindowPanel::Awake() {
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
}

void VESKSigninExchangeCardCell::SetInfo(const ProductInfo& product, std::function<void(int)> onRedeem) {
    info = product;
    redeemHandler = std::move(onRedeem);
    auto* card = sceneObject();
    signin::SetText(card, "CardTitle", product.name);
    signin::SetText(card, "CardSubTitle",
                    fmt::format("{}{}", product.points,
                                LauguageMgr::GetInstance().ShowText("Points").value_or("Points")));
    auto* imageObject = signin::Child(card, "CardImage");
    auto* image = imageObject ? imageObject->GetComponent<engine::Image>() : nullptr;
    if (image) {
        auto* root = GameRoot::Instance();
        // The default picture is set on every fill, so a reused card does not keep the cover of
        // its former product while the new one loads. Without the game root or its atlas the
        // sprite is cleared instead.
        image->sprite =
            root && root->AllSpriteAltlas ? root->AllSpriteAltlas->GetSprite("default_photos") : nullptr;
    }
    // Stored before the request, because the reply is compared with it. If the card moves from
    // cover A to cover B, the late reply for A no longer matches and is dropped; an empty path
    // starts no request and keeps the default picture.
    imagePath = ZAVCommonImageUnit::GetHeadImageUrl(product.cover, ZAVCommonImageUnit::ImageSizeEnum::BIG);
    if (image && !imagePath.empty()) {
        engine::Ref<engine::Image> target(image);
        NetTexture::GetTexture2D(
            imagePath,
            {this, [this, target](const std::string& url, const std::shared_ptr<engine::Texture2D>& texture) {
                 if (url != imagePath || !texture || !target)
                     return;
                 target->sprite = NetTexture::GetSpriteWithTexture(texture);
             }});
    }
    // Only the status decides whether the button can be used; the card does not compare the price
    // with the user's points.
    signin::SetButtonLook(signin::Child(card, "RedeemBtn"), product.status == ProductInfo::kRedeemable,
                          0.05f);
    if (auto* buttonObject = signin::Child(card, "RedeemBtn"))
        if (auto* button = buttonObject->GetComponent<engine::Button>()) {
            // SetInfo runs on the same card at every refresh, so the old listener must go first or
            // one tap would redeem several times.
            button->onClick.Clear();
            button->onClick.Add(this, [this] { OnClickRedeem(); });
        }
}

void VESKSigninExchangeCardCell::OnClickRedeem() {
    if (redeemHandler)
        redeemHandler(info.id);
}

void VESKSigninExchangeWindow::ShowWindow(bool isMob) {
    signin::ShowWindow(isMob, kFormPath, kPanelPath);
}

void VESKSigninExchangeWindow::CloseWindow(bool isMob) {
    signin::CloseWindow(isMob, kFormPath);
}

void VESKSigninExchangeWindow::Awake() {
    // Removes any cards already in the grid, so none shows before the products arrive.
    signin::Cells(Get("gridView"), Get("RedeemCardCell"), 0);
}

void VESKSigninExchangeWindow::Start() {
    viewModel = std::make_shared<VESKSigninExchangeViewModel>(IsMob);
    viewModel->closeWindow = [](bool isMob) { CloseWindow(isMob); };
    // The view model stores this callback, so a strong pointer to itself would keep it alive for
    // good. If it is already gone, the message takes the headset way.
    viewModel->showMessage = [vm = std::weak_ptr(viewModel)](const std::string& text) {
        auto model = vm.lock();
        signin::ShowMessage(model && model->IsMob, text);
    };
    auto* vm = viewModel.get();
    engine::BindingSet set(this, vm);
    set.Click(Get<engine::Button>("closeBtn"), [vm] { vm->OnClickCloseBtn(); })
        .Handler(vm->LoadDataRequest, [this] { OnLoadDataRefresh(); });
    // Built before the load below, so that the reply finds its handler.
    set.Build();
    viewModel->LoadData();
}

void VESKSigninExchangeWindow::OnEnable() {
    if (!viewModel)
        return; // the first start loads
    viewModel->IsMob = IsMob;
    viewModel->LoadData();
}

void VESKSigninExchangeWindow::OnLoadDataRefresh() {
    size_t n = viewModel->ProductList.productList.size();
    auto cells = signin::Cells(Get("gridView"), Get("RedeemCardCell"), n);
    // Cells returns fewer cells than asked for only when the grid or the template was not found.
    if (cells.size() != n) {
        engine::Log::Error("VESKSigninExchangeWindow: the product grid or its card template is missing");
        return;
    }
    RefreshScrollView();
}

void VESKSigninExchangeWindow::RefreshScrollView() {
    auto* grid = Get("gridView");
    if (!grid || !viewModel)
        return;
    const auto& products = viewModel->ProductList.productList;
    auto& t = grid->transform();
    // The cards keep their callback for as long as they live; a weak pointer stops them from
    // holding on to the view model, and a tap after its end does nothing.
    std::weak_ptr<VESKSigninExchangeViewModel> weak = viewModel;
    // Bounded by both counts, since this can be called without sizing the grid first: with 6 cards
    // and 4 products the last 2 cards stay as they are.
    for (size_t i = 0; i < t.childCount() && i < products.size(); ++i) {
        auto* card = t.GetChild(i)->sceneObject().GetComponent<VESKSigninExchangeCardCell>();
        if (!card) {
            engine::Log::Error("VESKSigninExchangeWindow: a card without its cell");
            // One faulty card is skipped so that the ones after it are still filled.
            continue;
        }
        card->SetInfo(products[i], [weak](int id) {
            if (auto vm = weak.lock())
                vm->ExchangeProduct(id);
        });
    }
}

} // namespace vr
