/*
 * Runs a dictation from microphone to text. StartMic begins recording and opens a socket whose
 * handlers lead to Opened, Received and Failed; Update then calls SendTick at intervals to send
 * what was recorded since the last frame. Received feeds each result to the decoder and reports
 * the merged text, and the last result ends the dictation. Every ending goes through StopMicInput,
 * which retires the socket; hasFinish and the webSocket pointer decide whether ticks and handlers
 * still act.
 */
#include "shell/speech/ZAVAudioInputManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Microphone.h"
#include "platform/Services.h"
#include "shell/speech/SpeechConfig.h"

#include <fmt/format.h>

namespace vr {

ENGINE_COMPONENT(ZAVAudioInputManager)

namespace {
const std::string kDefaultMicrophone;

// Samples in -1..1 to 16-bit little-endian PCM, truncated towards zero.
std::string ToPcm16(const std::vector<float>& samples) {
    std::string out;
    out.reserve(samples.size() * 2);
    for (float s : samples) {
        // The clamp comes first because a sample of 1.5 would scale to about 49150, beyond what
        // int16_t holds. 0.5 scales to 16383.5 and is stored as 16383.
        auto v = static_cast<int16_t>(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        // Low byte first: 16383 is 0x3FFF and goes out as FF, then 3F.
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>((v >> 8) & 0xFF));
    }
    return out;
}
} // namespace

void ZAVAudioInputManager::StartMic() {
    // Ends any dictation under way before its state is reset; otherwise the old socket would be
    // overwritten without being closed.
    StopMicInput();
    // The decoder keeps its slots: only a last result empties it.
    hasFinish = false;
    lastPosition = 0;
    position = 0;
    status = 0;
    isOpened = false;
    const SpeechConfig& config = SpeechConfig::Current();
    // Checked before the microphone starts, so an incomplete configuration never begins a
    // recording.
    if (!config.complete()) {
        Failed("speech input is not configured");
        return;
    }
    clip = engine::Microphone::Start(kDefaultMicrophone, false, maxTime, kFrequency);
    if (!clip) {
        Failed("no microphone to record from");
        return;
    }
    webSocket = platform::Services::speech().Open(config.credentials, engine::Time::UtcSeconds());
    engine::Ref<ZAVAudioInputManager> self(this);
    // Kept only to compare addresses, never dereferenced in a later handler. Once StopMicInput has
    // moved the socket out of webSocket the comparison fails, and late events are dropped.
    auto* socket = webSocket.get();
    // Each handler answers only for the socket it was set on: an older one never reaches a newer dictation.
    auto mine = [self, socket] { return self && self->webSocket.get() == socket; };
    socket->onOpen = [self, mine] {
        if (mine())
            self->Opened();
    };
    socket->onMessage = [self, mine](const std::string& text) {
        if (mine())
            self->Received(text);
    };
    socket->onError = [self, mine](const std::string& reason) {
        if (mine())
            self->Failed(reason);
    };
    socket->onClose = [self, mine](int code, const std::string& reason) {
        if (!mine())
            return;
        // A closed socket carries no more audio, so the recording ends either way; only a close that
        // is not a normal one is a failure to report.
        if (code == kNormalClose) {
            engine::Log::Info("[Speech]: the speech service ended the dictation");
            self->StopMicInput();
            return;
        }
        self->Failed(
            fmt::format("the speech service closed the connection before the end ({} {})", code, reason));
    };
}

void ZAVAudioInputManager::StopMicInput() {
    // Taken before hasFinish is overwritten. An idle stop, such as the one at the head of a first
    // StartMic, then leaves the microphone alone.
    bool wasDictating = !hasFinish || webSocket;
    hasFinish = true;
    if (webSocket) {
        webSocket->Close();
        // Moved rather than destroyed, because this may run inside one of the socket's own
        // handlers; the next Update frees it.
        m_retired.push_back(std::move(webSocket));
    }
    if (wasDictating)
        engine::Microphone::End(kDefaultMicrophone);
}

// Sending starts again from sample 0. SendTick has waited for isOpened, so the first frame also
// carries what was recorded while the socket was connecting.
void ZAVAudioInputManager::Opened() {
    lastPosition = 0;
    position = 0;
    status = 0;
    isOpened = true;
    engine::Log::Info("[Speech]: the dictation socket is open");
}

void ZAVAudioInputManager::Failed(const std::string& reason) {
    engine::Log::Error("[Speech]: " + reason);
    // Stops before reporting, so a handler that calls StartMic at once does not have its new
    // dictation shut down on return.
    StopMicInput();
    if (onErrore)
        onErrore(reason);
}

void ZAVAudioInputManager::Update() {
    // Done before the hasFinish test, since sockets are mostly retired by the very stop that sets
    // it.
    m_retired.clear();
    if (hasFinish)
        return;
    totalTime += static_cast<float>(engine::Time::unscaledDeltaTime());
    // Sends happen on whole frames: at 60 frames a second the 0.04 s are first passed on the third
    // frame, so audio goes out about every 0.05 s.
    if (totalTime - lastTime < intervel)
        return;
    lastTime = totalTime;
    SendTick();
}

void ZAVAudioInputManager::SendTick() {
    if (!isOpened || !webSocket || !clip)
        return;
    int32_t p = engine::Microphone::GetPosition(kDefaultMicrophone);
    position = p;
    if (p <= 0 || p - lastPosition < 1)
        return;
    // One value per channel for each new position: 0.05 s of mono at 16 kHz is 800 samples, or
    // 1600 bytes of PCM.
    std::vector<float> samples(static_cast<size_t>(p - lastPosition) * static_cast<size_t>(clip->channels()));
    if (!clip->GetData(samples, lastPosition)) {
        engine::Log::Error("[Speech]: the recording could not be read");
        return;
    }
    // Moved on only after a good read, so a failed read is tried again next tick, but before the
    // send, so a frame that fails to send is dropped, not repeated.
    lastPosition = p;
    if (!webSocket->SendAudio(ToPcm16(samples), status)) {
        engine::Log::Error("[Speech]: a frame of audio could not be sent");
        return;
    }
    // Set only after a successful send: the first frame that gets through carries 0 and the
    // following ones 1.
    status = 1;
}

void ZAVAudioInputManager::Received(const std::string& message) {
    auto answer = ResponseData::Parse(message);
    if (!answer) {
        engine::Log::Warning("[Speech]: an answer that is not JSON was ignored");
        return;
    }
    if (answer->code != 0) {
        engine::Log::Error(
            fmt::format("code=>{} error=>{} sid={}", answer->code, answer->message, answer->sid));
        engine::Log::Error("[Speech]: see the dictation service's list of error codes");
        return;
    }
    if (!answer->data)
        return;
    // The callbacks run outside code that may destroy this component, so the reference is tested
    // after each one before a member is touched again.
    engine::Ref<ZAVAudioInputManager> self(this);
    if (answer->data->result) {
        if (decoder.decode(answer->data->result->getText())) {
            std::string text = decoder.toString();
            if (onAudioMessage)
                onAudioMessage(text);
            if (!self)
                return;
            engine::Log::Info("中间识别结果 ==》" + text);
        } else {
            engine::Log::Error("[Speech]: a result numbered out of range was ignored");
        }
    }
    // The last answer may come without a result, so the text is taken from the decoder again
    // rather than from the branch above.
    if (answer->data->status == 2) {
        std::string text = decoder.toString();
        if (onAudioMessage)
            onAudioMessage(text);
        if (!self)
            return;
        if (onFinish)
            onFinish(text);
        if (!self)
            return;
        engine::Log::Info("最终识别结果 ==》" + text);
        engine::Log::Info("本次识别sid ==》" + answer->sid);
        decoder.discard();
        StopMicInput();
    }
}

} // namespace vr
