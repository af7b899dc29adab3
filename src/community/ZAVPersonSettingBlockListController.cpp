/*
 * Lists the users the current user has blocked and lets each row unblock or block again. Display
 * fetches the first page into UserLists, and the grid calls FillRow to put a user into a cell,
 * which may have shown another user before. A cell sends its own request and reports success
 * through onBlockChanged to the form, whose m_blocked map keeps the new state by user id. FillRow
 * reads that map, so a change outlives the cell that made it.
 */
#include "community/ZAVPersonSettingBlockListController.h"

#include "community/person/ZAVPersonPageController.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "net/api/QHUserAPI.h"
#include "net/session/ZAVUserSessionManager.h"
#include "player/lists/MainVideoPlayListController.h"
#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"
#include "shell/framework/EventTriggerListener.h"
#include "shell/framework/ZentraHelper.h"
#include "shell/localization/LauguageMgr.h"
#include "widgets/RecyclingGridView.h"
#include "widgets/images/ZAVImageManager.h"
#include "widgets/popups/ZAVCommonToastPanel.h"

namespace vr {

ENGINE_COMPONENT(ZAVBlockListCellController)
ENGINE_COMPONENT(ZAVPersonSettingBlockListController)
ENGINE_COMPONENT(ZAVPersonSettingBlockListPanel)

namespace {

template <typename T> engine::Ref<T> ChildRef(engine::SceneObject* root, const char* path) {
    engine::Transform* t = ZentraHelper::FindTheChildNode(root, path);
    return engine::Ref<T>(t ? t->sceneObject().GetComponent<T>() : nullptr);
}

} // namespace

// A row.

void ZAVBlockListCellController::Awake() {
    if (!blockButtonBg)
        blockButtonBg = ChildRef<engine::Image>(sceneObject(), "BlockButton");
    if (!blockButtonTitle)
        blockButtonTitle = ChildRef<engine::Text>(sceneObject(), "BlockButton/Title");
    if (!HeadPhotoImage)
        HeadPhotoImage = ChildRef<engine::Image>(sceneObject(), "HeadPhoto");
    if (!UserName)
        UserName = ChildRef<engine::Text>(sceneObject(), "UserName");
    if (blockButtonBg)
        EventTriggerListener::BindClick(blockButtonBg->sceneObject(), this, [this] { ClickBlockButton(); });
    if (HeadPhotoImage)
        EventTriggerListener::BindClick(HeadPhotoImage->sceneObject(), this, [this] {
            // Read at the click, so a reused row opens the user it shows now, and copied before
            // the forms close, so opening the page no longer needs the row.
            const std::string id = userInfo.userId;
            if (UIManager* ui = UIManager::GetInstance()) {
                ui->CloseUIForms(ZAVPersonSettingBlockListPanel::path);
                ui->CloseUIForms(PanelName::ZAV_PERSON_SETTING_PAGE_PANEL);
            }
            ZAVPersonPageController::OpenPersonPage(id);
        });
}

// The title names what a click will do, not the present state: a blocked user gets "unblock" on
// faint white, others get "block" on a solid colour.
void ZAVBlockListCellController::ShowBlockState() {
    if (auto* title = blockButtonTitle.get())
        title->SetText(LauguageMgr::GetInstance().ShowText(isBlock ? "unblock" : "block").value_or(""));
    if (auto* bg = blockButtonBg.get()) {
        bg->sprite = engine::Resources::LoadSprite(isBlock ? "LikeListCancelFollowBackground"
                                                           : "LikeListFollowBackground");
        bg->color = isBlock ? engine::Color{1, 1, 1, 0.16f} : engine::Color{1, 0.133f, 0.427f, 1};
    }
}

// Set isBlock before calling this, because the button is drawn from it and the User record does
// not change it.
void ZAVBlockListCellController::RefreshUserInfo(const User& user) {
    userInfo = user;
    ShowBlockState();
    if (auto* name = UserName.get()) {
        name->supportRichText = false;
        name->SetText(user.nickName);
    }
    if (!user.headPhoto.empty())
        if (auto* head = HeadPhotoImage.get())
            ZAVImageManager::LoadImageToComponent(user.headPhoto, head);
}

void ZAVBlockListCellController::ClickBlockButton() {
    // one request at a time; its answer belongs to the user it was sent for
    if (m_pending)
        return;
    m_pending = true;
    const std::string id = userInfo.userId;
    // The target state is fixed at the click. A blocked row has isBlock true, so blocking is false
    // and UnBlockUser is sent.
    const bool blocking = !isBlock;
    auto done = [this, id, blocking](const QHEmptyBody&) {
        m_pending = false;
        // The form is told before the row check, so the change is kept even if the row has moved
        // on. Say A is unblocked while its row is reused for B: m_blocked stores false for A, B's
        // button is left alone, and A shows "block" when it is next filled in.
        if (onBlockChanged)
            onBlockChanged(id, blocking);
        if (userInfo.userId != id)
            return;
        isBlock = blocking;
        ShowBlockState();
    };
    auto failed = [this](const std::string& message) {
        // Releasing the flag lets the user try again; isBlock was not touched, so the button still
        // shows the true state.
        m_pending = false;
        ZAVCommonToastPanel::Show(message, false);
    };
    if (blocking)
        QHUserAPI::BlockUser(id, {this, done}, {this, failed});
    else
        QHUserAPI::UnBlockUser(id, {this, done}, {this, failed});
}

// The form.

void ZAVPersonSettingBlockListController::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Normal;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
}

