// The viewer's menu in a live room: the anchor's name and head, follow, report, settings, the previous and
// next room and leaving. It hides itself after a few idle seconds; a pointer resting on an item keeps it.
#pragma once

#include "engine/ui/RawImage.h"
#include "net/records/UserRecords.h"
#include "shell/forms/BaseUIForm.h"

#include <optional>

namespace vr {

class LiveMainMenuPanel final : public BaseUIForm {
public:
    static constexpr float kIdleSeconds = 5;
    static constexpr float kHoverSeconds = 60;

    engine::Ref<engine::SceneObject> FollowObj;
    engine::Ref<engine::SceneObject> SettingObj;
    engine::Ref<engine::SceneObject> HeadObj;
    engine::Ref<engine::SceneObject> ReportBtn;
    engine::Ref<engine::SceneObject> LastWorkObj;
    engine::Ref<engine::SceneObject> NextWorkObj;
    engine::Ref<engine::SceneObject> CloseObj;
    engine::Ref<engine::SceneObject> UserNameTipPop;
    engine::Ref<engine::RawImage> HeadImage;
    std::optional<User> currentUser;
    bool isFollow{false};
    float showTime{kIdleSeconds};

    void Display() override;
    void Hiding() override;
    void Redisplay() override;
    void UpdateViewWithWorkInfo();
    void ClearEvent();
    void ShowTimeCheck();
    void EnterFollowObj();
    void ExitFollowObj();
    void EnterIconObj(engine::SceneObject* item);
    void ExitIconObj(engine::SceneObject* item);
    void ClickFollowObj();
    void ClickHeadObj();
    void ClickReportObj();
    void ClickSettingObj();
    void ClickLastWorkObj();
    void ClickNextWorkObj();
    void ClickCloseButton();
    bool CheckIsLogin();
    void SuspendPlayVideo();

    void Awake() override;
    void Start() override;
    static void Describe(engine::TypeBuilder<LiveMainMenuPanel>& b);

private:
    void ApplyFollowButton(bool shown);
    void StartTimers();
    bool m_started{false};
    unsigned m_followQuery{0};
};

} // namespace vr
