// The base of every phone panel: how it joins the panel stack and how it opens and hides.
#pragma once

#include "engine/core/ComponentRegistry.h"

#include <string>

namespace vr {

// Single panels take part in the stack; pop panels show above everything without joining it.
enum class PanelType { Single = 0, pop = 1 };

class Home_PanelBase : public engine::Component {
public:
    // Who opened the panel, as the opener said.
    std::string SourcePath;
    PanelType panelType{PanelType::Single};

    virtual void OpenPanel();
    virtual void HidePanel();
    virtual void Refresh() {}

    template <typename T> static void Describe(engine::TypeBuilder<T>& b) {
        b.Custom("panelType", [](T& panel, const nlohmann::json& j, engine::FieldContext&) -> std::string {
            if (!j.is_number_integer() || (j.get<int>() != 0 && j.get<int>() != 1))
                return "expected 0 (Single) or 1 (pop)";
            static_cast<Home_PanelBase&>(panel).panelType = static_cast<PanelType>(j.get<int>());
            return {};
        });
    }
};

} // namespace vr
