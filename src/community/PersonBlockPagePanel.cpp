#include "community/PersonBlockPagePanel.h"

#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "net/api/QHUserAPI.h"
#include "net/session/ZAVUserSessionManager.h"
#include "widgets/ListContent.h"
#include "widgets/TextExtension.h"

namespace vr {

ENGINE_COMPONENT(PersonBlockPagePanel)

void PersonBlockPagePanel::Start() {
    if (returnButton)
        returnButton->onClick.Add(this, [this] {
            engine::Tweens::LocalMoveX(transform(), kHiddenX, 1).OnComplete([this] {
                sceneObject()->SetActive(false);
            });
        });
}

void PersonBlockPagePanel::OnEnable() {
    int showing = ++m_showing;
    // The settings page goes back to its first tab as it closes after a logout: no one's list to ask for.
    if (!ZAVUserSessionManager::IsLogin())
        return;
    QHUserAPI::GetBlackList(1, kPageSize, ZAVUserSessionManager::CurUser().userId,
                            {this,
                             [this, showing](const QHUserListResult& answer) {
                                 if (showing != m_showing || !grid)
                                     return;
                                 auto row = engine::Resources::LoadTemplate(kRowTemplate);
                                 if (!row)
                                     return;
                                 for (const auto& user : answer.list)
                                     if (auto* object = engine::Instantiate(row, grid.get()))
                                         if (auto* name = object->GetComponentInChildren<engine::Text>(true))
                                             name->SetText(TextExtension::EscapeRichText(user.nickName));
                             }},
                            nullptr);
}

void PersonBlockPagePanel::OnDisable() {
    ++m_showing;
    ClearGrid();
}

void PersonBlockPagePanel::ClearGrid() {
    if (!grid)
        return;
    std::vector<engine::SceneObject*> rows;
    for (auto& child : grid->children())
        rows.push_back(child.get());
    for (auto* row : rows)
        list::RemoveRow(*row);
}

} // namespace vr
