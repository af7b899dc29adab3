// The older like list: the users who liked a work, each with a follow button and a way to their page.
// It lists the users its caller hands to it, and otherwise the likers of the work playing when it shows.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "net/records/UserRecords.h"
#include "player/lists/VidroVideoItemInfo.h"
#include "shell/forms/BaseUIForm.h"

#include <memory>
#include <string>
#include <vector>

namespace vr {

class ZAVLikeListFollowButton final : public engine::Component {
public:
    engine::Ref<engine::Image> backgroundImage;
    engine::Ref<engine::Text> tmp;

    void ChangeBackgroundSprite(bool followed, const std::string& userId);

    void Awake() override;
    static void Describe(engine::TypeBuilder<ZAVLikeListFollowButton>&) {}
};

class ZAVLikeListCellScript final : public engine::Component {
public:
    User userLikeYou;

    void updateUser(const User& user);

    static void Describe(engine::TypeBuilder<ZAVLikeListCellScript>&) {}
};

class ZAVLikeListPanelScript final : public BaseUIForm {
public:
    static constexpr int kPageSize = 20;

    std::vector<User> likeYous;
    std::vector<engine::Ref<ZAVLikeListCellScript>> likeList;
    std::vector<engine::Ref<engine::SceneObject>> kitformList;
    engine::Ref<engine::SceneObject> kitform;
    engine::Ref<engine::SceneObject> content;
    engine::Ref<engine::Text> titleTMP;
    std::shared_ptr<VidroVideoItemInfo> currentWork;

    void InitView(const std::vector<User>& users);
    // actionType 2 unfollows, any other follows.
    void UpdateCell(const User& user, int actionType, int index);

    void Awake() override;
    void Start() override;
    void Display() override;

    static void Describe(engine::TypeBuilder<ZAVLikeListPanelScript>& b) {
        DescribeForm(b);
        b.Field("kitform", &ZAVLikeListPanelScript::kitform)
            .Field("content", &ZAVLikeListPanelScript::content);
    }

private:
    void OnRowClick(engine::SceneObject* row);
    void Refill(const std::string& userId);

    unsigned m_display{0};
};

// The bare close-button shell of the like list.
class LikeListPanel final : public BaseUIForm {
public:
    void Awake() override;
    void Start() override;
    static void Describe(engine::TypeBuilder<LikeListPanel>& b) { DescribeForm(b); }
};

} // namespace vr
