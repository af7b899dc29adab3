// The feed's overlay while the item playing is a live room: the anchor's head and name, a join button, and
// next, previous, own page, watch settings and search. The view only shows and forwards clicks; its model
// acts.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

#include <functional>
#include <memory>

namespace vr {

struct VidroVideoItemInfo;

class FeedLiveView final : public engine::Component {
public:
    static constexpr int kNameCharacters = 6;

    engine::Ref<engine::RawImage> HeadImage;
    engine::Ref<engine::Text> NickName;
    engine::Ref<engine::Text> FollowText;
    engine::Ref<engine::SceneObject> HeadObj, FollowBtn, NextBtn, PreBtn, SearchBtn, PersonBtn, SettingBtn,
        JionLiveBtn;
    std::function<void()> OnClickHeadObjHandler, OnClickFollowBtnHandler, OnClickNextBtnHandler,
        OnClickPreBtnHandler, OnClickSearchBtnHandler, OnClickPersonBtnHandler, OnClickSettingBtnHandler,
        JionLiveEnterHandler;

    void UpdateWithModel(const VidroVideoItemInfo& item);

    void Start() override;
    void OnEnable() override;
    static void Describe(engine::TypeBuilder<FeedLiveView>& b);
};

class FeedLiveViewModel final : public engine::Component {
public:
    engine::Ref<FeedLiveView> FeedLiveViewObj;

    void SetVideoInfo(std::shared_ptr<VidroVideoItemInfo> item);
    const std::shared_ptr<VidroVideoItemInfo>& VideoInfo() const { return _videoInfo; }

    void OnClickJoinLiveRoom();
    void OnClickHeadObj();
    void OnClickNextBtn();
    void OnClickPreBtn();
    void OnClickPersonBtn();
    void OnClickSettingBtn();
    void OnClickSearchBtn();

    void Start() override;
    static void Describe(engine::TypeBuilder<FeedLiveViewModel>& b) {
        b.Field("FeedLiveViewObj", &FeedLiveViewModel::FeedLiveViewObj);
    }

private:
    static bool CheckLogin();
    std::shared_ptr<VidroVideoItemInfo> _videoInfo;
};

} // namespace vr
