/*
 * Offers two ways to send a gift, and both end in RequestSendGift. OnClickMoreSend sends the
 * selected gift in the chosen count, while SendOneGift counts quick taps on one row until a pause
 * lets SendGift send the total. RefeshPanel builds the rows and writes the gift id into the row's
 * name, which GiftIdOf reads back for selection and sending, so rows must keep their names. A
 * change of selection runs SetNums, which rebuilds the count choices and resets the chosen count.
 */
#include "live/ui/LiveGiftPanel.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "shell/analytics/EventDotManager.h"
#include "shell/forms/UIManager.h"
#include "widgets/IGroup.h"
#include "widgets/IStatus.h"
#include "widgets/ItemListHelper.h"
#include "widgets/images/NetTexture.h"
#include "widgets/popups/ZAVCommonTipView.h"

#include <charconv>

namespace vr {

ENGINE_COMPONENT(LiveGiftPanel)

namespace {
// Accepts a null item, so callers can pass the old selection without checking that there was one.
void SetStatus(engine::SceneObject* item, int value) {
    if (auto* status = item ? item->GetComponent<IStatus>() : nullptr)
        status->SetStatus(value);
}
} // namespace

void LiveGiftPanel::Awake() {
    CurrentUIType().PauseVideo = false;
    CurrentUIType().IsCanPauseVideo = false;
    CurrentUIType().UIForms_Type = UIFormType::Normal;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
    group = IGroup::Get(sceneObject());
    // The callbacks hold a Ref and test it, because a click may arrive when the form is gone.
    engine::Ref<LiveGiftPanel> self(this);
    group->SetButtonClick(
        "Close",
        [self] {
            if (self)
                self->CloseUIForm();
        },
        true);
    group->SetButtonClick(
        "Send",
        [self] {
            if (self)
                self->OnClickMoreSend();
        },
        true);
    m_ctrl = LiveCommunicationCtrl::Instance();
    if (m_ctrl)
        m_ctrl->onCloseView.Add(this, [this] { CloseUIForm(); });
}

void LiveGiftPanel::OnDestroy() {
    // a burst still waiting is not sent
    sendGiftRequest.Kill();
}

void LiveGiftPanel::Display() {
    BaseUIForm::Display();
    // Shows the catalogue as known so far, then builds the list again once the requested
    // configuration has arrived.
    RefeshPanel();
    if (m_ctrl) {
        engine::Ref<LiveGiftPanel> self(this);
        m_ctrl->RequestGiftConfig([self] {
            if (self)
                self->RefeshPanel();
        });
    }
}

int LiveGiftPanel::GiftIdOf(const engine::SceneObject* item) {
    if (!item)
        return 0;
    int id = 0;
    const std::string& name = item->name();
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), id);
    // The whole name must be a number that fits an int: "12" gives 12, while "12a", an empty name
    // or an overflowing number gives 0, which callers treat as no gift.
    return ec == std::errc() && end == name.data() + name.size() ? id : 0;
}

void LiveGiftPanel::RefeshPanel() {
    auto* list = group->Get("List");
    if (!list || !m_ctrl)
        return;
    std::vector<int> gifts = m_ctrl->GiftList();
    // Read before selectGift is cleared, because the id comes from the selected item's name.
    int selected = SelectedGiftId();
    selectGift = nullptr;
    ItemListHelper::Get(list)->StartCreate(static_cast<int>(gifts.size()),
                                           {this,
                                            [this, gifts, selected](engine::SceneObject* item, int index) {
                                                if (index < 0 || index >= static_cast<int>(gifts.size()))
                                                    return;
                                                int id = gifts[static_cast<size_t>(index)];
                                                // Must come before SetNums, which finds the selected
                                                // gift through this name.
                                                item->SetName(std::to_string(id));
                                                // only the first gift keeps (or takes) the selection across a
                                                // rebuild
                                                if (index == 0 && (selected == 0 || selected == id)) {
                                                    selectGift = item;
                                                    SetNums();
                                                }
                                                // Runs after the selection is settled, since it
                                                // compares the item with selectGift to choose the
                                                // row's look.
                                                SetGiftItem(item, id);
                                            }},
                                           nullptr);
}

