/*
 * Drives templates, scene files and the Resources loaders with JSON written by the tests, then
 * with the JSON the app ships. Two small components receive the values: their described fields are
 * filled from JSON, and what Awake copies shows that filling and reference binding happen before
 * it. Tests of refused files write them into a ResourceFolder, load them by path without the
 * extension and read the reason from the world's log, so they often clear that log just before the
 * call they judge. The folder is built from a World, which therefore has to exist first.
 */
#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "engine/render/Font.h"
#include "engine/resources/Resources.h"
#include "engine/ui/TextGenerator.h"
#include "support/ResourceFolder.h"
#include "support/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

namespace engine {

// What a template may set, and what Awake saw of it.
class TemplateProbe final : public Component {
public:
    int count { 0 };
    std::string label;
    Color tint;
    Ref<SceneObject> target;
    std::vector<Vec2> points;
    // Starts with two different non-zero values so that a template giving x alone can show y
    // surviving: {"x": 1} turns {3, 4} into {1, 4}.
    Vec2 size { 3, 4 };
    std::shared_ptr<Sprite> icon;
    std::string labelInAwake;
    // Compared by address and not dereferenced, so it may outlive the object it names.
    SceneObject* targetInAwake { nullptr };
    // A count rather than a flag, so that a second Awake on the same instance would show.
    int awakes { 0 };

    // Takes the copies at the moment of waking. If fields were set or references bound after
    // Awake, the copies would stay empty although the fields themselves looked right later.
    void Awake() override {
        ++awakes;
        labelInAwake = label;
        targetInAwake = target.get();
    }
    // The string given to Field is the key a template writes, and a key with no entry here is
    // refused, as the "colour" case below shows. The two Awake copies and the counter are left
    // out, so a template cannot set them.
    static void Describe(TypeBuilder<TemplateProbe>& b) {
        b.Field("count", &TemplateProbe::count);
        b.Field("label", &TemplateProbe::label);
        b.Field("tint", &TemplateProbe::tint);
        b.Field("target", &TemplateProbe::target);
        b.Field("points", &TemplateProbe::points);
        b.Field("size", &TemplateProbe::size);
        b.Field("icon", &TemplateProbe::icon);
    }
};
// The class name doubles as the "type" text by which templates ask for the component.
ENGINE_COMPONENT(TemplateProbe)

class TemplateLink final : public Component {
public:
    // Refers to a component, though the JSON still names a node: the component is looked up on
    // that node, and a node without one gets the template refused.
    Ref<TemplateProbe> probe;
    static void Describe(TypeBuilder<TemplateLink>& b) { b.Field("probe", &TemplateLink::probe); }
};
ENGINE_COMPONENT(TemplateLink)

namespace {
using engine::testing::ResourceFolder;

// Covers both directions of reference. The root's probe points down to a node that appears later
// in the text, so references can't be bound while nodes are still being read in order. The empty
// path in Player's link means the template's root, so paths start below the root and leave out
// "Logo".
const char* kLogo = R"({
  "name": "Logo", "tag": "Brand", "layer": 5,
  "components": [{"type": "TemplateProbe", "label": "root", "target": {"ref": "Player/Face"}, "count": 3,
                  "size": {"x": 1}}],
  "children": [
    {"name": "Player", "position": [1, 2, 3], "scale": [2, 2, 2],
     "components": [{"type": "TemplateLink", "probe": {"ref": ""}}],
     "children": [{"name": "Face", "active": false, "components": [{"type": "TemplateProbe", "tint": "#FF000080"}]}]}
  ]
})";

// For well-formed text only: this form of parse throws on a syntax error, so broken JSON is tested
// through Resources::LoadTemplate instead. A fault in the template itself comes back as null with
// the reason in error.
std::shared_ptr<const Template> Parse(const std::string& text, std::string* error) {
    return Template::FromJson(nlohmann::json::parse(text), error);
}


} // namespace

