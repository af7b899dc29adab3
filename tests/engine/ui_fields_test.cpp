/*
 * Component fields are set by name from JSON values, as a template does it, and the tests check
 * both the stored result and the answer. An empty answer means the value was taken; any other text
 * is the reason it was refused. References are given as paths, which the lookup below turns into
 * scene objects starting from the canvas.
 */
#include "support/UiScene.h"
#include "support/World.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

#include <gtest/gtest.h>

namespace engine::testing {
namespace {

class NodeLookup final : public FieldContext {
public:
    explicit NodeLookup(SceneObject* root) : m_root(root) {}
    SceneObject* ResolveNode(const std::string& path) override {
        // An empty path means the root itself; a path that finds nothing gives null, which leaves
        // the setter to refuse the reference.
        if (path.empty())
            return m_root;
        auto* t = m_root->transform().Find(path);
        return t ? &t->sceneObject() : nullptr;
    }

private:
    SceneObject* m_root;
};

std::string SetField(Component& c, const char* field, const nlohmann::json& value, FieldContext& ctx) {
    // The setter is looked up for the component's own type, so the caller needs no cast; an
    // unknown name ends here with a message and changes nothing.
    const FieldSetter* set = ComponentRegistry::FindField(c, field);
    if (!set)
        return "no field";
    return (*set)(c, value, ctx);
}

TEST(UiFields, TemplatesSetUiFieldsAndBadValuesAreRefused) {
    World world;
    auto* canvas = MakeCanvas();
    NodeLookup ctx(canvas);
    auto* tabs = MakeRect("Tabs", canvas, {0, 0, 300, 100});
    tabs->AddComponent<ToggleGroup>();
    auto* row = tabs->AddComponent<HorizontalLayoutGroup>();
    auto* toggle = MakeImage("Tab", tabs, {0, 0, 100, 100})->AddComponent<Toggle>();
    auto* text = MakeText("Label", canvas, {0, 0, 100, 20}, "");

    // Nested braces of string and value pairs become a JSON object, while {120, 40} further down
    // becomes an array.
    EXPECT_EQ(SetField(*row, "padding", {{"left", 4}, {"top", 2}}, ctx), "");
    EXPECT_EQ(row->padding.left, 4);
    EXPECT_EQ(row->padding.top, 2);
    EXPECT_EQ(SetField(*row, "spacing", 6, ctx), "");
    EXPECT_EQ(row->spacing, 6);
    // The path leads to a node, and the field then takes the toggle group found on that node.
    EXPECT_EQ(SetField(*toggle, "group", {{"ref", "Tabs"}}, ctx), "");
    EXPECT_EQ(toggle->group(), tabs->GetComponent<ToggleGroup>());
    EXPECT_EQ(SetField(*toggle, "isOn", true, ctx), "");
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(SetField(*text, "text", "hi", ctx), "");
    EXPECT_EQ(text->text(), "hi");
    EXPECT_EQ(SetField(*RectTransform::Of(tabs), "sizeDelta", {120, 40}, ctx), "");
    EXPECT_EQ(RectTransform::Of(tabs)->sizeDelta(), (Vec2{120, 40}));

    // An unknown key is refused just as a value of the wrong kind is, so a misspelt name in a
    // template does not pass silently.
    EXPECT_NE(SetField(*row, "padding", {{"middle", 1}}, ctx), "");
    EXPECT_NE(SetField(*row, "padding", "wide", ctx), "");
    EXPECT_NE(SetField(*text, "fontSize", "big", ctx), "");
    EXPECT_NE(SetField(*toggle, "group", {{"ref", "Label"}}, ctx), "") << "the label has no toggle group";
    EXPECT_EQ(toggle->group(), tabs->GetComponent<ToggleGroup>()) << "a refused value changes nothing";
}

} // namespace
} // namespace engine::testing
