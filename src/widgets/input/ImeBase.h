// The bridge to a keyboard service, as the keyboard manager uses it.
#pragma once

#include "engine/core/Math.h"
#include "engine/media/Texture2D.h"

#include <cstdint>

namespace vr {

class ImeDelegateBase;

class ImeBase {
public:
    virtual ~ImeBase() = default;
    virtual bool Create(ImeDelegateBase* delegate) = 0;
    virtual void GetSize(engine::Vec2& size) = 0;
    virtual void Draw(engine::Texture2D& texture) = 0;
    virtual void OnTouch(float x, float y, int32_t type) = 0;
    virtual void UpdateData() = 0;
    virtual void Show(int32_t typeInput, int32_t typeText) = 0;
    virtual void Hide() = 0;
};

} // namespace vr
