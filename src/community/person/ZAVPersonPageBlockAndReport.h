// The "more" button of another user's person page: pointing at it opens the small menu with block and
// report, which closes again 3 s later.
#pragma once

#include "engine/core/ComponentRegistry.h"

namespace vr {

class ZAVPersonPageBlockAndReport final : public engine::Component {
public:
    static constexpr double kShownSeconds = 3;

    engine::Ref<engine::SceneObject> ActionBtn;
    engine::Ref<engine::SceneObject> FuncContainer;

    void OnEnable() override;
    void Start() override;
    void ShowMenu();

    static void Describe(engine::TypeBuilder<ZAVPersonPageBlockAndReport>& b) {
        b.Field("ActionBtn", &ZAVPersonPageBlockAndReport::ActionBtn)
            .Field("FuncContainer", &ZAVPersonPageBlockAndReport::FuncContainer);
    }
};

} // namespace vr
