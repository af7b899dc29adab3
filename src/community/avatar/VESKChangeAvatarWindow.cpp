/*
 * Runs the photo grid from loading the album to closing the window. Start creates the view model,
 * binds its requests and starts a load; the answer fills AlbumDatas and raises RefreshRequest, on
 * which the window sets the grid's item count and has the shown cells refreshed. A click travels
 * back from the cell through ClickItemAction to SelectImageData, which opens the crop panel with a
 * callback that closes this window. Grid and view model share one index space, so AlbumDatas has
 * to change before the grid is refreshed.
 */
#include "community/avatar/VESKChangeAvatarWindow.h"

#include "community/avatar/CutAvaterPanel.h"
#include "create/CenterController.h"
#include "engine/binding/BindingSet.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "shell/forms/UIManager.h"
#include "widgets/PointerHover.h"
#include "widgets/images/YQURLExtension.h"

namespace vr {

ENGINE_COMPONENT(VESKChangeAvatarPanel)
ENGINE_COMPONENT(VESKChangeAvatarCell)
ENGINE_COMPONENT(VESKChangeAvatarWindow)

void VESKChangeAvatarViewModel::LoadData() {
    auto* center = CenterController::Instance();
    if (!center)
        return;
    int load = ++m_load;
    std::weak_ptr<VESKChangeAvatarViewModel> self = weak_from_this();
    center->GetPhotos(
        [self, load](const std::vector<UAlbumInfo>& entries) {
            auto vm = self.lock();
            // A later LoadData outdates earlier answers: after two calls m_load is 2, so the
            // answer that carries 1 is dropped. The weak pointer covers a view model that is gone
            // by then.
            if (!vm || load != vm->m_load)
                return;
            vm->AlbumDatas.clear();
            for (const UAlbumInfo& entry : entries)
                if (entry.mediaType == YQURLExtension::kPhoto)
                    vm->AlbumDatas.emplace_back(entry);
            vm->RefreshRequest.Raise();
        },
        nullptr);
}

void VESKChangeAvatarViewModel::SelectImageData(int index) {
    // The index comes from a cell and the list can have been replaced since that cell was filled,
    // so it is checked again here.
    if (index < 0 || index >= static_cast<int>(AlbumDatas.size()))
        return;
    auto* ui = UIManager::GetInstance();
    auto* panel = dynamic_cast<CutAvaterPanel*>(ui->CreateUiForm(CutAvaterPanel::kPath));
    if (!panel)
        return;
    ui->Push(panel);
    // Success closes the avatar window as well; the empty failure callback leaves it open, so
    // another photo can be chosen.
    panel->Init(
        AlbumDatas[size_t(index)].playUrl,
        [](const std::string&) { VESKChangeAvatarWindow::CloseChangeAvatarPanel(); }, [] {});
}

void VESKChangeAvatarViewModel::CloseView() {
    VESKChangeAvatarWindow::CloseChangeAvatarPanel();
}

void VESKChangeAvatarPanel::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Normal;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
}

void VESKChangeAvatarCell::Start() {
    if (MaskLayer) {
        auto* hover = PointerHover::Get(MaskLayer.get());
        engine::Ref<engine::SceneObject> board = BoardBg;
        hover->onEnter = [board] {
            if (board)
                board->SetActive(true);
        };
        hover->onExit = [board] {
            if (board)
                board->SetActive(false);
        };
        hover->onClick = [this] { OnClickItem(); };
    }
}

void VESKChangeAvatarCell::OnEnable() {
    // A cell can be hidden while it is hovered, so the board is switched off at each enable.
    if (BoardBg)
        BoardBg->SetActive(false);
}

void VESKChangeAvatarCell::Show(const VidroVideoItemInfo& item, int at) {
    index = at;
    if (ImageView)
        ImageView->LoadImageWithMedia(item.playUrl, item.mediaItem ? item.mediaItem->LocalAlbumMediaType
                                                                   : YQURLExtension::kPhoto);
}

