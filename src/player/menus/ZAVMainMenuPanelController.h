// The menu bar in front of the viewer while a work plays: own page, search and watch settings, bullet
// comments, the work operations, previous, play or pause and next, the time panel with the seek slider,
// the resolution menu, the clock, and the playing work's title, topics, author with the follow button and
// the like button with its count. It does not time itself: it asks the shell's countdown to hide it.
#pragma once

#include "engine/core/Coroutine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "net/records/UserRecords.h"
#include "shell/forms/BaseUIForm.h"

#include <any>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vr {

struct VidroVideoItemInfo;

class ZAVMainMenuPanelController final : public BaseUIForm {
public:
    engine::Ref<engine::SceneObject> FeedVideoView;
    // Shown in place of the work view while a live room plays: the anchor's head and name.
    engine::Ref<engine::SceneObject> FeedLiveView;
    engine::Ref<engine::RawImage> FeedLiveHead;
    engine::Ref<engine::Text> FeedLiveName;
    engine::Ref<engine::SceneObject> interactiveMenu;
    engine::Ref<engine::SceneObject> PersonObj;
    engine::Ref<engine::SceneObject> SearchObj;
    engine::Ref<engine::SceneObject> SettingObj;
    engine::Ref<engine::SceneObject> LikeObj;
    engine::Ref<engine::SceneObject> BarrageObj;
    engine::Ref<engine::SceneObject> ShareObj;
    engine::Ref<engine::SceneObject> LastWorkObj;
    engine::Ref<engine::SceneObject> PlayerObj;
    engine::Ref<engine::SceneObject> NextWorkObj;
    engine::Ref<engine::SceneObject> CloseObj;
    engine::Ref<engine::SceneObject> WorkProcessBtn;
    engine::Ref<engine::Text> TimeText;
    engine::Ref<engine::SceneObject> TagObj;
    engine::Ref<engine::SceneObject> workTitleContainer;
    engine::Ref<engine::Text> workInfos;
    engine::Ref<engine::SceneObject> HeadObj;
    engine::Ref<engine::RawImage> HeadImage;
    engine::Ref<engine::Text> nickName;
    engine::Ref<engine::SceneObject> FollowObj;
    engine::Ref<engine::Text> UserTagText;
    engine::Ref<engine::SceneObject> LiveStatus;
    engine::Ref<engine::SceneObject> TopicPanel;
    std::vector<engine::Ref<engine::SceneObject>> TopicItems;

    void Display() override;
    void Hiding() override;
    void Redisplay() override;
    void OnBarrageSwitch(bool isOn) { SetBarrageStatus(isOn); }
    void SetBarrageStatus(bool isOn);
    void SetPlayVideoNum(int count) { playVideoNum = count; }
    bool IsActiveTools() const;
    // The play queue's current item decides: a photo has nothing to play or pause.
    void SwitchPlay();

    void ClickPersonObj();
    void ClickSearchObj();
    void ClickSettingObj();
    void ClickShareObj();
    void ClickBarrageObj();
    void SendBulletchat(const std::string& text);
    void ClickPlayerObj();
    void ClickLastWorkObj();
    void ClickNextWorkObj();
    void ClickWorkProcessBtn();
    void ClickCloseButton();

    // The playing work's half of the bar.
    void OnWorkCallBack(const std::shared_ptr<VidroVideoItemInfo>& work);
    void UpdateViewWithWorkInfo();
    std::string GetLikeNum() const;
    void CheckLikeStatus();
    void RefreshLinkStatus();
    void RequestLike();
    // The double tap on the picture: likes a work not liked yet, else only plays the heart again.
    void SetLiKeImage();
    void ClickLikeObj();
    void ClickFollowObj();
    void ClickHeadObj();
    void RefreshTopics(const std::vector<std::string>& topics);
    const std::shared_ptr<VidroVideoItemInfo>& CurrentWork() const { return _currentRecommendWork; }
    bool isLike() const { return _isLike; }
    bool isFollow() const { return _isFollow; }
    int likeNum() const { return _likeNum; }
    // A like or unlike of this work still waits for its answer.
    bool LikePending(const std::string& workId) const {
        auto sent = m_likeSent.find(workId);
        auto applied = m_likeApplied.find(workId);
        return sent != m_likeSent.end() &&
               (applied == m_likeApplied.end() || applied->second != sent->second);
    }

    void EnterIconObj(engine::SceneObject* button);
    void ExitIconObj(engine::SceneObject* button);
    void EnterSmallIconObj(engine::SceneObject* button);
    void ExitSmallIconObj(engine::SceneObject* button);

    // "hh:mm", 24-hour.
    static std::string ClockText(int hour, int minute);
    // The loaded menu form, or null.
    static ZAVMainMenuPanelController* Loaded();
    // The person page of a user, with the work that led there; every screen of the player opens it here.
    static void OpenPersonPage(const std::string& userId, const std::shared_ptr<VidroVideoItemInfo>& work);

    bool isSendBarrage() const { return _isSendBarrage; }
    // Works played since the bar was made (or since a login reset it); a guest's 20th asks for a login.
    int playVideoNum{0};

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focused) override;

    static void Describe(engine::TypeBuilder<ZAVMainMenuPanelController>& b);

private:
    void ConfigView();
    void ConfigListeners();
    void ClearEvent();
    void StartTimeLoop();
    engine::Coroutine TimeLoop();
    void MediaCurrentIndexHandle(int index);
    bool IsBound(const std::shared_ptr<VidroVideoItemInfo>& work) const;
    void ShowLikeCount();
    void OnLiked(const std::shared_ptr<VidroVideoItemInfo>& work, int opType, unsigned serial, int count);
    void OnLikeFailed(const std::shared_ptr<VidroVideoItemInfo>& work, unsigned serial,
                      const std::string& message);
    void AskFollowState(const std::shared_ptr<VidroVideoItemInfo>& work);
    void OnFollowed(const std::shared_ptr<VidroVideoItemInfo>& work, bool followed);
    void SetPlayVideoBtnImage(bool playing);
    void OnSwitchBarrage(const std::any& argument);
    static bool CheckIsLogin();

    bool _videoIsPlaying{true};
    bool _isSendBarrage{true};
    engine::CoroutineHandle m_clock;
    engine::Ref<engine::RawImage> m_playIcon;
    engine::Ref<engine::Text> m_playLabel;
    engine::Ref<engine::RawImage> m_barrageIcon;
    engine::Ref<engine::Text> m_tagText;
    int m_barrageListener{0};

    std::shared_ptr<VidroVideoItemInfo> _currentRecommendWork;
    User _currentUser;
    bool _isLike{false};
    bool _isFollow{false};
    int _likeNum{0};
    engine::Ref<engine::RawImage> m_likeIcon;
    engine::Ref<engine::Text> m_likeLabel;
    // Per work: the last like request sent, and the last one whose answer was applied. Only the last
    // request sent decides what the bar shows; an older answer still updates the record when it is newer
    // than what the record holds.
    std::map<std::string, unsigned> m_likeSent;
    std::map<std::string, unsigned> m_likeApplied;
    // Authors with a follow or unfollow under way: a second click waits for the answer.
    std::set<std::string> m_followPending;
};

} // namespace vr
