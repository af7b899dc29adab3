// The points history: earnings and spending on two tabs, each a grid paged at its bottom end.
#pragma once

#include "community/VESKSigninDetailViewModel.h"
#include "engine/binding/View.h"
#include "engine/ui/ScrollRect.h"
#include "shell/forms/BaseUIForm.h"

#include <memory>

namespace vr {

class VESKSigninDetailWindowPanel final : public BaseUIForm {
public:
    void Awake() override;

    static void Describe(engine::TypeBuilder<VESKSigninDetailWindowPanel>& b) { DescribeForm(b); }
};

// Fills one history cell.
struct VESKSigninDetailCell {
    static void Fill(engine::SceneObject* cell, const PointDayModel& entry);
};

class VESKSigninDetailWindow final : public engine::View {
public:
    static constexpr const char* kFormPath = "VESK/VESKCommon/VESKSignin/VESKSigninDetailWindow";
    static constexpr const char* kPanelPath = "VESK/VESKCommon/VESKSignin/VESKSigninDetailWindow_mob";
    // A list resting at its bottom end asks for its next page.
    static constexpr float offsetY = 0.0002f;

    static void ShowWindow(bool isMob);
    static void CloseWindow(bool isMob);

    bool IsMob{false};
    std::shared_ptr<VESKSigninDetailViewModel> viewModel;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnLoadDataRefresh();
    // The paging check of a scroll area at vertical position y (0 bottom, 1 top).
    void OnScrollChanged(engine::ScrollRect* area, float y);

    static void Describe(engine::TypeBuilder<VESKSigninDetailWindow>& b) {
        View::Describe(b);
        b.Field("IsMob", &VESKSigninDetailWindow::IsMob);
    }
};

} // namespace vr
