/*
 * Runs the tabbed settings page and its account page. Choosing a tab moves the highlight, turns
 * the page view to the same index and removes an open block-list form; the tab at index 3 logs out
 * instead, behind a flag that admits one request at a time. CurrentSelectIndex is shared by
 * clicking and hovering, so that hovering leaves the chosen tab alone. The account page shows the
 * user's data on each enable and leads to the block list and the account deletion.
 */
#include "net/account/ZAVPersonSettingPagePanel.h"

#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "net/login/LoginFlow.h"
#include "net/login/UMeng.h"
#include "net/session/ZAVUserSessionManager.h"
#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"
#include "shell/framework/EventTriggerListener.h"
#include "widgets/TextExtension.h"

namespace vr {

ENGINE_COMPONENT(ZAVPersonSettingPagePanel)
ENGINE_COMPONENT(ZAVPersonSettingPageController)
ENGINE_COMPONENT(ZAVPersonSettingAccountPageController)

namespace {

// White with zero alpha: a tab background turns invisible while its object stays active and keeps
// its sprite.
constexpr engine::Color kClear{1, 1, 1, 0};
constexpr engine::Color kWhite{1, 1, 1, 1};

void Bind(engine::Ref<engine::Button>& button, engine::Object* owner, std::function<void()> action) {
    if (button)
        button->onClick.Add(owner, std::move(action));
}

} // namespace

void ZAVPersonSettingPagePanel::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Normal;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
}

void ZAVPersonSettingPagePanel::Start() {
    if (CloseBtn)
        EventTriggerListener::BindClick(CloseBtn.get(), this, [this] { CloseUiFormWithModel(false); });
}

void ZAVPersonSettingPageController::Start() {
    // The hover callbacks below are set without an owner, so they test this reference before they
    // touch the controller.
    engine::Ref<ZAVPersonSettingPageController> self(this);
    for (int i = 0; i < static_cast<int>(TabsBg.size()); ++i) {
        if (!TabsBg[i])
            continue;
        engine::SceneObject* tab = TabsBg[i]->sceneObject();
        // The index is captured by value, so each handler keeps the number of its own tab.
        if (auto* button = tab->GetComponent<engine::Button>())
            button->onClick.Add(this, [this, i] {
                if (i == 3)
                    ClickLogOutTab();
                else
                    PointerClickTab(i);
            });
        auto* listener = EventTriggerListener::Get(tab);
        listener->onEnter = [self, i](engine::SceneObject*) {
            if (self)
                self->PointerEnterFixTabBg(i);
        };
        listener->onExit = [self](engine::SceneObject*) {
            if (self)
                self->PointerExitTabs();
        };
    }
    // Comes after the wiring, so highlight, stored index and page view agree from the start.
    PointerClickTab(0);
}

void ZAVPersonSettingPageController::PointerClickTab(int index) {
    for (auto& bg : TabsBg)
        if (bg)
            bg->color = kClear;
    // An index out of range, or one whose background is missing, leaves no tab lit, yet it is
    // still stored and passed to the page view.
    if (index >= 0 && index < static_cast<int>(TabsBg.size()) && TabsBg[index]) {
        TabsBg[index]->sprite = engine::Resources::LoadSprite("Sprites/Common/CommonRed GradualBg");
        TabsBg[index]->color = kWhite;
    }
    CurrentSelectIndex = index;
    if (PageViewController)
        PageViewController->MovePageWithIndex(index);
    UIManager* ui = UIManager::GetInstance();
    // The block list is a form of its own and not a page of the page view, so a change of tab has
    // to close and destroy it here.
    if (ui->GetBaseUIFormWithName(PanelName::ZAV_PERSON_SETTING_BLOCK_LIST_PANEL)) {
        ui->CloseUIForms(PanelName::ZAV_PERSON_SETTING_BLOCK_LIST_PANEL, false);
        ui->DestoryUIForm(PanelName::ZAV_PERSON_SETTING_BLOCK_LIST_PANEL);
    }
}

