// Lets the in-VR keyboard type into plain labels: the first press empties them, letting go hands them
// to the keyboard model, which appends committed text to them.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <string>

namespace vr {

class ImeManager;
class ImeDelegateImpl_kbd;

class TextHandler final : public engine::Component,
                          public engine::PointerDownHandler,
                          public engine::PointerUpHandler {
public:
    engine::Ref<ImeManager> mManager;
    int32_t mInputType{1};
    int32_t mTextType{0};
    engine::Ref<engine::Text> mtext;
    engine::Ref<engine::Text> tmpText;
    engine::Ref<ImeDelegateImpl_kbd> kbd;
    std::string cacheText;

    void Awake() override;
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;

    static void Describe(engine::TypeBuilder<TextHandler>& b);
};

} // namespace vr
