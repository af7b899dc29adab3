// A keyboard bridge for machines without the service: every call only goes to the log.
#pragma once

#include "widgets/input/ImeBase.h"

namespace vr {

class DummyIme final : public ImeBase {
public:
    bool Create(ImeDelegateBase* delegate) override;
    void GetSize(engine::Vec2& size) override;
    void Draw(engine::Texture2D& texture) override;
    void OnTouch(float x, float y, int32_t type) override;
    void UpdateData() override;
    void Show(int32_t typeInput, int32_t typeText) override;
    void Hide() override;
};

} // namespace vr
