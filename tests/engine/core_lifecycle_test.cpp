/*
 * Checks when the runtime calls a component's callbacks, and how scene objects are found, moved,
 * messaged and destroyed. Recorder appends what it hears to the shared g_events as "A.Awake", so
 * one flat list shows the order across several objects; the fixture empties it before each test.
 * Awake, OnEnable and OnDisable follow a change at once, while Start, Update and a plain Destroy
 * need world.RunFrames. The last test uses Hooked, whose callbacks change the scene in the middle
 * of the runtime's own work.
 */
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "support/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::SceneObject;
using engine::testing::World;

namespace {

std::vector<std::string> g_events;

class Recorder : public engine::Component {
public:
    std::string id;
    int updates { 0 };
    void Awake() override { g_events.push_back(Tag() + "Awake"); }
    void OnEnable() override { g_events.push_back(Tag() + "OnEnable"); }
    void Start() override { g_events.push_back(Tag() + "Start"); }
    // Only the first call is recorded, so a test can run several frames and still expect one
    // entry; the counter goes on.
    void Update() override {
        if (updates++ == 0)
            g_events.push_back(Tag() + "Update");
    }
    void OnDisable() override { g_events.push_back(Tag() + "OnDisable"); }
    void OnDestroy() override { g_events.push_back(Tag() + "OnDestroy"); }
    void OnPing(const std::string& text) { g_events.push_back(Tag() + "Ping " + text); }
    // SendMessage can find OnPing by its name because it is registered here; a name that is not
    // registered makes the call return false.
    static void Describe(engine::TypeBuilder<Recorder>& b) { b.Field("id", &Recorder::id).Message("OnPing", &Recorder::OnPing); }

private:
    // Uses the object's name unless an id is set, so a Recorder on object "A" writes "A.Awake".
    std::string Tag() const { return (id.empty() ? sceneObject()->name() : id) + "."; }
};
ENGINE_COMPONENT(Recorder)

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_events.clear(); }
    World world;
};

using Events = std::vector<std::string>;

TEST_F(LifecycleTest, AwakeAndEnableRunAtOnceOnActiveObjectsStartWaitsForTheNextFrame) {
    auto* o = SceneObject::Create("A");
    o->AddComponent<Recorder>();
    EXPECT_EQ(g_events, (Events { "A.Awake", "A.OnEnable" }));
    world.RunFrames(1);
    EXPECT_EQ(g_events, (Events { "A.Awake", "A.OnEnable", "A.Start", "A.Update" }));
}

TEST_F(LifecycleTest, InactiveObjectsWaitForTheirFirstActivation) {
    auto* parent = SceneObject::Create("P");
    // Switching the parent off also holds back the child, whose own flag is never touched: it is
    // not active in the hierarchy.
    parent->SetActive(false);
    auto* child = SceneObject::Create("C", parent);
    parent->AddComponent<Recorder>();
    child->AddComponent<Recorder>();
    world.RunFrames(2);
    EXPECT_TRUE(g_events.empty());
    EXPECT_FALSE(child->activeInHierarchy());

    parent->SetActive(true);
    EXPECT_EQ(g_events, (Events { "P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable" }));
    g_events.clear();
    parent->SetActive(false);
    // Switching off goes in the reverse order of switching on: the child first, then its parent.
    EXPECT_EQ(g_events, (Events { "C.OnDisable", "P.OnDisable" }));
    g_events.clear();
    parent->SetActive(true);
    // The first activation ended before a frame could run, so both Starts were still due and come
    // now, ahead of either Update. Awake is not repeated.
    world.RunFrames(1);
    // Awake runs once; Start only once, in the frame after the first enable
    EXPECT_EQ(g_events, (Events { "P.OnEnable", "C.OnEnable", "P.Start", "C.Start", "P.Update", "C.Update" }));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdateAndStartWaitsUntilEnabled) {
    auto* o = SceneObject::Create("A");
    auto* r = o->AddComponent<Recorder>();
    // AddComponent has already run Awake and OnEnable, so those two are recorded; only Start and
    // Update can still be held back.
    r->SetEnabled(false);
    world.RunFrames(3);
    EXPECT_EQ(g_events, (Events { "A.Awake", "A.OnEnable", "A.OnDisable" }));
    EXPECT_EQ(r->updates, 0);
    r->SetEnabled(true);
    // The three frames spent disabled are not made up for: two enabled frames give two updates.
    world.RunFrames(2);
    EXPECT_EQ(r->updates, 2);
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameChildrenFirst) {
    auto* parent = SceneObject::Create("P");
    auto* child = SceneObject::Create("C", parent);
    parent->AddComponent<Recorder>();
    child->AddComponent<Recorder>();
    // The raw pointers dangle once the frame has run, so the outcome is read through Refs, which
    // turn false when their target is gone.
    engine::Ref<SceneObject> refParent(parent);
    engine::Ref<Recorder> refChild(child->GetComponent<Recorder>());
    world.RunFrames(1);
    g_events.clear();

    // This only marks the object: no callback runs and the Ref still holds until the frame ends.
    engine::Destroy(parent);
    EXPECT_TRUE(refParent);
    EXPECT_TRUE(g_events.empty());
    world.RunFrames(1);
    // Everything is disabled before anything is destroyed, and in both passes the child goes
    // before its parent.
    EXPECT_EQ(g_events, (Events { "C.OnDisable", "P.OnDisable", "C.OnDestroy", "P.OnDestroy" }));
    EXPECT_FALSE(refParent);
    EXPECT_FALSE(refChild);
    EXPECT_EQ(SceneObject::Find("P"), nullptr);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    auto* o = SceneObject::Create("A");
    auto* r = o->AddComponent<Recorder>();
    engine::Ref<Recorder> ref(r);
    // Only the component goes; its object can still be found by name after the frame.
    engine::Destroy(r);
    world.RunFrames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(SceneObject::Find("A"), o);
}

