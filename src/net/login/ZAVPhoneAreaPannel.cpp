/*
 * Opens the chooser, loads the area list once the form starts and turns it into rows whose taps
 * pick or confirm an area. Tap handling is split: the cell passes its area through its delegate to
 * SelectAreaButtonClick, while the chooser's own button handler repaints the highlight through
 * RefreshCellStatus. One number ties the lists together: entry i of phoneAreas belongs to
 * areaCell[i] and to the row object named i, so they must be filled in the same order.
 */
#include "net/login/ZAVPhoneAreaPannel.h"

#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "net/login/ZAVLoginHelper.h"
#include "net/session/ZAVUserSessionManager.h"
#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"
#include "shell/framework/ZentraHelper.h"
#include "widgets/TextExtension.h"

#include <charconv>

namespace vr {

ENGINE_COMPONENT(ZAVLoginAreaCell)
ENGINE_COMPONENT(ZAVPhoneAreaPannel)

namespace {

// The colour stays white and only the alpha tells rows apart: 0.04 for the picked row, 0 for the
// others. An object without an image is left as it is.
void Tint(engine::SceneObject* object, float alpha) {
    if (auto* image = object->GetComponent<engine::Image>())
        image->color = {1, 1, 1, alpha};
}

} // namespace

void ZAVLoginAreaCell::Awake() {
    // bound before the chooser adds its own handler, so the delegate hears a tap first
    if (auto* button = sceneObject()->GetComponent<engine::Button>())
        button->onClick.Add(this, [this] { OnScenodeClick(); });
}

void ZAVLoginAreaCell::Start() {
    if (auto* rect = engine::RectTransform::Of(sceneObject())) {
        engine::Vec3 p = rect->anchoredPosition3D();
        // Only the depth is reset, so the row lies in the plane of its parent while x and y stay
        // as they were.
        rect->SetAnchoredPosition3D({p.x, p.y, 0});
    }
}

void ZAVLoginAreaCell::OnScenodeClick() {
    // Title rows are stopped here, and they get no delegate from ShowAreas either.
    if (!area.isTitle && Delegate_)
        Delegate_(area);
}

void ZAVLoginAreaCell::OnDataSelected() {
    Tint(sceneObject(), 0.04f);
}

void ZAVLoginAreaCell::OnDataDeselected() {
    Tint(sceneObject(), 0);
}

bool ZAVPhoneAreaPannel::Choose(engine::Delegate<void(const std::string& code)> selected) {
    UIManager* ui = UIManager::GetInstance();
    auto* chooser =
        dynamic_cast<ZAVPhoneAreaPannel*>(ui->CreateUiForm(PanelName::ZAV_LOGIN_SELECT_AREA_PANEL));
    // The cast also gives null when the created form is of another type, not just when none was
    // created.
    if (!chooser)
        return false;
    // Set before the push, so that the callback is in place by the time the form is shown.
    chooser->SelectArea = std::move(selected);
    ui->Push(chooser);
    return true;
}

std::vector<PhoneArea> ZAVPhoneAreaPannel::FlattenAreas(const QHPhoneAreaResult& result) {
    std::vector<PhoneArea> out;
    for (const auto& [group, areas] : result.list) {
        // An empty group would leave a title with nothing under it. With groups A (two areas), B
        // (none) and C (one), the result has five entries: title A, its two areas, title C, its
        // area.
        if (areas.empty())
            continue;
        PhoneArea title;
        title.area = group;
        title.isTitle = true;
        out.push_back(title);
        out.insert(out.end(), areas.begin(), areas.end());
    }
    return out;
}

void ZAVPhoneAreaPannel::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::PopUp;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::HideOther;
}

