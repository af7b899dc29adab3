#include "create/editor/ZAVVideoEditorController.h"

#include "create/editor/EditController.h"
#include "create/editor/ZAVVideoEditorBridge.h"
#include "player/core/MediaController.h"

namespace vr {

ENGINE_COMPONENT(ZAVVideoEditorController)

void ZAVVideoEditorController::Awake() {
    instence = this;
}

void ZAVVideoEditorController::OnDestroy() {
    if (instence == this)
        instence.reset();
}

void ZAVVideoEditorController::VideoPlayerOnReady() {
    auto* bridge = ZAVVideoEditorBridge::instance.get();
    if (!VideoPlayer && bridge)
        VideoPlayer = bridge->VideoPlayer;
    if (MediaController* player = MediaController::Instance())
        VideoDuraction = static_cast<std::int32_t>(player->GetTimelineRange().duration);
    // Until the trim bar is there, the whole clip is the work.
    auto& work = EditController::GetInstance().ParamsBean();
    if (bridge)
        work.videoPath = bridge->editorVedioPath;
    work.startMs = 0;
    work.duration = VideoDuraction;
}

} // namespace vr
