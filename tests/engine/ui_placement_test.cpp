// World placements and rectangle sizes follow from whole parent chains and are kept between changes;
// whatever changes anywhere above an object must show in what it reports next.
#include "support/UiScene.h"
#include "support/World.h"

#include "engine/core/ObjectCopy.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace engine::testing {
namespace {

// The same answers worked out afresh up the chain, from the local fields alone.
Vec3 FreshPoint(const Transform& t, Vec3 p) {
    // The point is scaled, then turned, then shifted, and the result is already in the parent's
    // space, so the recursion passes it up unchanged. With local position (100, 100, 0), no turn
    // and a scale of 2, the point (1, 2, 3) becomes (102, 104, 6).
    Vec3 local = t.localPosition() + t.localRotation() * Vec3::Scale(t.localScale(), p);
    return t.parent() ? FreshPoint(*t.parent(), local) : local;
}

// Recurses only while the direct parent has a rectangle. A root, or an object under a parent
// without one, starts from a parent size of zero, and its size is then its sizeDelta alone.
Vec2 FreshSize(const RectTransform& rt) {
    Rect parent{};
    if (auto* p = rt.sceneObject()->parent())
        if (auto* prt = RectTransform::Of(p)) {
            Vec2 s = FreshSize(*prt);
            parent = {-prt->pivot().x * s.x, -prt->pivot().y * s.y, s.x, s.y};
        }
    // The anchors take a share of the parent and sizeDelta is added to it. Anchors 0 to 1 and a
    // sizeDelta of -20 in a 400 by 300 parent give 380 by 280.
    return {parent.width * (rt.anchorMax().x - rt.anchorMin().x) + rt.sizeDelta().x,
            parent.height * (rt.anchorMax().y - rt.anchorMin().y) + rt.sizeDelta().y};
}

// Parents come before their children in the list, and inactive objects are included as long as
// children() holds them.
void Collect(SceneObject* o, std::vector<SceneObject*>& out) {
    out.push_back(o);
    for (auto& c : o->children())
        Collect(c.get(), out);
}

// Reads everything (so every answer is kept), then checks every object against the fresh answers.
void ReadAll(const std::vector<SceneObject*>& roots) {
    // The list is built anew at each call, because the steps reparent, add and copy objects and an
    // older list would miss them.
    std::vector<SceneObject*> all;
    for (auto* r : roots)
        Collect(r, all);
    for (auto* o : all) {
        (void)o->transform().TransformPoint({1, 2, 3});
        if (auto* rt = RectTransform::Of(o))
            (void)rt->screenRect();
    }
}

void CheckAll(const std::vector<SceneObject*>& roots, const std::string& step) {
    std::vector<SceneObject*> all;
    for (auto* r : roots)
        Collect(r, all);
    for (auto* o : all) {
        // Names the step and the object in any failure below, since the same checks run for every
        // object after every step.
        SCOPED_TRACE(step + ": " + o->Path());
        const Transform& t = o->transform();
        // The origin shows only where the object itself lies. The other two points also depend on
        // its turn and scale, so an error in either shows there.
        for (Vec3 p : {Vec3{0, 0, 0}, Vec3{1, 2, 3}, Vec3{-40, 25, 0}}) {
            Vec3 got = t.TransformPoint(p), want = FreshPoint(t, p);
            EXPECT_TRUE(Approximately(got, want, 1e-3f))
                << got.x << "," << got.y << "," << got.z << " against " << want.x << "," << want.y << ","
                << want.z;
        }
        EXPECT_TRUE(Approximately(t.position(), FreshPoint(t, {}), 1e-3f));
        if (auto* rt = RectTransform::Of(o)) {
            Vec2 got = rt->size(), want = FreshSize(*rt);
            EXPECT_NEAR(got.x, want.x, 1e-3f);
            EXPECT_NEAR(got.y, want.y, 1e-3f);
            // A round trip: the local point (3, 4) is taken up the chain afresh and its x and y
            // are used as the screen point, so ScreenToLocal must undo every placement above to
            // give 3 and 4 again.
            Vec2 local = rt->ScreenToLocal({FreshPoint(t, {3, 4, 0}).x, FreshPoint(t, {3, 4, 0}).y});
            EXPECT_NEAR(local.x, 3, 1e-2f);
            EXPECT_NEAR(local.y, 4, 1e-2f);
        }
    }
}

// Fills the parent but for a margin: an inset of 10 takes 20 off each dimension, 10 for either
// side. An inset of 0 gives the parent's own size.
RectTransform* Stretched(const std::string& name, SceneObject* parent, float inset) {
    auto* rt = MakeRect(name, parent, {0, 0, 0, 0})->GetComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({-2 * inset, -2 * inset});
    rt->SetAnchoredPosition({0, 0});
    return rt;
}

TEST(CachedPlacements, FollowEveryChangeAboveThemAfterTheyWereRead) {
    World world;
    auto* canvas = MakeCanvas();
    auto* panel = MakeRect("Panel", canvas, {100, 100, 400, 300});
    auto* frame = Stretched("Frame", panel, 10);
    // Kept apart from the component, because a later step destroys the frame's RectTransform and
    // the object is needed to add a new one.
    SceneObject* frameObject = frame->sceneObject();
    auto* leaf = Stretched("Leaf", frame->sceneObject(), 5);
    auto* label = MakeRect("Label", leaf->sceneObject(), {20, 30, 50, 10});
    auto* other = MakeRect("Other", canvas, {900, 50, 120, 80});
    auto* plain = SceneObject::Create("Plain", canvas); // no rectangle: the chain of sizes breaks here
    plain->transform().SetLocalPosition({5, 5, 0});
    // Its parent has no rectangle yet, so with an inset of 0 its size is 0 by 0 until the plain
    // object gets one.
    auto* under = Stretched("UnderPlain", plain, 0);
    std::vector<SceneObject*> roots{canvas};

    struct Step {
        const char* name;
        std::function<void()> change;
    };
    // The steps run in this order on one tree, each starting from what the earlier ones left.
    // Their lambdas capture by reference, so a pointer assigned in one step is what later steps
    // see.
    std::vector<Step> steps{
        {"the panel moves",
         [&] {
             panel->transform().SetLocalPosition({130, 90, 0});
         }},
        {"the panel turns",
         [&] {
             panel->transform().SetLocalEulerAngles({0, 0, 30});
         }},
        {"the panel scales",
         [&] {
             // With x and y scaled differently, turning before scaling no longer gives the same
             // point as scaling before turning, so a wrong order shows in the objects below.
             panel->transform().SetLocalScale({2, 0.5f, 1});
         }},
        {"the panel is placed in world space",
         [&] {
             panel->transform().SetPosition({300, 200, 0});
         }},
        {"the frame turns back", [&] { frame->transform().SetRotation({}); }},
        {"the panel grows",
         [&] {
             RectTransform::Of(panel)->SetSizeDelta({500, 260});
         }},
        {"the panel's anchors stretch",
         [&] {
             // The panel now takes 0.6 - 0.1 = 0.5 of the canvas width and 0.9 - 0.2 = 0.7 of its
             // height, plus its sizeDelta.
             RectTransform::Of(panel)->SetAnchors({0.1f, 0.2f}, {0.6f, 0.9f});
         }},
        {"the frame's pivot moves",
         [&] {
             // With this pivot the frame's rectangle runs right and down from its origin, so the
             // area its children are anchored in shifts too.
             frame->SetPivot({0, 1});
         }},
        {"the frame moves by its anchored position",
         [&] {
             frame->SetAnchoredPosition({15, -7});
         }},
        {"the leaf goes under another parent",
         [&] { leaf->transform().SetParent(&other->transform(), false); }},
        {"the leaf goes back, keeping its world placement",
         [&] { leaf->transform().SetParent(&frame->transform(), true); }},
        {"the leaf goes to the root", [&] { leaf->transform().SetParent(nullptr, false); }},
        {"the leaf comes back", [&] { leaf->transform().SetParent(&frame->transform(), false); }},
        {"the frame loses its rectangle", [&] { DestroyImmediate(frame); }},
        {"the frame gets a new one",
         [&] {
             // Assigned to the captured variable, as the old pointer dangles once the component is
             // destroyed. In between, the leaf had no rectangle above it and its size was its
             // sizeDelta alone.
             frame = frameObject->AddComponent<RectTransform>();
             frame->SetAnchors({0, 0}, {1, 1});
             frame->SetSizeDelta({-30, -30});
         }},
        {"the plain object gets a rectangle",
         [&] {
             plain->AddComponent<RectTransform>()->SetSizeDelta({70, 40});
         }},
        {"a detached tree is put under the leaf",
         [&] {
             auto detached = SceneObject::CreateDetached("Detached");
             auto* rt = detached->AddComponent<RectTransform>();
             rt->SetAnchors({0, 0}, {1, 0.5f});
             rt->SetSizeDelta({0, 0});
             // The tree is handed over by move, so the local variable must not be used afterwards.
             // Its rectangle was set up with no parent and takes its size from the leaf only from
             // here on.
             SceneObject::Attach(std::move(detached), leaf->sceneObject());
         }},
        {"the label moves last among its siblings", [&] { label->transform().SetAsLastSibling(); }},
        {"the panel is switched off and on",
         [&] {
             panel->SetActive(false);
             // Changed while the panel is inactive, so the objects below must notice a change made
             // while they were switched off.
             RectTransform::Of(panel)->SetSizeDelta({320, 240});
             panel->SetActive(true);
         }},
        {"a copy of the panel is made under the other one",
         [&] {
             Instantiate(*panel, other)->transform().SetLocalPosition({1, 2, 0});
         }},
    };
    ReadAll(roots);
    CheckAll(roots, "at first");
    for (auto& s : steps) {
        // Reading right before the change makes sure there are kept answers to go stale. Without
        // it an object might be worked out for the first time in the check and hide a missed
        // update.
        ReadAll(roots);
        s.change();
        CheckAll(roots, s.name);
    }
    // the rectangle under the plain object now takes its size from it
    EXPECT_NEAR(RectTransform::Of(under->sceneObject())->size().x, 70, 1e-3f);
}

} // namespace
} // namespace engine::testing
