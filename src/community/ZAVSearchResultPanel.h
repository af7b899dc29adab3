// The results of one keyword on three tabs (all, users, works), each paged on its own, with the first
// matching user as a card above the all tab, follow toggles, person pages, and play of a tapped work.
#pragma once

#include "community/SearchInputBox.h"
#include "community/ZAVSearchModel.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/ScrollRect.h"
#include "shell/forms/BaseUIForm.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vr {

class VESKPageViewController;
struct VidroVideoItemInfo;

// A found user (template "Search/UserItemCell").
class ZAVSearchResultUserItemCell final : public engine::Component {
public:
    engine::Ref<engine::RawImage> head;
    engine::Ref<engine::Text> nickName;
    engine::Ref<engine::Text> userCode;
    engine::Ref<engine::Button> followButton;
    engine::Ref<engine::Image> followBackground;
    engine::Ref<engine::Text> followLabel;
    engine::Ref<engine::SceneObject> liveBadge;
    std::string DotKey{"user"};
    User user;

    void Init();
    void UpdateItemWithUser(const User& shown);
    void OnClickFollow();
    void OnEnable() override;

    static void Describe(engine::TypeBuilder<ZAVSearchResultUserItemCell>& b);

private:
    void OnFollowChanged(const std::any& argument);
    bool m_initialised{false};
};

// A found work (template "Search/WorkItemCell"), in the all and work tabs.
class ZAVSearchResultWorkItemCell final : public engine::Component {
public:
    engine::Ref<engine::RawImage> cover;
    engine::Ref<engine::RawImage> authorHead;
    engine::Ref<engine::Text> authorName;
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> playCount;
    engine::Ref<engine::Button> tagLabel;
    std::string DotKey{"work"};
    RecommendWorkInfo work;
    std::shared_ptr<const std::vector<RecommendWorkInfo>> list;
    int index{0};
    std::function<void(const std::string& tag)> OnClickTagHandler;

    void Init();
    void UpdateItemWithWork(const RecommendWorkInfo& shown,
                            std::shared_ptr<const std::vector<RecommendWorkInfo>> tab, int at);
    void OnClickWorkItemCell();

    static void Describe(engine::TypeBuilder<ZAVSearchResultWorkItemCell>& b);

private:
    bool m_initialised{false};
};

class ZAVSearchResultPanel final : public BaseUIForm {
public:
    static constexpr const char* kUserCell = "Search/UserItemCell";
    static constexpr const char* kWorkCell = "Search/WorkItemCell";
    static constexpr float kCardHeight = 90;

    // Opens (or shows again) the form for the keyword; with loading, the tabs load as it shows.
    static ZAVSearchResultPanel* OpenSearchResultPanelWithKeyword(const std::string& keyword, bool loading);

    std::string SearchText;
    bool IsCanLoadData{false};
    AllTabModel _allTabModel;
    UserTabModel _userTabModel;
    WorkTabModel _workTabModel;
    int _allTabCurrentIndex{0};
    int _workTabCurrentIndex{0};
    int _userTabPageIndex{1};
    int _pageSize{20};
    float _offsetY{-20};
    std::vector<std::string> _allFirstPageWorkIds;
    std::vector<std::string> _workFirstPageWorkIds;
    bool _IsCanSearch{false};
    bool _IsCanSearchAll{true};
    bool _IsCanSearchUser{true};
    bool _IsCanSearchWork{true};

    SearchInputBox box;
    engine::Ref<engine::Button> searchButton;
    engine::Ref<engine::Button> voiceButton;
    engine::Ref<engine::Button> micIcon;
    engine::Ref<engine::SceneObject> voicePanel;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Button> moreButton;
    engine::Ref<VESKPageViewController> pageView;
    engine::Ref<engine::SceneObject> allGrid;
    engine::Ref<engine::SceneObject> userGrid;
    engine::Ref<engine::SceneObject> workGrid;
    engine::Ref<engine::ScrollRect> allScroll;
    engine::Ref<engine::ScrollRect> userScroll;
    engine::Ref<engine::ScrollRect> workScroll;
    engine::Ref<engine::SceneObject> allLoading;
    engine::Ref<engine::SceneObject> userLoading;
    engine::Ref<engine::SceneObject> workLoading;
    engine::Ref<engine::SceneObject> allContainer; // the all tab's list, moved down under the card
    engine::Ref<engine::SceneObject> card;
    engine::Ref<engine::RawImage> cardHead;
    engine::Ref<engine::Button> cardHeadButton;
    engine::Ref<engine::Text> cardName;
    engine::Ref<engine::Text> cardCode;
    engine::Ref<engine::Button> cardFollowButton;
    engine::Ref<engine::Image> cardFollowBackground;
    engine::Ref<engine::Text> cardFollowLabel;
    engine::Ref<engine::SceneObject> cardLiveBadge;

    void Awake() override;
    void Start() override;
    void Display() override;
    void Hiding() override;
    void LoadData(bool isHaveLoad);
    void LoadAllTab(bool isHaveLoad);
    void LoadUserTab(bool isHaveLoad);
    void LoadWorkTab(bool isHaveLoad);
    // The load-more rule of a tab's list at vertical position y (0 bottom, below 0 pulled past it).
    void OnScrolled(int tab, float y);
    void RefreshAllUserAreaWithUser();
    void OnClickFollowBtn();
    void OnClickSearchButton();
    void OnClickTag(const std::string& tag);

    static void Describe(engine::TypeBuilder<ZAVSearchResultPanel>& b);

private:
    void ChangeSendButtonBg();
    void ShowWorks(engine::SceneObject* grid, const std::vector<RecommendWorkInfo>& works);
    void ShowUsers();
    void ShowFollow(engine::Image* background, engine::Text* label, bool followed);
    void OnFollowChangedInList(const std::any& argument);
    void OnClickVoiceMicIcon();
    void SetAllTopInset(float inset);
    std::optional<std::pair<engine::Vec2, engine::Vec2>> m_allBase;
    // Bumped by every new search: a page asked for by an earlier one is dropped when it comes.
    unsigned m_search{0};
};

} // namespace vr
