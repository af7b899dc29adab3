// The list of a user's fans, of the users a user follows, or of the users who liked a work: head image,
// name, a follow toggle and the way to each user's page, 20 users a page.
#pragma once

#include "community/ZAVUserFans.h"
#include "net/records/UserRecords.h"
#include "shell/forms/BaseUIForm.h"
#include "widgets/RecyclingGridView.h"

#include <string>

namespace vr {

class ZAVPersonPageUserListController final : public BaseUIForm {
public:
    static constexpr int kPageSize = 20;
    static constexpr const char* kRowTemplate = "ItemKitform0";
    // How far past its end a pull asks for the next page.
    static constexpr float kPullToLoad = 10;
    enum ListTypes { Fans = 0, Follows = 1, Likers = 2 };

    // Pushes the list of the users who liked that work.
    static void OpenLikersList(const std::string& workId);

    void Display() override;
    void LoadData();

    std::int32_t ListType{Fans};
    User UserInfo;
    // The work whose likers are listed; empty: the work that plays now.
    std::string LikedWorkId;
    ZAVUserFansResp UserFansResp;
    std::int32_t _pageIndex{1};
    bool _isCanLoadData{true};
    engine::Ref<RecyclingGridView> GridView;
    engine::Ref<engine::SceneObject> CloseObj;
    engine::Ref<engine::SceneObject> titleText;

    void Awake() override;
    void Start() override;

    static void Describe(engine::TypeBuilder<ZAVPersonPageUserListController>& b) {
        DescribeForm(b);
        b.Field("GridView", &ZAVPersonPageUserListController::GridView)
            .Field("CloseObj", &ZAVPersonPageUserListController::CloseObj)
            .Field("titleText", &ZAVPersonPageUserListController::titleText);
    }

private:
    void SetTitle(const std::string& text);
    engine::SceneObject* ProvideRow(RecyclingGridView& grid, int index);

    // Bumped by every display: a page asked for by an earlier one belongs to a list that is gone.
    int m_display{0};
};

} // namespace vr
