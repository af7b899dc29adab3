// The overlay over a live room's picture: the scrolling chat, the latest room event as a tip line, the heads
// of the first members with the online count, the like button with its burst counting, the gift list toggle
// and the way into chat input. The room controller owns everything it shows; the overlay only reads it.
#pragma once

#include "engine/tween/Tween.h"
#include "live/room/LiveCommunicationCtrl.h"
#include "shell/forms/BaseUIForm.h"

#include <string>

namespace engine {
class Text;
}

namespace vr {

class ChatListHelper;
class IGroup;
class ItemListHelper;

class LiveCommunicationPanel final : public BaseUIForm {
public:
    static constexpr const char* kViewerPath = "LiveCommu/LiveCommunicationPanel";
    static constexpr const char* kGiftPanel = "LiveCommu/LiveGiftPanel";
    static constexpr int kMaxHeads = 5;
    static constexpr int kChatCharacterLimit = 28;
    static constexpr double kBurstSeconds = 0.3;

    void Display() override;

    void SetMemberList();
    void SetChatList();
    void SetTipText();
    static std::string GetItemKey(int row);
    void SetChatMsg(engine::SceneObject* row, int index);
    void OnReceiveChatMsg(const LiveCommunicationCtrl::ChatMsg& msg);
    void OpenInputPanel();
    void OpenTextInputPanel() { OpenInputPanel(); }
    void OpenVoiceInputPanel() { OpenInputPanel(); }
    void SendChatMsg(const std::string& text);
    void OnClikeLike();
    void SendLikeRequest();
    void SetOnlineCount();
    void OpenMemberDetailListPanel();
    void OpenOnlineMemberListPanel();
    void OpenGiftList();

    // The row a chat line shows: the sender's link and the line, both as plain text.
    static std::string ChatRowText(const LiveCommunicationCtrl::ChatMsg& msg);
    int likeClickCount{0};
    engine::Ref<BaseUIForm> giftListView;

    void Awake() override;
    void OnDestroy() override;
    static void Describe(engine::TypeBuilder<LiveCommunicationPanel>& b) { DescribeForm(b); }

private:
    bool IsAnchorOverlay() const;
    int ChatLines() const;
    void Bind(LiveCommunicationCtrl* ctrl);
    void PlayLikeEffect();

    IGroup* group{nullptr};
    ItemListHelper* memberListHelper{nullptr};
    engine::Ref<engine::Text> tipText;
    ChatListHelper* chatList{nullptr};
    engine::Tween sendLikeRequest;
    double likeEffectPlayTime{-1e9};
    engine::Ref<LiveCommunicationCtrl> m_ctrl;
    bool m_headsStarted{false};
};

} // namespace vr
