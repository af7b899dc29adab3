/*
 * Passes the editor's playback commands to the shared MediaController and runs the background
 * music on an AudioSource of its own. setAudioUrl records the wanted file, LoadMusic loads it a
 * frame later, and SyncBGM starts it once the clip is playing. AudioUrl names the music wanted
 * now, which may be ahead of the clip held by the source. The controller's pause picture serves as
 * the paused state: Pause shows it, Play hides it and SeekTo reads it.
 */
#include "create/editor/ZAVVideoEditorPlayer.h"

#include "create/editor/ZAVVideoEditorBridge.h"
#include "create/editor/ZAVVideoEditorController.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/media/AudioFile.h"
#include "engine/media/AudioSource.h"
#include "engine/video/VideoPlayer.h"
#include "player/core/MediaController.h"
#include "player/vr/GlobleEventControl.h"

namespace vr {

ENGINE_COMPONENT(ZAVVideoEditorPlayer)

namespace {
bool EditorOpen() {
    auto* bridge = ZAVVideoEditorBridge::instance.get();
    return bridge && bridge->isEditorState;
}
} // namespace

void ZAVVideoEditorPlayer::Start() {
    if (MediaController* player = MediaController::Instance()) {
        player->MediaFirstFrameHandler.Add(this, [this] {
            if (!EditorOpen())
                return;
            OnPlayerFirstFrameReady.Invoke();
            // Music that finished loading before the clip was playing gets its start here.
            SyncBGM();
        });
    }
    // A click on the scene behind the forms pauses or resumes the edited clip, only while editing.
    if (auto* clicks = GlobleEventControl::instence())
        clicks->AddOnClickEvent([self = engine::Ref<ZAVVideoEditorPlayer>(this)] {
            MediaController* player = MediaController::Instance();
            if (!self || !player || !EditorOpen())
                return;
            if (player->IsPlaying())
                self->Pause();
            else
                self->Play();
        });
}

// Creates the source on first use, looping so that a short song lasts under a longer clip. Code
// that must not create one, such as Pause and RemoveBGM, tests audioSource directly.
engine::AudioSource& ZAVVideoEditorPlayer::Source() {
    if (!audioSource) {
        audioSource = sceneObject()->GetComponent<engine::AudioSource>();
        if (!audioSource) {
            audioSource = sceneObject()->AddComponent<engine::AudioSource>();
            audioSource->playOnAwake = false;
            audioSource->loop = true;
        }
    }
    return *audioSource;
}

// Only starts music, and leaves a source that is already playing undisturbed, so it can be called
// repeatedly.
void ZAVVideoEditorPlayer::SyncBGM() {
    MediaController* player = MediaController::Instance();
    if (AudioUrl && player && player->IsPlaying() && Source().clip && !Source().isPlaying())
        Source().Play();
}

void ZAVVideoEditorPlayer::Play() {
    auto* editor = ZAVVideoEditorController::instence.get();
    // Outside the cut step a click on the scene must not resume the clip.
    if (editor && !editor->isCutVideo)
        return;
    if (MediaController* player = MediaController::Instance())
        player->Play(true);
    if (AudioUrl && Source().clip)
        Source().Play();
    if (editor && editor->PauseImg)
        editor->PauseImg->SetActive(false);
}

void ZAVVideoEditorPlayer::Pause() {
    if (MediaController* player = MediaController::Instance())
        player->Pause(true);
    if (audioSource)
        audioSource->Pause();
    auto* editor = ZAVVideoEditorController::instence.get();
    if (editor && editor->PauseImg)
        editor->PauseImg->SetActive(true);
}

void ZAVVideoEditorPlayer::Stop() {
    if (MediaController* player = MediaController::Instance())
        player->Pause();
    SyncBGM();
}

void ZAVVideoEditorPlayer::SeekTo(int seconds) {
    auto* editor = ZAVVideoEditorController::instence.get();
    bool paused = editor && editor->PauseImg && editor->PauseImg->activeSelf();
    if (MediaController* player = MediaController::Instance())
        player->SeekToPosition(seconds, !paused);
}

void ZAVVideoEditorPlayer::SeekBGMTo(int seconds) {
    if (audioSource && audioSource->clip)
        audioSource->SetTime(static_cast<float>(seconds));
}

void ZAVVideoEditorPlayer::setAudioUrl(const std::optional<std::string>& url) {
    if (url == AudioUrl)
        return;
    // Recorded before loading, so MusicRefresh can pass the same file at every showing without a
    // reload, and LoadMusic can tell whether its file is still wanted.
    AudioUrl = url;
    if (!url)
        return;
    // Loaded in the next frame, as a request would be; an answer for a music file no longer chosen is
    // dropped.
    std::string path = *url;
    const std::string prefix = "file://";
    if (path.rfind(prefix, 0) == 0)
        path = path.substr(prefix.size());
    StartCoroutine(LoadMusic(path, *url));
}

// The strings are taken by value because the coroutine continues after the caller's own have gone.
engine::Coroutine ZAVVideoEditorPlayer::LoadMusic(std::string path, std::string wanted) {
    co_await engine::NextFrame{};
    std::string why;
    auto clip = engine::AudioFile::Load(path, &why);
    // An empty AudioUrl differs too, so RemoveBGM during the wait also cancels the load.
    if (AudioUrl != wanted)
        co_return;
    if (!clip) {
        engine::Log::Warning("[Editor]: music not loaded: " + why);
        co_return;
    }
    ++musicLoads;
    auto& source = Source();
    // Stopped before the swap, since SyncBGM would skip a source that still counts as playing.
    if (source.isPlaying())
        source.Stop();
    source.clip = clip;
    SyncBGM();
}

void ZAVVideoEditorPlayer::RemoveBGM() {
    AudioUrl.reset();
    if (audioSource) {
        audioSource->Stop();
        audioSource->clip.reset();
    }
}

void ZAVVideoEditorPlayer::SetVideoVolume(float volume) {
    MediaController* player = MediaController::Instance();
    if (!player)
        return;
    // Muting stores the current volume before changing it: from 0.8, a call with 0 keeps 0.8 for
    // ReSetVideoVolume. Other values store nothing.
    if (volume == 0 && player->mediaPlayer)
        ResetAudioVolume = player->mediaPlayer->volume();
    player->AdjustAudioVolume(volume);
}

void ZAVVideoEditorPlayer::ReSetVideoVolume() {
    if (MediaController* player = MediaController::Instance())
        player->AdjustAudioVolume(ResetAudioVolume);
}

// Creates the source if needed, so a volume set before any music is loaded still applies to it.
void ZAVVideoEditorPlayer::SetBGMVolume(float volume) {
    Source().volume = volume;
}

} // namespace vr
