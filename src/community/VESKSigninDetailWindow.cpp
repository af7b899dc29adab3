/*
 * Shows the history held by the view model in one of two grids, chosen by its Type. Start creates
 * the view model and loads the first list; later enables and tab switches restart it through
 * InitData, and scrolling to the bottom asks for more through LoadData. Each page that arrives
 * comes back through LoadDataRequest to OnLoadDataRefresh, which fills the grid from the whole
 * list.
 */
#include "community/VESKSigninDetailWindow.h"

#include "community/VESKSigninCells.h"
#include "engine/binding/BindingSet.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "widgets/VESKPageViewController.h"

namespace vr {

ENGINE_COMPONENT(VESKSigninDetailWindowPanel)
ENGINE_COMPONENT(VESKSigninDetailWindow)

void VESKSigninDetailWindowPanel::Awake() {
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
}

void VESKSigninDetailCell::Fill(engine::SceneObject* cell, const PointDayModel& entry) {
    signin::SetText(cell, "Title", entry.name);
    signin::SetText(cell, "TimeText", entry.createTime);
    signin::SetText(cell, "SigninNumText", entry.points);
}

void VESKSigninDetailWindow::ShowWindow(bool isMob) {
    signin::ShowWindow(isMob, kFormPath, kPanelPath);
}

void VESKSigninDetailWindow::CloseWindow(bool isMob) {
    signin::CloseWindow(isMob, kFormPath);
}

void VESKSigninDetailWindow::Awake() {
    // Sizing to 0 clears any cells the grids already contain, so nothing shows before the first
    // reply.
    for (const char* grid : {"earningsScrollView", "spendScrollView"})
        signin::Cells(Get(grid), Get("ItemCell"), 0);
    // The page index is used directly as the history type, so the order of the pages must match
    // the type values. The handler is set before Start creates the view model, hence its null
    // check.
    if (auto* pages = Get<VESKPageViewController>("pageViewController"))
        pages->SwitchSuccessHandler = {this, [this](int index) {
                                           if (!viewModel)
                                               return;
                                           viewModel->Type = index;
                                           viewModel->InitData();
                                       }};
    for (const char* name : {"earningsScrollRect", "spendScrollRect"})
        if (auto* area = Get<engine::ScrollRect>(name))
            area->onValueChanged.Add(this, [this, area](engine::Vec2 p) { OnScrollChanged(area, p.y); });
}

void VESKSigninDetailWindow::Start() {
    viewModel = std::make_shared<VESKSigninDetailViewModel>(IsMob);
    viewModel->closeWindow = [](bool isMob) { CloseWindow(isMob); };
    auto* vm = viewModel.get();
    engine::BindingSet set(this, vm);
    set.Click(Get<engine::Button>("closeBtn"), [vm] { vm->OnClickCloseBtn(); })
        .Handler(vm->LoadDataRequest, [this] { OnLoadDataRefresh(); });
    // The bindings are built before the first load, so its reply finds the refresh handler in
    // place.
    set.Build();
    auto* pages = Get<VESKPageViewController>("pageViewController");
    viewModel->Type = pages ? pages->GetCurrentIndex() : VESKSigninModel::kEarnings;
    viewModel->InitData();
}

void VESKSigninDetailWindow::OnEnable() {
    if (!viewModel)
        return; // the first start loads
    // The view model outlives a hide, and its close button picks phone or headset by this flag, so
    // it is copied again on each enable.
    viewModel->IsMob = IsMob;
    auto* pages = Get<VESKPageViewController>("pageViewController");
    // Every show after the first returns to page 0. The jump already loads through the switch
    // handler, so going on to InitData here would ask for the first page twice.
    if (pages && pages->GetCurrentIndex() != 0) {
        pages->JumpPageWithIndex(0); // its switch handler starts the list
        return;
    }
    viewModel->Type = VESKSigninModel::kEarnings;
    viewModel->InitData();
}

void VESKSigninDetailWindow::OnScrollChanged(engine::ScrollRect* area, float y) {
    if (!viewModel || !area || !area->content)
        return;
    float h = area->content->rect().height;
    // y * h is the distance from the bottom in content units: at h = 2000 a page is asked for only
    // when y is below 0.0000001, or negative when pulled past the end. The h > 0 test keeps an
    // empty grid, where the product is 0, from asking.
    if (offsetY > y * h && h > 0)
        viewModel->LoadData();
}

void VESKSigninDetailWindow::OnLoadDataRefresh() {
    const char* grid =
        viewModel->Type != VESKSigninModel::kEarnings ? "spendScrollView" : "earningsScrollView";
    const auto& entries = viewModel->DailyModel.pointsList;
    // The list holds all pages so far, so after a second page of 20 the grid grows from 20 to 40
    // cells and the first 20 are filled again.
    auto cells = signin::Cells(Get(grid), Get("ItemCell"), entries.size());
    if (cells.size() != entries.size()) {
        engine::Log::Error("VESKSigninDetailWindow: the history grid or its cell template is missing");
        return;
    }
    for (size_t i = 0; i < cells.size(); ++i)
        VESKSigninDetailCell::Fill(cells[i], entries[i]);
}

} // namespace vr
