// The older block list: the first page of blocked users, each row able to unblock and to block again,
// inside its own shell form.
#pragma once

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "net/records/UserRecords.h"
#include "player/lists/VidroVideoItemInfo.h"
#include "shell/forms/BaseUIForm.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vr {

class RecyclingGridView;

class ZAVBlockListCellController final : public engine::Component {
public:
    engine::Ref<engine::Image> blockButtonBg;
    engine::Ref<engine::Image> HeadPhotoImage;
    engine::Ref<engine::Text> UserName;
    engine::Ref<engine::Text> blockButtonTitle;
    bool isBlock{true};
    User userInfo;
    // Told when a block or unblock of this row's user went through.
    std::function<void(const std::string& userId, bool blocked)> onBlockChanged;

    void RefreshUserInfo(const User& user);
    void ClickBlockButton();

    void Awake() override;
    static void Describe(engine::TypeBuilder<ZAVBlockListCellController>&) {}

private:
    void ShowBlockState();
    bool m_pending{false};
};

class ZAVPersonSettingBlockListController final : public BaseUIForm {
public:
    static constexpr int kPageSize = 20;
    static constexpr const char* kRowTemplate = "BlockCell";

    engine::Ref<RecyclingGridView> scrollView;
    std::vector<User> UserLists;
    std::shared_ptr<VidroVideoItemInfo> currentWork;

    // What a display does: the playing work kept, the first page of blocked users asked for.
    void Display() override;

    void Awake() override;
    void Start() override;
    void OnEnable() override;

    static void Describe(engine::TypeBuilder<ZAVPersonSettingBlockListController>& b) {
        DescribeForm(b);
        b.Field("scrollView", &ZAVPersonSettingBlockListController::scrollView);
    }

private:
    engine::SceneObject* FillRow(RecyclingGridView& grid, int index);

    // The rows' users' block states as changed here, kept across recycled rows.
    std::map<std::string, bool> m_blocked;
    unsigned m_display{0};
};

class ZAVPersonSettingBlockListPanel final : public BaseUIForm {
public:
    static inline const std::string path = "ZAVPersonSettingBlockListPage";

    static void Describe(engine::TypeBuilder<ZAVPersonSettingBlockListPanel>& b) { DescribeForm(b); }
};

} // namespace vr
