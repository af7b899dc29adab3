// Shows and hides a loading overlay.
#pragma once

#include "engine/core/ComponentRegistry.h"

namespace vr {

class VESKLoadingUtil final : public engine::Component {
public:
    engine::Ref<engine::SceneObject> Content;

    void Show();
    void Hide();

    static void Describe(engine::TypeBuilder<VESKLoadingUtil>& b) {
        b.Field("Content", &VESKLoadingUtil::Content);
    }
};

} // namespace vr
