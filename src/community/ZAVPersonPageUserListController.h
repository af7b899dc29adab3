// The user list form; so far it lists one kind, the users who liked the playing work (list type 2), with
// their names, first page only.
#pragma once

#include "engine/ui/Text.h"
#include "shell/forms/BaseUIForm.h"

#include <string>
#include <vector>

namespace vr {

class ZAVPersonPageUserListController final : public BaseUIForm {
public:
    static constexpr const char* kRowTemplate = "PersonPage/ZAVPersonPageUserListCell";
    static constexpr int kLikersList = 2;
    static constexpr int kPageSize = 20;

    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> emptyText;
    engine::Ref<engine::SceneObject> grid;
    engine::Ref<engine::SceneObject> closeBtn;

    // The names listed now, in order.
    std::vector<std::string> Names() const;

    void Awake() override;
    void Start() override;
    void Display() override;

    static void Describe(engine::TypeBuilder<ZAVPersonPageUserListController>& b) {
        b.Field("titleText", &ZAVPersonPageUserListController::titleText)
            .Field("emptyText", &ZAVPersonPageUserListController::emptyText)
            .Field("grid", &ZAVPersonPageUserListController::grid)
            .Field("closeBtn", &ZAVPersonPageUserListController::closeBtn);
    }

private:
    void Clear();
    // Each showing asks anew; an answer for an earlier showing is dropped.
    int m_showing{0};
};

} // namespace vr