// Two copies of one template must share nothing. Each root is checked for its own fields and for
// references that stay inside its own tree, then one copy is destroyed to see that the other still
// works.
TEST(Template, InstantiatesIndependentTreesWithFieldsSetBeforeAwake) {
    testing::World world;
    std::string error;
    auto tmpl = Parse(kLogo, &error);
    ASSERT_TRUE(tmpl) << error;

    SceneObject* a = Instantiate(tmpl);
    // The position given here places the root; children keep their local offsets from it.
    SceneObject* b = Instantiate(tmpl, Vec3 { 10, 0, 0 }, Quat::Identity());
    ASSERT_TRUE(a && b);
    ASSERT_NE(a, b);
    for (SceneObject* root : { a, b }) {
        auto* probe = root->GetComponent<TemplateProbe>();
        ASSERT_TRUE(probe);
        EXPECT_EQ(root->tag(), "Brand");
        EXPECT_EQ(root->layer(), 5);
        EXPECT_EQ(probe->count, 3);
        EXPECT_EQ(probe->awakes, 1);
        EXPECT_EQ(probe->labelInAwake, "root");
        // a value written as an object keeps the field's other members
        EXPECT_EQ(probe->size, (Vec2 { 1, 4 }));
        // the reference points into its own copy
        Transform* face = root->transform().Find("Player/Face");
        ASSERT_TRUE(face);
        // Compares with the copy taken in Awake, so it proves both that the reference was bound in
        // time and that it leads into this tree and not the other instance's.
        EXPECT_EQ(probe->targetInAwake, &face->sceneObject());
        EXPECT_FALSE(face->sceneObject().activeSelf());
        // an inactive node waits for its activation
        EXPECT_EQ(face->sceneObject().GetComponent<TemplateProbe>()->awakes, 0);
        // The last two hex digits of "#FF000080" are alpha: 0x80 is 128, so 128 / 255, about
        // 0.502. The field is already filled although the node has not woken.
        EXPECT_FLOAT_EQ(face->sceneObject().GetComponent<TemplateProbe>()->tint.a, 128 / 255.0f);
        auto* link = root->transform().Find("Player")->sceneObject().GetComponent<TemplateLink>();
        EXPECT_EQ(link->probe.get(), probe);
        EXPECT_TRUE(Approximately(root->transform().Find("Player")->localPosition(), { 1, 2, 3 }));
    }
    EXPECT_TRUE(Approximately(b->transform().position(), { 10, 0, 0 }));
    // Root at x 10 plus Player's local (1, 2, 3) gives (11, 2, 3).
    EXPECT_TRUE(Approximately(b->transform().Find("Player")->position(), { 11, 2, 3 }));

    Destroy(a);
    // Runs a frame so that the destruction has taken effect before the surviving copy is examined.
    world.RunFrames(1);
    EXPECT_TRUE(b->GetComponent<TemplateProbe>()->target);
}

// With a parent and no position, the root keeps its local placement and so moves with the holder:
// 5 from the holder plus Player's local y of 2 gives 7.
TEST(Template, InstantiatesUnderParentKeepingLocalPlacement) {
    testing::World world;
    std::string error;
    auto tmpl = Parse(kLogo, &error);
    ASSERT_TRUE(tmpl) << error;
    SceneObject* holder = SceneObject::Create("Holder");
    holder->transform().SetLocalPosition({ 0, 5, 0 });
    SceneObject* a = Instantiate(tmpl, holder);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->parent(), holder);
    EXPECT_EQ(a->Path(), "Holder/Logo");
    EXPECT_TRUE(Approximately(a->transform().Find("Player")->position(), { 1, 7, 3 }));
}

