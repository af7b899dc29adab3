// A view of the window framework: a component whose template names the objects it works with.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace engine {

class View : public Component {
public:
    // The named variables table: set from the template as [{"name": "closeBtn", "ref": "Buttons/Close"}].
    struct Variable {
        std::string name;
        Ref<SceneObject> object;
    };
    std::vector<Variable> VariableArrays;

    // The object of a named variable; null (and one log line) when the table has no such name.
    SceneObject* Get(const std::string& name) const;
    template <typename T> T* Get(const std::string& name) const {
        SceneObject* o = Get(name);
        return o ? o->GetComponent<T>() : nullptr;
    }
    void Set(const std::string& name, SceneObject* object);

    template <typename T> static void Describe(TypeBuilder<T>& b) {
        b.Custom("variables", [](T& view, const nlohmann::json& j, FieldContext& ctx) {
            return static_cast<View&>(view).ReadVariables(j, ctx);
        });
    }

private:
    std::string ReadVariables(const nlohmann::json& j, FieldContext& ctx);
};

} // namespace engine
