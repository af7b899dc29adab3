// The cloud space: the user's cloud files page by page with the storage in use; adding album files as
// uploads, and downloading, sharing, renaming, deleting and playing the files; the way to the transfers.
#pragma once

#include "create/cloud/ZAVCloudDataSpace.h"
#include "shell/forms/BaseUIForm.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vr {

class IGroup;
class ItemListHelper;
struct VidroVideoItemInfo;

class ZAVCloudResListPanel final : public BaseUIForm {
public:
    using CloudRes = ZAVCloudDataSpace::CloudRes;
    using CloudResItem = ZAVCloudDataSpace::CloudResItem;
    using CloudResList = ZAVCloudDataSpace::CloudResList;

    static constexpr const char* kPath = "ZAVCloud/ZAVCloudResListPanel";
    static constexpr float MB = 1048576.0f;
    static constexpr float GB = 1073741824.0f;

    void Display() override;

    void SwitchMoreSelect();
    void OpenResEditUI();
    void FinishEdit();
    void RefreshListState();
    void RequestNextPage();
    void OnSelectRes(const std::vector<std::shared_ptr<VidroVideoItemInfo>>& items);
    void PlayResVideo(int index);

    engine::Ref<IGroup> group;
    engine::Ref<ItemListHelper> resList;
    std::vector<std::string> resDataList;
    std::map<std::string, CloudRes> resMap;
    std::int32_t resTotalCount{0};
    bool openMoreSelect{false};
    std::map<std::string, CloudResItem> selectMap;
    engine::Ref<engine::SceneObject> netDot;
    std::int64_t leftSpace{0};

    void Awake() override;
    void Update() override;

    static void Describe(engine::TypeBuilder<ZAVCloudResListPanel>& b) { DescribeForm(b); }

private:
    void RequestStorage();
    void AddDataList(const std::vector<CloudRes>& list);
    void OnListCreateLast(int count);
    void SetResItem(engine::SceneObject* row, int index);
    void RefillItems();
    std::vector<std::string> SelectedIds() const;
    void Rename();
    void Delete();

    // Bumped by every listing: a page asked for by an earlier one is dropped.
    int m_listing{0};
};

} // namespace vr