void LiveGiftPanel::SetGiftItem(engine::SceneObject* item, int giftId) {
    const auto* gift = m_ctrl ? m_ctrl->GetGift(giftId) : nullptr;
    // A gift missing from the catalogue or with status 0 hides its row. The row keeps its place in
    // the list, so indexes still match the gift ids.
    if (!item || !gift || gift->Status == 0) {
        if (item)
            item->SetActive(false);
        return;
    }
    item->SetActive(true);
    auto* items = IGroup::Get(item);
    if (auto* name = items->Get<engine::Text>("Name"))
        name->SetText(gift->Name);
    if (auto* icon = items->Get<engine::RawImage>("Icon"); icon && !gift->Icon.empty())
        NetTexture::Create(icon, gift->Icon);
    SetStatus(item, selectGift.get() == item ? 1 : 0);
    engine::Ref<LiveGiftPanel> self(this);
    engine::Ref<engine::SceneObject> ref(item);
    // A click on the row selects the gift, while its own "Send" below sends it and leaves the
    // selection alone.
    items->SetButtonClick(
        "",
        [self, ref] {
            if (self && ref)
                self->OnSelectGift(ref.get());
        },
        true);
    items->SetButtonClick(
        "Send",
        [self, ref] {
            if (self && ref)
                self->SendOneGift(ref.get());
        },
        true);
}

void LiveGiftPanel::OnSelectGift(engine::SceneObject* item) {
    // A second click on the selected row changes nothing, so the count already chosen is kept.
    if (!item || selectGift.get() == item)
        return;
    SetStatus(selectGift.get(), 0);
    selectGift = item;
    SetStatus(item, 1);
    SetNums();
}

// Prepares the count choice for the selected gift. A non-zero PurchaseLimit builds one toggle per
// offered quantity. With 0 the toggles are removed and the count is fixed at 1.
void LiveGiftPanel::SetNums() {
    const auto* gift = m_ctrl ? m_ctrl->GetGift(SelectedGiftId()) : nullptr;
    if (!gift)
        return;
    PlaceBurst(selectGift.get(), *gift);
    auto* nums = group->Get("Nums");
    if (!nums)
        return;
    auto* helper = ItemListHelper::Get(nums);
    if (gift->PurchaseLimit != 0) {
        // -1 means that no toggle has reported a choice since the rebuild. OnClickMoreSend turns
        // it into 1.
        sendNum = -1;
        std::vector<int> counts = m_ctrl->GiftQuantity();
        helper->StartCreate(static_cast<int>(counts.size()),
                            {this,
                             [this, counts](engine::SceneObject* item, int index) {
                                 if (index >= 0 && index < static_cast<int>(counts.size()))
                                     SetNumItem(item, counts[static_cast<size_t>(index)], index == 0);
                             }},
                            nullptr);
    } else {
        sendNum = 1;
        helper->StartCreate(0, nullptr, nullptr);
    }
}

void LiveGiftPanel::PlaceBurst(engine::SceneObject* item, const LiveCommunicationCtrl::GiftModel& gift) {
    if (auto* icon = group->Get<engine::RawImage>("AnimIcon"); icon && !gift.Icon.empty())
        NetTexture::Create(icon, gift.Icon);
    auto* anim = group->Get("Anim");
    engine::SceneObject* point = item ? IGroup::Get(item)->Get("Point") : nullptr;
    if (anim && point) {
        // Takes just the x of the row's "Point", so the mark moves along the list and keeps its
        // own height and depth.
        engine::Vec3 at = anim->transform().position();
        at.x = point->transform().position().x;
        anim->transform().SetPosition(at);
    }
}

