/*
 * Tests looking up objects by key below a panel, binding clicks through those keys, and switching
 * an object between looks by index. Names and keys are set apart from each other, so a lookup by
 * name can't pass for one by key. The status tests then add the looks first and switch between
 * them afterwards, watching the return value and the change event as well as the visible result.
 */
#include "engine/core/SceneObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "support/UiScene.h"
#include "support/World.h"
#include "widgets/IComponent.h"
#include "widgets/IGroup.h"
#include "widgets/IStatus.h"

#include <gtest/gtest.h>

namespace {

using engine::SceneObject;

// The key is set before a group is fetched in these tests, so it is already there when the group
// indexes its markers.
SceneObject* Item(const std::string& name, SceneObject* parent, const std::string& key) {
    auto* o = SceneObject::Create(name, parent);
    o->AddComponent<vr::IComponent>()->componentKey = key;
    return o;
}

TEST(IGroup, IndexesMarkersFirstWinsAndReachesNestedGroupsOnlyByDottedPath) {
    engine::testing::World world;
    auto* root = SceneObject::Create("Panel");
    auto* wrapper = SceneObject::Create("Wrapper", root);
    // Lies one level deeper than Second but under an earlier child. A breadth-first search would
    // find Second instead.
    auto* first = Item("First", wrapper, "Title");
    Item("Second", root, "Title");
    auto* list = Item("List", root, "List");
    // Having its own group, List keeps the keys below it to itself; from the root they are reached
    // through List alone.
    list->AddComponent<vr::IGroup>();
    auto* inner = Item("Pause", list, "AllPauseState");
    auto* plain = Item("Plain", root, "Plain");
    // Plain has a key but no group, so Deep is indexed by the root. It is found directly and not
    // as Plain.Deep.
    Item("Hidden", plain, "Deep");

    auto* group = vr::IGroup::Get(root);
    EXPECT_EQ(group->Get("Title"), first) << "depth-first child order, first wins";
    EXPECT_EQ(group->Get("List.AllPauseState"), inner);
    EXPECT_EQ(group->Get("AllPauseState"), nullptr) << "belongs to the nested group";
    EXPECT_EQ(group->Get("Plain.Deep"), nullptr) << "the first segment has no group of its own";
    EXPECT_EQ(group->Get("Deep"), SceneObject::Find("Panel")->FindDescendant("Hidden"));
    EXPECT_EQ(group->Get(""), root);
    EXPECT_EQ(group->Get<vr::IGroup>(""), group);
    EXPECT_EQ(group->Get("Nope"), nullptr);
    EXPECT_FALSE(group->IsItemActive("Nope"));
    group->SetItemActive("Nope", false); // a miss does nothing

    engine::Destroy(first);
    world.RunFrames(1);
    // Second still carries the key Title, but the index doesn't fall back to it.
    EXPECT_EQ(group->Get("Title"), nullptr) << "a destroyed item reads as absent until the next refresh";
}

TEST(IGroup, ClickBindingReplacesOrChainsOnPlainObjectsAndLooksTheKeyUpAtClickTime) {
    engine::testing::World world;
    auto* events = engine::testing::MakeEventSystem();
    auto* canvas = engine::testing::MakeCanvas();
    auto* item = engine::testing::MakeImage("Go", canvas, {0, 0, 100, 100});
    item->AddComponent<vr::IComponent>()->componentKey = "Go";
    auto* group = vr::IGroup::Get(canvas);

    std::string order;
    // The flag at the end decides: true drops the handlers bound so far, false adds one after
    // them. The item is a mere image without a button.
    group->SetButtonClick(
        "Go", [&] { order += "a"; }, true);
    group->SetButtonClick(
        "Go", [&] { order += "b"; }, false);
    group->SetButtonClick(
        "Go", [&](SceneObject* o) { order += o == item ? "c" : "?"; }, false);
    events->ClickOn(*item);
    EXPECT_EQ(order, "abc");

    group->SetButtonClick(
        "Go", [&] { order += "r"; }, true);
    events->ClickOn(*item);
    // The string isn't cleared, so abc is from the first click. The second adds a lone r, as the
    // three earlier handlers are gone.
    EXPECT_EQ(order, "abcr");
}

TEST(IStatus, AppliesALookByIndexAndReportsOnlyRealChanges) {
    engine::testing::World world;
    auto* o = SceneObject::Create("Status");
    auto* status = o->AddComponent<vr::IStatus>();
    // Chosen before the looks are added, because a value of another kind is dropped when it is
    // added.
    status->uitype = vr::IStatus::UIType::Text;
    for (const char* s : {"zero", "one", "two"})
        status->AddItem(std::string(s));
    status->AddItem(engine::Color::White()); // another kind's value is ignored
    EXPECT_TRUE(status->colors.empty());
    int events = 0;
    status->onStatusChanged = [&](SceneObject*, int, int) { ++events; };

    status->SetStatus(2);
    // The test adds no Text of its own; the status has to provide it.
    EXPECT_EQ(o->GetComponent<engine::Text>()->text(), "two");
    EXPECT_EQ(events, 1);
    status->SetStatus(2);
    // Changed behind the status's back. Applying index 2 again must restore the text although the
    // index stays the same.
    o->GetComponent<engine::Text>()->SetText("changed");
    EXPECT_TRUE(status->UpdateStatus(2));
    EXPECT_EQ(o->GetComponent<engine::Text>()->text(), "two") << "re-applied";
    EXPECT_EQ(events, 1) << "same index: no event";
    // An index outside 0 to 2 is refused and leaves the current one standing.
    EXPECT_FALSE(status->UpdateStatus(5));
    EXPECT_FALSE(status->UpdateStatus(-1));
    EXPECT_EQ(status->status(), 2);
}

TEST(IStatus, SceneObjectLooksSkipNullEntriesAndActivateTheChosenOne) {
    engine::testing::World world;
    auto* o = SceneObject::Create("Status");
    auto* a = SceneObject::Create("A", o);
    auto* b = SceneObject::Create("B", o);
    auto* status = o->AddComponent<vr::IStatus>();
    status->AddItem(a);
    // The cast selects the overload for scene objects. The null entry keeps its place, so b has
    // index 2.
    status->AddItem(static_cast<SceneObject*>(nullptr));
    status->AddItem(b);
    b->SetActive(false);
    EXPECT_TRUE(status->UpdateStatus(2));
    EXPECT_FALSE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf());
    EXPECT_TRUE(status->UpdateStatus(1));
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf()) << "the others go off; the null entry switches nothing on";
}

} // namespace
