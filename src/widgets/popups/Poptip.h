// The hover tip placed next to an object, its background sized to its text.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <string>

namespace vr {

class Poptip final : public engine::Component {
public:
    static Poptip* instance();
    static void ShowPoptip_Static(const std::string& text, engine::Vec3 position);
    static void HidePoptip_Static();

    void ShowPoptip(const std::string& text, engine::Vec3 position);
    void HidePoptip();

    engine::Ref<engine::SceneObject> uiCamera;
    engine::Ref<engine::Text> poptipText;
    engine::Ref<engine::RectTransform> backgroundRectTransform;

    void Awake() override;
    void OnDestroy() override;
};

} // namespace vr
