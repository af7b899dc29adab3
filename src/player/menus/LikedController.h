// The older like button of the 3D scene: a heart with a count that animates on focus, likes or unlikes
// the playing work through the server and sends the same heart burst as the menu bar.
#pragma once

#include "engine/media/Animator.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

#include <any>
#include <memory>
#include <optional>
#include <string>

namespace vr {

struct VidroVideoItemInfo;

class LikedController final : public engine::Component {
public:
    static constexpr const char* kTemplate = "MainPage/LikedButton";
    // What the button shows before the first work is bound.
    static constexpr int kPlaceholderCount = 345;

    void InitLikeStatus(bool liked, int count);
    void OnRecommendWorkCall(const std::shared_ptr<VidroVideoItemInfo>& entry);
    void OnEnter();
    void OnExit();
    void OnClick();
    void OnClickMid();
    void DoubleClickShowLinked(const std::any&);
    // True while a like or unlike is on its way: further clicks wait for it.
    bool requestPending() const { return m_pending.has_value(); }

    bool LikedStatus{false};
    int LikedCount{0};
    // The heart overlay drawn over the button during the unlike animation; transparent otherwise.
    engine::Ref<engine::RawImage> AnimationHelper;
    engine::Ref<engine::RawImage> AnimaBg;
    engine::Ref<engine::SceneObject> LikedNum;
    engine::Ref<engine::SceneObject> LikedFocusAnima;
    engine::Ref<engine::SceneObject> BuLinBuLinAnima;
    engine::Ref<engine::SceneObject> PingInstance;
    engine::Ref<engine::SceneObject> BuLinInstance;
    std::optional<std::string> CurrentUserId;
    std::optional<std::string> CurrentWorkId;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    static void Describe(engine::TypeBuilder<LikedController>&) {}

private:
    struct Pending {
        std::shared_ptr<VidroVideoItemInfo> work;
        bool liking{false};
    };
    engine::Animator* ButtonAnimator() const;
    engine::Animator* CountAnimator() const;
    void ShowCount(int count);
    void OverlayOn();
    void PlayHeart();
    void OnLikeAnswer(const std::shared_ptr<VidroVideoItemInfo>& work, bool liking, bool ok, int serverCount,
                      const std::string& message);

    std::shared_ptr<VidroVideoItemInfo> m_entry;
    std::optional<Pending> m_pending;
    int m_playChange{0};
};

// A component of the older like button whose pointer handlers do nothing.
class ZAVLikedHeartController final : public engine::Component {
public:
    void OnEnter() {}
    void OnExit() {}
    void OnClick() {}
    void OnClickMid() {}
    static void Describe(engine::TypeBuilder<ZAVLikedHeartController>&) {}
};

} // namespace vr