TEST_F(LifecycleTest, FindsByNamePathTagAndTypeSkipInactiveObjects) {
    auto* root = SceneObject::Create("Root");
    auto* a = SceneObject::Create("A", root);
    auto* b = SceneObject::Create("B", a);
    b->SetTag("Player");
    b->AddComponent<Recorder>();
    EXPECT_EQ(SceneObject::Find("B"), b);
    // A path for SceneObject::Find starts with the root's own name, whereas Find on a transform
    // starts below it: "Root/A/B" and "A/B" lead to the same object.
    EXPECT_EQ(SceneObject::Find("Root/A/B"), b);
    EXPECT_EQ(root->transform().Find("A/B"), &b->transform());
    EXPECT_EQ(root->FindDescendant("B"), b);
    EXPECT_EQ(SceneObject::FindWithTag("Player"), b);
    EXPECT_EQ(SceneObject::FindObjectOfType<Recorder>(), b->GetComponent<Recorder>());
    // B itself stays switched on, but an inactive ancestor is enough to hide it from the
    // scene-wide lookups. Passing true to FindObjectOfType brings it back.
    a->SetActive(false);
    EXPECT_EQ(SceneObject::Find("B"), nullptr);
    EXPECT_EQ(SceneObject::FindWithTag("Player"), nullptr);
    EXPECT_EQ(SceneObject::FindObjectOfType<Recorder>(), nullptr);
    EXPECT_NE(SceneObject::FindObjectOfType<Recorder>(true), nullptr);
    EXPECT_EQ(root->transform().Find("A/B"), &b->transform()); // a child lookup sees inactive ones
}

// Lookups by type answer what dynamic_cast does, also the second time a class is met (when the answer
// is remembered): by the class itself, by a base, by an interface that lies at an offset inside it.
struct Pinged {
    virtual ~Pinged() = default;
    int pings{0};
};
class Base : public engine::Component {};
// Component comes in through Base, so the Pinged part lies behind it, and converting a Derived
// pointer to Pinged changes the address.
class Derived : public Base, public Pinged {
public:
    double padding{1};
};
class Other : public engine::Component, public Pinged {};
struct Unrelated {
    virtual ~Unrelated() = default;
};

