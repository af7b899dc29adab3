// The root of the player scene: scene-wide objects by name ("ImeManager") for components that fetch
// them instead of holding references of their own.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/media/SpriteAtlas.h"

#include <map>
#include <string>

namespace vr {

class GameRoot final : public engine::Component {
public:
    // The root of the loaded scene, found by type once; null where the scene has none.
    static GameRoot* Instance();

    std::map<std::string, engine::Ref<engine::SceneObject>, std::less<>> m_StringObjectDictionary;
    // The object registered under a name, or null.
    engine::SceneObject* Find(std::string_view name) const;
    // The app's shared sprites ("default_photos" is the default video cover).
    std::shared_ptr<engine::SpriteAtlas> AllSpriteAltlas;

    static void Describe(engine::TypeBuilder<GameRoot>& b);
};

} // namespace vr
