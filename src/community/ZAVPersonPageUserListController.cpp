/*
 * Shows the names of the users who liked the playing work, when the opening message asks for that
 * list. Display clears the grid, reads the list type from UiFormData and requests the first page;
 * the answer fills the grid with copies of a row template. The empty text is hidden at the start
 * and comes back when the page has no users or the request fails.
 */
#include "community/ZAVPersonPageUserListController.h"

#include "engine/resources/Resources.h"
#include "net/api/WorkAPI.h"
#include "player/lists/MainVideoPlayListController.h"
#include "shell/framework/EventTriggerListener.h"
#include "shell/localization/LauguageMgr.h"

#include <any>
#include <map>

namespace vr {

ENGINE_COMPONENT(ZAVPersonPageUserListController)

namespace {
std::string ListText(const char* key, const char* fallback) {
    return LauguageMgr::GetInstance().ShowText(key).value_or(fallback);
}
} // namespace

void ZAVPersonPageUserListController::Awake() {
    CurrentUIType().UIForms_Type = UIFormType::Normal;
    CurrentUIType().UIForms_ShowMode = UIFormShowMode::Navigation;
}

void ZAVPersonPageUserListController::Start() {
    // The click handler holds a Ref and tests it when it runs, so a click after the form is gone
    // does nothing.
    engine::Ref<ZAVPersonPageUserListController> self(this);
    if (auto* close = EventTriggerListener::Get(closeBtn.get()))
        close->onClick = [self](engine::SceneObject*) {
            if (self)
                self->CloseUIForm();
        };
}

std::vector<std::string> ZAVPersonPageUserListController::Names() const {
    std::vector<std::string> names;
    if (grid)
        for (const auto& row : grid->children())
            if (!row->isDestroying())
                if (auto* label = row->FindDescendant("Name"))
                    if (auto* text = label->GetComponent<engine::Text>())
                        names.push_back(text->text());
    return names;
}

void ZAVPersonPageUserListController::Clear() {
    if (grid)
        for (const auto& row : grid->children())
            engine::Destroy(row.get());
}

void ZAVPersonPageUserListController::Display() {
    BaseUIForm::Display();
    Clear();
    int type = 0;
    // The type is read only from a map whose "ListType" entry holds exactly an int. Any other
    // payload, even a long of value 2, leaves type at 0 and no request is sent.
    auto* message = std::any_cast<std::map<std::string, std::any>>(&UiFormData);
    if (message)
        if (auto it = message->find("ListType"); it != message->end())
            if (const int* t = std::any_cast<int>(&it->second))
                type = *t;
    if (titleText)
        titleText->SetText(ListText("liked_list", "Liked by"));
    if (emptyText)
        emptyText->sceneObject()->SetActive(false);
    auto work = MainVideoPlayListController::GetInstance().GetCurrentPlayVidroItemInfo();
    if (type != kLikersList || !work)
        return;
    const int showing = ++m_showing;
    WorkAPI::GetWorkListOfLikes(work->workId, 1, kPageSize,
                                {this,
                                 [this, showing](const ZAVUserFansResp& page) {
                                     // When showing 1 and showing 2 have both asked, m_showing is
                                     // 2, so the answer to 1 is dropped whichever arrives first.
                                     if (showing != m_showing)
                                         return;
                                     Clear();
                                     auto row = engine::Resources::LoadTemplate(kRowTemplate);
                                     for (const auto& user : page.list) {
                                         // Without the template or the grid no row is made, and
                                         // the null is passed over below.
                                         engine::SceneObject* o =
                                             row && grid ? engine::Instantiate(row, grid.get()) : nullptr;
                                         if (auto* label = o ? o->FindDescendant("Name") : nullptr)
                                             if (auto* text = label->GetComponent<engine::Text>())
                                                 text->SetText(user.nickName);
                                     }
                                     if (emptyText)
                                         emptyText->sceneObject()->SetActive(page.list.empty());
                                 }},
                                {this, [this, showing](const std::string&) {
                                     // A failed request looks the same as an empty list, but only
                                     // if no newer request has been made since.
                                     if (showing == m_showing && emptyText)
                                         emptyText->sceneObject()->SetActive(true);
                                 }});
}

} // namespace vr
