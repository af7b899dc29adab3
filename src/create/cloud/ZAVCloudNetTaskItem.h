// One unfinished transfer in the task list: follows its task each frame with the progress bar, the state
// text and the pause button's look.
#pragma once

#include "create/cloud/CloudTaskData.h"
#include "engine/core/ComponentRegistry.h"

#include <functional>

namespace engine {
class RectTransform;
}

namespace vr {

class IGroup;
class IStatus;

class ZAVCloudNetTaskItem final : public engine::Component {
public:
    using CloudTaskPtr = ZAVCloudDataSpace::CloudTaskPtr;

    void Init(CloudTaskPtr task, std::function<void()> refresh, bool upload,
              std::function<void(const CloudTaskPtr&)> changed);
    void UpdatePauseState();

    engine::Ref<IGroup> group;
    CloudTaskPtr data;
    std::function<void()> refreshFunc;
    float lastProgress{-1};
    int lastState{-1};
    engine::Ref<IStatus> pauseState;
    bool isUpload{false};
    engine::Ref<engine::RectTransform> bar;
    std::function<void(const CloudTaskPtr&)> stateChanged;

    void Awake() override;
    void Update() override;
    void OnDisable() override;
};

} // namespace vr
