/*
 * Applies the look of a sized toast to the widgets it is handed. Apply is static and works on a
 * Parts bundle, so a class with the same widgets can share it without owning this component;
 * RefreshView passes in the component's own.
 */
#include "widgets/popups/ZAVCommonToastController.h"

#include "widgets/TextExtension.h"

namespace vr {

ENGINE_COMPONENT(ZAVCommonToastController)

void ZAVCommonToastController::Apply(const Parts& parts, const std::string& description,
                                     bool isSetBlackBackground) {
    // With true the background is left in whatever color it has; nothing here paints it black.
    if (!isSetBlackBackground && parts.background)
        parts.background->color = engine::Color::Clear();
    if (parts.label)
        parts.label->SetText(description);
    if (parts.container) {
        engine::Vec2 size = parts.container->sizeDelta();
        // Computed from the base height in parts, not from the current one, so refreshing twice
        // does not grow the container twice.
        size.y = TextExtension::GrownHeight(description, parts.otherHeight, parts.minTextLength);
        parts.container->SetSizeDelta(size);
    }
}

void ZAVCommonToastController::RefreshView(const std::string& description, bool isSetBlackBackground) {
    Apply({minTextLength, OtherHeight, label.get(), ContainerRectTransform.get(), BackGroundImage.get()},
          description, isSetBlackBackground);
}

} // namespace vr
