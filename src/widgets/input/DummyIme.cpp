/*
 * Stands in for a keyboard by logging each call and its plain numeric arguments, while Create
 * reports success and GetSize supplies a fixed size.
 */
#include "widgets/input/DummyIme.h"

#include "engine/core/Log.h"

#include <string>

namespace vr {

// The delegate is neither kept nor called, so this bridge raises no keyboard events.
bool DummyIme::Create(ImeDelegateBase*) {
    engine::Log::Info("[DummyIme]: Create");
    return true;
}

void DummyIme::GetSize(engine::Vec2& size) {
    engine::Log::Info("[DummyIme]: GetSize");
    size = {780, 390};
}

// The texture is left untouched.
void DummyIme::Draw(engine::Texture2D&) {
    engine::Log::Info("[DummyIme]: Draw");
}

void DummyIme::OnTouch(float x, float y, int32_t type) {
    engine::Log::Info("[DummyIme]: OnTouch " + std::to_string(x) + " " + std::to_string(y) + " " +
                      std::to_string(type));
}

void DummyIme::UpdateData() {
    engine::Log::Info("[DummyIme]: UpdateData");
}

void DummyIme::Show(int32_t typeInput, int32_t typeText) {
    engine::Log::Info("[DummyIme]: Show " + std::to_string(typeInput) + " " + std::to_string(typeText));
}

void DummyIme::Hide() {
    engine::Log::Info("[DummyIme]: Hide");
}

} // namespace vr
