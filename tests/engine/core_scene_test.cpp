/*
 * Checks how scenes are replaced: at the end of a frame for a direct load, or when activation is
 * allowed for an asynchronous one. The tests register builder functions under scene names, request
 * a load, step the World and then look objects up by path or through Ref handles to see what
 * survived. Requests take effect while frames run, so the checks before and after RunFrames differ
 * on purpose.
 */
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "support/World.h"

#include <gtest/gtest.h>

using engine::SceneManager;
using engine::SceneObject;
using engine::testing::World;

namespace {

struct Counter : engine::Component {
    int updates { 0 };
    bool awoken { false };
    bool destroyed { false };
    void Awake() override { awoken = true; }
    void Update() override { ++updates; }
};

TEST(SceneTest, AsyncLoadWithHeldActivationKeepsTheOldSceneRunning) {
    World world;
    Counter* built = nullptr;
    SceneManager::Register("TestOld", [](engine::Scene&) {
        SceneObject::Create("OldThing")->AddComponent<Counter>();
        SceneObject::Create("Keeper")->AddComponent<Counter>();
    });
    SceneManager::Register("TestNew", [&built](engine::Scene&) { built = SceneObject::Create("NewThing")->AddComponent<Counter>(); });
    SceneManager::LoadScene("TestOld");
    world.RunFrames(1);
    ASSERT_EQ(SceneManager::GetActiveScene().name(), "TestOld");
    auto* old = SceneObject::Find("OldThing")->GetComponent<Counter>();
    // A Ref turns false once its object is destroyed, which the raw pointer cannot show; old may
    // be read only while the old scene lives.
    engine::Ref<Counter> oldRef(old);
    auto* keeper = SceneObject::Find("Keeper");
    engine::DontDestroyOnLoad(keeper);

    int loadedNotices = 0;
    // Adds 1 when the name matches and 0 otherwise, so loads of other scenes do not disturb the
    // count.
    SceneManager::sceneLoaded().Add([&](engine::Scene* s) { loadedNotices += s->name() == "TestNew"; });
    auto op = SceneManager::LoadSceneAsync("TestNew");
    op->allowSceneActivation = false;
    world.RunFrames(5);
    // prepared but held: built, not awake, the old scene still updates
    ASSERT_NE(built, nullptr);
    EXPECT_FALSE(built->awoken);
    // Progress stops at 0.9 while activation is held back, so code waiting for 1 or for isDone()
    // before allowing activation would wait for ever.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "TestOld");
    int before = old->updates;
    world.RunFrames(2);
    EXPECT_EQ(old->updates, before + 2);
    // Objects of a prepared scene cannot be found by name until it is activated, although they are
    // already built.
    EXPECT_EQ(SceneObject::Find("NewThing"), nullptr);

    op->allowSceneActivation = true;
    world.RunFrames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "TestNew");
    EXPECT_FALSE(oldRef);
    EXPECT_TRUE(built->awoken);
    EXPECT_EQ(SceneObject::Find("Keeper"), keeper);
    EXPECT_EQ(keeper->scene(), &world.engine().persistentScene());
    EXPECT_EQ(loadedNotices, 1);
    int keeperUpdates = keeper->GetComponent<Counter>()->updates;
    world.RunFrames(1);
    EXPECT_EQ(keeper->GetComponent<Counter>()->updates, keeperUpdates + 1);
}

TEST(SceneTest, PersistentChildTakesItsWholeHierarchyAlong) {
    World world;
    auto* root = SceneObject::Create("Root");
    auto* child = SceneObject::Create("Child", root);
    // Called on the child, but the root has to move too: were the root left behind, the path
    // "Root/Child" would no longer resolve after the load.
    engine::DontDestroyOnLoad(child);
    SceneManager::Register("TestEmpty", [](engine::Scene&) {});
    SceneManager::LoadScene("TestEmpty");
    world.RunFrames(1);
    EXPECT_EQ(SceneObject::Find("Root/Child"), child);
}

TEST(SceneTest, SynchronousLoadReplacesTheSceneAtTheEndOfTheFrame) {
    World world;
    SceneManager::Register("TestA", [](engine::Scene&) { SceneObject::Create("InA"); });
    auto* gone = SceneObject::Create("Before");
    engine::Ref<SceneObject> ref(gone);
    // The request alone destroys nothing; ref stays valid until the next frame has run.
    SceneManager::LoadScene("TestA");
    EXPECT_TRUE(ref);
    world.RunFrames(1);
    EXPECT_FALSE(ref);
    EXPECT_NE(SceneObject::Find("InA"), nullptr);
}

TEST(SceneTest, UnknownSceneIsReportedAndTheCurrentOneStays) {
    World world;
    auto* here = SceneObject::Create("Here");
    // An unknown name still yields an operation that completes, so code waiting for it is not
    // stuck, and the current scene is left in place.
    auto op = SceneManager::LoadSceneAsync("NoSuchScene");
    world.RunFrames(2);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(SceneObject::Find("Here"), here);
    EXPECT_TRUE(world.log().Contains("NoSuchScene"));
}

} // namespace