// Each case is refused with exactly one log line that holds both the quoted resource path and the
// reason. The table pairs a file's text with a fragment of the expected message, so rewording a
// message means changing it here too.
TEST(Template, RefusesBadTemplatesWithOneLineNamingPathAndReason) {
    std::string deep = R"({"name": "n"})";
    // Wraps one node 70 times, giving 71 levels of nodes, which is past the limit of 64 named in
    // the expected message.
    for (int i = 0; i < 70; ++i)
        deep = R"({"name": "n", "children": [)" + deep + "]}";
    // 40 KB of brackets in one field value: copying it would recurse off the stack
    std::string deepField = R"({"name": "A", "components": [{"type": "TemplateProbe", "points": )" +
                            std::string(20000, '[') + std::string(20000, ']') + "}]}";
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        { "BadJson", R"({"name": "A", "components": [)", "not valid JSON" },
        { "UnknownComponent", R"({"name": "A", "components": [{"type": "NoSuchThing"}]})",
          "unknown component type \"NoSuchThing\"" },
        { "UnknownField", R"({"name": "A", "components": [{"type": "TemplateProbe", "colour": 1}]})",
          "TemplateProbe has no field \"colour\"" },
        { "WrongFieldType", R"({"name": "A", "children": [{"name": "B",
              "components": [{"type": "TemplateProbe", "count": "three"}]}]})",
          "node \"B\": TemplateProbe.count: expected a number" },
        { "WrongListItem", R"({"name": "A", "components": [{"type": "TemplateProbe", "points": [[1, 2], "x"]}]})",
          "TemplateProbe.points: item 1" },
        { "MissingRef", R"({"name": "A", "components": [{"type": "TemplateProbe", "target": {"ref": "B/C"}}],
              "children": [{"name": "B"}]})",
          "reference to a missing node \"B/C\"" },
        { "RefWithoutComponent",
          R"({"name": "A", "components": [{"type": "TemplateLink", "probe": {"ref": "B"}}],
              "children": [{"name": "B"}]})",
          "has no component of the referenced type" },
        { "UnknownNodeKey", R"({"name": "A", "childs": []})", "\"childs\": unknown key" },
        { "NoName", R"({"components": []})", "expected a \"name\" text" },
        { "TooDeep", deep, "nested more than 64 deep" },
        { "DeepField", deepField, "TemplateProbe.points: nested deeper than 128 levels" },
    };
    testing::World world;
    ResourceFolder folder(world);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder.Write(std::string("Forms/") + c.name + ".json", c.text);
        // Without this, lines from the previous case would break the count of one.
        world.log().Clear();
        EXPECT_FALSE(Resources::LoadTemplate(std::string("Forms/") + c.name));
        auto lines = world.log().Lines();
        // Stops the test when the count is wrong, because the next checks read lines[0] and an
        // empty list has none.
        ASSERT_EQ(lines.size(), 1u) << world.log().Text();
        EXPECT_NE(lines[0].text.find("\"Forms/" + std::string(c.name) + "\""), std::string::npos) << lines[0].text;
        EXPECT_NE(lines[0].text.find(c.reason), std::string::npos) << lines[0].text;
    }
    // nothing of a refused template reached the scene
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 0u);
}

// The second load has to return the same shared pointer as the first, not merely an equal
// template.
TEST(Template, IsCheckedOnceAndCachedByPath) {
    testing::World world;
    ResourceFolder folder(world);
    folder.Write("Forms/Panel.json", kLogo);
    auto first = Resources::LoadTemplate("Forms/Panel");
    ASSERT_TRUE(first);
    EXPECT_EQ(Resources::LoadTemplate("Forms/Panel"), first);
    EXPECT_FALSE(Resources::LoadTemplate("Forms/Missing"));
    EXPECT_TRUE(world.log().Contains("\"Forms/Missing\" refused: no such resource"));
    // A null template gives a null object, so the result of a failed load can be passed straight
    // in.
    EXPECT_FALSE(Instantiate(nullptr));
}

// A scene file is a list of root nodes. Its reference paths therefore begin with a root's name,
// unlike those in a template, and may cross from one root to another: Manager's probe refers to
// Canvas/Normal.
TEST(Template, ScenesComeFromSceneFiles) {
    testing::World world;
    ResourceFolder folder(world);
    folder.Write("Scenes/Lobby.json", R"([
      {"name": "Canvas", "tag": "_TagCanvas", "children": [{"name": "Normal"}]},
      {"name": "Manager", "components": [{"type": "TemplateProbe", "target": {"ref": "Canvas/Normal"}}]}
    ])");
    folder.Write("Scenes/Broken.json", R"([{"name": "A", "components": [{"type": "TemplateProbe", "target": {"ref": "Nope"}}]}])");
    folder.Write("Scenes/Deep.json", R"([{"name": "A", "components": [{"type": "TemplateProbe", "label": )" +
                                         std::string(20000, '[') + std::string(20000, ']') + "}]}]");
    EXPECT_TRUE(SceneManager::Exists("Lobby"));
    SceneManager::LoadScene("Lobby");
    // The checks on a loaded scene follow a frame, here and after the two refused loads below.
    world.RunFrames(1);
    auto roots = SceneManager::GetActiveScene().GetRootObjects();
    ASSERT_EQ(roots.size(), 2u);
    auto* probe = roots[1]->GetComponent<TemplateProbe>();
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->awakes, 1);
    EXPECT_EQ(probe->targetInAwake, SceneObject::Find("Canvas/Normal"));

    world.log().Clear();
    SceneManager::LoadScene("Broken");
    world.RunFrames(1);
    EXPECT_TRUE(world.log().Contains("scene \"Scenes/Broken\" refused: node \"A\": TemplateProbe.target"));
    // A refused scene leaves the current one in place, so the active scene is still Lobby and not
    // an empty one.
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Lobby");
    SceneManager::LoadScene("Deep");
    world.RunFrames(1);
    EXPECT_TRUE(world.log().Contains("scene \"Scenes/Deep\" refused: node \"A\": TemplateProbe.label: nested deeper"));
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Lobby");
}

