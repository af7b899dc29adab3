// A flat panel that shows the keyboard service's picture and turns presses and drags on it into the
// service's touches; committed text goes into one label.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/media/Texture2D.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/Text.h"
#include "widgets/input/ImeDelegateBase.h"

#include <memory>

namespace vr {

class ImeManager;

class ImeDelegateImpl final : public ImeDelegateBase,
                              public engine::PointerDownHandler,
                              public engine::PointerUpHandler,
                              public engine::DragHandler,
                              public engine::BeginDragHandler,
                              public engine::EndDragHandler,
                              public engine::PointerClickHandler,
                              public engine::PointerEnterHandler,
                              public engine::PointerExitHandler {
public:
    engine::Ref<engine::Text> mText;
    engine::Ref<engine::SceneObject> mPanel;
    engine::Ref<ImeManager> mManager;
    std::shared_ptr<engine::Texture2D> mTexture;
    engine::Vec2 mTextureSize{780, 390};

    void OnIMEShow(engine::Vec2 size) override;
    void OnIMEHide() override;
    void OnIMECommit(const std::string& text) override;
    void OnIMEKey(int32_t key) override;
    void OnIMEError(int32_t, const std::string&) override {}

    // A screen point (y up) to picture pixels (y down), in place.
    void CorrectPos(float& x, float& y) const;

    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnDrag(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;
    void OnBeginDrag(const engine::PointerEvent&) override;
    void OnEndDrag(const engine::PointerEvent&) override;
    void OnPointerClick(const engine::PointerEvent&) override;
    void OnPointerEnter(const engine::PointerEvent&) override;
    void OnPointerExit(const engine::PointerEvent&) override;

    void Start() override;
    void Update() override;

    static void Describe(engine::TypeBuilder<ImeDelegateImpl>& b);

private:
    void Touch(const engine::PointerEvent& e, int32_t type);
};

} // namespace vr
