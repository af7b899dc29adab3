/*
 * Tests the helpers beneath the shell: searching and changing the object tree, loading text tables
 * from JSON and XML, and passing messages by type. Each test builds its own world, and the table
 * tests add a resources folder into which they write their input. Loading a table also stores its
 * language in the settings, so those tests check the stored value after good and bad input alike.
 * Where something is destroyed or replaced, a frame runs before the result is checked.
 */
#include "shell/framework/ConfigManagerByJson.h"
#include "shell/framework/ConfigManagerByXml.h"
#include "shell/framework/MessageCenter.h"
#include "shell/framework/ZentraHelper.h"
#include "shell/settings/PrefstoreManager.h"

#include "Fixture.h"
#include "engine/app/Settings.h"

#include <gtest/gtest.h>

namespace {

using engine::SceneObject;
using vr::ZentraHelper;

// The number tells a newly added component, which has 0, from one a test has already marked.
struct Marker final : engine::Component {
    int value{0};
};

TEST(ZentraHelper, FindTheChildNodePrefersADirectChildThenTheFirstDepthFirst) {
    engine::testing::World world;
    auto* root = SceneObject::Create("root");
    auto* a = SceneObject::Create("A", root);
    // This X lies deeper than the one under B, but A is the first child, so a depth-first walk
    // meets it first. A search level by level would return the other.
    auto* deepX = SceneObject::Create("X", SceneObject::Create("Inner", a));
    auto* b = SceneObject::Create("B", root);
    auto* laterX = SceneObject::Create("X", b);
    auto* directY = SceneObject::Create("Y", root);
    // A walk that went down into A first would find this Y, so the test shows that root's direct
    // child takes precedence.
    SceneObject::Create("Y", a);
    // With B inactive, the "B/X" lookup below shows that this search takes a path and also reaches
    // inactive objects.
    b->SetActive(false);

    EXPECT_EQ(&ZentraHelper::FindTheChildNode(root, "X")->sceneObject(), deepX);
    EXPECT_EQ(&ZentraHelper::FindTheChildNode(root, "Y")->sceneObject(), directY);
    EXPECT_EQ(&ZentraHelper::FindTheChildNode(root, "B/X")->sceneObject(), laterX);
    EXPECT_EQ(ZentraHelper::FindTheChildNode(root, "Z"), nullptr);
}

TEST(ZentraHelper, FindChildScenodeSeesActiveObjectsOnlyAndWarnsWhenNone) {
    engine::testing::World world;
    auto* root = SceneObject::Create("root");
    auto* hidden = SceneObject::Create("Hidden", root);
    // This T comes first in the tree but sits under an object that gets switched off, so the
    // search must pass over it and return the one under Shown.
    SceneObject::Create("T", hidden);
    auto* shown = SceneObject::Create("T", SceneObject::Create("Shown", root));
    hidden->SetActive(false);

    EXPECT_EQ(ZentraHelper::FindChildScenode(root, "T"), shown);
    // The search includes the object it starts from.
    EXPECT_EQ(ZentraHelper::FindChildScenode(root, "root"), root);
    EXPECT_EQ(ZentraHelper::FindChildScenode(root, "Hidden"), nullptr);
    EXPECT_TRUE(world.log().Contains("root里找不到名为Hidden的子对象"));
    // With no child of that name there is nothing to add a component to, so the result is null.
    EXPECT_EQ(ZentraHelper::GetOrAddComponentInChildren<Marker>(root, "Nope"), nullptr);
}

TEST(ZentraHelper, ComponentHelpersAddOnlyWhatIsMissingAndReplaceOnRequest) {
    engine::testing::World world;
    auto* root = SceneObject::Create("root");
    auto* child = SceneObject::Create("C", root);
    auto* first = ZentraHelper::GetOrAddComponent<Marker>(child);
    // The mark shows that the later calls return this same component, and that
    // AddChildNodeCompnent puts a new one with 0 in its place.
    first->value = 7;
    EXPECT_EQ(ZentraHelper::GetOrAddComponent<Marker>(child), first);
    EXPECT_EQ(ZentraHelper::GetTheChildNodeComponetScripts<Marker>(root, "C"), first);

    auto* fresh = ZentraHelper::AddChildNodeCompnent<Marker>(root, "C");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->value, 0);
    // The replaced component is gone for certain after a frame, so the count is taken then.
    world.RunFrames(1);
    EXPECT_EQ(child->GetComponents<Marker>().size(), 1u);
    EXPECT_EQ(ZentraHelper::AddChildNodeCompnent<Marker>(root, "missing"), nullptr);
}

TEST(ZentraHelper, AddChildNodeToParentNodeResetsTheLocalPlacement) {
    engine::testing::World world;
    auto* parent = SceneObject::Create("P");
    // The parent is moved and scaled on purpose. If the child kept its place in the world, its
    // local values would not come out as zero position, unit scale and no rotation.
    parent->transform().SetLocalPosition({5, 5, 5});
    parent->transform().SetLocalScale({2, 2, 2});
    auto* child = SceneObject::Create("C");
    child->transform().SetLocalPosition({1, 2, 3});
    child->transform().SetLocalScale({3, 3, 3});
    child->transform().SetLocalEulerAngles({0, 90, 0});

    ZentraHelper::AddChildNodeToParentNode(&parent->transform(), &child->transform());
    EXPECT_EQ(child->parent(), parent);
    auto p = child->transform().localPosition();
    auto s = child->transform().localScale();
    auto r = child->transform().localEulerAngles();
    EXPECT_EQ((std::array<float, 9>{p.x, p.y, p.z, s.x, s.y, s.z, r.x, r.y, r.z}),
              (std::array<float, 9>{0, 0, 0, 1, 1, 1, 0, 0, 0}));
}

