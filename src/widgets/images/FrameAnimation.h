// Named clips of sprites, each with a total time for one pass, a loop flag and an end handler, played
// on an image of the same object in real time.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/media/Sprite.h"
#include "engine/resources/Resources.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vr {

class FrameAnimation final : public engine::Component {
public:
    struct FrameAnimaClip {
        std::string name{"anim"};
        std::vector<std::shared_ptr<engine::Sprite>> spriteList;
        float totalTime{0};
        bool isLoop{false};
        std::function<void()> endCall;
        bool playOnAwake{true};
        bool nativeSize{true};
    };

    void Play(int clip, std::function<void()> endCall = {}, float playSpeed = 1, bool randomStart = false);
    void PlayByName(const std::string& clipName, std::function<void()> endCall = {}, float playSpeed = 1,
                    bool randomStart = false);
    void RePlay();
    void Stop();
    void SetAnimTotalTime(float seconds);
    void SetAnimLoop(bool loop) { isLoop = loop; }
    bool IsLoopAnim(const std::string& clipName) const;
    float GetAnimLen(const std::string& clipName) const;

    // The clip at playIndex, or null.
    FrameAnimaClip* animaClip();

    std::vector<FrameAnimaClip> animations;
    int playIndex{0};
    int index{-1};
    float interval{0};
    float speed{1};
    float lastChangeTime{-1};
    bool isLoop{false};

    void OnEnable() override;
    void Update() override;

    static void Describe(engine::TypeBuilder<FrameAnimation>& b) {
        b.Field("animations", &FrameAnimation::animations).Field("playIndex", &FrameAnimation::playIndex);
    }

private:
    const FrameAnimaClip* Named(const std::string& clipName) const;
    void ShowFrame(int frame);
};

} // namespace vr

namespace engine {
// A clip in a template: {"name", "spriteList": [sprite paths], "totalTime", "isLoop", "playOnAwake",
// "nativeSize"}.
template <> struct FieldValue<vr::FrameAnimation::FrameAnimaClip> {
    static std::string Read(vr::FrameAnimation::FrameAnimaClip& v, const nlohmann::json& j,
                            FieldContext& ctx);
};
} // namespace engine