TEST_F(LifecycleTest, LookupsByTypeFindBasesAndInterfacesAsACastWould) {
    for (int round = 0; round < 2; ++round) {
        auto* o = SceneObject::Create("Obj" + std::to_string(round));
        auto* recorder = o->AddComponent<Recorder>();
        auto* derived = o->AddComponent<Derived>();
        auto* other = o->AddComponent<Other>();
        EXPECT_EQ(o->GetComponent<Recorder>(), recorder);
        EXPECT_EQ(o->GetComponent<Base>(), derived);
        EXPECT_EQ(o->GetComponent<Derived>(), derived);
        EXPECT_EQ(o->GetComponent<Other>(), other);
        // All three added components match here, and the one added first is returned.
        EXPECT_EQ(o->GetComponent<engine::Component>(), recorder);
        Pinged* asInterface = derived;
        // Without a real offset, a lookup that merely reinterpreted the pointer would pass the
        // next check too.
        ASSERT_NE(static_cast<void*>(asInterface), static_cast<void*>(derived)); // at an offset
        EXPECT_EQ(o->GetComponent<Pinged>(), asInterface);
        EXPECT_EQ(o->GetComponents<Pinged>(), (std::vector<Pinged*>{asInterface, other}));
        EXPECT_EQ(o->GetComponents<Base>(), std::vector<Base*>{derived});
        EXPECT_EQ(o->GetComponent<Unrelated>(), nullptr);
        // What is remembered about a class must not keep a destroyed component findable: Pinged
        // now leads to other, and Base to nothing.
        engine::Destroy(derived);
        world.RunFrames(1);
        EXPECT_EQ(o->GetComponent<Pinged>(), other);
        EXPECT_EQ(o->GetComponent<Base>(), nullptr);
    }
}

TEST_F(LifecycleTest, SiblingOrderAndReparentingKeepWorldPlacement) {
    auto* root = SceneObject::Create("Root");
    auto* a = SceneObject::Create("A", root);
    auto* b = SceneObject::Create("B", root);
    auto* c = SceneObject::Create("C", root);
    // The order goes from A, B, C to C, A, B here, and to C, B, A once A is moved last.
    c->transform().SetAsFirstSibling();
    EXPECT_EQ(root->transform().GetChild(0), &c->transform());
    EXPECT_EQ(a->transform().GetSiblingIndex(), 1);
    a->transform().SetAsLastSibling();
    EXPECT_EQ(root->transform().GetChild(2), &a->transform());
    EXPECT_EQ(b->transform().GetSiblingIndex(), 1);

    root->transform().SetLocalPosition({ 10, 0, 0 });
    b->transform().SetLocalPosition({ 1, 2, 3 });
    auto* other = SceneObject::Create("Other");
    other->transform().SetLocalPosition({ 0, 5, 0 });
    // B stands at 10 + 1 = 11, 2, 3 in the world and stays there. Below a parent at 0, 5, 0 its
    // local position therefore becomes 11, 2 - 5 = -3, 3.
    b->transform().SetParent(&other->transform());
    EXPECT_TRUE(engine::Approximately(b->transform().position(), { 11, 2, 3 }));
    EXPECT_TRUE(engine::Approximately(b->transform().localPosition(), { 11, -3, 3 }));
    EXPECT_EQ(root->transform().childCount(), 2u);
}

TEST_F(LifecycleTest, SendMessageReachesRegisteredMethodsByName) {
    auto* o = SceneObject::Create("UMengLike");
    o->AddComponent<Recorder>();
    g_events.clear();
    EXPECT_TRUE(engine::SendMessage("UMengLike", "OnPing", "hello"));
    EXPECT_EQ(g_events, (Events { "UMengLike.Ping hello" }));
    // An unknown method and an unknown object both give false and do not throw.
    EXPECT_FALSE(engine::SendMessage("UMengLike", "NoSuchMethod", ""));
    EXPECT_FALSE(engine::SendMessage("Nobody", "OnPing", ""));
}

TEST_F(LifecycleTest, AComponentThatThrowsIsLoggedAndTheFrameGoesOn) {
    struct Thrower : engine::Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    SceneObject::Create("T")->AddComponent<Thrower>();
    auto* r = SceneObject::Create("A")->AddComponent<Recorder>();
    // The Thrower throws in both frames; the Recorder still gets both updates, so the exception
    // ends neither the frame nor the run.
    world.RunFrames(2);
    EXPECT_EQ(r->updates, 2);
    EXPECT_TRUE(world.log().Contains("boom"));
}

} // namespace

