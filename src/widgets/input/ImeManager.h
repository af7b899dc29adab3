// The in-VR keyboard's manager, on the scene object "ImeManager": makes the bridge to the keyboard
// service, polls it every frame, and passes pictures and touches between the service and the keyboard
// model. Its show and hide requests do nothing: the keyboard comes up when the service shows it.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/media/Texture2D.h"
#include "widgets/input/ImeBase.h"

#include <cstdint>
#include <memory>

namespace vr {

class ImeDelegateImpl_kbd;
class ZAVInputFieldHander;

class ImeManager final : public engine::Component {
public:
    // The manager made last, or null.
    static ImeManager* instance();

    engine::Ref<ImeDelegateImpl_kbd> mDelegate;
    engine::Ref<ZAVInputFieldHander> currentInputHander;
    bool isKbdActived{false};
    std::unique_ptr<ImeBase> mIme;
    engine::Vec2 mSize;

    void Draw(engine::Texture2D* texture);
    void OnTouch(float x, float y, int32_t type);
    void Show(int32_t typeInput, int32_t typeText) {}
    void Hide() {}

    void Awake() override;
    void Start() override;
    void Update() override;

    static void Describe(engine::TypeBuilder<ImeManager>& b);

private:
    // The keyboard model is as small as nothing while the service's keyboard is down.
    void ShowKeyboardModel(bool shown);

    engine::Vec3 m_ModelScale{1, 1, 1};
    bool m_ModelShrunk{false};
};

} // namespace vr
