#include "create/editor/ZAVVideoEditorPlayer.h"

#include "create/editor/ZAVVideoEditorBridge.h"
#include "create/editor/ZAVVideoEditorController.h"
#include "engine/core/SceneObject.h"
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
        player->Play(true);
    if (editor && editor->PauseImg)
        editor->PauseImg->SetActive(false);
}

void ZAVVideoEditorPlayer::Pause() {
    if (MediaController* player = MediaController::Instance())
        player->Pause(true);
    auto* editor = ZAVVideoEditorController::instence.get();
    if (editor && editor->PauseImg)
        editor->PauseImg->SetActive(true);
}

void ZAVVideoEditorPlayer::SeekTo(int seconds) {
    auto* editor = ZAVVideoEditorController::instence.get();
    bool paused = editor && editor->PauseImg && editor->PauseImg->activeSelf();
    if (MediaController* player = MediaController::Instance())
        player->SeekToPosition(seconds, !paused);
}

void ZAVVideoEditorPlayer::SeekBGMTo(int seconds) {
    // The music's own source follows with the music itself.
    (void)seconds;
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