// Follows one picture through its uses: as a texture, as a whole sprite, as a named part of an
// atlas and as a template field. The path is the same throughout, and "#name" selects a sprite
// from the atlas file beside the picture.
TEST(Resources, LoadsPicturesSpritesAndAtlases) {
    testing::World world;
    ResourceFolder folder(world);
    auto picture = Texture2D::Create(4, 2);
    // Marks the corner farthest from the origin, so a picture decoded with its rows or columns
    // reversed would not match below.
    picture->SetPixel(3, 1, { 1, 0, 0, 1 });
    auto png = picture->EncodeToPNG();
    folder.Write("Icons/Sheet.png", std::string(png.begin(), png.end()));
    folder.Write("Icons/Sheet.atlas.json", R"({"pixelsPerUnit": 50, "sprites": [
        {"name": "left", "rect": [0, 0, 2, 2]}, {"name": "right", "rect": [2, 0, 2, 2], "pivot": [0, 1]}]})");
    folder.Write("Icons/Bad.png", "not a picture");
    folder.Write("Icons/Bad.atlas.json", R"({"sprites": [{"name": "x", "rect": [0, 0, 9, 9]}]})");

    auto texture = Resources::LoadTexture("Icons/Sheet");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 4);
    EXPECT_EQ(texture->GetPixel(3, 1), Color(1, 0, 0, 1));
    EXPECT_EQ(Resources::LoadTexture("Icons/Sheet"), texture);

    auto whole = Resources::LoadSprite("Icons/Sheet");
    ASSERT_TRUE(whole);
    // With no "#name" the sprite spans the whole 4 by 2 picture, even though an atlas exists for
    // it.
    EXPECT_EQ(whole->rect, (Rect { 0, 0, 4, 2 }));
    auto right = Resources::LoadSprite("Icons/Sheet#right");
    ASSERT_TRUE(right);
    // The sprite shares the texture loaded earlier rather than a second decoded copy.
    EXPECT_EQ(right->texture, texture);
    EXPECT_EQ(right->rect, (Rect { 2, 0, 2, 2 }));
    EXPECT_EQ(right->pivot, (Vec2 { 0, 1 }));
    EXPECT_EQ(right->pixelsPerUnit, 50);
    EXPECT_EQ(Resources::LoadAtlas("Icons/Sheet")->spriteCount(), 2u);

    world.log().Clear();
    EXPECT_FALSE(Resources::LoadSprite("Icons/Sheet#middle"));
    EXPECT_FALSE(Resources::LoadTexture("Icons/Bad"));
    EXPECT_FALSE(Resources::LoadTexture("../outside"));
    // One line for each of the three refusals: an unknown sprite name, bytes that are not a
    // picture, and a path that climbs out of the resource folder.
    EXPECT_EQ(world.log().Lines().size(), 3u) << world.log().Text();
    EXPECT_TRUE(world.log().Contains("has no sprite \"middle\""));
    EXPECT_TRUE(world.log().Contains("\"Icons/Bad\" is not usable"));

    // template fields name pictures by resource path
    folder.Write("Forms/Icon.json", R"({"name": "I", "components": [{"type": "TemplateProbe", "icon": "Icons/Sheet#right"}]})");
    folder.Write("Forms/NoIcon.json", R"({"name": "I", "components": [{"type": "TemplateProbe", "icon": "Icons/Nope"}]})");
    SceneObject* shown = Instantiate(Resources::LoadTemplate("Forms/Icon"));
    ASSERT_TRUE(shown);
    // Pointer equality: the field receives the very sprite that LoadSprite returned.
    EXPECT_EQ(shown->GetComponent<TemplateProbe>()->icon, right);
    world.log().Clear();
    // A missing picture is found when the template loads, before anything is instantiated.
    EXPECT_FALSE(Resources::LoadTemplate("Forms/NoIcon"));
    EXPECT_EQ(world.log().Lines().size(), 1u);
    EXPECT_TRUE(world.log().Contains("TemplateProbe.icon: no picture at \"Icons/Nope\""));
}

