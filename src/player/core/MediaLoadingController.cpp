#include "player/core/MediaLoadingController.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/media/Sprite.h"
#include "engine/ui/Image.h"
#include "platform/Services.h"
#include "player/core/MediaController.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vr {

ENGINE_COMPONENT(MediaLoadingController)

void MediaLoadingController::Describe(engine::TypeBuilder<MediaLoadingController>& b) {
    b.Field("BitRate", &MediaLoadingController::BitRate).Field("Spinner", &MediaLoadingController::Spinner);
}

namespace {

// A ring that brightens along its turn, from a faint tail to a bright head, so that its turning shows;
// drawn here rather than loaded, since the indicator must never be a plain square.
std::shared_ptr<engine::Sprite> MakeRing(int size) {
    auto texture = engine::Texture2D::Create(size, size);
    texture->name = "LoadingRing";
    auto& px = texture->pixels();
    const float centre = (static_cast<float>(size) - 1) / 2, outer = static_cast<float>(size) / 2,
                inner = outer * 0.72f;
    const float turn = 2 * std::numbers::pi_v<float>;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = static_cast<float>(x) - centre, dy = centre - static_cast<float>(y);
            float r = std::hypot(dx, dy);
            // edges smoothed over one pixel
            float cover = std::clamp(outer - r, 0.0f, 1.0f) * std::clamp(r - inner, 0.0f, 1.0f);
            // clockwise from the top, as it turns: the tail fades behind the head
            float along = std::fmod(std::atan2(dx, dy) + turn, turn) / turn;
            float alpha = cover * (0.12f + 0.88f * along);
            uint8_t* p = &px[static_cast<size_t>(y * size + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(std::lround(alpha * 255));
        }
    return engine::Sprite::Create(texture, {0, 0, static_cast<float>(size), static_cast<float>(size)});
}

} // namespace

void MediaLoadingController::Awake() {
    if (auto* image = Spinner ? Spinner->GetComponent<engine::Image>() : nullptr; image && !image->sprite)
        image->sprite = MakeRing(64);
}

void MediaLoadingController::SetIsShow(bool show) {
    _isShowLoading = show;
    sceneObject()->SetActive(show);
}

void MediaLoadingController::OnEnable() {
    // The display switch activates the indicator's object; a hidden indicator stays hidden.
    SetIsShow(_isShowLoading);
}

void MediaLoadingController::Update() {
    float dt = static_cast<float>(engine::Time::deltaTime());
    if (Spinner) {
        engine::Vec3 e = Spinner->transform().localEulerAngles();
        Spinner->transform().SetLocalEulerAngles(
            {e.x, e.y, std::fmod(e.z - kSpinnerDegreesPerSecond * dt, 360.0f)});
    }
    timer -= dt;
    if (timer > 0)
        return;
    timer = 1;
    if (!BitRate)
        return;
    // A live room has a player of its own; this system has none yet, so its speed is the main player's.
    MediaController* player = MediaController::Instance();
    BitRate->SetText(player ? player->GetCurrentBitRate() : "0KB/s");
}

std::string MediaLoadingController::GetCurrentBitRateToString(double v) {
    if (v > 0 && v < 1024)
        return fmt::format("{:.1f}B/s", v);
    if (v >= 1024 && v < 1048576)
        return fmt::format("{:.1f}KB/s", v / 1024);
    if (v >= 1048576 && v < 1073741824)
        return fmt::format("{:.1f}MB/s", v / 1048576);
    return "0KB/s";
}

AndroidVideoController& AndroidVideoController::Instance() {
    static AndroidVideoController instance;
    return instance;
}

std::int64_t AndroidVideoController::GetNextSpeedText() {
    return platform::Services::androidPlugin().GetNetSpeed();
}

} // namespace vr
