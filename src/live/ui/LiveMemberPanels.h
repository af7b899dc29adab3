// The people of a live room and the anchor's moderation: the audience list (plain rows or rows with follow
// buttons), the muted and blocked lists, the user card and the moderation sheet. Rows are keyed by the
// member's user id: pages, newcomers and lifted mutes or blocks change one id each, never a place in a list.
#pragma once

#include "live/socket/WebSocketProtocol.h"
#include "net/records/UserRecords.h"
#include "shell/forms/BaseUIForm.h"
#include "widgets/IGroup.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vr {

using LiveMember = WebSocketProtocol::Member;

class LiveMemberItem : public engine::Component {
public:
    engine::Ref<IGroup> group;
    std::optional<LiveMember> data;
    // Run when the row's member leaves its list for good (a mute or block lifted).
    std::function<void(const LiveMember&)> onRemove;

    void SetItem(const LiveMember& member, bool extra = false);
    virtual void SetOther(bool extra);
    void Remove();

    void Awake() override;
    static void Describe(engine::TypeBuilder<LiveMemberItem>&) {}
};

class LiveMemberItemFollow final : public LiveMemberItem {
public:
    void SetOther(bool extra) override;
    void SetFollowStatus(int state);
    void OnClickFollow();
    void OnClickCancleFollow();
    static void Describe(engine::TypeBuilder<LiveMemberItemFollow>&) {}
};

class LiveLimitMemberItem final : public LiveMemberItem {
public:
    void SetOther(bool muted) override;
    void CancelSilence();
    void CancelBlock();
    static void Describe(engine::TypeBuilder<LiveLimitMemberItem>&) {}
};

// Rows of a list under a content object, one per user id in order; rows of ids no longer listed go.
class MemberRows final {
public:
    // fill gets each row (made from the template when new) and its member.
    static void Show(engine::SceneObject* content, engine::SceneObject* rowTemplate,
                     const std::vector<std::string>& ids, const std::map<std::string, LiveMember>& members,
                     const std::function<void(LiveMemberItem&, const LiveMember&, bool fresh)>& fill);
};

class LiveMemberListPanel final : public BaseUIForm {
public:
    static constexpr int kPageSize = 15;

    engine::Ref<IGroup> group;
    std::vector<std::string> memberList;
    std::map<std::string, LiveMember> memberDataMap;

    void Display() override;
    void ResetFirstPageMembers();
    void AddMembers(const std::vector<LiveMember>& members);
    void SetMemberList(bool onlyNew);
    void OnMemberEnter(const LiveMember& member);
    void RequestMoreMemberDatas(int count);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    static void Describe(engine::TypeBuilder<LiveMemberListPanel>&) {}

private:
    // The end of the list is in view with a total not reported yet: the next page is asked for.
    void CheckListEnd();
    int m_reported{-1};
    int m_settle{0};
    unsigned m_display{0};
    // The page on its way for this showing (0: none): it is not asked again before its answer.
    int m_asking{0};
    int m_resetId{0};
    int m_enterId{0};
};

class LiveLimitMemberListPanel final : public BaseUIForm {
public:
    engine::Ref<IGroup> group;
    std::optional<std::vector<LiveMember>> silenceList;
    std::optional<std::vector<LiveMember>> blockList;
    // Which list is shown: the muted one, or the blocked one.
    bool showingSilence{true};

    void Display() override;
    void SwitchSilence(bool on);
    void SwitchBlock(bool on);
    void SetMemberList();

    void Awake() override;
    static void Describe(engine::TypeBuilder<LiveLimitMemberListPanel>&) {}

private:
    void Load(bool muted);
    std::optional<std::vector<LiveMember>>& Shown() { return showingSilence ? silenceList : blockList; }
    // The serial of the last request of each list (muted, blocked); only its answer is applied.
    unsigned m_request[2]{0, 0};
};

class LiveUserInfoPanel final : public BaseUIForm {
public:
    static constexpr const char* kPath = "LiveCommu/LiveUserInfoPanel";
    engine::Ref<IGroup> group;
    User userData;

    void Display() override;
    void SetFollowState();
    void SetUserInfo();
    void FollowUser();
    void UnFollowUser();
    void OpenManageView();

    void Awake() override;
    static void Describe(engine::TypeBuilder<LiveUserInfoPanel>&) {}
};

class LiveMemberManagePanel final : public BaseUIForm {
public:
    static constexpr const char* kPath = "LiveCommu/LiveMemberManagePanel";
    engine::Ref<IGroup> group;
    std::string userId;
    WebSocketProtocol::UserState state;

    void Display() override;
    void OnClickBlock();
    void OnClickUnBlock();
    void OnClickKickOut();
    void OnClickSilence();
    void OnClickUnSilence();

    void Awake() override;
    static void Describe(engine::TypeBuilder<LiveMemberManagePanel>&) {}

private:
    std::function<void()> CloseOnSuccess();
};

} // namespace vr