// Checks both sides of the depth limit. 128 nested lists load, while the deeper texts are refused
// with one logged line instead of exhausting the stack.
TEST(Resources, JsonResourcesNestingDeeperThanRecordsAllowAreRefused) {
    testing::World world;
    ResourceFolder folder(world);
    auto nested = [](int levels) { return std::string(levels, '[') + std::string(levels, ']'); };
    folder.Write("Data/Deep.json", R"({"list": )" + nested(20000) + "}");
    folder.Write("Data/Limit.json", nested(128));
    // The depth counts even under a key such as "x", which has nothing to do with the sprites: 200
    // lists inside the outer object make 201 levels.
    folder.Write("Icons/Deep.atlas.json", R"({"sprites": [], "x": )" + nested(200) + "}");
    EXPECT_FALSE(Resources::LoadJson("Data/Deep"));
    EXPECT_TRUE(world.log().Contains("\"Data/Deep\" refused: the text nests deeper than 128 levels"));
    EXPECT_TRUE(Resources::LoadJson("Data/Limit"));
    world.log().Clear();
    EXPECT_FALSE(Resources::LoadAtlas("Icons/Deep"));
    EXPECT_EQ(world.log().Matching("nests deeper than 128 levels").size(), 1u) << world.log().Text();
}

// Every resource the app ships must load: templates and scenes build, other JSON parses.
TEST(Resources, EveryShippedJsonFileLoads) {
    testing::World world;
    namespace fs = std::filesystem;
    fs::path root = VIDRO_RESOURCES;
    ASSERT_TRUE(fs::is_directory(root));
    for (auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json")
            continue;
        std::string rel = fs::relative(entry.path(), root).generic_string();
        // Drops the five characters of ".json", since resource paths carry no extension.
        std::string path = rel.substr(0, rel.size() - 5);
        SCOPED_TRACE(rel);
        // Keeps the message of a failed check down to the lines logged for this file.
        world.log().Clear();
        // The order of the tests matters: a scene is known by its folder and an atlas by its
        // second extension, and what remains is judged by its content.
        if (rel.starts_with("Scenes/")) {
            EXPECT_TRUE(Resources::LoadSceneTemplate(path)) << world.log().Text();
        } else if (path.ends_with(".atlas")) {
            // Takes off the six characters of ".atlas" as well, because an atlas is asked for by
            // its picture's path: "Icons/Sheet.atlas" becomes "Icons/Sheet".
            EXPECT_TRUE(Resources::LoadAtlas(path.substr(0, path.size() - 6))) << world.log().Text();
        } else {
            auto text = Resources::LoadText(path);
            ASSERT_TRUE(text);
            // With exceptions turned off, a syntax error yields a discarded value, which the next
            // line reports. That assertion ends the whole test, so later files are not visited.
            auto j = nlohmann::json::parse(*text, nullptr, false);
            ASSERT_FALSE(j.is_discarded()) << "not valid JSON";
            if (Template::LooksLikeTemplate(j)) {
                EXPECT_TRUE(Resources::LoadTemplate(path)) << world.log().Text();
            }
        }
    }
}

// Every text the app ships (templates' labels, the language tables) draws with the app's one face: a
// character the face lacks would show as nothing.
TEST(Resources, EveryShippedTextHasItsGlyphsInTheAppsFace) {
    testing::World world;
    namespace fs = std::filesystem;
    Font* font = Font::Default();
    ASSERT_TRUE(font) << "no font";
    std::map<char32_t, std::string> seen; // a character and the first file it stands in
    // A named std::function, because the lambda has to call itself for nested values. Iterating an
    // object yields its values, so keys are not collected.
    std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& j,
                                                                              const std::string& file) {
        if (j.is_string()) {
            for (char32_t c : DecodeUtf8(j.get_ref<const std::string&>()))
                if (c >= 0x20)
                    seen.emplace(c, file);
        } else if (j.is_structured()) {
            for (const auto& item : j)
                walk(item, file);
        }
    };
    for (auto& entry : fs::recursive_directory_iterator(fs::path(VIDRO_RESOURCES))) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json")
            continue;
        std::ifstream in(entry.path());
        auto j = nlohmann::json::parse(in, nullptr, false);
        walk(j, fs::relative(entry.path(), VIDRO_RESOURCES).generic_string());
    }
    // Guards against passing on nothing: if the files were not found or did not parse, the set
    // would be small and the loop below would have little to check.
    ASSERT_GT(seen.size(), 1000u) << "the Chinese texts were not read";
    for (auto [c, file] : seen) {
        std::u32string one(1, c);
        const auto& shaped = font->Shape(one);
        // Glyph 0 is the font's "missing character" glyph, so getting a glyph back is not enough.
        bool drawn = !shaped.empty() && shaped[0].glyph != 0;
        EXPECT_TRUE(drawn) << "U+" << std::hex << std::uppercase << uint32_t(c) << " (" << EncodeUtf8(one)
                           << ") in " << file << " is not in " << font->familyName();
    }
}

} // namespace engine
