// Loading of the app's packed resources by exact path (no extension) under resources/.
// A missing or unreadable resource yields null and one log line; nothing throws.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteAtlas.h"
#include "engine/media/Texture2D.h"
#include "engine/resources/Template.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Resources final {
public:
    // The folder resources are read from (the host and the test harness set it).
    static void SetRoot(std::string folder);
    static const std::string& root();

    // A text asset (".txt", ".json", ".csv" or no extension).
    static std::optional<std::string> LoadText(const std::string& path);
    static std::optional<nlohmann::ordered_json> LoadJson(const std::string& path);
    static std::shared_ptr<Texture2D> LoadTexture(const std::string& path);
    // A whole texture as a sprite, or a named sprite of an atlas as "atlasPath#spriteName".
    static std::shared_ptr<Sprite> LoadSprite(const std::string& path);
    static std::shared_ptr<SpriteAtlas> LoadAtlas(const std::string& path);
    // A template (an object tree in JSON), parsed and checked once and cached.
    static std::shared_ptr<const Template> LoadTemplate(const std::string& path);
    // A scene file (a list of root nodes), checked and cached like a template.
    static std::shared_ptr<const Template> LoadSceneTemplate(const std::string& path);
    static bool Exists(const std::string& path);
    // Drops cached resources (tests that write resources use it).
    static void ClearCache();
};

// Builds a fresh tree from a template each time, under the parent (or at the root of the scene being
// built, else the active scene), keeping the template's local placement; Awake and OnEnable run with
// every field set. Null (and one log line) when it cannot be built.
SceneObject* Instantiate(const std::shared_ptr<const Template>& tmpl, SceneObject* parent = nullptr);
// The same, but the tree comes deactivated: the components an activation would wake are awoken, so one
// made to be shown later is enabled first when it is shown. A template whose root is inactive stays
// asleep until its first activation, as with Instantiate.
SceneObject* InstantiateInactive(const std::shared_ptr<const Template>& tmpl, SceneObject* parent = nullptr);
// The same as Instantiate, placed at a world position and rotation.
SceneObject* Instantiate(const std::shared_ptr<const Template>& tmpl, Vec3 position, Quat rotation,
                         SceneObject* parent = nullptr);

// Template fields that name a picture by resource path.
template <> struct FieldValue<std::shared_ptr<Texture2D>> {
    static std::string Read(std::shared_ptr<Texture2D>& v, const nlohmann::json& j, FieldContext& ctx);
};
template <> struct FieldValue<std::shared_ptr<Sprite>> {
    static std::string Read(std::shared_ptr<Sprite>& v, const nlohmann::json& j, FieldContext& ctx);
};

} // namespace engine
