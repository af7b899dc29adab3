// The loading indicator beside a display: shown while a new video has no frame yet or playback has
// stalled, with the network speed written under it once a second.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Text.h"

#include <string>

namespace vr {

class MediaLoadingController final : public engine::Component {
public:
    bool IsShow() const { return _isShowLoading; }
    // Shows or hides the indicator's own object.
    void SetIsShow(bool show);

    // A byte rate as text: "512.0B/s", "1.5KB/s", "1.0MB/s"; "0KB/s" outside them.
    static std::string GetCurrentBitRateToString(double bytesPerSecond);

    float timer{0};
    engine::Ref<engine::Text> BitRate;
    // The ring that turns while the indicator shows, so that a wait reads as one.
    engine::Ref<engine::SceneObject> Spinner;
    static constexpr float kSpinnerDegreesPerSecond = 360;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    static void Describe(engine::TypeBuilder<MediaLoadingController>& b);

private:
    bool _isShowLoading{true};
};

// The network speed meter of the Android plug-in.
class AndroidVideoController final {
public:
    static AndroidVideoController& Instance();

    // Kilobytes per second as the meter measures them.
    std::int64_t GetNextSpeedText();
};

} // namespace vr
