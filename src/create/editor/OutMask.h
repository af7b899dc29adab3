// A graphic with a rectangular hole where its target lies: the range slider's frame around the chosen
// range, through which the thumbnails show and the pointer passes.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace vr {

class OutMask final : public engine::Graphic {
public:
    // Recomputes the hole from the target.
    void RefreshView();
    void SetTarget(engine::RectTransform* target);

    engine::Ref<engine::RectTransform> _target;
    engine::Vec3 _targetMin{};
    engine::Vec3 _targetMax{};
    bool _canRefresh{true};
    engine::Ref<engine::RectTransform> _cacheTrans;

    void Awake() override;
    void PopulateMesh(engine::UIMesh& mesh) const override;

    static void Describe(engine::TypeBuilder<OutMask>& b) {
        DescribeGraphic(b);
        b.Field("_target", &OutMask::_target);
    }

private:
    void Recompute();
    void SetCorners(engine::Vec3 min, engine::Vec3 max);
};

} // namespace vr
