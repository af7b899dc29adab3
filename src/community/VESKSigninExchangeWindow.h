// The points exchange: a grid of product cards, each redeemable for points.
#pragma once

#include "community/VESKSigninExchangeViewModel.h"
#include "engine/binding/View.h"
#include "shell/forms/BaseUIForm.h"

#include <functional>
#include <memory>
#include <string>

namespace vr {

class VESKSigninExchangeWindowPanel final : public BaseUIForm {
public:
    void Awake() override;

    static void Describe(engine::TypeBuilder<VESKSigninExchangeWindowPanel>& b) { DescribeForm(b); }
};

// One product card. It shows the default picture until its product's cover arrives; a recycled card
// ignores the late cover of the product it showed before.
class VESKSigninExchangeCardCell final : public engine::Component {
public:
    ProductInfo info;
    std::string imagePath;
    std::function<void(int productId)> redeemHandler;

    void SetInfo(const ProductInfo& product, std::function<void(int productId)> onRedeem);
    void OnClickRedeem();

    static void Describe(engine::TypeBuilder<VESKSigninExchangeCardCell>&) {}
};

class VESKSigninExchangeWindow final : public engine::View {
public:
    static constexpr const char* kFormPath = "VESK/VESKCommon/VESKSignin/VESKSigninExchangeWindow";
    static constexpr const char* kPanelPath = "VESK/VESKCommon/VESKSignin/VESKSigninExchangeWindow_mob";

    static void ShowWindow(bool isMob);
    static void CloseWindow(bool isMob);

    bool IsMob{false};
    std::shared_ptr<VESKSigninExchangeViewModel> viewModel;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnLoadDataRefresh();
    // Fills the shown cards again without changing their count.
    void RefreshScrollView();

    static void Describe(engine::TypeBuilder<VESKSigninExchangeWindow>& b) {
        View::Describe(b);
        b.Field("IsMob", &VESKSigninExchangeWindow::IsMob);
    }
};

} // namespace vr
