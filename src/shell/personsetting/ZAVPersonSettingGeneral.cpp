/*
 * Shows and clears the cache size, and runs the language row with its drop-down list. A click on
 * the row opens the list through Show, which hands it two callbacks into the row. Choosing a cell
 * switches the language first and then calls back, so the row takes the new name and closes the
 * list. Pointer moves start a timed check that closes an idle list. The two IsFocus flags differ:
 * the row's is a request to open, the list's tells whether the pointer is over it.
 */
#include "shell/personsetting/ZAVPersonSettingGeneral.h"

#include "engine/resources/Resources.h"
#include "engine/ui/RectTransform.h"
#include "shell/localization/LauguageMgr.h"
#include "shell/personsetting/AppCaches.h"
#include "widgets/popups/ZAVToastPanel.h"

#include <fmt/format.h>

namespace vr {

ENGINE_COMPONENT(ZAVPersonSettingGeneral)
ENGINE_COMPONENT(ZAVPersonSettingGeneralLanguageRow)
ENGINE_COMPONENT(ZAVPersonSettingGeneralLanguageList)

namespace {

// A text id with no text gives an empty string, so labels go blank and nothing throws.
std::string Localised(const std::string& textId) {
    return LauguageMgr::GetInstance().ShowText(textId).value_or(std::string());
}

} // namespace

void ZAVPersonSettingGeneral::Start() {
    if (cleanButton)
        cleanButton->onClick.Add(this, [this] { OnClickCleanCache(); });
    if (changeBgButton)
        changeBgButton->onClick.Add(this, [this] { OnClickChangeBg(); });
}

// The size is measured again on every enable, so a change made while the page was off is picked
// up.
void ZAVPersonSettingGeneral::OnEnable() {
    UpdateCacheText();
}

// Divides by 1024 until the value fits its unit, then trims the decimals. 1536 becomes 1.5, is
// printed as "1.50" and ends as "1.5 KB"; 0 goes from "0.00" to "0 B".
std::string ZAVPersonSettingGeneral::FormatBytes(std::int64_t bytes) {
    static const char* const units[] = {"B", "KB", "MB", "GB"};
    double value = static_cast<double>(bytes);
    size_t unit = 0;
    // The second test stops at the last unit, so 2048 GB stays "2048 GB" and the index never
    // leaves the array.
    while (value >= 1024 && unit + 1 < std::size(units)) {
        value /= 1024;
        ++unit;
    }
    std::string number = fmt::format("{:.2f}", value);
    // The two fixed decimals guarantee a point that halts this loop: "100.00" shrinks to "100."
    // and the next step drops the point. Without the point, "100" would be cut to "1".
    while (number.back() == '0')
        number.pop_back();
    if (number.back() == '.')
        number.pop_back();
    return number + " " + units[unit];
}

std::int64_t ZAVPersonSettingGeneral::CalculateTotalSize() {
    return AppCaches::Size();
}

void ZAVPersonSettingGeneral::CleanCache() {
    AppCaches::Clean();
}

void ZAVPersonSettingGeneral::UpdateCacheText() {
    if (CacheSizeText)
        CacheSizeText->SetText(FormatBytes(CalculateTotalSize()));
}

// The caches are cleaned before the label is measured again; the other order would show the old
// size.
void ZAVPersonSettingGeneral::OnClickCleanCache() {
    CleanCache();
    UpdateCacheText();
}

void ZAVPersonSettingGeneral::OnClickChangeBg() {
    ZAVToastPanel::Show(LauguageMgr::GetInstance().ShowText("mobile_tip_1").value_or(std::string()));
}

// The language code doubles as the text id of its name. The list's cells use the same lookup, so
// row and cells agree.
void ZAVPersonSettingGeneralLanguageRow::OnEnable() {
    // every offered language shows its own name
    if (LanguageNameText)
        LanguageNameText->SetText(Localised(LauguageMgr::GetInstance().GetCurrentType()));
}

void ZAVPersonSettingGeneralLanguageRow::OnPointerClick(const engine::PointerEvent&) {
    // Marks a request to open, which the check on the next line acts on.
    IsFocus = true;
    CheckShowLanguageListPanel();
}

void ZAVPersonSettingGeneralLanguageRow::OnPointerExit(const engine::PointerEvent&) {
    StartCoroutine(WaitCheck());
}

// Each call starts its own wait and none is cancelled. What counts is the state when the wait
// ends: a pointer that is over the list after 10 seconds keeps it open.
engine::Coroutine ZAVPersonSettingGeneralLanguageRow::WaitCheck() {
    co_await engine::Seconds(kIdleSeconds);
    CheckShowLanguageListPanel();
}

// Reached from the list's DidSelectCell. Dropping the reference after Close lets a later click
// build a new list.
void ZAVPersonSettingGeneralLanguageRow::OnSelectLanguage(const std::string& name) {
    if (LanguageNameText)
        LanguageNameText->SetText(name);
    if (LanguageList)
        LanguageList->Close();
    LanguageList = nullptr;
}

// Entering and leaving both start the wait. The argument is ignored because the check reads the
// list's own IsFocus when the time is up.
void ZAVPersonSettingGeneralLanguageRow::OnChangeFocus(bool) {
    StartCoroutine(WaitCheck());
}

void ZAVPersonSettingGeneralLanguageRow::CheckShowLanguageListPanel() {
    if (IsFocus) {
        if (!LanguageList) {
            // Without a page object the list goes under the row itself. Both callbacks test their
            // reference to the row before they use it.
            LanguageList = ZAVPersonSettingGeneralLanguageList::Show(
                PageRectTransform ? PageRectTransform.get() : sceneObject(),
                [row = engine::Ref<ZAVPersonSettingGeneralLanguageRow>(this)](const std::string& name) {
                    if (row)
                        row->OnSelectLanguage(name);
                },
                [row = engine::Ref<ZAVPersonSettingGeneralLanguageRow>(this)](bool focused) {
                    if (row)
                        row->OnChangeFocus(focused);
                });
            // With the request cleared, later timed checks get past this branch to the closing
            // test below.
            IsFocus = false;
        }
        return;
    }
    if (LanguageList && !LanguageList->IsFocus) {
        LanguageList->Close();
        LanguageList = nullptr;
    }
}

// Returns null if the template is missing, cannot be instantiated or lacks this component; the row
// then holds no list and its next click tries again. The callbacks are assigned after Instantiate,
// so code that runs during creation finds them empty.
ZAVPersonSettingGeneralLanguageList*
ZAVPersonSettingGeneralLanguageList::Show(engine::SceneObject* parent,
                                          std::function<void(const std::string&)> select,
                                          std::function<void(bool)> focus) {
    auto tmpl = engine::Resources::LoadTemplate(path);
    engine::SceneObject* object = tmpl ? engine::Instantiate(tmpl, parent) : nullptr;
    auto* list = object ? object->GetComponent<ZAVPersonSettingGeneralLanguageList>() : nullptr;
    if (!list)
        return nullptr;
    list->Callback = std::move(select);
    list->FocusCallback = std::move(focus);
    return list;
}

void ZAVPersonSettingGeneralLanguageList::Start() {
    StartScrollView();
}

void ZAVPersonSettingGeneralLanguageList::StartScrollView() {
    // A copy of the languages, so the indexes bound to the cells keep pointing at the same entries
    // while the list is open.
    Languages = LauguageMgr::GetInstance().LauguageTypes;
    auto cellTemplate = engine::Resources::LoadTemplate(kCellTemplate);
    if (!cellTemplate || !VerticalScrollView)
        return;
    for (int index = 1; index <= static_cast<int>(Languages.size()); ++index)
        if (auto* cell = engine::Instantiate(cellTemplate, VerticalScrollView.get()))
            NormalCallBack(cell, index);
}

// Binds one cell to a language: index 1 is Languages[0], and an index outside 1 to the size is
// ignored.
void ZAVPersonSettingGeneralLanguageList::NormalCallBack(engine::SceneObject* cell, int index) {
    if (index < 1 || index > static_cast<int>(Languages.size()))
        return;
    if (auto* rect = engine::RectTransform::Of(cell)) {
        engine::Vec3 p = rect->anchoredPosition3D();
        rect->SetAnchoredPosition3D({p.x, p.y, 1});
    }
    cell->SetName(Languages[index - 1]);
    if (auto* label = cell->GetComponentInChildren<engine::Text>(true))
        label->SetText(Localised(Languages[index - 1]));
    if (auto* button = cell->GetComponent<engine::Button>()) {
        // Old listeners go first, so a cell that is bound twice still selects once per click.
        button->onClick.Clear();
        button->onClick.Add(this, [this, index] { DidSelectCell(index); });
    }
}

void ZAVPersonSettingGeneralLanguageList::DidSelectCell(int index) {
    if (index < 1 || index > static_cast<int>(Languages.size()))
        return;
    const std::string code = Languages[index - 1];
    // The switch comes before the name lookup below, so the name passed to the row is read under
    // the new language.
    LauguageMgr::GetInstance().SwitchLauguageWithFileName(code);
    // the callback closes this list: it runs last
    if (Callback)
        Callback(Localised(code));
}

void ZAVPersonSettingGeneralLanguageList::OnPointerEnter(const engine::PointerEvent&) {
    // The flag is set before the callback, so whatever the callback starts already sees the new
    // state.
    IsFocus = true;
    if (FocusCallback)
        FocusCallback(true);
}

void ZAVPersonSettingGeneralLanguageList::OnPointerExit(const engine::PointerEvent&) {
    IsFocus = false;
    if (FocusCallback)
        FocusCallback(false);
}

// Destroys the list's whole object, so a holder of a reference should clear it, as the row does.
void ZAVPersonSettingGeneralLanguageList::Close() {
    engine::Destroy(sceneObject());
}

} // namespace vr