void ZAVPersonSettingBlockListController::Start() {
    if (engine::Transform* t = ZentraHelper::FindTheChildNode(sceneObject(), "CancelButton")) {
        auto* button = ZentraHelper::GetOrAddComponent<engine::Button>(&t->sceneObject());
        button->onClick.Clear();
        // Closes the shell by its path, since this form is only a part inside it.
        button->onClick.Add(this, [] {
            if (UIManager* ui = UIManager::GetInstance())
                ui->CloseUIForms(ZAVPersonSettingBlockListPanel::path);
        });
    }
}

// The form sits inside its shell, which the form manager shows: each showing is a display.
void ZAVPersonSettingBlockListController::OnEnable() {
    Display();
}

void ZAVPersonSettingBlockListController::Display() {
    currentWork = MainVideoPlayListController::GetInstance().GetCurrentPlayVidroItemInfo();
    // Changes made during an earlier showing are forgotten, as the new page from the server is to
    // decide the states.
    m_blocked.clear();
    const unsigned display = ++m_display;
    const std::string user = ZAVUserSessionManager::IsLogin() ? ZAVUserSessionManager::CurUser().userId : "";
    QHUserAPI::GetBlackList(
        1, kPageSize, user,
        {this,
         [this, display](const QHUserListResult& answer) {
             if (display != m_display || answer.list.empty())
                 return;
             // Stored before the grid is touched, because FillRow reads UserLists by index.
             UserLists = answer.list;
             RecyclingGridView* grid = scrollView.get();
             if (!grid)
                 return;
             // The grid is set up once, with no items, and later showings only change its count.
             // The refresh is for rows already on screen, which may still hold users of the
             // earlier list.
             if (!grid->IsInitialised())
                 grid->InitGridView(0, [this](RecyclingGridView& g, int index) { return FillRow(g, index); });
             grid->SetListItemCount(static_cast<int>(UserLists.size()));
             grid->RefreshAllShownItem();
         }},
        {this, [](const std::string&) { engine::Log::Info("获取黑名单列表失败"); }});
}

engine::SceneObject* ZAVPersonSettingBlockListController::FillRow(RecyclingGridView& grid, int index) {
    engine::SceneObject* cell = grid.NewListViewItem(kRowTemplate);
    if (!cell)
        return nullptr;
    engine::Vec3 p = cell->transform().localPosition();
    cell->transform().SetLocalPosition({p.x, p.y, 0});
    cell->transform().SetLocalRotation(engine::Quat{});
    auto* row = cell->GetComponent<ZAVBlockListCellController>();
    if (!row || index < 0 || index >= static_cast<int>(UserLists.size()))
        return cell;
    const User& user = UserLists[static_cast<size_t>(index)];
    auto kept = m_blocked.find(user.userId);
    // Everyone here came from the block list, so a user with no entry in m_blocked counts as
    // blocked; an entry of false means unblocked during this showing. It must be set before
    // RefreshUserInfo draws the button.
    row->isBlock = kept == m_blocked.end() || kept->second;
    row->onBlockChanged = [this](const std::string& id, bool blocked) { m_blocked[id] = blocked; };
    row->RefreshUserInfo(user);
    return cell;
}

} // namespace vr
