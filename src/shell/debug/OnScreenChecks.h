// The developer's checks on the screen: the keys pressed this frame, the player's video picture, and a
// short log of lines.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <string>

namespace vr {

class TempEvent final : public engine::Component {
public:
    engine::Ref<engine::Text> text;
    void Update() override;
    static void Describe(engine::TypeBuilder<TempEvent>& b) { b.Field("text", &TempEvent::text); }
};

class TempImageTest final : public engine::Component {
public:
    void Update() override;
    static void Describe(engine::TypeBuilder<TempImageTest>&) {}

private:
    std::uint64_t m_serial{0};
};

class LogText final : public engine::Component {
public:
    static constexpr size_t kMaxChars = 200;
    // The one made last.
    static LogText* instence();

    void Log(const std::string& message);
    engine::Text* text() const { return m_text.get(); }

    void Awake() override;
    void OnEnable() override;
    static void Describe(engine::TypeBuilder<LogText>&) {}

private:
    engine::Ref<engine::Text> m_text;
};

} // namespace vr
