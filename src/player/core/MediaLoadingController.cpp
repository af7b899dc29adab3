#include "player/core/MediaLoadingController.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "platform/Services.h"
#include "player/core/MediaController.h"

#include <fmt/format.h>

#include <cmath>

namespace vr {

ENGINE_COMPONENT(MediaLoadingController)

void MediaLoadingController::Describe(engine::TypeBuilder<MediaLoadingController>& b) {
    b.Field("BitRate", &MediaLoadingController::BitRate).Field("Spinner", &MediaLoadingController::Spinner);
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
