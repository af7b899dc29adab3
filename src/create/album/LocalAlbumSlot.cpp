/*
 * Builds the album grid inside a page when the slot awakes. It hides the placeholder children,
 * makes the grid from its template, passes on the publish flag, hides the parts the page provides
 * itself, and scales the grid to fit before showing it.
 */
#include "create/album/LocalAlbumSlot.h"

#include "create/album/LocalAlbumController.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace vr {

ENGINE_COMPONENT(LocalAlbumSlot)

void LocalAlbumSlot::Awake() {
    // what the template held in the slot's place (a placeholder) gives way to the grid
    for (const auto& child : sceneObject()->children())
        child->SetActive(false);
    // Made after the loop above, so the grid is not among the children being hidden.
    auto tmpl = engine::Resources::LoadTemplate(kGridTemplate);
    engine::SceneObject* made = tmpl ? engine::Instantiate(tmpl, sceneObject()) : nullptr;
    auto* grid = made ? made->GetComponent<LocalAlbumController>() : nullptr;
    if (!grid) {
        engine::Log::Error("[Album Grid]: the grid's template is missing");
        return;
    }
    // Set before the grid is shown, because its loading uses the flag to decide whether photos
    // become tiles.
    grid->IsPublishPanel = IsPublishPanel;
    m_grid = engine::Ref<LocalAlbumController>(grid);
    for (const char* part : {"Background", "Title", "CloseBtn"})
        if (engine::SceneObject* o = made->FindDescendant(part))
            o->SetActive(false);
    auto* slot = engine::RectTransform::Of(sceneObject());
    auto* rt = engine::RectTransform::Of(made);
    if (slot && rt && rt->sizeDelta().x > 0 && rt->sizeDelta().y > 0) {
        // The smaller ratio keeps the proportions and fits both sides: a 1200 x 1000 grid in a 900
        // x 500 slot gives 0.75 and 0.5, so 0.5 is used.
        const float scale =
            std::min(slot->rect().width / rt->sizeDelta().x, slot->rect().height / rt->sizeDelta().y);
        made->transform().SetLocalScale({scale, scale, 1});
        rt->SetAnchoredPosition({0, 0});
    }
    made->SetActive(true);
}

} // namespace vr
