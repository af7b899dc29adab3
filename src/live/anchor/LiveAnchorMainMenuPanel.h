// The anchor's overlay during a live: pause and resume, the muted and blocked lists, ending the live after a
// question, the chat input and the room's chat lines, the audience count, and the like count, with the
// anchor's own head and name. The room controller creates it once the anchor's socket is ready.
#pragma once

#include "live/socket/WebSocketProtocol.h"
#include "shell/forms/BaseUIForm.h"
#include "widgets/IGroup.h"

#include <string>

namespace vr {

class LiveAnchorMainMenuPanel final : public BaseUIForm {
public:
    static constexpr const char* kPath = "LiveCommu/LiveAnchorMainMenuPanel";
    static constexpr const char* kManagePanel = "LiveCommu/LiveLimitMemberListPanel";
    static constexpr const char* kOnlinePanel = "LiveCommu/LiveOnlineMemberListPanel";
    static constexpr int kChatLinesShown = 6;

    void SetAnchorInfo();
    void UpdateLikeNum();
    void SetTotalLikeText();
    void SwitchPauseState(bool paused);
    void PauseOrContinueLive();
    void ShowManageUI();
    void CloseLive();
    void SendChatMsg(const std::string& text);
    void SomeoneSendGift(const WebSocketProtocol::GiftData& gift);
    void OpenAnchorDetail();

    engine::Ref<IGroup> group;
    int totaLikeCount{0};

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;
    static void Describe(engine::TypeBuilder<LiveAnchorMainMenuPanel>&) {}

private:
    void Refresh();
    void ShowChatLines();
    void ShowOnlineCount();
    int m_giftId{0};
    int m_readyId{0};
    int m_chatId{0};
    int m_membersId{0};
    int m_enterId{0};
    int m_removeId{0};
    bool m_started{false};
};

} // namespace vr
