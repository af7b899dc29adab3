/*
 * Connects a button and a label to the ZAVAudioInputManager on the same object. Each click flips
 * started and starts or stops the microphone; an error or a finish clears started, so the next
 * click starts again.
 */
#include "shell/speech/AudioImputBoardProcess.h"

#include "shell/speech/ZAVAudioInputManager.h"

namespace vr {

ENGINE_COMPONENT(AudioImputBoardProcess)

void AudioImputBoardProcess::Describe(engine::TypeBuilder<AudioImputBoardProcess>& b) {
    b.Field("outputTextView", &AudioImputBoardProcess::outputTextView)
        .Field("buttonClose", &AudioImputBoardProcess::buttonClose);
}

void AudioImputBoardProcess::Start() {
    m_Audio = GetComponent<ZAVAudioInputManager>();
    // The callbacks are stored in the audio manager, so they hold a Ref and test it before each
    // use.
    engine::Ref<AudioImputBoardProcess> self(this);
    auto show = [self](const std::string& text) {
        if (self && self->outputTextView)
            self->outputTextView->SetText(text);
    };
    if (auto* audio = m_Audio.get()) {
        audio->onAudioMessage = show;
        // Either end leaves the board ready to start again.
        audio->onErrore = [self, show](const std::string& reason) {
            show(reason);
            if (self)
                self->started = false;
        };
        audio->onFinish = [self](const std::string&) {
            if (self)
                self->started = false;
        };
    }
    if (auto* b = buttonClose.get())
        b->onClick.Add(this, [this] {
            auto* audio = m_Audio.get();
            if (!audio)
                return;
            // Flipped before the call, so an error reported during StartMic can still set it back
            // to false.
            started = !started;
            if (started)
                audio->StartMic();
            else
                audio->StopMicInput();
        });
}

} // namespace vr
