/*
 * Draws the room's member lists and the anchor's moderation forms, while the room controller makes
 * the network requests. A list panel keeps its members by user id and hands ids and records to
 * MemberRows::Show, which reuses, creates, orders and drops row objects and calls back to fill
 * them. Callbacks that change a row or an open form first check that it still exists and still
 * stands for the same user or request. The user card and the moderation sheet get their data
 * before Push, because their Display reads it.
 */
#include "live/ui/LiveMemberPanels.h"

#include "engine/core/Log.h"
#include "engine/core/ObjectCopy.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "live/room/LiveCommunicationCtrl.h"
#include "net/session/ZAVUserSessionManager.h"
#include "shell/forms/UIManager.h"
#include "shell/localization/LauguageMgr.h"
#include "widgets/TextExtension.h"
#include "widgets/images/NetTexture.h"
#include "widgets/images/ZAVCommonImageUnit.h"

#include <algorithm>

namespace vr {

ENGINE_COMPONENT(LiveMemberItem)
ENGINE_COMPONENT(LiveMemberItemFollow)
ENGINE_COMPONENT(LiveLimitMemberItem)
ENGINE_COMPONENT(LiveMemberListPanel)
ENGINE_COMPONENT(LiveLimitMemberListPanel)
ENGINE_COMPONENT(LiveUserInfoPanel)
ENGINE_COMPONENT(LiveMemberManagePanel)

namespace {

// Can be null when no controller exists, so callers here test it at each use, and again inside
// click handlers, which run long after they were bound.
LiveCommunicationCtrl* MemberPanelCtrl() {
    return LiveCommunicationCtrl::Instance();
}

// Called from the Awake of the four forms here, so they all open as pop-ups with the same
// navigation mode and both video flags off.
void MemberPopUpForm(UIType& type) {
    type.UIForms_Type = UIFormType::PopUp;
    type.UIForms_ShowMode = UIFormShowMode::Navigation;
    type.PauseVideo = false;
    type.IsCanPauseVideo = false;
}

// A group without an image under this key gets no head and starts no load.
void MemberLoadHead(IGroup& group, std::string_view key, const std::string& url) {
    if (auto* head = group.Get<engine::RawImage>(key))
        NetTexture::Create(
            head, ZAVCommonImageUnit::GetHeadImageUrl(url, ZAVCommonImageUnit::ImageSizeEnum::SMALL));
}

// Nicknames and intros are users' own text: escaping keeps markup in a name from restyling the
// label.
std::string MemberPlain(const std::string& text) {
    return TextExtension::EscapeRichText(text);
}

} // namespace

// ---- rows

void LiveMemberItem::Awake() {
    group = IGroup::Get(sceneObject());
}

// The data and the group are set before SetOther runs, because its overrides read both. The flag
// is only passed on; its meaning belongs to the row type.
void LiveMemberItem::SetItem(const LiveMember& member, bool extra) {
    data = member;
    // A new row can be filled before Awake has set its group.
    if (!group)
        group = IGroup::Get(sceneObject());
    MemberLoadHead(*group, "Icon", member.avatar);
    group->SetKerluneDoviText("Name", MemberPlain(member.nickname));
    SetOther(extra);
}

void LiveMemberItem::SetOther(bool) {
    auto* ctrl = MemberPanelCtrl();
    if (!ctrl || ctrl->IsViewrClient()) {
        // For a viewer, or without a controller, the head is bound to an empty function and opens
        // nothing.
        group->SetButtonClick("Icon", std::function<void()>(), true);
        return;
    }
    // The handler holds its own copy of the id, so a click does not reach into the row; refilling
    // the row binds the new member's id.
    std::string id = data ? data->userId : std::string();
    group->SetButtonClick(
        "Icon",
        [id] {
            if (auto* c = MemberPanelCtrl())
                c->OpenLiveUserInfoPanel(id);
        },
        true);
}

// Takes the row's member out of its list through onRemove. With the data already gone it does
// nothing, so a second answer for the same row cannot report the member twice.
void LiveMemberItem::Remove() {
    if (!data)
        return;
    // The handler may rebuild the list and destroy this very row, so the member and the function
    // are copied to locals first and nothing of the row is touched after the call.
    LiveMember member = *data;
    data.reset();
    auto remove = onRemove;
    if (remove)
        remove(member);
}

// The base binds the head first; a row without data counts as state 2, not followed.
void LiveMemberItemFollow::SetOther(bool extra) {
    LiveMemberItem::SetOther(extra);
    SetFollowStatus(data ? data->isFollowing : 2);
}

// State 2 means not followed, and any other value shows the cancel button. The user's own row,
// like a row without data, shows neither button.
void LiveMemberItemFollow::SetFollowStatus(int state) {
    if (!data || ZAVUserSessionManager::IsMySelf(data->userId)) {
        group->SetItemActive("Follow", false);
        group->SetItemActive("CancelFollow", false);
        return;
    }
    group->SetItemActive("Follow", state == 2);
    group->SetItemActive("CancelFollow", state != 2);
    group->SetButtonClick(
        "Follow", [this] { OnClickFollow(); }, true);
    group->SetButtonClick(
        "CancelFollow", [this] { OnClickCancleFollow(); }, true);
}

// The button changes only when the controller calls back. By then the row may be gone or hold
// another member, so the id captured at the click is compared with the current one before the new
// state is stored.
void LiveMemberItemFollow::OnClickFollow() {
    auto* ctrl = MemberPanelCtrl();
    if (!ctrl || !data)
        return;
    engine::Ref<LiveMemberItemFollow> self(this);
    std::string id = data->userId;
    ctrl->RequestChangeFollowState(id, true, [self, id] {
        if (self && self->data && self->data->userId == id) {
            self->data->isFollowing = 1;
            self->SetFollowStatus(1);
        }
    });
}

// Mirrors OnClickFollow, with false in the request and 2 stored as the new state.
void LiveMemberItemFollow::OnClickCancleFollow() {
    auto* ctrl = MemberPanelCtrl();
    if (!ctrl || !data)
        return;
    engine::Ref<LiveMemberItemFollow> self(this);
    std::string id = data->userId;
    ctrl->RequestChangeFollowState(id, false, [self, id] {
        if (self && self->data && self->data->userId == id) {
            self->data->isFollowing = 2;
            self->SetFollowStatus(2);
        }
    });
}

// Here the flag says which list the row belongs to: true offers to lift a mute, false to lift a
// block. It is applied on every fill, since one row object can serve both tabs.
void LiveLimitMemberItem::SetOther(bool muted) {
    LiveMemberItem::SetOther(muted);
    group->SetItemActive("CancelSilence", muted);
    group->SetItemActive("CancelBlock", !muted);
    group->SetButtonClick(
        "CancelSilence", [this] { CancelSilence(); }, true);
    group->SetButtonClick(
        "CancelBlock", [this] { CancelBlock(); }, true);
}

// The row stays until the controller calls back, so a request that gets no callback leaves the
// list as it was. Remove then lets the panel drop the member from its stored list too.
void LiveLimitMemberItem::CancelSilence() {
    auto* ctrl = MemberPanelCtrl();
    if (!ctrl || !data)
        return;
    engine::Ref<LiveLimitMemberItem> self(this);
    std::string id = data->userId;
    ctrl->RequestSwitchSilence(id, false, [self, id] {
        if (self && self->data && self->data->userId == id)
            self->Remove();
    });
}

void LiveLimitMemberItem::CancelBlock() {
    auto* ctrl = MemberPanelCtrl();
    if (!ctrl || !data)
        return;
    engine::Ref<LiveLimitMemberItem> self(this);
    std::string id = data->userId;
    ctrl->RequestUnBlockUser(id, [self, id] {
        if (self && self->data && self->data->userId == id)
            self->Remove();
    });
}

// Matches rows to ids by object name. A child of content whose name is not a listed id is
// destroyed, so the template must be kept outside content. The ids must be unique: a repeated one
// would find its row already taken and get a second.
void MemberRows::Show(engine::SceneObject* content, engine::SceneObject* rowTemplate,
                      const std::vector<std::string>& ids, const std::map<std::string, LiveMember>& members,
                      const std::function<void(LiveMemberItem&, const LiveMember&, bool fresh)>& fill) {
    if (!content || !rowTemplate)
        return;
    // The children are collected before anything is created or moved, so the loop never walks a
    // list that is changing.
    std::map<std::string, engine::SceneObject*> rows;
    for (const auto& child : content->children())
        rows[child->name()] = child.get();
    int index = 0;
    for (const auto& id : ids) {
        auto found = members.find(id);
        // An id without a record gets no row and uses up no index; a row it had before is removed
        // below.
        if (found == members.end())
            continue;
        engine::SceneObject* row = nullptr;
        bool fresh = false;
        if (auto it = rows.find(id); it != rows.end()) {
            row = it->second;
            // Taking the row out of the map marks it as kept; what is left in the map at the end
            // is removed.
            rows.erase(it);
        } else {
            row = engine::Instantiate(*rowTemplate, content);
            // The name is the key by which the next call finds this row again.
            row->SetName(id);
            row->SetActive(true);
            fresh = true;
        }
        row->transform().SetSiblingIndex(index++);
        if (auto* item = row->GetComponent<LiveMemberItem>())
            fill(*item, found->second, fresh);
    }
    // rows whose members are no longer listed go; their lists are not touched
    for (auto& [id, row] : rows) {
        // Detaching first takes the row out of content's children at once, so neither the layout
        // nor a later call by name counts it.
        row->transform().SetParent(nullptr);
        engine::Destroy(row);
    }
    // rows only put in another order are laid out again too
    if (auto* rect = engine::RectTransform::Of(content))
        engine::LayoutSystem::MarkForRebuild(*rect);
}

// ---- the audience list

void LiveMemberListPanel::Awake() {
    MemberPopUpForm(CurrentUIType());
    group = IGroup::Get(sceneObject());
    // The ids returned by Add are kept so that OnDestroy can remove exactly these two handlers.
    if (auto* ctrl = MemberPanelCtrl()) {
        m_resetId = ctrl->onResetMembers.Add(this, [this] { ResetFirstPageMembers(); });
        m_enterId = ctrl->onMemberEnter.Add(this, [this](const LiveMember& m) { OnMemberEnter(m); });
    }
}

void LiveMemberListPanel::OnDestroy() {
    memberList.clear();
    memberDataMap.clear();
    if (auto* ctrl = MemberPanelCtrl()) {
        ctrl->onResetMembers.Remove(m_resetId);
        ctrl->onMemberEnter.Remove(m_enterId);
    }
}

void LiveMemberListPanel::Display() {
    BaseUIForm::Display();
    // A new showing number makes page answers asked for by an earlier showing stale. Since those
    // are dropped without clearing m_asking, it is cleared here too, or the same page could stay
    // blocked.
    ++m_display;
    m_asking = 0;
    group->SetButtonClick(
        "Close", [this] { CloseUIForm(); }, true);
    // With -1 no length counts as reported, so the end check may ask for a page again even if the
    // list is as long as last time.
    m_reported = -1;
    // The members kept from before are shown at once, while the first page is requested anew.
    SetMemberList(false);
    if (auto* ctrl = MemberPanelCtrl())
        ctrl->RequestFirstPageMembers();
}

// Runs when the controller signals a member reset. The list starts over from its first page, and
// rows of members still on that page are reused and refilled.
void LiveMemberListPanel::ResetFirstPageMembers() {
    auto* ctrl = MemberPanelCtrl();
    if (!ctrl)
        return;
    memberDataMap.clear();
    memberList.clear();
    m_reported = -1;
    AddMembers(ctrl->GetFirstPageMembers());
    SetMemberList(false);
}

// Keeps memberList and memberDataMap in step: each id is listed once. A member that comes again on
// a later page keeps its place and only has its record replaced; records without an id are
// skipped.
void LiveMemberListPanel::AddMembers(const std::vector<LiveMember>& members) {
    for (const auto& m : members) {
        if (m.userId.empty())
            continue;
        if (!memberDataMap.count(m.userId))
            memberList.push_back(m.userId);
        memberDataMap[m.userId] = m;
    }
}

// With onlyNew, rows already on screen keep their place and content and only new ones are filled,
// which spares reloading every head when a page or a newcomer is added. With false every row is
// filled again.
void LiveMemberListPanel::SetMemberList(bool onlyNew) {
    m_settle = 2; // the rows' layout comes in the next frames; the end of the list is looked at after it
    MemberRows::Show(group->Get("Content"), group->Get("RowTemplate"), memberList, memberDataMap,
                     [onlyNew](LiveMemberItem& row, const LiveMember& m, bool fresh) {
                         if (fresh || !onlyNew)
                             row.SetItem(m);
                     });
    group->SetItemActive("Empty", memberList.empty());
    // The title shows the controller's online total, not the number of rows loaded; if no
    // localized text is found, the bare number stands.
    auto* ctrl = MemberPanelCtrl();
    std::string total = std::to_string(ctrl ? ctrl->TotalOnlineCount() : 0);
    group->SetKerluneDoviText("Title",
                              LauguageMgr::GetInstance().ShowText("online_count", {total}).value_or(total));
}

// Newcomers are added only while the first page is not full: with 14 rows one becomes the 15th,
// with 15 it is ignored and left to paging. This keeps arrivals from growing the list past the
// page borders.
void LiveMemberListPanel::OnMemberEnter(const LiveMember& member) {
    if (member.userId.empty() || memberDataMap.count(member.userId) ||
        static_cast<int>(memberList.size()) >= kPageSize)
        return;
    memberList.push_back(member.userId);
    memberDataMap[member.userId] = member;
    SetMemberList(true);
}

// Asks for the page after the first count rows, unless the list already holds the online total.
void LiveMemberListPanel::RequestMoreMemberDatas(int count) {
    auto* ctrl = MemberPanelCtrl();
    if (!ctrl || count >= ctrl->TotalOnlineCount())
        return;
    // Pages count from 1: with 15 per page, 0 rows ask for page 1, 15 rows for page 2 and 30 for
    // page 3. A part-filled page is asked for again, so 20 rows give page 2, and AddMembers sorts
    // out the repeats.
    int page = count / kPageSize + 1;
    unsigned display = m_display;
    m_asking = page;
    engine::Ref<LiveMemberListPanel> self(this);
    ctrl->RequestMemberList(page, [self, display, page](const std::vector<LiveMember>* list) {
        // a page for an earlier showing of the list is dropped
        if (!self || display != self->m_display)
            return;
        if (self->m_asking == page)
            self->m_asking = 0;
        // so is one that no longer follows the list, rebuilt from another first page since it was asked
        if (!list || static_cast<int>(self->memberList.size()) / kPageSize + 1 != page)
            return;
        // Reached only if the list still ends in front of this page: 15 rows accept page 2, but a
        // list rebuilt with 7 rows expects page 1 and drops it.
        self->AddMembers(*list);
        self->SetMemberList(true);
    });
}

void LiveMemberListPanel::Update() {
    CheckListEnd();
}

// Runs every frame, so the cheap tests come first: waiting for layout, then a length already
// handled, and only then the rectangles.
void LiveMemberListPanel::CheckListEnd() {
    int count = static_cast<int>(memberList.size());
    if (m_settle > 0) {
        --m_settle;
        return;
    }
    if (count == m_reported)
        return;
    auto* content = group->Get("Content");
    auto* view = group->Get("Viewport");
    if (!content || !view)
        return;
    // the last row is in view when the rows end above the viewport's bottom
    auto* contentRect = content->GetComponent<engine::RectTransform>();
    auto* viewRect = view->GetComponent<engine::RectTransform>();
    if (!contentRect || !viewRect)
        return;
    // Example: rows 900 high in a viewport of 600. Unscrolled, the bottom lies 900 down, more than
    // 601, so nothing is asked; scrolled by 300 it lies 600 down and the next page is due. The
    // extra 1 absorbs rounding, and an empty list skips the test.
    float contentBottom = contentRect->anchoredPosition().y - contentRect->rect().height;
    if (count > 0 && -contentBottom > viewRect->rect().height + 1)
        return;
    // a first page that came again while the next one is on its way: that answer continues this list
    if (m_asking == count / kPageSize + 1)
        return;
    // Recorded before asking, so one list length leads to one request, not one per frame. A longer
    // list, a reset or a new showing opens the check again.
    m_reported = count;
    RequestMoreMemberDatas(count);
}

// ---- the muted and blocked lists

void LiveLimitMemberListPanel::Awake() {
    MemberPopUpForm(CurrentUIType());
    group = IGroup::Get(sceneObject());
}

void LiveLimitMemberListPanel::Display() {
    BaseUIForm::Display();
    group->SetButtonClick(
        "Close", [this] { CloseUIForm(); }, true);
    // The toggles are set without notifying, so the explicit SwitchSilence below is what starts
    // the load, once.
    if (auto* silence = group->Get<engine::Toggle>("Silence"))
        silence->SetIsOnWithoutNotify(true);
    if (auto* block = group->Get<engine::Toggle>("Block"))
        block->SetIsOnWithoutNotify(false);
    group->SetToggleEvent("Silence", [this](bool on) { SwitchSilence(on); });
    group->SetToggleEvent("Block", [this](bool on) { SwitchBlock(on); });
    SwitchSilence(true);
}

// Changing tabs also reports the toggle that goes off; only the one going on acts. showingSilence
// is set first because SetMemberList reads it, and the list held from before is shown until the
// new answer comes.
void LiveLimitMemberListPanel::SwitchSilence(bool on) {
    if (!on)
        return;
    showingSilence = true;
    SetMemberList();
    Load(true);
}

void LiveLimitMemberListPanel::SwitchBlock(bool on) {
    if (!on)
        return;
    showingSilence = false;
    SetMemberList();
    Load(false);
}

// The two lists are numbered apart, so loading one leaves the other's pending answer valid.
void LiveLimitMemberListPanel::Load(bool muted) {
    auto* ctrl = MemberPanelCtrl();
    if (!ctrl)
        return;
    // If the muted list is asked for twice, the serials are 1 and 2; the answer to 1 no longer
    // matches and is dropped, even if it arrives last.
    unsigned serial = ++m_request[muted ? 0 : 1];
    engine::Ref<LiveLimitMemberListPanel> self(this);
    ctrl->RequestLimitMemberList(muted, [self, muted, serial](const std::vector<LiveMember>& list) {
        if (!self || serial != self->m_request[muted ? 0 : 1])
            return;
        (muted ? self->silenceList : self->blockList) = list;
        // an answer is shown only under its own tab
        if (self->showingSilence == muted)
            self->SetMemberList();
    });
}

// Redraws the current tab from its stored list. A list not loaded yet counts as empty, so the
// empty notice also shows while a first answer is awaited.
void LiveLimitMemberListPanel::SetMemberList() {
    auto& shown = Shown();
    group->SetItemActive("Empty", !shown || shown->empty());
    std::vector<std::string> ids;
    std::map<std::string, LiveMember> members;
    // MemberRows::Show needs unique ids: emplace keeps the first record of a repeated user and the
    // id is added only then.
    if (shown)
        for (const auto& m : *shown)
            if (!m.userId.empty() && members.emplace(m.userId, m).second)
                ids.push_back(m.userId);
    bool muted = showingSilence;
    engine::Ref<LiveLimitMemberListPanel> self(this);
    // The fresh flag is ignored: a user who is both muted and blocked keeps one row across the
    // tabs, so the handler and the buttons must be set for the current list each time.
    MemberRows::Show(group->Get("Content"), group->Get("RowTemplate"), ids, members,
                     [self, muted](LiveMemberItem& row, const LiveMember& m, bool) {
                         // a lifted mute or block drops that user from the list the row was made for
                         row.onRemove = [self, muted](const LiveMember& gone) {
                             if (!self)
                                 return;
                             auto& list = muted ? self->silenceList : self->blockList;
                             // a list answer still on its way was made before the lift: it is dropped
                             ++self->m_request[muted ? 0 : 1];
                             if (list)
                                 std::erase_if(*list,
                                               [&](const LiveMember& x) { return x.userId == gone.userId; });
                             // A lift answered after the tab was changed alters the stored list
                             // only; it shows when that tab is opened again.
                             if (self->showingSilence == muted)
                                 self->SetMemberList();
                         };
                         row.SetItem(m, muted);
                     });
}

// ---- the user card

void LiveUserInfoPanel::Awake() {
    MemberPopUpForm(CurrentUIType());
    group = IGroup::Get(sceneObject());
}

void LiveUserInfoPanel::Display() {
    BaseUIForm::Display();
    group->SetButtonClick(
        "Mask", [this] { CloseUIForm(); }, true);
    group->SetButtonClick(
        "Close", [this] { CloseUIForm(); }, true);
    // One's own card has no way to the moderation sheet.
    bool own = ZAVUserSessionManager::IsMySelf(userData.userId);
    group->SetItemActive("More", !own);
    group->SetButtonClick(
        "More", [this] { OpenManageView(); }, true);
    SetFollowState();
    SetUserInfo();
}

// On the card 0 means not followed, unlike the list rows, where that is 2. One's own card hides
// the whole follow block.
void LiveUserInfoPanel::SetFollowState() {
    if (ZAVUserSessionManager::IsMySelf(userData.userId)) {
        group->SetItemActive("FollowRoot", false);
        return;
    }
    group->SetItemActive("FollowRoot", true);
    bool followed = userData.followStatus != 0;
    group->SetItemActive("Follow", !followed);
    group->SetItemActive("CancelFollow", followed);
    group->SetButtonClick(
        "Follow", [this] { FollowUser(); }, true);
    group->SetButtonClick(
        "CancelFollow", [this] { UnFollowUser(); }, true);
}

// Gender 3 shows one mark and 2 the other; any other value shows neither.
void LiveUserInfoPanel::SetUserInfo() {
    group->SetKerluneDoviText("Name", MemberPlain(userData.nickName));
    group->SetItemActive("Women", userData.gender == 3);
    group->SetItemActive("Man", userData.gender == 2);
    group->SetItemActive("Signature", !userData.intro.empty());
    group->SetKerluneDoviText("Signature", MemberPlain(userData.intro));
    group->SetKerluneDoviText("Fans", std::to_string(userData.fansNum));
    group->SetKerluneDoviText("FollowNum", std::to_string(userData.followdNum));
    MemberLoadHead(*group, "Head", userData.headPhoto);
}

// The card is updated locally once the controller calls back, without fetching the user again. The
// id check drops an answer meant for a user the card no longer shows.
void LiveUserInfoPanel::FollowUser() {
    auto* ctrl = MemberPanelCtrl();
    if (!ctrl)
        return;
    engine::Ref<LiveUserInfoPanel> self(this);
    std::string id = userData.userId;
    ctrl->RequestChangeFollowState(id, true, [self, id] {
        if (!self || self->userData.userId != id)
            return;
        self->userData.followStatus = 1;
        ++self->userData.fansNum;
        self->group->SetKerluneDoviText("Fans", std::to_string(self->userData.fansNum));
        self->SetFollowState();
    });
}

void LiveUserInfoPanel::UnFollowUser() {
    auto* ctrl = MemberPanelCtrl();
    if (!ctrl)
        return;
    engine::Ref<LiveUserInfoPanel> self(this);
    std::string id = userData.userId;
    ctrl->RequestChangeFollowState(id, false, [self, id] {
        if (!self || self->userData.userId != id)
            return;
        self->userData.followStatus = 0;
        // The local count may already be 0, so it is held there and never shown as negative.
        self->userData.fansNum = std::max(0, self->userData.fansNum - 1);
        self->group->SetKerluneDoviText("Fans", std::to_string(self->userData.fansNum));
        self->SetFollowState();
    });
}

// The sheet is created only after the user's current block, kick and mute state has arrived, since
// its buttons depend on it. The callback captures the id alone, so it does not need the card to be
// still open.
void LiveUserInfoPanel::OpenManageView() {
    auto* ctrl = MemberPanelCtrl();
    if (!ctrl)
        return;
    std::string id = userData.userId;
    ctrl->RequestLiveSocialConnections(id, [id](const WebSocketProtocol::UserState& state) {
        auto* ui = UIManager::GetInstance();
        auto* sheet =
            ui ? dynamic_cast<LiveMemberManagePanel*>(ui->CreateUiForm(LiveMemberManagePanel::kPath))
               : nullptr;
        if (!sheet)
            return;
        sheet->userId = id;
        sheet->state = state;
        sheet->Push();
    });
}

// ---- the moderation sheet

void LiveMemberManagePanel::Awake() {
    MemberPopUpForm(CurrentUIType());
    group = IGroup::Get(sceneObject());
}

// Builds the callback shared by the five actions. It remembers the user it was made for, so a late
// answer does not close a sheet that has since been given another user.
std::function<void()> LiveMemberManagePanel::CloseOnSuccess() {
    engine::Ref<LiveMemberManagePanel> self(this);
    std::string id = userId;
    return [self, id] {
        if (self && self->userId == id)
            self->CloseUIForm();
    };
}

void LiveMemberManagePanel::Display() {
    BaseUIForm::Display();
    group->SetButtonClick(
        "Mask", [this] { CloseUIForm(); }, true);
    group->SetButtonClick(
        "Close", [this] { CloseUIForm(); }, true);
    // Only 1 counts as in force. Each pair of items then shows the state or its opposite: a muted
    // user gets UnSilence, others Silence.
    bool blocked = state.isBlockStatus == 1, kicked = state.isKickOutStatus == 1,
         muted = state.isSilenceStatus == 1;
    group->SetItemActive("UnBlock", blocked);
    group->SetItemActive("Block", !blocked);
    // KickOutState takes the place of the KickOut button for someone already out, and no click is
    // bound to it here.
    group->SetItemActive("KickOutState", kicked);
    group->SetItemActive("KickOut", !kicked);
    group->SetItemActive("UnSilence", muted);
    group->SetItemActive("Silence", !muted);
    group->SetButtonClick(
        "UnBlock", [this] { OnClickUnBlock(); }, true);
    group->SetButtonClick(
        "Block", [this] { OnClickBlock(); }, true);
    group->SetButtonClick(
        "KickOut", [this] { OnClickKickOut(); }, true);
    group->SetButtonClick(
        "UnSilence", [this] { OnClickUnSilence(); }, true);
    group->SetButtonClick(
        "Silence", [this] { OnClickSilence(); }, true);
}

// The five handlers below only send the request. The sheet's own state is left as it is, because
// success closes the sheet and it gets a new state each time it is opened.
void LiveMemberManagePanel::OnClickBlock() {
    if (auto* ctrl = MemberPanelCtrl())
        ctrl->RequestBlockUser(userId, CloseOnSuccess());
}

void LiveMemberManagePanel::OnClickUnBlock() {
    if (auto* ctrl = MemberPanelCtrl())
        ctrl->RequestUnBlockUser(userId, CloseOnSuccess());
}

void LiveMemberManagePanel::OnClickKickOut() {
    if (auto* ctrl = MemberPanelCtrl())
        ctrl->RequestKickOut(userId, CloseOnSuccess());
}

void LiveMemberManagePanel::OnClickSilence() {
    if (auto* ctrl = MemberPanelCtrl())
        ctrl->RequestSwitchSilence(userId, true, CloseOnSuccess());
}

void LiveMemberManagePanel::OnClickUnSilence() {
    if (auto* ctrl = MemberPanelCtrl())
        ctrl->RequestSwitchSilence(userId, false, CloseOnSuccess());
}

} // namespace vr

// The controller's way to the user card: only in the anchor's room.
void vr::LiveCommunicationCtrl::OpenLiveUserInfoPanel(const std::string& userId) {
    if (isViewerClient)
        return;
    engine::Ref<LiveCommunicationCtrl> self(this);
    // The card is created only once a user record has come back; an answer without one opens
    // nothing.
    RequestUserInfo(userId, [self](const UserResult& answer) {
        if (!self || !answer.user)
            return;
        auto* ui = UIManager::GetInstance();
        auto* card =
            ui ? dynamic_cast<LiveUserInfoPanel*>(ui->CreateUiForm(LiveUserInfoPanel::kPath)) : nullptr;
        if (!card)
            return;
        card->userData = *answer.user;
        card->Push();
    });
}