void VESKChangeAvatarCell::OnClickItem() {
    if (ClickItemAction)
        ClickItemAction(index);
}

void VESKChangeAvatarWindow::ShowChangeAvatarPanel(std::function<void(const std::string&)> uploadHandler) {
    auto* ui = UIManager::GetInstance();
    BaseUIForm* form = ui->CreateUiForm(kPath);
    if (!form)
        return;
    // The handler is in place before the form is pushed. A form without the window component is
    // still pushed, but the handler is then dropped.
    if (auto* window = form->GetComponent<VESKChangeAvatarWindow>())
        window->HeadPhotoUploadAction = std::move(uploadHandler);
    ui->Push(form);
}

void VESKChangeAvatarWindow::CloseChangeAvatarPanel() {
    UIManager::GetInstance()->CloseUIForms(kPath, false);
}

RecyclingGridView* VESKChangeAvatarWindow::Grid() const {
    auto* o = const_cast<VESKChangeAvatarWindow*>(this)->Get("gridView");
    return o ? o->GetComponent<RecyclingGridView>() : nullptr;
}

void VESKChangeAvatarWindow::Awake() {
    if (auto* grid = Grid())
        grid->InitGridView(0, [this](RecyclingGridView& g, int index) { return ProvideCell(g, index); });
}

engine::SceneObject* VESKChangeAvatarWindow::ProvideCell(RecyclingGridView& grid, int index) {
    if (!viewModel || index < 0 || index >= static_cast<int>(viewModel->AlbumDatas.size()))
        return nullptr;
    engine::SceneObject* cell = grid.NewListViewItem("ItemCell");
    auto* view = cell ? cell->GetComponent<VESKChangeAvatarCell>() : nullptr;
    if (!view)
        return cell;
    // Cells are reused by the grid, so the action holds the view model weakly and does nothing
    // once it has gone.
    std::weak_ptr<VESKChangeAvatarViewModel> vm = viewModel;
    view->ClickItemAction = [vm](int n) {
        if (auto model = vm.lock())
            model->SelectImageData(n);
    };
    view->Show(viewModel->AlbumDatas[size_t(index)], index);
    return cell;
}

void VESKChangeAvatarWindow::Start() {
    viewModel = std::make_shared<VESKChangeAvatarViewModel>();
    auto* vm = viewModel.get();
    engine::BindingSet set(this, vm);
    set.Handler(vm->RefreshRequest, [this] { RefreshView(); })
        .Handler<std::string>(vm->HeadPhotoUploadRequest,
                              [this](const std::string& url) { UploadHeadPhoto(url); })
        .Click(Get<engine::Button>("closeBtn"), [vm] { vm->CloseView(); });
    set.Build();
    m_started = true;
    // The load comes after Build, so an answer delivered within this call already finds
    // RefreshRequest bound.
    vm->LoadData();
}

void VESKChangeAvatarWindow::OnEnable() {
    // Before Start there is no view model, and Start makes the first load itself. Later enables
    // empty the grid and load anew, so photos added in between can show up.
    if (!m_started || !viewModel)
        return;
    if (auto* grid = Grid())
        grid->SetListItemCount(0, true);
    viewModel->LoadData();
}

void VESKChangeAvatarWindow::OnDisable() {
    if (auto* grid = Grid(); grid && grid->IsInitialised())
        grid->SetListItemCount(0, true);
}

void VESKChangeAvatarWindow::RefreshView() {
    if (auto* grid = Grid()) {
        grid->SetListItemCount(static_cast<int>(viewModel->AlbumDatas.size()), false);
        grid->RefreshAllShownItem();
    }
}

void VESKChangeAvatarWindow::UploadHeadPhoto(const std::string& url) {
    if (!HeadPhotoUploadAction)
        return;
    // The handler belongs to the caller; a standard exception from it is logged here and does not
    // travel on into the request that raised the call.
    try {
        HeadPhotoUploadAction(url);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[Change Avatar]: ") + e.what());
    }
}

} // namespace vr
