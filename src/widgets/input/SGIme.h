// The bridge to the headset input method's keyboard service: polls it for commits, keys and its shown
// flag, copies its picture when it changed, and passes touches on.
#pragma once

#include "engine/core/Ref.h"
#include "platform/VrKeyboardService.h"
#include "widgets/input/ImeBase.h"
#include "widgets/input/ImeDelegateBase.h"

#include <memory>
#include <string>

namespace vr {

class SGIme final : public ImeBase {
public:
    bool Create(ImeDelegateBase* delegate) override;
    void GetSize(engine::Vec2& size) override { size = mTextureSize; }
    void Draw(engine::Texture2D& texture) override;
    void OnTouch(float x, float y, int32_t type) override;
    void UpdateData() override;
    void Show(int32_t typeInput, int32_t typeText) override;
    void Hide() override;

    // Whether the service is there (its proxy object could be made).
    bool connected() const { return javaIme != nullptr; }
    bool shown() const { return mShow; }

    bool mUseAndroid{true};
    std::shared_ptr<platform::VrKeyboardProxy> javaIme;
    engine::Ref<ImeDelegateBase> mDelegate;
    engine::Vec2 mTextureSize;
    std::string mStrCommit;
    bool mShow{false};
    bool isFirstTime{true};

private:
    void Load(engine::Texture2D& texture);
};

} // namespace vr
