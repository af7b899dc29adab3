// The block list page inside the settings' account page: the first page of blocked users while it is
// shown, and a return button that slides it away.
#pragma once

#include "engine/ui/Button.h"

#include <string>

namespace vr {

class PersonBlockPagePanel final : public engine::Component {
public:
    static constexpr const char* kRowTemplate = "Person/ZAVPersonBlockListCell";
    static constexpr int kPageSize = 20;
    static constexpr float kHiddenX = 388;

    engine::Ref<engine::SceneObject> grid;
    engine::Ref<engine::Button> returnButton;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Describe(engine::TypeBuilder<PersonBlockPagePanel>& b) {
        b.Field("grid", &PersonBlockPagePanel::grid)
            .Field("returnButton", &PersonBlockPagePanel::returnButton);
    }

private:
    void ClearGrid();
    // Each showing asks anew; an answer for an earlier showing is dropped.
    int m_showing{0};
};

} // namespace vr
