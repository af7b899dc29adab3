// The files of a received cloud share with their owner: following the owner, choosing files and saving
// them into the user's own cloud space.
#pragma once

#include "create/cloud/ZAVCloudDataSpace.h"
#include "shell/forms/BaseUIForm.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vr {

class IGroup;
class IStatus;
class ItemListHelper;

class ZAVCloudShareResListPanel final : public BaseUIForm {
public:
    using ShareRes = ZAVCloudDataSpace::ShareRes;

    static constexpr const char* kPath = "ZAVCloud/ZAVCloudShareResListPanel";
    static constexpr std::int64_t MB = 1048576;

    void Init(const std::string& shareId, const std::optional<std::string>& passcode);

    engine::Ref<IGroup> group;
    ZAVCloudDataSpace::Sharer userData;
    std::int32_t totalResCount{0};
    std::vector<ShareRes> resourceList;
    std::string shareId;
    std::optional<std::string> passcode;
    engine::Ref<ItemListHelper> listHelper;
    engine::Ref<IStatus> allSelectState;
    engine::Ref<IStatus> followState;

    void Awake() override;
    void Display() override;

    static void Describe(engine::TypeBuilder<ZAVCloudShareResListPanel>& b) { DescribeForm(b); }

private:
    void ShowOwner();
    void SetItem(engine::SceneObject* row, int index);
    void SelectAll(bool select);
    void UpdateDone();
    void SetTitle();
    void Follow(bool follow);
    void Save();

    // Bumped by every showing: content asked for by an earlier one is dropped.
    int m_showing{0};
};

} // namespace vr
