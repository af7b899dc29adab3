// An on/off switch for a system permission (microphone or photo storage): it shows whether the app
// holds the permission, asks for it when turned on and opens the app's settings page when turned
// off (a permission can only be withdrawn there).
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Delegate.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/RawImage.h"

#include <memory>
#include <string>

namespace vr {

enum class SwitchType { microphone = 0, rightstorage = 1 };

class SwitchControl final : public engine::Component, public engine::PointerClickHandler {
public:
    using OnCheckStatusChangedDelegate = engine::Event<bool, engine::SceneObject*>;
    // Every switch reports here: the new state and the switch's object.
    static OnCheckStatusChangedDelegate& OnCheckStatusChanged();

    // Whether the integer stored under the key (the default when there is none) is above 0.
    static bool ReadStorageSwitchStatus(const std::string& key, int defaultValue);
    static void OpenPermission();

    SwitchType switchtype{SwitchType::microphone};
    engine::Ref<engine::RawImage> Background;
    engine::Ref<engine::Image> checkImage;
    std::shared_ptr<engine::Texture2D> CheckedIMG;
    std::shared_ptr<engine::Texture2D> UnCheckedIMG;
    bool isChecked{false};
    bool IsChecked{false};

    void OnEnable() override;
    void OnPointerClick(const engine::PointerEvent& e) override;

    static void Describe(engine::TypeBuilder<SwitchControl>& b) {
        b.Field("switchtype", &SwitchControl::switchtype)
            .Field("Background", &SwitchControl::Background)
            .Field("checkImage", &SwitchControl::checkImage)
            .Field("CheckedIMG", &SwitchControl::CheckedIMG)
            .Field("UnCheckedIMG", &SwitchControl::UnCheckedIMG)
            .Field("isChecked", &SwitchControl::isChecked);
    }

private:
    // The Android permission of the switch's type; empty for any other type.
    std::string Permission() const;
    void Show(const std::string& animation);
};

} // namespace vr
