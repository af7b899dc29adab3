// The album picker of the cloud space: the phone's photos and videos, picked in order, handed to the opener
// as uploads.
#pragma once

#include "engine/core/Delegate.h"
#include "shell/forms/BaseUIForm.h"

#include <memory>
#include <vector>

namespace vr {

class IGroup;
struct VidroVideoItemInfo;

class ZAVCloudResSelectPanel final : public BaseUIForm {
public:
    using Items = std::vector<std::shared_ptr<VidroVideoItemInfo>>;

    static constexpr const char* kPath = "ZAVCloud/ZAVCloudResSelectPanel";

    void Display() override;
    void UploadFiles();

    engine::Ref<IGroup> group;
    engine::Delegate<void(const Items&)> onSureUpload;
    Items selectlist;

    void Awake() override;

    static void Describe(engine::TypeBuilder<ZAVCloudResSelectPanel>& b) { DescribeForm(b); }

private:
    void SetItem(engine::SceneObject* row, int index);

    Items m_album;
    int m_showing{0};
};

} // namespace vr