void ZAVPhoneAreaPannel::Start() {
    if (engine::Transform* close = ZentraHelper::FindTheChildNode(sceneObject(), "CloseButton"))
        ZentraHelper::GetOrAddComponent<engine::Button>(&close->sceneObject())->onClick.Add(this, [this] {
            // This handler neither touches the helper's area nor tells SelectArea.
            CloseUIForm();
        });
    // The area already held by the helper counts as the first tap: tapping that same area once
    // confirms it.
    selectedArea = ZAVLoginHelper::Helper().phoneArea;
    // A null result becomes an empty list, which still goes through ShowAreas and so clears
    // earlier rows.
    ZAVUserSessionManager::LoadPhoneAreaList({this, [this](const QHPhoneAreaResult* result) {
                                                  ShowAreas(result ? FlattenAreas(*result)
                                                                   : std::vector<PhoneArea>{});
                                              }});
}

void ZAVPhoneAreaPannel::ShowAreas(const std::vector<PhoneArea>& areas) {
    phoneAreas = areas;
    for (auto& cell : areaCell)
        if (cell)
            engine::Destroy(cell->sceneObject());
    // The old rows go before the template is checked, so a missing template or content leaves the
    // chooser without rows.
    areaCell.clear();
    auto cellTemplate = engine::Resources::LoadTemplate(kCellTemplate);
    if (!cellTemplate || !content)
        return;
    for (size_t i = 0; i < phoneAreas.size(); ++i) {
        const PhoneArea& entry = phoneAreas[i];
        engine::SceneObject* object = engine::Instantiate(cellTemplate, content.get());
        if (!object)
            return;
        auto* cell = ZentraHelper::GetOrAddComponent<ZAVLoginAreaCell>(object);
        cell->area = entry;
        // Added on every pass, titles included; skipping one would shift the later cells against
        // phoneAreas.
        areaCell.emplace_back(cell);
        // names come from the server: shown as text, never as markup
        std::string label = TextExtension::EscapeRichText(entry.area);
        if (!entry.isTitle) {
            // The code is stored without its plus sign: area "Japan" with code "81" is shown as
            // "Japan +81".
            label += " +" + TextExtension::EscapeRichText(entry.code);
            cell->Delegate_ = [this](const PhoneArea& area) { SelectAreaButtonClick(area); };
        }
        if (auto* text = object->GetComponentInChildren<engine::Text>(true))
            text->SetText(label);
        // The name is data, not decoration: the click handler below parses it back into the index,
        // so renaming a row breaks its highlight.
        object->SetName(std::to_string(i));
        cell->OnDataDeselected();
        auto* button = ZentraHelper::GetOrAddComponent<engine::Button>(object);
        engine::Ref<engine::SceneObject> row(object);
        // The row is held through a Ref and tested first, since it may be gone when the handler
        // runs.
        button->onClick.Add(this, [this, row] {
            if (!row)
                return;
            const std::string& name = row->name();
            int index = -1;
            // A name that is not a number leaves index at -1, which the range check refuses. A tap
            // on a title is refused too, so the highlight stays where it was.
            std::from_chars(name.data(), name.data() + name.size(), index);
            if (index >= 0 && index < static_cast<int>(phoneAreas.size()) && !phoneAreas[index].isTitle)
                RefreshCellStatus(index);
        });
    }
}

void ZAVPhoneAreaPannel::RefreshCellStatus(int index) {
    for (auto& cell : areaCell)
        if (cell)
            cell->OnDataDeselected();
    // The range is checked against the cells, which can be fewer than phoneAreas when creating a
    // row failed partway.
    if (index >= 0 && index < static_cast<int>(areaCell.size()) && areaCell[index])
        areaCell[index]->OnDataSelected();
}

void ZAVPhoneAreaPannel::SelectAreaButtonClick(const PhoneArea& area) {
    if (selectedArea && selectedArea->isSame(area)) {
        // The helper is updated before the callback is told, so a callback that reads the helper
        // finds the new area.
        ZAVLoginHelper::Helper().phoneArea = area;
        CloseUIForm();
        Deliver(SelectArea, area.code);
        return;
    }
    // Another area than the selected one only becomes the candidate; tapping A, B, A confirms
    // nothing until A is tapped once more.
    selectedArea = area;
}

} // namespace vr
