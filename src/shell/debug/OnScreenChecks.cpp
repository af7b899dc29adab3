/*
 * Holds three separate on-screen checks. TempEvent writes the name of each key that went down this
 * frame to the log and its text. TempImageTest shows the left sphere display in the RawImage on
 * its own object, through Preview when there is a video frame and straight from the main texture
 * when there is none. LogText appends lines to a text component that OnEnable has to find first;
 * until then Log drops its message.
 */
#include "shell/debug/OnScreenChecks.h"

#include "engine/core/LastInstance.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "player/core/MediaController.h"

#include <algorithm>

namespace vr {

ENGINE_COMPONENT(TempEvent)
ENGINE_COMPONENT(TempImageTest)
ENGINE_COMPONENT(LogText)

void TempEvent::Update() {
    if (!engine::Input::anyKeyDown())
        return;
    for (auto key : engine::AllKeyCodes()) {
        if (!engine::Input::GetKeyDown(key))
            continue;
        std::string name(engine::KeyName(key));
        engine::Log::Error(name);
        if (text)
            text->SetText(name);
    }
}

namespace {

// A small colour copy of a decoded picture (every step-th sample), enough to see what the sphere shows.
std::shared_ptr<engine::Texture2D> Preview(const engine::VideoFrame& frame) {
    using F = engine::VideoFrame::Format;
    // I420P10 keeps each sample in two bytes, which the byte-wise reads below can't handle.
    if (frame.width <= 0 || frame.height <= 0 || frame.format == F::I420P10)
        return nullptr;
    // A 1920x1080 frame gives step 6 and a 320x180 copy; a width of 800 gives step 2 and 400
    // columns; below 640 the step is 1.
    int step = std::max(1, frame.width / 320);
    int w = frame.width / step, h = frame.height / step;
    if (w <= 0 || h <= 0)
        return nullptr;
    auto texture = std::make_shared<engine::Texture2D>(w, h);
    auto& out = texture->pixels();
    auto clamp = [](float v) { return uint8_t(std::clamp(v, 0.0f, 255.0f)); };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int sx = x * step, sy = y * step;
            uint8_t* px = &out[(size_t(y) * size_t(w) + size_t(x)) * 4];
            if (frame.format == F::RGBA) {
                const uint8_t* in = frame.Plane(0) + size_t(sy) * size_t(frame.strides[0]) + size_t(sx) * 4;
                std::copy(in, in + 4, px);
                continue;
            }
            float Y = frame.Plane(0)[size_t(sy) * size_t(frame.strides[0]) + size_t(sx)];
            // Chroma has half the resolution both ways, so sample (6, 4) takes its U and V from
            // (3, 2); 128 is the neutral value.
            float U = frame.Plane(1)[size_t(sy / 2) * size_t(frame.strides[1]) + size_t(sx / 2)] - 128.0f;
            float V = frame.Plane(2)[size_t(sy / 2) * size_t(frame.strides[2]) + size_t(sx / 2)] - 128.0f;
            // Limited-range luma runs from 16 to 235 and is stretched to 0..255: 16 becomes 0, 235
            // becomes 255.
            if (!frame.fullRange)
                Y = (Y - 16) * 255.0f / 219.0f;
            px[0] = clamp(Y + 1.402f * V);
            px[1] = clamp(Y - 0.344f * U - 0.714f * V);
            px[2] = clamp(Y + 1.772f * U);
            px[3] = 255;
        }
    }
    texture->Apply();
    return texture;
}

} // namespace

void TempImageTest::Update() {
    auto* player = MediaController::Instance();
    auto* image = sceneObject()->GetComponent<engine::RawImage>();
    const auto& material = player ? player->displays.sphereLeft : nullptr;
    if (!image || !material)
        return;
    // The display keeps its still picture as the main texture and the video's frames beside it.
    auto frame = material->videoFrame;
    if (!frame) {
        image->texture = material->mainTexture;
        return;
    }
    if (frame->serial == m_serial)
        return;
    // Stored before the conversion, so a frame that yields no preview isn't tried again on each
    // update.
    m_serial = frame->serial;
    if (auto preview = Preview(*frame))
        image->texture = preview;
}

LogText* LogText::instence() {
    return engine::LastInstance<LogText>().get();
}

void LogText::Awake() {
    engine::LastInstance<LogText>() = this;
}

void LogText::OnEnable() {
    if (!m_text)
        m_text = sceneObject()->GetComponent<engine::Text>();
}

void LogText::Log(const std::string& message) {
    if (!m_text)
        return;
    std::string shown = m_text->text();
    // The length is checked before the append, so the text may pass 200 bytes by one message; the
    // next call then starts over from "log".
    if (shown.size() > kMaxChars)
        shown = "log";
    m_text->SetText(shown + "\n" + message);
}

} // namespace vr