// Leaves out the chosen tab, so its highlight outlasts the hovering over others.
void ZAVPersonSettingPageController::ClearAllBg() {
    for (int i = 0; i < static_cast<int>(TabsBg.size()); ++i)
        if (i != CurrentSelectIndex && TabsBg[i])
            TabsBg[i]->color = kClear;
}

// With tab 0 chosen, moving from tab 1 to tab 2 first clears tab 1 and then lights tab 2 with the
// pale sprite. Entering tab 0 itself only clears the others.
void ZAVPersonSettingPageController::PointerEnterFixTabBg(int index) {
    ClearAllBg();
    if (index < static_cast<int>(TabsBg.size()) && index != CurrentSelectIndex && TabsBg[index]) {
        // Hovering replaces the sprite of the same image, which is why PointerClickTab loads the
        // red one again when a tab is chosen.
        TabsBg[index]->sprite = engine::Resources::LoadSprite("Sprites/Common/CommonWhiteAphla4");
        TabsBg[index]->color = kWhite;
    }
}

void ZAVPersonSettingPageController::ClickCancelButton() {
    UIManager::GetInstance()->CloseUIForms(PanelName::ZAV_PERSON_SETTING_PAGE_PANEL, false);
}

void ZAVPersonSettingPageController::ClickLogOutTab() {
    if (!_isCanClickLogout)
        return;
    PointerClickTab(3);
    // a page left open past the end of its login logs out at once, so the tab never stays dead
    if (!ZAVUserSessionManager::IsLogin()) {
        LoggedOut();
        return;
    }
    // Further clicks are ignored while the request is out. Success turns the flag on again in
    // LoggedOut, failure in the second callback; a path without either would leave the tab dead.
    _isCanClickLogout = false;
    ZAVUserSessionManager::LoginOut({this, [this] { LoggedOut(); }},
                                    {this, [this] { _isCanClickLogout = true; }});
}

void ZAVPersonSettingPageController::LoggedOut() {
    // Back to the first tab before closing, so the logout tab does not stay the chosen one.
    PointerClickTab(0);
    UIManager::GetInstance()->CloseUIForms(PanelName::ZAV_PERSON_SETTING_PAGE_PANEL, true);
    UMeng::Instance()->Login();
    _isCanClickLogout = true;
}

void ZAVPersonSettingAccountPageController::Start() {
    Bind(blockListButton, this, [this] { ClickBlockListButton(); });
    Bind(destroyButton, this, [this] { ClickAccountDestroyButton(); });
    Bind(changePhoneButton, this, [this] { ClickChangPhoneNumber(); });
}

// Read again on each enable, so a changed login or number shows when the page comes back. Both
// values are escaped to appear as plain text and not act as rich-text markup.
void ZAVPersonSettingAccountPageController::OnEnable() {
    const User& user = ZAVUserSessionManager::CurUser();
    if (IDText)
        IDText->SetText(TextExtension::EscapeRichText(user.userCode));
    if (MobilePhoneNumberText)
        MobilePhoneNumberText->SetText(TextExtension::EscapeRichText(user.bindPhone));
}

void ZAVPersonSettingAccountPageController::ClickBlockListButton() {
    if (!PersonBlockPagePanel)
        return;
    PersonBlockPagePanel->SetActive(true);
    engine::Transform& t = PersonBlockPagePanel->transform();
    engine::Vec3 p = t.localPosition();
    // Put back to the hidden x on each opening, with y and z kept, so the slide to x 0 starts from
    // the same place even if the panel was left on screen.
    t.SetLocalPosition({kHiddenX, p.y, p.z});
    engine::Tweens::LocalMoveX(t, 0, 1);
}

void ZAVPersonSettingAccountPageController::ClickAccountDestroyButton() {
    UIManager* ui = UIManager::GetInstance();
    auto model =
        std::make_shared<NavigationModel>(PanelName::ZAV_PERSON_SETTING_UNREGISTER_PANEL, std::any{});
    // Pushed only when the form could be created, with the same model for both calls.
    if (ui->CreateUiForm(model))
        ui->Push(model);
}

void ZAVPersonSettingAccountPageController::ClickChangPhoneNumber() {
    // Shows a notice only; no form is opened from this button.
    LoginFlow::ShowToast("no_support_change_phone");
}

} // namespace vr
