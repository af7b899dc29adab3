/*
 * Exercises how prefabs written as JSON into a temporary resource folder become scene objects,
 * either through the ResourcesMgr loader or through the Pool. Both are reached as singletons, and
 * each test builds its own World first because the loader lives in a scene and dies with it. A
 * path without a resource gives null from both.
 */
#include "shell/framework/ResourcesMgr.h"
#include "shell/state/Pool.h"
#include "support/ResourceFolder.h"
#include "support/World.h"

#include <gtest/gtest.h>

namespace {

using engine::testing::ResourceFolder;
using engine::testing::World;
using vr::ResourcesMgr;

TEST(ResourcesMgrTest, CachedTemplatesAreKeptAndEachCallGivesANewInstance) {
    World world;
    ResourceFolder res(world);
    res.Write("Forms/Card.json", R"({"name": "Card", "children": [{"name": "Title"}]})");
    auto* mgr = ResourcesMgr::GetInstance();
    EXPECT_EQ(ResourcesMgr::GetInstance(), mgr);

    auto* a = mgr->LoadAsset("Forms/Card", false);
    // A load without caching leaves no template behind. The two cached loads that follow share one
    // entry, yet return separate objects.
    EXPECT_TRUE(mgr->ht.empty());
    auto* b = mgr->LoadAsset("Forms/Card", true);
    auto* c = mgr->LoadAsset("Forms/Card", true);
    ASSERT_TRUE(a && b && c);
    EXPECT_NE(b, c);
    EXPECT_EQ(mgr->ht.size(), 1u);
    EXPECT_NE(c->transform().Find("Title"), nullptr);

    EXPECT_EQ(mgr->LoadAsset("Forms/Missing", true), nullptr);
    EXPECT_TRUE(world.log().Contains("TResource 提取的资源找不到，请检查。 path=Forms/Missing"));
}

TEST(ResourcesMgrTest, TheLoaderBelongsToItsScene) {
    World world;
    auto* first = ResourcesMgr::GetInstance();
    // The Ref turns false when the loader is destroyed, which the raw pointer could not tell.
    engine::Ref<ResourcesMgr> ref(first);
    engine::SceneManager::Register("TestNext", [](engine::Scene&) {});
    engine::SceneManager::LoadScene("TestNext");
    world.RunFrames(1);
    EXPECT_FALSE(ref);
    EXPECT_NE(ResourcesMgr::GetInstance(), nullptr);
}

TEST(PoolTest, BuildsFromTheTemplateOfThePathAndReusesReturnedObjects) {
    World world;
    ResourceFolder res(world);
    res.Write("Pooled/Item.json", R"({"name": "Item"})");
    auto& pool = vr::Pool::Instance();
    auto* a = pool.GetObject("Pooled/Item", nullptr);
    ASSERT_NE(a, nullptr);
    // The object carries the path as its name, not the "Item" of its template.
    EXPECT_EQ(a->name(), "Pooled/Item");
    pool.SetObject("Pooled/Item", a);
    EXPECT_FALSE(a->activeSelf());
    // The same object comes back, switched on again by GetObject after SetObject had switched it
    // off.
    EXPECT_EQ(pool.GetObject("Pooled/Item", nullptr), a);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(pool.GetObject("Pooled/Nothing", nullptr), nullptr);
}

} // namespace
