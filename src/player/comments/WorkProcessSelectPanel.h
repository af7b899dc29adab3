// The auditors' review panel: the review actions the server offers, in groups; one is chosen and
// submitted for the work that plays, and a work the server took a measure against leaves the play list.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "net/records/WorkAnswerRecords.h"
#include "player/lists/VidroVideoItemInfo.h"
#include "shell/forms/BaseUIForm.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vr {

class WorkProcessSelectPanel;
class WorkProcessParentItem;

// One action of a group.
class WorkProcessChildItem final : public engine::Component {
public:
    engine::Ref<engine::Text> label;
    engine::Ref<engine::Button> button;
    std::optional<QHWorkProcesslevel2> action;
    engine::Ref<WorkProcessSelectPanel> processSelectPanel;
    engine::Ref<WorkProcessParentItem> processParentItem;

    // The text for a measure code; empty for a code the panel does not know.
    static std::string MeasureText(int forbidType);
    void SetData(const std::optional<QHWorkProcesslevel2>& value, WorkProcessParentItem* block,
                 WorkProcessSelectPanel* panel);
    void OnClick();
    void ChangeSelectState(bool chosen);

    void Awake() override;

    static void Describe(engine::TypeBuilder<WorkProcessChildItem>& b) {
        b.Field("label", &WorkProcessChildItem::label).Field("button", &WorkProcessChildItem::button);
    }
};

// One group block: its title and its actions.
class WorkProcessParentItem final : public engine::Component {
public:
    engine::Ref<engine::Text> Tital;
    engine::Ref<engine::SceneObject> Item;
    engine::Ref<engine::SceneObject> ItemParent;
    QHWorkProcessResult ResultData;

    static constexpr float kGap = 6;

    void SetData(const QHWorkProcessResult& group, WorkProcessSelectPanel* panel);
    // Places the title and the actions and sizes the block to them; its height.
    float Layout();

    static void Describe(engine::TypeBuilder<WorkProcessParentItem>& b) {
        b.Field("Tital", &WorkProcessParentItem::Tital)
            .Field("Item", &WorkProcessParentItem::Item)
            .Field("ItemParent", &WorkProcessParentItem::ItemParent);
    }
};

class WorkProcessSelectPanel final : public BaseUIForm {
public:
    engine::Ref<engine::SceneObject> ParentItemObj;
    engine::Ref<engine::ScrollRect> scrollRect;
    engine::Ref<engine::SceneObject> ItemParent;
    engine::Ref<engine::Button> SubmitBtn;
    engine::Ref<engine::Button> CloseBtn;
    engine::Ref<WorkProcessChildItem> currentSelectItem;

    void GetWorkProcessInfo();
    void SetData(const std::vector<QHWorkProcessResult>& groups);
    void SelectItem(WorkProcessChildItem* item);
    void Submit();
    void ClosePanel();

    void Awake() override;
    void Start() override;
    void OnEnable() override;

    static void Describe(engine::TypeBuilder<WorkProcessSelectPanel>& b);

private:
    engine::Coroutine ReflashUI();
    bool m_loaded{false};
};

} // namespace vr