namespace {

// Components whose callbacks destroy or add things while the runtime walks them.
struct Hooked : engine::Component {
    // Each hook receives the component it runs on, so a lambda can act on it without capturing a
    // pointer. An empty hook is skipped, as calling an empty std::function throws.
    std::function<void(Hooked&)> onAwake, onStart, onDisable, onDestroy;
    int destroys { 0 };
    void Awake() override {
        if (onAwake)
            onAwake(*this);
    }
    void Start() override {
        if (onStart)
            onStart(*this);
    }
    void OnDisable() override {
        if (onDisable)
            onDisable(*this);
    }
    void OnDestroy() override {
        // Counted before the hook runs, so a hook sees 1 on the first call and would see 2 if
        // OnDestroy were entered again.
        ++destroys;
        if (onDestroy)
            onDestroy(*this);
    }
};

TEST(LifecycleSafetyTest, CallbacksThatDestroyOrAddWhileTheRuntimeWalksThemAreSafe) {
    struct Case {
        const char* what;
        std::function<void(World&)> run;
    };
    const Case cases[] = {
        { "OnDestroy destroys its own object at once",
          [](World& w) {
              auto* o = SceneObject::Create("O");
              auto* h = o->AddComponent<Hooked>();
              // The object is destroyed from inside the destruction of one of its own components,
              // so the two operations are nested.
              h->onDestroy = [](Hooked& self) { engine::DestroyImmediate(self.sceneObject()); };
              engine::DestroyImmediate(h);
              w.RunFrames(1);
          } },
        { "OnDestroy destroys itself again",
          [](World& w) {
              auto* h = SceneObject::Create("O")->AddComponent<Hooked>();
              // The counter lives inside the component, so it may be read only while the component
              // exists; the hook reads it during OnDestroy.
              int* count = &h->destroys;
              h->onDestroy = [count](Hooked& self) {
                  EXPECT_EQ(*count, 1);
                  engine::DestroyImmediate(&self);
              };
              engine::DestroyImmediate(h);
              w.RunFrames(1);
          } },
        { "OnDestroy destroys an earlier sibling during its object's destroy",
          [](World& w) {
              auto* o = SceneObject::Create("O");
              auto* first = o->AddComponent<Hooked>();
              auto* second = o->AddComponent<Hooked>();
              o->AddComponent<Hooked>(); // not started yet when the object goes
              // The hook asks for first to be destroyed while the whole object, first included, is
              // already being taken down.
              second->onDestroy = [first](Hooked&) { engine::DestroyImmediate(first); };
              engine::DestroyImmediate(o);
              // The frames reach the point where the third component's Start would have been due,
              // though its object is gone.
              w.RunFrames(2);
          } },
        { "Start destroys its own object at once",
          [](World& w) {
              auto* h = SceneObject::Create("O")->AddComponent<Hooked>();
              // Start runs inside a frame, so the component disappears just before its own first
              // Update would be due.
              h->onStart = [](Hooked& self) { engine::DestroyImmediate(self.sceneObject()); };
              w.RunFrames(2);
          } },
        { "Awake destroys itself on first activation",
          [](World& w) {
              auto* o = SceneObject::Create("O");
              // On an active object AddComponent would run Awake at once, before the hooks are
              // set; being inactive puts it off until SetActive(true).
              o->SetActive(false);
              auto* a = o->AddComponent<Hooked>();
              auto* b = o->AddComponent<Hooked>();
              bool bAwake = false;
              // The component removes itself while activation goes through its object's
              // components; the one after it must not be skipped, which bAwake shows.
              a->onAwake = [](Hooked& self) { engine::DestroyImmediate(&self); };
              b->onAwake = [&bAwake](Hooked&) { bAwake = true; };
              o->SetActive(true);
              EXPECT_TRUE(bAwake);
              w.RunFrames(1);
          } },
        { "OnDisable adds components and children to a dying object",
          [](World& w) {
              auto* o = SceneObject::Create("O");
              auto* h = o->AddComponent<Hooked>();
              o->AddComponent<Hooked>();
              // Runs during the destruction at the end of the frame, so components and a child are
              // added to an object that is already going away.
              h->onDisable = [](Hooked& self) {
                  self.sceneObject()->AddComponent<Hooked>();
                  self.sceneObject()->AddComponent<Hooked>();
                  SceneObject::Create("Late", self.sceneObject())->AddComponent<Hooked>();
              };
              w.RunFrames(1);
              engine::Destroy(o);
              w.RunFrames(3);
              EXPECT_EQ(SceneObject::Find("O"), nullptr);
          } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own World, so objects left by one cannot affect the next.
        World world;
        c.run(world);
    }
}

} // namespace
