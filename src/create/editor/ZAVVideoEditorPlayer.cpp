#include "create/editor/ZAVVideoEditorPlayer.h"

#include "create/editor/ZAVVideoEditorBridge.h"
#include "create/editor/ZAVVideoEditorController.h"
#include "player/core/MediaController.h"

namespace vr {

ENGINE_COMPONENT(ZAVVideoEditorPlayer)

void ZAVVideoEditorPlayer::Start() {
    if (MediaController* player = MediaController::Instance())
        player->MediaFirstFrameHandler.Add(this, [this] {
            auto* bridge = ZAVVideoEditorBridge::instance.get();
            if (bridge && bridge->isEditorState)
                OnPlayerFirstFrameReady.Invoke();
        });
}

void ZAVVideoEditorPlayer::Play() {
    auto* editor = ZAVVideoEditorController::instence.get();
    if (editor && !editor->isCutVideo)
        return;
    if (MediaController* player = MediaController::Instance())
        player->Play();
}

void ZAVVideoEditorPlayer::Stop() {
    if (MediaController* player = MediaController::Instance())
        player->Pause();
}

void ZAVVideoEditorPlayer::RemoveBGM() {}

void ZAVVideoEditorPlayer::ReSetVideoVolume() {
    if (MediaController* player = MediaController::Instance())
        player->AdjustAudioVolume(rememberedVolume);
}

} // namespace vr
