/*
 * Fills the area chooser and hands the choice to the login. On Start the list component asks the
 * session manager for the areas, flattens them into values and instantiates one title or area row
 * for each under GridView. An area row carries its own copy of the value; pressing it stores that
 * value in HomeFacade and leaves the panel, so the facade is the only link between chooser and
 * login.
 */
#include "shell/phone/PhoneAreaCodeSelect.h"

#include "engine/core/SceneObject.h"
#include "engine/resources/Resources.h"
#include "net/login/ZAVPhoneAreaPannel.h"
#include "net/session/ZAVUserSessionManager.h"
#include "shell/phone/HomeFacade.h"
#include "shell/phone/HomePanels.h"

namespace vr {

ENGINE_COMPONENT(PhoneAreaContentCell)
ENGINE_COMPONENT(PhoneAreaTitleCell)
ENGINE_COMPONENT(PhoneAreaCodeSelect)
ENGINE_COMPONENT(Home_SelectPhoneAreaPanel)

void PhoneAreaContentCell::Describe(engine::TypeBuilder<PhoneAreaContentCell>& b) {
    b.Field("titleText", &PhoneAreaContentCell::titleText)
        .Field("valueText", &PhoneAreaContentCell::valueText)
        .Field("sesectBtn", &PhoneAreaContentCell::sesectBtn);
}

void PhoneAreaContentCell::Start() {
    if (sesectBtn)
        sesectBtn->onClick.Add(this, [this] {
            // The choice is stored before the panel goes back, so whatever is shown next can
            // already read it. The value is taken at the press, not when the handler is added.
            HomeFacade::instence().phoneAreaValue = phoneAreaValue;
            PanelBack();
        });
}

void PhoneAreaTitleCell::Describe(engine::TypeBuilder<PhoneAreaTitleCell>& b) {
    b.Field("titleText", &PhoneAreaTitleCell::titleText);
}

void PhoneAreaCodeSelect::Describe(engine::TypeBuilder<PhoneAreaCodeSelect>& b) {
    b.Field("GridView", &PhoneAreaCodeSelect::GridView)
        .Field("titleCell", &PhoneAreaCodeSelect::titleCell)
        .Field("contentCell", &PhoneAreaCodeSelect::contentCell);
}

std::vector<PhoneAreaValue> PhoneAreaCodeSelect::Values(const QHPhoneAreaResult& list) {
    std::vector<PhoneAreaValue> values;
    for (const auto& area : ZAVPhoneAreaPannel::FlattenAreas(list)) {
        // A fresh value has type "C", so only titles need marking. The default code "86" is
        // overwritten for both kinds of row.
        PhoneAreaValue v;
        if (area.isTitle)
            v.type = "T";
        v.locale = area.area;
        v.code = area.code;
        values.push_back(std::move(v));
    }
    return values;
}

void PhoneAreaCodeSelect::Start() {
    GetPhoneAreaCodes();
}

void PhoneAreaCodeSelect::GetPhoneAreaCodes() {
    // The old values go before the request is made. If the answer is null, the list stays empty
    // and no rows are built.
    AreaValueGroups.clear();
    ZAVUserSessionManager::LoadPhoneAreaList({this, [this](const QHPhoneAreaResult* list) {
                                                  if (!list)
                                                      return;
                                                  AreaValueGroups = Values(*list);
                                                  for (int i = 0; i < int(AreaValueGroups.size()); ++i)
                                                      OnGetItemByRowColumn(i);
                                              }});
}

// Builds the row for one entry of AreaValueGroups and returns it, or null when the index is out of
// range, GridView is unset or the template can't be loaded or instantiated. The values must
// therefore be in place before the first call.
engine::SceneObject* PhoneAreaCodeSelect::OnGetItemByRowColumn(int index) {
    if (!GridView || index < 0 || index >= int(AreaValueGroups.size()))
        return nullptr;
    const auto& value = AreaValueGroups[size_t(index)];
    bool title = value.type == "T";
    auto tmpl = engine::Resources::LoadTemplate(title ? titleCell : contentCell);
    auto* row = tmpl ? engine::Instantiate(tmpl, GridView.get()) : nullptr;
    if (!row)
        return nullptr;
    row->SetName(std::to_string(index));
    if (title) {
        if (auto* cell = row->GetComponent<PhoneAreaTitleCell>(); cell && cell->titleText)
            cell->titleText->SetText(value.locale);
    } else if (auto* cell = row->GetComponent<PhoneAreaContentCell>()) {
        if (cell->titleText)
            cell->titleText->SetText(value.locale);
        // Codes are kept without the plus sign, so "86" is shown as "+86".
        if (cell->valueText)
            cell->valueText->SetText("+" + value.code);
        // The row's press handler hands on this copy, so it doesn't depend on the list's vector
        // afterwards.
        cell->phoneAreaValue = value;
    }
    return row;
}

void Home_SelectPhoneAreaPanel::Describe(engine::TypeBuilder<Home_SelectPhoneAreaPanel>& b) {
    Home_PanelBase::Describe(b);
    b.Field("backBtn", &Home_SelectPhoneAreaPanel::backBtn);
}

void Home_SelectPhoneAreaPanel::Start() {
    if (backBtn)
        backBtn->onClick.Add(this, [] { PanelBack(); });
}

} // namespace vr
