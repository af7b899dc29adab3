// The first-start guide over the phone player: its pages one after another, the next button stepping on
// and the page text showing "n/count"; after the fourth page, or the last one when there are fewer, it hides.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <vector>

namespace vr {

class GuidPanel final : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> guidPanels;
    engine::Ref<engine::Button> nextBtn;
    engine::Ref<engine::Text> pageText;
    engine::Ref<engine::SceneObject> currentPanel;
    int currentIndex{0};

    void OnNext();

    void Start() override;
    static void Describe(engine::TypeBuilder<GuidPanel>& b);

private:
    void ShowPage();
};

} // namespace vr
