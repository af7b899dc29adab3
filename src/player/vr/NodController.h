// Watches the gyroscope for a nod: a quick sideways turn of the head of 7 to 15 degrees within half a
// second, reported up or down by its direction, at most once every 1.5 s.
#pragma once

#include "engine/core/ComponentRegistry.h"

#include <cstdint>
#include <functional>
#include <string>

namespace vr {

struct NodeActionCallBack {
    std::function<void()> up;
    std::function<void()> down;
};

class NodController final : public engine::Component {
public:
    // yaw at the start of a swing, the largest signed turn from it so far
    float startRotateX{0};
    float maxDegrees{0};
    // milliseconds since 1970; 0 = none
    int64_t startTime{0};
    int64_t callBackTime{0};
    NodeActionCallBack action;
    std::string actionText;

    static constexpr float kSampleSeconds = 0.05f;

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void Clear();
    bool m_swinging{false};
    // the interval the gyroscope had before the detector asked for its own; negative while not asked
    float m_previousInterval{-1};
};

} // namespace vr
