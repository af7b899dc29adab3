// Keeps a page view and a tab strip on the same index, and brings back the remembered tab when
// the screen shows again.
#pragma once

#include "engine/core/ComponentRegistry.h"

namespace vr {

class ZAVPageViewController;
class ZAVSegmentViewController;

class PageViewAndSegmentViewBinding final : public engine::Component {
public:
    // Shows the tab of CurrentIndex (the first one when the strip has no such tab).
    void JumpLastIndexTab();
    void SetCurrentIndex(int index) { CurrentIndex = index; }

    engine::Ref<ZAVPageViewController> m_ZAVPageViewController;
    engine::Ref<ZAVSegmentViewController> m_ZAVSegmentViewController;
    engine::Ref<engine::SceneObject> PageViewController;
    engine::Ref<engine::SceneObject> SegmentViewController;
    int CurrentIndex{0};
    bool isFix{false};

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static void Describe(engine::TypeBuilder<PageViewAndSegmentViewBinding>& b) {
        b.Field("PageViewController", &PageViewAndSegmentViewBinding::PageViewController)
            .Field("SegmentViewController", &PageViewAndSegmentViewBinding::SegmentViewController)
            .Field("CurrentIndex", &PageViewAndSegmentViewBinding::CurrentIndex);
    }

private:
    void UserSwitched();
};

} // namespace vr