void LiveGiftPanel::SetNumItem(engine::SceneObject* toggleItem, int count, bool on) {
    auto* toggle = toggleItem ? toggleItem->GetComponent<engine::Toggle>() : nullptr;
    if (!toggle)
        return;
    toggleItem->SetName("Num" + std::to_string(count));
    auto* look = toggleItem->GetComponentInChildren<IStatus>(true);
    engine::Ref<IStatus> lookRef(look);
    // A toggle set up before would otherwise keep its old handler and also write the old count
    // into sendNum.
    toggle->onValueChanged.Clear();
    toggle->onValueChanged.Add(this, [this, count, lookRef](bool isOn) {
        // Switching off leaves sendNum alone, so the toggle being switched on decides the count,
        // whichever of the two reports first.
        if (isOn)
            sendNum = count;
        if (lookRef)
            lookRef->SetStatus(isOn ? 0 : 1);
    });
    // Set silently, so the handler does not run and the look has to be set by hand below. Here
    // status 0 is the chosen look and 1 the other, the reverse of the gift rows.
    toggle->SetIsOnWithoutNotify(on);
    if (look)
        look->SetStatus(on ? 0 : 1);
    if (auto* text = toggleItem->GetComponentInChildren<engine::Text>(true))
        text->SetText(std::to_string(count));
}

void LiveGiftPanel::OnClickMoreSend() {
    if (CheckSendSelf())
        return;
    int id = SelectedGiftId();
    if (id == 0)
        return;
    RequestSendGift(id, sendNum == -1 ? 1 : sendNum, nullptr);
}

// Counts taps and sends them together after 0.3 s without a new one. Taps on gift 7 at 0, 0.2 and
// 0.4 s restart the wait, so one request for 3 goes out at 0.7 s. If gift 9 is tapped at 0.5 s
// instead, the 3 of gift 7 are sent at once and gift 9 starts at x1.
void LiveGiftPanel::SendOneGift(engine::SceneObject* item) {
    if (CheckSendSelf())
        return;
    int id = GiftIdOf(item);
    if (id == 0)
        return;
    // a tap on another gift ends the burst under way: each request carries the gift its taps were for
    if (moreClickNum > 0 && id != m_burstGift && sendGiftRequest.IsActive()) {
        // The old timer must not fire later for a burst already sent. SendGift also sets
        // moreClickNum back to 0, so the new gift counts from 1.
        sendGiftRequest.Kill();
        SendGift(m_burstGift);
    }
    // the burst shows the gift its taps are counted for
    if (id != m_burstGift || moreClickNum == 0)
        if (const auto* gift = m_ctrl ? m_ctrl->GetGift(id) : nullptr)
            PlaceBurst(item, *gift);
    m_burstGift = id;
    ++moreClickNum;
    if (auto* text = group->Get<engine::Text>("AnimText"))
        text->SetText("x" + std::to_string(moreClickNum));
    group->SetItemActive("Anim", true);
    // Every counted tap replaces the waiting call, so the pause is measured from the last tap.
    sendGiftRequest.Kill();
    engine::Ref<LiveGiftPanel> self(this);
    sendGiftRequest = engine::Tweens::DelayedCall(
        kBurstSeconds,
        [self, id] {
            if (self)
                self->SendGift(id);
        },
        this);
}

void LiveGiftPanel::SendGift(int giftId) {
    int count = moreClickNum;
    // Reset before the request goes out, so further taps belong to a new burst.
    moreClickNum = 0;
    group->SetItemActive("Anim", false);
    if (count > 0)
        RequestSendGift(giftId, count, nullptr);
}

// Returns true if sending must stop because the room is the user's own, and shows the tip in that
// case. Without a controller it returns false, and RequestSendGift then drops the gift.
bool LiveGiftPanel::CheckSendSelf() {
    if (!m_ctrl || !m_ctrl->IsSelfLive())
        return false;
    ZAVCommonTipView::OpenTipViewWithText("Cant_Send_Gift_To_Self", nullptr, true);
    return true;
}

void LiveGiftPanel::RequestSendGift(int giftId, int count, std::function<void()> onSuccess) {
    if (!m_ctrl)
        return;
    // Looked up now and copied, so the answer does not depend on the catalogue at that later time.
    // The callback does not use the form either, so a successful gift is reported even after the
    // form has closed.
    std::string name;
    if (const auto* gift = m_ctrl->GetGift(giftId))
        name = gift->Name;
    m_ctrl->RequsetSendGift(
        2, count,
        [giftId, name, onSuccess](bool ok) {
            if (!ok)
                return;
            if (onSuccess)
                onSuccess();
            EventDotManager::main().Dot(EventDot::send_gift, {std::to_string(giftId), name});
        },
        giftId);
}

} // namespace vr
