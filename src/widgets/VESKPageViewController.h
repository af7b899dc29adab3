// One page per button: a click shows that button's page, lights its label and slides a bar under it.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Delegate.h"
#include "engine/ui/Button.h"

#include <vector>

namespace vr {

class VESKPageViewController final : public engine::Component {
public:
    using SwitchSuccessDelegate = engine::Delegate<void(int index)>;

    // The same as a click on that button.
    void JumpPageWithIndex(int index) { OnClickSegment(index); }
    int GetCurrentIndex() const { return currentIndex; }

    std::vector<engine::Ref<engine::Button>> SegmentLists;
    std::vector<engine::Ref<engine::SceneObject>> PageLists;
    engine::Ref<engine::SceneObject> SliderBar;
    int currentIndex{0};
    SwitchSuccessDelegate SwitchSuccessHandler;

    void Awake() override;
    void OnEnable() override;
    void Start() override;

    static void Describe(engine::TypeBuilder<VESKPageViewController>& b) {
        b.Field("SegmentLists", &VESKPageViewController::SegmentLists)
            .Field("PageLists", &VESKPageViewController::PageLists)
            .Field("SliderBar", &VESKPageViewController::SliderBar);
    }

private:
    void OnClickSegment(int index);
    void ShowPage(int index);
    void LightLabels(int index);
    float ButtonX(int index) const;
};

} // namespace vr
