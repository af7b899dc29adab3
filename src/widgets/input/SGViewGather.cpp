/*
 * Passes a visibility flag or a texture to the objects in mViews and searches the same list by
 * name. Null entries are skipped, as are objects without a MeshDisplay or material when a texture
 * is set.
 */
#include "widgets/input/SGViewGather.h"

#include "engine/media/MeshDisplay.h"

namespace vr {

void SGViewGather::SetActive(bool active) {
    for (auto& v : mViews)
        if (v)
            v->SetActive(active);
}

bool SGViewGather::FindName(std::string_view name) const {
    for (auto& v : mViews)
        if (v && v->name() == name)
            return true;
    return false;
}

void SGViewGather::SetTexture(const std::shared_ptr<engine::Texture2D>& texture) {
    for (auto& v : mViews)
        if (auto* display = v ? v->GetComponent<engine::MeshDisplay>() : nullptr;
            display && display->material)
            display->material->mainTexture = texture;
}

} // namespace vr
