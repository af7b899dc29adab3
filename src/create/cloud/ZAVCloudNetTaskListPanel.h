// The transfers of the cloud space on two tabs, uploads and downloads, each with its unfinished and its
// finished tasks: pausing, continuing and removing one task or all of them, clearing the finished ones.
#pragma once

#include "create/cloud/CloudTaskData.h"
#include "shell/forms/BaseUIForm.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vr {

class IGroup;
class ItemListHelper;

class ZAVCloudNetTaskListPanel final : public BaseUIForm {
public:
    using CloudTaskPtr = ZAVCloudDataSpace::CloudTaskPtr;

    static constexpr const char* kPath = "ZAVCloud/ZAVCLoudNetTaskListPanel";
    static constexpr std::int64_t MB = 1048576;

    void Display() override;
    void SwitchList(bool isUpload);
    void SetList();
    void UpdateAllPauseState(const CloudTaskPtr& task);

    engine::Ref<IGroup> group;
    engine::Ref<IGroup> listGroup;
    bool showUploadList{true};
    std::vector<CloudTaskPtr> netTaskList;
    engine::Ref<ItemListHelper> netTaskListHelper;
    std::vector<CloudTaskPtr> doneTaskList;
    engine::Ref<ItemListHelper> doneTaskListHelper;

    void Awake() override;

    static void Describe(engine::TypeBuilder<ZAVCloudNetTaskListPanel>& b) { DescribeForm(b); }

private:
    void ListLoading();
    void ListDone();
    void SetBaseInfo(IGroup& item, const CloudTaskPtr& task);
    void SetNetItem(engine::SceneObject* row, int index);
    void SetDoneItem(engine::SceneObject* row, int index);
    void Ask(const std::string& textId, std::function<void()> sure);
    void SetAllPauseState(int value);

    bool m_netListed{false};
    bool m_doneListed{false};
};

} // namespace vr
