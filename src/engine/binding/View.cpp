/*
 * Keeps the view's table of named objects, filled from template JSON or by Set and searched
 * linearly by Get. The first entry of a name wins in both Get and Set.
 */
#include "engine/binding/View.h"

#include "engine/core/Log.h"

namespace engine {

ENGINE_COMPONENT(View)

SceneObject* View::Get(const std::string& name) const {
    for (auto& v : VariableArrays)
        if (v.name == name)
            return v.object.get();
    // Only an unknown name is logged; a known name whose object is gone returns null silently
    // above.
    Log::Warning("[View]: \"" + (sceneObject() ? sceneObject()->name() : std::string()) + "\" has no variable \"" +
                 name + "\"");
    return nullptr;
}

void View::Set(const std::string& name, SceneObject* object) {
    for (auto& v : VariableArrays)
        if (v.name == name) {
            v.object = object;
            return;
        }
    VariableArrays.push_back({ name, object });
}

std::string View::ReadVariables(const nlohmann::json& j, FieldContext& ctx) {
    if (!j.is_array())
        return "expected a list of {\"name\", \"ref\"}";
    // Gathered apart and swapped in at the end, so an error in any item leaves the existing table
    // as it was.
    std::vector<Variable> read;
    for (const auto& item : j) {
        if (!item.is_object() || !item.contains("name") || !item["name"].is_string())
            return "a variable needs a \"name\"";
        SceneObject* o = nullptr;
        if (auto err = ReadNodeRef(o, item, ctx); !err.empty())
            return "variable \"" + item["name"].get<std::string>() + "\": " + err;
        read.push_back({ item["name"].get<std::string>(), o });
    }
    VariableArrays = std::move(read);
    return {};
}

} // namespace engine
