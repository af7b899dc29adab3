// The older search result components: a user list that searches by itself, its user rows with a follow
// button, a one-row user item and a work row.
#pragma once

#include "net/records/SearchRecords.h"
#include "net/records/UserRecords.h"
#include "net/records/WorkRecords.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

namespace vr {

// Owns its rows through _scenodesCell: Render adds them and Clear empties both the screen and the
// vector.
class ZAVSearchResultUserList final : public engine::Component {
public:
    // Shared by all lists of this type and read by Refresh, so it must be set before Refresh is
    // called.
    static inline std::string keyword;

    // Shown when an answer holds no users, hidden again by the next LoadData.
    engine::Ref<engine::SceneObject> emptyView;
    // Template copied for each user; without it, or without Content, Render makes no rows.
    engine::Ref<engine::SceneObject> UserListItem;
    engine::Ref<engine::SceneObject> Content;
    // In the order of the users in the answer, so the row at i is also named i.
    std::vector<engine::Ref<engine::SceneObject>> _scenodesCell;

    void Start() override;
    void Refresh();
    // Can be called while an earlier request is still running; the latest call wins.
    void LoadData(const std::string& userId, const std::string& word, int pageIndex, int pageSize);
    void Render(const QHSearchForUsersResult& result);
    // Leaves emptyView alone, so callers decide whether it shows.
    void Clear();

    // Registers the references by name. The keyword, the rows and the request number are run-time
    // state and are left out.
    static void Describe(engine::TypeBuilder<ZAVSearchResultUserList>& b) {
        b.Field("emptyView", &ZAVSearchResultUserList::emptyView)
            .Field("UserListItem", &ZAVSearchResultUserList::UserListItem)
            .Field("Content", &ZAVSearchResultUserList::Content);
    }

private:
    // Number of the latest request, raised by LoadData before it asks.
    unsigned m_request{0};
};

// A user row whose follow button changes after the server's answer, not at the tap.
class ZAVSearchResultUserItem final : public engine::Component {
public:
    // The row's own copy; its followStatus is updated after a confirmed follow or unfollow.
    vr::User User;
    engine::Ref<engine::Image> userAvatar;
    engine::Ref<engine::Text> userName;
    engine::Ref<engine::Text> userId;
    // Also the object whose Button takes the tap, and the parent of the "Txt" label.
    engine::Ref<engine::Image> followBtn;

    void SetUser(const vr::User& user, bool show);
    // True shows the look that invites a follow, false the one that ends it.
    void UpdateFollowButtonState(bool offerFollow, engine::Image* button);
    // Needs a login, which the listener set in SetUser checks before calling.
    void ClickFollowButton(vr::User& user, engine::Image* button);

    static void Describe(engine::TypeBuilder<ZAVSearchResultUserItem>& b) {
        b.Field("userAvatar", &ZAVSearchResultUserItem::userAvatar)
            .Field("userName", &ZAVSearchResultUserItem::userName)
            .Field("userId", &ZAVSearchResultUserItem::userId)
            .Field("followBtn", &ZAVSearchResultUserItem::followBtn);
    }
};

// Display row: SetUser fills the texts and the picture and sends no requests.
class ZAVOneRowSearchResultUserItem final : public engine::Component {
public:
    vr::User User;
    engine::Ref<engine::Image> userAvatar;
    engine::Ref<engine::Text> userName;
    engine::Ref<engine::Text> userId;
    engine::Ref<engine::Image> followBtn;
    // Shown or hidden by SetUser's show argument.
    engine::Ref<engine::SceneObject> viewLayout;

    void SetUser(const vr::User& user, bool show);

    static void Describe(engine::TypeBuilder<ZAVOneRowSearchResultUserItem>& b) {
        b.Field("userAvatar", &ZAVOneRowSearchResultUserItem::userAvatar)
            .Field("userName", &ZAVOneRowSearchResultUserItem::userName)
            .Field("userId", &ZAVOneRowSearchResultUserItem::userId)
            .Field("followBtn", &ZAVOneRowSearchResultUserItem::followBtn)
            .Field("viewLayout", &ZAVOneRowSearchResultUserItem::viewLayout);
    }
};

// Shows one work with its author, cover, view count and coloured topics.
class ZAVSearchResultWorkItem final : public engine::Component {
public:
    // Copy of the record last passed to SetUserWork, from which the widgets are filled.
    RecommendWorkInfo UserWork;
    engine::Ref<engine::Text> viewText;
    engine::Ref<engine::Image> coverImage;
    engine::Ref<engine::Text> descriptionText;
    engine::Ref<engine::Text> userName;
    engine::Ref<engine::Image> userAvatar;

    void SetUserWork(const RecommendWorkInfo& work, bool show);
    // The title and each non-empty topic in colour; "0" for a work without a title.
    static std::string Description(const RecommendWorkInfo& work);

    static void Describe(engine::TypeBuilder<ZAVSearchResultWorkItem>& b) {
        b.Field("viewText", &ZAVSearchResultWorkItem::viewText)
            .Field("coverImage", &ZAVSearchResultWorkItem::coverImage)
            .Field("descriptionText", &ZAVSearchResultWorkItem::descriptionText)
            .Field("userName", &ZAVSearchResultWorkItem::userName)
            .Field("userAvatar", &ZAVSearchResultWorkItem::userAvatar);
    }
};

} // namespace vr