TEST(ConfigManagerByJson, ATableStoresItsLanguageOnlyWhenItParses) {
    engine::testing::World world;
    shelltest::OwnResources res(world);
    res.Table("en_US", {{"a", "A"}, {"b", "B"}});
    // Written as raw text because the table repeats the key "a". It must be refused as a whole: no
    // entries remain, and the stored language stays en_US.
    res.Write("Localization/de_DE.json",
              R"({"ConfigInfo":[{"Key":"a","Value":"1"},{"Key":"a","Value":"2"}]})");

    vr::ConfigManagerByJson good("Localization/en_US");
    EXPECT_TRUE(good.ok());
    EXPECT_EQ(good.GetAppSettingMaxNumber(), 2);
    EXPECT_EQ(engine::Settings::GetString("Language"), "en_US");

    vr::ConfigManagerByJson repeated("Localization/de_DE");
    EXPECT_FALSE(repeated.ok());
    EXPECT_EQ(repeated.GetAppSettingMaxNumber(), 0);
    EXPECT_NE(repeated.error().find("Json Analysis Exception ! Parameter jsonPath=Localization/de_DE"),
              std::string::npos);
    EXPECT_EQ(engine::Settings::GetString("Language"), "en_US");

    // a hostile table of brackets is refused before anything walks it
    res.Write("Localization/ja_JP.json", R"({"ConfigInfo":)" + std::string(20000, '[') + "}");
    // The 20000 brackets are also never closed, so the message is checked to make sure that the
    // depth limit of 128 was what refused them.
    vr::ConfigManagerByJson deep("Localization/ja_JP");
    EXPECT_FALSE(deep.ok());
    EXPECT_NE(deep.error().find("nests deeper than 128 levels"), std::string::npos) << deep.error();

    vr::ConfigManagerByJson none("");
    EXPECT_TRUE(none.ok());
    EXPECT_EQ(none.GetAppSettingMaxNumber(), 0);
}

TEST(ConfigManagerByXml, ReadsNamedChildrenOfTheRootAndLogsBrokenDocuments) {
    engine::testing::World world;
    shelltest::OwnResources res(world);
    // The document mixes what a reader must cope with: a byte order mark, comments, both kinds of
    // quotes, nested tags, entities and CDATA. For "a" the inner tag goes and its text stays,
    // giving "A & B". For "c" the raw section is joined with the character U+4E2D, giving
    // "<raw>中". Items without a name or without text are left out.
    res.Write("Localization/old_zh.xml", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                         "<root>\n"
                                         "  <!-- texts -->\n"
                                         "  <item name=\"a\">A &amp; <b>B</b></item>\n"
                                         "  <item name='c'><![CDATA[<raw>]]>&#x4E2D;</item>\n"
                                         "  <item name=\"\">no name</item>\n"
                                         "  <item name=\"empty\"></item>\n"
                                         "  <item>unnamed</item>\n"
                                         "</root>\n");
    // The item is never closed, which makes the document malformed.
    res.Write("Localization/bad.xml", "<?xml version=\"1.0\"?><root><item name=\"a\">x</root>");

    vr::ConfigManagerByXml table("Localization/old_zh.xml");
    ASSERT_TRUE(table.ok());
    EXPECT_EQ(table.AppSetting(), (std::map<std::string, std::string>{{"a", "A & B"}, {"c", "<raw>中"}}));
    // The stored name keeps its extension here, whereas the JSON table stores plain "en_US".
    EXPECT_EQ(engine::Settings::GetString("Language"), "old_zh.xml");

    vr::ConfigManagerByXml bad("Localization/bad.xml");
    EXPECT_FALSE(bad.ok());
    EXPECT_EQ(bad.GetAppSettingMaxNumber(), 0);
    EXPECT_EQ(world.log().Matching("Xml解析失败: ").size(), 1u);
    // A document that fails to parse leaves the earlier choice in place.
    EXPECT_EQ(engine::Settings::GetString("Language"), "old_zh.xml");
}

TEST(MessageCenter, DeliversToTheHandlersOfTheTypeWhileTheirOwnersLive) {
    engine::testing::World world;
    std::vector<std::string> got;
    auto* owner = SceneObject::Create("owner")->AddComponent<Marker>();
    vr::MessageCenter::AddMsgListener("T",
                                      [&](const vr::KeyValuesUpdate& u) { got.push_back("free:" + u.Key); });
    // This wrapper ties the handler to its owner. After the owner is destroyed, the second "T"
    // message reaches just the free handler, which is why "k2" appears once in the list.
    vr::MessageCenter::AddMsgListener(
        "T", vr::MessageCenter::DelMessageDelivery(
                 owner, [&](const vr::KeyValuesUpdate& u) { got.push_back(u.Key); }));
    vr::MessageCenter::SendMessage("T", {"k", 1});
    vr::MessageCenter::SendMessage("other", {"x", {}});
    engine::Destroy(owner->sceneObject());
    world.RunFrames(1);
    vr::MessageCenter::SendMessage("T", {"k2", {}});
    EXPECT_EQ(got, (std::vector<std::string>{"free:k", "k", "free:k2"}));
}

} // namespace
