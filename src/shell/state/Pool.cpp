/*
 * Reuses scene objects instead of building them each time: SetObject hides and stores one under
 * its path, GetObject hands out the one stored longest or has the maker build another.
 */
#include "shell/state/Pool.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace vr {

// The parent counts only for a newly built object; a pooled one stays where it was in the scene.
engine::SceneObject* Pool::GetObject(const std::string& path, engine::Transform* parent) {
    auto& list = dic[path];
    while (!list.empty()) {
        engine::SceneObject* pooled = list.front().get();
        // Taken out before the check, so dead entries are cleared on the way.
        list.erase(list.begin());
        if (!pooled || pooled->isDestroying())
            continue;
        pooled->SetName(path);
        pooled->SetActive(true);
        return pooled;
    }
    engine::SceneObject* made = make ? make(path, parent) : nullptr;
    if (!made) {
        engine::Log::Error("[Pool]: cannot build an object of \"" + path + "\"");
        return nullptr;
    }
    made->SetName(path);
    made->SetActive(true);
    return made;
}

engine::SceneObject* Pool::DefaultMaker(const std::string& path, engine::Transform* parent) {
    auto tmpl = engine::Resources::LoadTemplate(path);
    return tmpl ? engine::Instantiate(tmpl, parent ? &parent->sceneObject() : nullptr) : nullptr;
}

void Pool::SetObject(const std::string& path, engine::SceneObject* object) {
    if (!object)
        return;
    object->SetActive(false);
    dic[path].push_back(object);
}

} // namespace vr
