/*
 * Fills and wires the phone home's panels, its glasses list, its bottom bar and two small helpers
 * for focus and fading text. A panel's Start binds its buttons once, while OnEnable refreshes what
 * may have changed since the last showing. Button presses mostly go through the null-checked
 * helpers at the top to the panel manager, which moves between panels or opens web pages. The
 * chosen glasses profile lives in HomeFacade: a press on a list entry writes it there and saves
 * its index, and the main panel reads it back when enabled. Panels and list entries tolerate
 * unassigned buttons and texts by skipping them.
 */
#include "shell/phone/HomePanels.h"

#include "engine/app/Application.h"
#include "engine/app/Settings.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "player/vr/PlayerController.h"
#include "shell/PanelName.h"
#include "shell/localization/LauguageMgr.h"
#include "shell/panels/PanelManager.h"
#include "shell/phone/HomeFacade.h"
#include "shell/services/Util.h"
#include "shell/state/VESKGlobalSetting.h"

namespace vr {

ENGINE_COMPONENT(Home_ShowMsgPanel)
ENGINE_COMPONENT(Home_MainPanel)
ENGINE_COMPONENT(GlassItem)
ENGINE_COMPONENT(Home_SelectGlassesPanel)
ENGINE_COMPONENT(Home_SelectDocPanel)
ENGINE_COMPONENT(Home_HelpPanel)
ENGINE_COMPONENT(Home_AboutUsPanel)
ENGINE_COMPONENT(Home_PrivetSetingPanel)
ENGINE_COMPONENT(Home_LiveillustratePanel)
ENGINE_COMPONENT(Home_BottomPanel)
ENGINE_COMPONENT(ButtonSelectHander)
ENGINE_COMPONENT(AnimTween)

namespace {
// Binds a press to an action, with the owner handed over alongside it. A button left unassigned is
// skipped, so a layout without that button still starts.
template <typename F>
void OnClick(engine::Component* owner, const engine::Ref<engine::Button>& button, F action) {
    if (button)
        button->onClick.Add(owner, std::move(action));
}
// Without a panel manager the press does nothing. The two helpers below follow the same rule.
void OpenPage(const std::string& url) {
    if (auto* panels = PanelManager::instence())
        panels->ShowWebView(url, "", true);
}
} // namespace

void PanelBack() {
    if (auto* panels = PanelManager::instence())
        panels->BackToLastPanel();
}

void OpenPhonePanel(const std::string& path) {
    if (auto* panels = PanelManager::instence())
        panels->OpenPanel(path, nullptr, "");
}

// --- message panel

void Home_ShowMsgPanel::Describe(engine::TypeBuilder<Home_ShowMsgPanel>& b) {
    Home_PanelBase::Describe(b);
    b.Field("msgText", &Home_ShowMsgPanel::msgText);
}

void Home_ShowMsgPanel::Awake() {
    panelType = PanelType::pop;
}

void Home_ShowMsgPanel::OnEnable() {
    // a second message while it shows keeps the first one's time
    Invoke(
        "HideMsg", [this] { HidePanel(); }, kShownSeconds);
}

void Home_ShowMsgPanel::OnDisable() {
    // hidden early (a turn to landscape): the next message gets its own 2 s
    CancelInvoke("HideMsg");
}

// Changes the text alone. The two-second timer belongs to OnEnable, so new text on a message
// already showing does not extend its time.
void Home_ShowMsgPanel::SetMsg(const std::string& text) {
    if (msgText)
        msgText->SetText(text);
}

// --- main panel

void Home_MainPanel::Describe(engine::TypeBuilder<Home_MainPanel>& b) {
    Home_PanelBase::Describe(b);
    b.Field("m_SelectVRGlassBtn", &Home_MainPanel::m_SelectVRGlassBtn)
        .Field("m_SelectVRGlassBtn1", &Home_MainPanel::m_SelectVRGlassBtn1)
        .Field("selectGlassName", &Home_MainPanel::selectGlassName)
        .Field("m_EnterVRBtn", &Home_MainPanel::m_EnterVRBtn);
}

// Runs at every enabling rather than once, so a profile picked in the glasses list since the last
// showing appears here.
void Home_MainPanel::OnEnable() {
    auto* glass = HomeFacade::instence().CurrentGlassViewSeting();
    // Both a missing profile and one without a name count as nothing chosen.
    bool chosen = glass && !glass->glassName.empty();
    // The two buttons exclude each other: one stands for "nothing chosen yet", the other for a
    // chosen profile. Start gives both the same action.
    if (m_SelectVRGlassBtn)
        m_SelectVRGlassBtn->sceneObject()->SetActive(!chosen);
    if (m_SelectVRGlassBtn1)
        m_SelectVRGlassBtn1->sceneObject()->SetActive(chosen);
    // a built-in profile's name is a text id, shown by its text as in the glasses list; the user's own
    // profile ("custom") has none and shows as it is
    if (chosen && selectGlassName)
        selectGlassName->SetText(
            LauguageMgr::GetInstance().ShowText(glass->glassName).value_or(glass->glassName));
}

// Handlers are added here and not in OnEnable, which would add another copy at each showing and
// open the list several times for one press.
void Home_MainPanel::Start() {
    OnClick(this, m_SelectVRGlassBtn, [] { OpenPhonePanel(PanelName::Mobile_SelectVRGlass_PANEL); });
    OnClick(this, m_SelectVRGlassBtn1, [] { OpenPhonePanel(PanelName::Mobile_SelectVRGlass_PANEL); });
}

// --- glasses list

void GlassItem::Describe(engine::TypeBuilder<GlassItem>& b) {
    // itemGlassvalue is not among the described fields because BuildList fills it for each entry.
    b.Field("glassNameText", &GlassItem::glassNameText)
        .Field("selectedImage", &GlassItem::selectedImage)
        .Field("unSelectedImage", &GlassItem::unSelectedImage);
}

void GlassItem::Awake() {
    if (auto* button = sceneObject()->GetComponent<engine::Button>())
        button->onClick.Add(this, [this] { OnBtnClick(); });
}

// Switches the marks only. Storing the choice and remembering the current entry are up to the
// caller.
void GlassItem::OnItemSelect() {
    if (selectedImage)
        selectedImage->SetActive(true);
    if (unSelectedImage)
        unSelectedImage->SetActive(false);
}

void GlassItem::OnDesSelect() {
    if (selectedImage)
        selectedImage->SetActive(false);
    if (unSelectedImage)
        unSelectedImage->SetActive(true);
}

namespace {
// The entry now marked as selected, shared by the entries and the list panel. It can be empty, for
// example before the first choice or when the list was built with a custom profile in use, so
// callers test it before use.
engine::Ref<GlassItem>& CurrentGlassItem() {
    static engine::Ref<GlassItem> item;
    return item;
}
} // namespace

// Makes this entry's profile the current one. The facade and the saved settings get it first, then
// the marks move, and the player rig is updated last, when the facade already holds the new
// profile.
void GlassItem::OnBtnClick() {
    auto& facade = HomeFacade::instence();
    facade.SetCurrentGlassViewSeting(itemGlassvalue);
    facade.currentGlassIndex = itemGlassvalue.index;
    facade.currentGlassViewName = itemGlassvalue.glassName;
    // The saved value is a position in facade.glassItems, as numbered by BuildList. Reordering
    // that list would make an index saved earlier point to another profile.
    engine::Settings::SetInt("GlassSelectIndex", itemGlassvalue.index);
    engine::Settings::Save();
    // Unmark first, mark second. If the user presses the entry that is already selected, previous
    // is this same entry, and the reverse order would leave it unmarked.
    if (auto* previous = CurrentGlassItem().get())
        previous->OnDesSelect();
    OnItemSelect();
    CurrentGlassItem() = this;
    // A press on a listed profile ends the use of the user's own one. This comes before the rig
    // update so that the rig is not updated while the custom setting is still in place.
    facade.ClearCustomViewSeting();
    // With no player rig in the scene, the choice is still stored and saved.
    if (auto* rig = engine::SceneObject::FindObjectOfType<PlayerController>())
        rig->UpdateCardboardData();
}

void Home_SelectGlassesPanel::Describe(engine::TypeBuilder<Home_SelectGlassesPanel>& b) {
    Home_PanelBase::Describe(b);
    b.Field("m_DocBtn", &Home_SelectGlassesPanel::m_DocBtn)
        .Field("m_EnterBtn", &Home_SelectGlassesPanel::m_EnterBtn)
        .Field("m_BackBtn", &Home_SelectGlassesPanel::m_BackBtn)
        .Field("glassItemParent", &Home_SelectGlassesPanel::glassItemParent)
        .Field("glassItemTemplate", &Home_SelectGlassesPanel::glassItemTemplate);
}

// Creates one entry for each profile of the facade and marks the one saved earlier. OnEnable calls
// it on the first showing only.
void Home_SelectGlassesPanel::BuildList() {
    // Set before the checks below, so a missing template or parent leaves the list empty and is
    // not tried again at the next showing.
    m_built = true;
    auto& facade = HomeFacade::instence();
    auto tmpl = engine::Resources::LoadTemplate(glassItemTemplate);
    if (!tmpl || !glassItemParent)
        return;
    // With nothing saved, the first profile counts as selected. A saved index beyond the end of
    // the list matches no entry, so none is marked.
    int stored =
        engine::Settings::HasKey("GlassSelectIndex") ? engine::Settings::GetInt("GlassSelectIndex") : 0;
    // While the user's own profile is in use, no listed entry may look selected, whatever index is
    // saved.
    bool custom = facade.IsUseCustomViewSeting();
    for (size_t i = 0; i < facade.glassItems.size(); ++i) {
        auto& profile = facade.glassItems[i];
        // Written through the reference into the facade's own list, and before the copy into the
        // entry below: OnBtnClick later saves the index from that copy.
        profile.index = int32_t(i);
        auto* object = engine::Instantiate(tmpl, glassItemParent.get());
        object->SetName("Glass" + std::to_string(i));
        auto* item = object ? object->GetComponent<GlassItem>() : nullptr;
        if (!item)
            continue;
        item->itemGlassvalue = profile;
        if (item->glassNameText)
            item->glassNameText->SetText(LauguageMgr::GetInstance().ShowText(profile.glassName).value_or(""));
        // With 2 saved and no custom profile, the entry named Glass2 is marked and remembered, and
        // the others are unmarked. The unmarking is explicit, so the template's own state of the
        // two images does not matter.
        if (int(i) == stored && !custom) {
            item->OnItemSelect();
            CurrentGlassItem() = item;
        } else {
            item->OnDesSelect();
        }
    }
}

// The entries are kept between showings. Later showings only remove the mark when a custom profile
// has come into use meanwhile; the remembered entry stays, and unmarking it again at the next
// press does no harm.
void Home_SelectGlassesPanel::OnEnable() {
    if (!m_built)
        BuildList();
    else if (HomeFacade::instence().IsUseCustomViewSeting())
        if (auto* item = CurrentGlassItem().get())
            item->OnDesSelect();
}

// Enter and Back do the same: a press on an entry has already applied and saved the choice, so
// nothing is left to confirm.
void Home_SelectGlassesPanel::Start() {
    OnClick(this, m_DocBtn, [] { OpenPhonePanel(PanelName::Mobile_SelectDoc_PANEL); });
    OnClick(this, m_EnterBtn, [] { PanelBack(); });
    OnClick(this, m_BackBtn, [] { PanelBack(); });
}

// --- guide, help, about, permissions, anchor explanation

void Home_SelectDocPanel::Describe(engine::TypeBuilder<Home_SelectDocPanel>& b) {
    Home_PanelBase::Describe(b);
    b.Field("m_BackBtn", &Home_SelectDocPanel::m_BackBtn);
}

void Home_SelectDocPanel::Start() {
    OnClick(this, m_BackBtn, [] { PanelBack(); });
}

void Home_HelpPanel::Describe(engine::TypeBuilder<Home_HelpPanel>& b) {
    Home_PanelBase::Describe(b);
    b.Field("BroblemBtn", &Home_HelpPanel::BroblemBtn).Field("BackBtn", &Home_HelpPanel::BackBtn);
}

void Home_HelpPanel::Start() {
    // The address is read at the press, not when the button is wired, so a page address set after
    // Start is still used.
    OnClick(this, BroblemBtn, [] { OpenPage(HomeFacade::pages().feedback); });
    OnClick(this, BackBtn, [] { PanelBack(); });
}

void Home_AboutUsPanel::Describe(engine::TypeBuilder<Home_AboutUsPanel>& b) {
    Home_PanelBase::Describe(b);
    b.Field("versionText", &Home_AboutUsPanel::versionText)
        .Field("privacyPolicyBtn", &Home_AboutUsPanel::privacyPolicyBtn)
        .Field("userPolicyBtn", &Home_AboutUsPanel::userPolicyBtn)
        .Field("UpdateBtn", &Home_AboutUsPanel::UpdateBtn)
        .Field("BackBtn", &Home_AboutUsPanel::BackBtn);
}

// The version text and the update button's visibility are set at each showing, so a flag that
// changes between two showings takes effect at the next one.
void Home_AboutUsPanel::OnEnable() {
    if (versionText)
        versionText->SetText(engine::Application::version());
    if (UpdateBtn)
        UpdateBtn->sceneObject()->SetActive(VESKGlobalSetting::isReleaseNewVersion != 1);
}

void Home_AboutUsPanel::Start() {
    OnClick(this, privacyPolicyBtn, [] { OpenPage(HomeFacade::pages().privacyPolicy); });
    OnClick(this, userPolicyBtn, [] { OpenPage(HomeFacade::pages().userAgreement); });
    OnClick(this, UpdateBtn, [] { Util::JumpAndroidMarketShop(engine::Application::identifier(), ""); });
    OnClick(this, BackBtn, [] { PanelBack(); });
}

void Home_PrivetSetingPanel::Describe(engine::TypeBuilder<Home_PrivetSetingPanel>& b) {
    Home_PanelBase::Describe(b);
    b.Field("MicBtn", &Home_PrivetSetingPanel::MicBtn)
        .Field("StorBtn", &Home_PrivetSetingPanel::StorBtn)
        .Field("BackBtn", &Home_PrivetSetingPanel::BackBtn);
}

// Both permission buttons make the same call, which is not told which of them was pressed.
void Home_PrivetSetingPanel::Start() {
    OnClick(this, MicBtn, [] { Util::OpenAppDetail(); });
    OnClick(this, StorBtn, [] { Util::OpenAppDetail(); });
    OnClick(this, BackBtn, [] { PanelBack(); });
}

void Home_LiveillustratePanel::Describe(engine::TypeBuilder<Home_LiveillustratePanel>& b) {
    Home_PanelBase::Describe(b);
    b.Field("weixin", &Home_LiveillustratePanel::weixin)
        .Field("qq", &Home_LiveillustratePanel::qq)
        .Field("CopyWeixinBtn", &Home_LiveillustratePanel::CopyWeixinBtn)
        .Field("CopyQQBtn", &Home_LiveillustratePanel::CopyQQBtn)
        .Field("BackBtn", &Home_LiveillustratePanel::BackBtn);
}

void Home_LiveillustratePanel::Start() {
    // Copies the text as it stands at the press, so a contact changed after Start is copied
    // correctly. The field is checked inside the action because it is separate from the button.
    OnClick(this, CopyWeixinBtn, [this] {
        if (weixin)
            engine::Application::SetClipboard(weixin->text());
    });
    OnClick(this, CopyQQBtn, [this] {
        if (qq)
            engine::Application::SetClipboard(qq->text());
    });
    OnClick(this, BackBtn, [] { PanelBack(); });
}

// No base Describe call here: the bar is a plain component, not a Home_PanelBase panel.
void Home_BottomPanel::Describe(engine::TypeBuilder<Home_BottomPanel>& b) {
    b.Field("VRBtn", &Home_BottomPanel::VRBtn).Field("MyBtn", &Home_BottomPanel::MyBtn);
}

void Home_BottomPanel::Start() {
    OnClick(this, VRBtn, [] { OpenPhonePanel(PanelName::Mobile_Main_PANEL); });
    OnClick(this, MyBtn, [] { OpenPhonePanel(PanelName::Mobile_UserCenter_PANEL); });
}

// --- focus and fading text

void ButtonSelectHander::Start() {
    // Describe names no fields, so the reference is empty unless code has set it, and the event
    // system is then looked up by its object's name. If the object or its component is missing,
    // nothing is changed.
    if (!eventSystem)
        if (auto* object = engine::SceneObject::Find("EventSystem"))
            if (auto* events = object->GetComponent<engine::EventSystem>()) {
                eventSystem = events;
                // One event system holds a single first selection: if several objects carry this
                // component, the last one to start keeps it.
                events->firstSelected = sceneObject();
            }
}

// Both callbacks hold their own reference to the text and check it at each use. The component is
// passed as the owner, which is what lets OnDisable stop the fade by killing everything under that
// owner.
void AnimTween::Fade(float alpha, double seconds) {
    engine::Ref<engine::Text> text = textmesh;
    engine::Tweens::Fade(
        this, [text] { return text ? text->color : engine::Color{}; },
        [text](engine::Color c) {
            if (text)
                text->color = c;
        },
        alpha, seconds);
}

// Counted from the enabling, the text fades in until 0.3 s, starts to fade out at 1 s, is gone at
// 1.2 s and its object is switched off at 1.3 s, which is 1 + kHideAfterFadeOut.
void AnimTween::OnEnable() {
    if (!textmesh)
        textmesh = GetComponent<engine::Text>();
    // Without a text on the object there is no timing either, so the object stays active.
    if (!textmesh)
        return;
    Fade(1, kFadeIn);
    // The inner call starts its wait only when the outer one fires, and it has the same owner.
    // Without that owner, an object hidden during the fade-out and soon shown again could be
    // switched off by the old timer.
    engine::Tweens::DelayedCall(
        kFadeOutAt,
        [this] {
            Fade(0, kFadeOut);
            engine::Tweens::DelayedCall(
                kHideAfterFadeOut, [this] { sceneObject()->SetActive(false); }, this);
        },
        this);
}

void AnimTween::OnDisable() {
    // hidden early, the next showing starts its own fade and timing
    engine::Tweens::Kill(this);
}

} // namespace vr
