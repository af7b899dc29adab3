/*
 * Shows a single transfer in a list row by polling it: Init binds the row to a task, and Update
 * compares the task's atomic progress and state with the last values seen. A new state goes
 * through UpdatePauseState, which sets text and button or, for a finished task, asks the panel to
 * rebuild its lists. The state callback then lets the panel adjust its common pause button.
 */
#include "create/cloud/ZAVCloudNetTaskItem.h"

#include "create/cloud/CloudFormats.h"
#include "engine/ui/RectTransform.h"
#include "widgets/IGroup.h"
#include "widgets/IStatus.h"

namespace vr {

ENGINE_COMPONENT(ZAVCloudNetTaskItem)

using namespace ZAVCloudDataSpace;

void ZAVCloudNetTaskItem::Awake() {
    group = IGroup::Get(sceneObject());
    if (engine::SceneObject* found = group->Get("ProgressBar"))
        bar = found->GetComponent<engine::RectTransform>();
}

void ZAVCloudNetTaskItem::Init(CloudTaskPtr task, std::function<void()> refresh, bool upload,
                               std::function<void(const CloudTaskPtr&)> changed) {
    data = std::move(task);
    refreshFunc = std::move(refresh);
    isUpload = upload;
    stateChanged = std::move(changed);
    pauseState = group ? group->Get<IStatus>("Pause") : nullptr;
    if (!data)
        return;
    lastProgress = data->progress.load();
    if (bar)
        bar->transform().SetLocalScale({std::min(lastProgress, 1.0f), 1, 1});
    lastState = data->state.load();
    UpdatePauseState();
}

void ZAVCloudNetTaskItem::UpdatePauseState() {
    if (!data)
        return;
    int state = data->state.load();
    // The function is copied because a refresh can bind this row anew and replace refreshFunc
    // while it is running.
    if (state == kTaskDone) {
        if (refreshFunc) {
            auto refresh = refreshFunc;
            refresh();
        }
        return;
    }
    std::string prefix = isUpload ? "cloud_upload_state_" : "cloud_download_state_";
    group->SetTextProText("State",
                          CloudFormats::Text(prefix + std::to_string(state == kTaskStored ? 1 : state)));
    // 3 is left for a waiting or stored task.
    int look = 3;
    if (state == kTaskRunning)
        look = 0;
    else if (state == kTaskPaused || state == kTaskFailed)
        look = isUpload ? 2 : 1;
    if (pauseState)
        pauseState->SetStatus(look);
}

void ZAVCloudNetTaskItem::Update() {
    if (!data)
        return;
    CloudTaskPtr task = data;
    float progress = task->progress.load();
    if (progress != lastProgress) {
        if (bar) {
            engine::Vec3 scale = bar->transform().localScale();
            // The bar only grows here: a progress that falls back leaves it as it is until the old
            // width is passed.
            if (progress > 1)
                bar->transform().SetLocalScale({1, scale.y, scale.z});
            else if (progress > scale.x)
                bar->transform().SetLocalScale({progress, scale.y, scale.z});
        }
        lastProgress = progress;
    }
    int state = task->state.load();
    if (state != lastState) {
        // Set before the callbacks, which may call Init and store a newer value. The copy of
        // stateChanged guards against the same.
        lastState = state;
        auto changed = stateChanged;
        UpdatePauseState();
        if (changed)
            changed(task);
    }
}

void ZAVCloudNetTaskItem::OnDisable() {
    data.reset();
    refreshFunc = nullptr;
}

} // namespace vr
