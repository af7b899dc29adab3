// Dictation: records the microphone at 16 kHz, streams it as 16-bit PCM to the speech service every
// 0.04 s, merges the service's progressive results into one text and reports it through three
// callbacks. One dictation and one socket at a time.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/media/AudioClip.h"
#include "platform/SpeechService.h"
#include "shell/speech/Decoder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vr {

class ZAVAudioInputManager final : public engine::Component {
public:
    static constexpr int kFrequency = 16000;
    // The WebSocket close code of a socket that ended as it should.
    static constexpr int kNormalClose = 1000;

    Decoder decoder;
    float intervel{0.04f};
    float lastTime{0};
    float totalTime{0};
    bool hasFinish{true};
    int32_t lastPosition{0};
    int32_t status{0};
    int32_t position{0};
    std::shared_ptr<engine::AudioClip> clip;
    // The socket of the dictation under way (connecting or open).
    std::unique_ptr<platform::SpeechSession> webSocket;
    bool isOpened{false};
    int32_t maxTime{10};

    // The text recognised so far, repeated as it grows and once more at the end.
    std::function<void(const std::string&)> onAudioMessage;
    // Why the dictation broke off.
    std::function<void(const std::string&)> onErrore;
    // The final text; the recording has stopped.
    std::function<void(const std::string&)> onFinish;

    // Starts a new dictation; one under way ends first, and its words are not carried over.
    void StartMic();
    // Ends the dictation under way: the microphone stops and the socket closes, opened or not.
    void StopMicInput();
    bool dictating() const { return !hasFinish; }

    void Update() override;
    void OnDestroy() override { StopMicInput(); }

private:
    // Closed sessions wait here for the next frame: one may be closed from inside its own handler.
    std::vector<std::unique_ptr<platform::SpeechSession>> m_retired;

    void Opened();
    void Received(const std::string& text);
    void Failed(const std::string& reason);
    void SendTick();
};

} // namespace vr
