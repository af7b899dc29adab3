// The head of a person page: who the user is (head image, name, ID, introduction, counters, live badge),
// and what the page offers: profile, messages, settings, sign-in and publishing on the own page; follow,
// block and report on another user's page. It reloads the page's work lists after each answer.
#pragma once

#include "community/person/ZAVPersonPageVideoListController.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Delegate.h"
#include "net/records/UserRecords.h"
#include "player/lists/VidroVideoItemInfo.h"
#include "widgets/PageViewAndSegmentViewBinding.h"
#include "widgets/ZAVPageViewController.h"
#include "widgets/ZAVSegmentViewController.h"
#include "widgets/popups/ZAVLoadingView.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Text;
} // namespace engine

namespace vr {

class ZAVPersonPageInfoController final : public engine::Component {
public:
    using RefreshData = engine::Event<const std::string&>;

    // Reloads the shown user's record, then configures the page for the own or a guest face.
    void RefreshView();
    void LoadData();
    void ConfigPersonPage();
    // The shown user is not the logged-in one (always, while signed out).
    bool IsGuest() const;
    // The last answer is about the user the page shows now: only then do the buttons that read it act.
    bool HasShownUser() const;

    void ClickFollow();
    void ClickBlock();
    void ClickFans();
    void ClickFollows();
    void ClickEditor();
    void ClickReport();
    // A user who is live: the head opens the room.
    void ClickHead();

    std::string UserId;
    std::shared_ptr<VidroVideoItemInfo> WorkInfo;
    UserResult UserInfo;
    bool isFollowUser{false};
    bool isFirstOpenNoGuestPage{true};
    RefreshData RefreshDataHandler;
    engine::Event<> HideUI;
    std::vector<engine::Ref<ZAVPersonPageVideoListController>> VideoListControllers;

    engine::Ref<ZAVSegmentViewController> SegmentViewControllerObjc;
    engine::Ref<ZAVPageViewController> PageViewControllerObjc;
    engine::Ref<PageViewAndSegmentViewBinding> PageViewAndSegmentViewBinding_;
    engine::Ref<ZAVLoadingView> LoadingView;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Describe(engine::TypeBuilder<ZAVPersonPageInfoController>& b) {
        b.Field("SegmentViewControllerObjc", &ZAVPersonPageInfoController::SegmentViewControllerObjc)
            .Field("PageViewControllerObjc", &ZAVPersonPageInfoController::PageViewControllerObjc)
            .Field("PageViewAndSegmentViewBinding",
                   &ZAVPersonPageInfoController::PageViewAndSegmentViewBinding_)
            .Field("LoadingView", &ZAVPersonPageInfoController::LoadingView)
            .Field("VideoListControllers", &ZAVPersonPageInfoController::VideoListControllers);
    }

private:
    engine::SceneObject* Obj(const char* name) const;
    engine::Text* Label(const char* name) const;
    void RefreshUserInfo();
    void ShowFollowState(bool following);
    void SetFollowInteractable(bool interactable);
    void Hover(const char* name, engine::Color exit);
    void Bind(const char* name, void (ZAVPersonPageInfoController::*action)());

    // Counts user-info requests, so only the answer to the latest one is applied.
    int m_request{0};
    bool m_hasAnswer{false};
};

} // namespace vr
