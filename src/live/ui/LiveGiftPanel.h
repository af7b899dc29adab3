// The gift form of a live room: the room's catalogue as a list, one gift selected; its "Send" sends the
// selected gift in the chosen count, and each gift's own "Send" gathers quick taps into one request.
#pragma once

#include "engine/tween/Tween.h"
#include "live/room/LiveCommunicationCtrl.h"
#include "shell/forms/BaseUIForm.h"

namespace vr {

class IGroup;

class LiveGiftPanel final : public BaseUIForm {
public:
    static constexpr double kBurstSeconds = 0.3;

    void Display() override;
    void RefeshPanel();
    void SetGiftItem(engine::SceneObject* item, int giftId);
    void OnSelectGift(engine::SceneObject* item);
    void SetNums();
    void SetNumItem(engine::SceneObject* toggleItem, int count, bool on);
    void OnClickMoreSend();
    void SendOneGift(engine::SceneObject* item);
    void SendGift(int giftId);
    bool CheckSendSelf();
    void RequestSendGift(int giftId, int count, std::function<void()> onSuccess);

    // The gift id an item stands for (its name), or 0.
    static int GiftIdOf(const engine::SceneObject* item);
    int SelectedGiftId() const { return GiftIdOf(selectGift.get()); }

    engine::Ref<engine::SceneObject> selectGift;
    int sendNum{-1};
    int moreClickNum{0};

    void Awake() override;
    void OnDestroy() override;
    static void Describe(engine::TypeBuilder<LiveGiftPanel>& b) { DescribeForm(b); }

private:
    // The burst mark over an item, with its gift's icon.
    void PlaceBurst(engine::SceneObject* item, const LiveCommunicationCtrl::GiftModel& gift);

    IGroup* group{nullptr};
    engine::Tween sendGiftRequest;
    // The gift the taps of the current burst are for.
    int m_burstGift{0};
    engine::Ref<LiveCommunicationCtrl> m_ctrl;
};

} // namespace vr
