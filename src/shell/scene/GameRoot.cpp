#include "shell/scene/GameRoot.h"

#include "engine/resources/Resources.h"

namespace vr {

ENGINE_COMPONENT(GameRoot)

void GameRoot::Describe(engine::TypeBuilder<GameRoot>& b) {
    // {"ImeManager": {"ref": "Path/To/ImeManager"}, ...}
    b.Custom("objects",
             [](GameRoot& root, const nlohmann::json& j, engine::FieldContext& ctx) -> std::string {
                 if (!j.is_object())
                     return "expected an object of names to nodes";
                 for (auto it = j.begin(); it != j.end(); ++it) {
                     engine::SceneObject* o = nullptr;
                     if (auto err = engine::ReadNodeRef(o, it.value(), ctx); !err.empty())
                         return it.key() + ": " + err;
                     root.m_StringObjectDictionary[it.key()] = o;
                 }
                 return {};
             });
    b.Custom("AllSpriteAltlas",
             [](GameRoot& root, const nlohmann::json& j, engine::FieldContext&) -> std::string {
                 if (!j.is_string())
                     return "expected the resource path of an atlas";
                 root.AllSpriteAltlas = engine::Resources::LoadAtlas(j.get<std::string>());
                 return root.AllSpriteAltlas ? std::string() : "no atlas at " + j.get<std::string>();
             });
}

GameRoot* GameRoot::Instance() {
    static engine::Ref<GameRoot> found;
    if (!found)
        found = engine::SceneObject::FindObjectOfType<GameRoot>();
    return found.get();
}

engine::SceneObject* GameRoot::Find(std::string_view name) const {
    auto it = m_StringObjectDictionary.find(name);
    return it == m_StringObjectDictionary.end() ? nullptr : it->second.get();
}

} // namespace vr
