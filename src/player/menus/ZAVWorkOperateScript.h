// The in-headset menu of operations on the playing work: share, who liked it, collect or uncollect and
// report for another user's work, delete for one's own.
#pragma once

#include "engine/ui/RawImage.h"
#include "shell/forms/BaseUIForm.h"

#include <memory>

namespace vr {

struct VidroVideoItemInfo;
class ZAVWorkOperateInfoCell;

class ZAVWorkOperateScript final : public BaseUIForm {
public:
    static constexpr const char* kItems = "BackGroundPanel/MenuItemContainer/";

    void Display() override;
    void Hiding() override;
    void OnWorkCallBack(const std::shared_ptr<VidroVideoItemInfo>& work);
    void ShareVideo() {}
    void OpenLikedList();
    void CollectWork();
    void ReportWork();
    void DeleteWork();

    std::shared_ptr<VidroVideoItemInfo> currentWork;
    engine::Ref<engine::SceneObject> _menuCollect;
    engine::Ref<engine::RawImage> collectImage;
    engine::Ref<engine::SceneObject> CloseBtn;
    bool isClickCollect() const { return _isClickCollect; }

    void Awake() override;
    void Start() override;

    static void Describe(engine::TypeBuilder<ZAVWorkOperateScript>& b) {
        b.Field("CloseBtn", &ZAVWorkOperateScript::CloseBtn);
    }

private:
    ZAVWorkOperateInfoCell* Item(const char* name) const;
    // Title and icon of the collect item by the record's flag.
    void ShowCollect(const VidroVideoItemInfo& work);

    bool _isClickCollect{true};
    int m_playChange{0};
};

} // namespace vr
