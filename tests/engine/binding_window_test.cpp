/*
 * Takes a dialog described in JSON through its life: load, Create, Show, hiding and dismissal. The
 * window builds its view model and its bindings in OnCreate, so a test can use the model once
 * Create has run. A click goes from the button to the model's OnClickClose, which raises
 * closeRequest, and the handler bound there dismisses the window. Tests that outlive the window
 * hold their own shared pointer to the model.
 */
#include "engine/binding/ApplicationContext.h"
#include "engine/binding/BindingSet.h"
#include "engine/binding/ViewLocator.h"
#include "engine/binding/Window.h"
#include "engine/binding/WindowContainer.h"
#include "engine/ui/CanvasGroup.h"
#include "support/ResourceFolder.h"
#include "support/UiScene.h"
#include "support/World.h"

#include <gtest/gtest.h>

namespace test_binding {

struct DialogViewModel : engine::ObservableObject {
    std::string title;
    std::string account;
    engine::InteractionRequest<> closeRequest;
    int closes { 0 };
    void SetTitle(std::string t) { Set(title, std::move(t), "Title"); }
    void SetAccount(std::string a) { Set(account, std::move(a), "Account"); }
    void OnClickClose() {
        ++closes;
        closeRequest.Raise();
    }
};

struct Field : engine::Component, engine::TextEntry {
    std::string value;
    const std::string& text() const override { return value; }
    void SetText(std::string t) override { value = std::move(t); }
};
ENGINE_COMPONENT(Field)

class DialogWindow : public engine::Window {
public:
    std::shared_ptr<DialogViewModel> viewModel;
    std::vector<std::string> seen;

protected:
    void OnCreate(const engine::Bundle*) override {
        viewModel = std::make_shared<DialogViewModel>();
        // The lambdas below capture this raw pointer, so they depend on viewModel keeping the
        // model alive; nothing replaces viewModel after OnCreate.
        auto* vm = viewModel.get();
        engine::BindingSet set(this, vm);
        // The names "Title" and "Account" must match the strings the model's setters announce, or
        // a change in the model would not find its widget. Get takes the names from the
        // "variables" list of the JSON.
        set.Click(Get<engine::Button>("closeBtn"), [vm] { vm->OnClickClose(); })
            .Text(Get<engine::Text>("title"), "Title", [vm] { return vm->title; })
            .TwoWay(Get<Field>("account"), "Account", [vm] { return vm->account; },
                    [vm](const std::string& t) { vm->SetAccount(t); })
            .Handler(vm->closeRequest, [this] { Dismiss(); });
        set.Build();
    }
    void OnShow() override { seen.push_back("OnShow"); }
    void OnDismiss() override { seen.push_back("OnDismiss"); }
};
ENGINE_COMPONENT(DialogWindow)

} // namespace test_binding

namespace {

using namespace engine;
using namespace engine::testing;
using test_binding::DialogWindow;

// Each variable joins a name used in code to a child object: Get("closeBtn") leads to the child
// "Close", so a child can be renamed if its "ref" is changed with it.
const char* kDialog = R"({
  "name": "Dialog",
  "components": [{"type": "RectTransform"}, {"type": "DialogWindow", "variables": [
      {"name": "closeBtn", "ref": "Close"}, {"name": "title", "ref": "Title"}, {"name": "account", "ref": "Account"}]}],
  "children": [
    {"name": "Close", "components": [{"type": "RectTransform", "sizeDelta": [200, 80]}, {"type": "Image"}, {"type": "Button"}]},
    {"name": "Title", "components": [{"type": "RectTransform"}, {"type": "Text", "raycastTarget": false}]},
    {"name": "Account", "components": [{"type": "Field"}]}
  ]
})";

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        res.Write("Windows/Dialog.json", kDialog);
        MakeEventSystem();
        // LoadWindow needs a GlobalWindowManager in the scene; a test below destroys this canvas
        // to see a load refused.
        MakeCanvas("Windows")->AddComponent<GlobalWindowManager>();
    }
    DialogWindow* Open() {
        auto* w = locator.LoadWindow<DialogWindow>(nullptr, "Windows/Dialog");
        // A refused load is passed on as null, so callers can check for it before they touch the
        // window.
        if (w) {
            w->Create();
            w->Show();
        }
        return w;
    }
    // Members are built in the order they are declared, and res is constructed from world, so
    // world has to stay first.
    World world;
    ResourceFolder res { world };
    ResourcesViewLocator locator;
};

TEST_F(WindowTest, ShowsAndDismissesWithItsAnimationsAndStatesInOrder) {
    auto* w = Open();
    ASSERT_NE(w, nullptr);
    std::vector<std::string> states;
    // The listener is added after Open, when the window is already Showing, so that state is
    // missing from the list expected at the end.
    w->stateChanged.Add([&](WindowState s) { states.push_back(WindowStateName(s)); });
    EXPECT_EQ(w->state(), WindowState::Showing);
    EXPECT_FLOAT_EQ(w->GetComponent<CanvasGroup>()->alpha, 0.0f);
    world.Advance(Window::kAnimationSeconds + 0.05);
    EXPECT_EQ(w->state(), WindowState::Visible);
    EXPECT_FLOAT_EQ(w->GetComponent<CanvasGroup>()->alpha, 1.0f);

    // The click below ends in the window's destruction, after which w must not be used. The Ref
    // tells when that has happened, and the shared pointer keeps the model readable.
    Ref<DialogWindow> ref(w);
    auto vm = w->viewModel;
    ASSERT_TRUE(world.Click("Windows/Dialog/Close"));
    EXPECT_EQ(vm->closes, 1);
    EXPECT_EQ(w->state(), WindowState::Dismissing);
    world.Advance(Window::kAnimationSeconds + 0.05);
    EXPECT_FALSE(ref);
    EXPECT_EQ(states, (std::vector<std::string> { "Visible", "Dismissing", "Dismissed" }));
}

TEST_F(WindowTest, BindingsFollowTheModelAndStopWithTheView) {
    auto* w = Open();
    ASSERT_NE(w, nullptr);
    auto vm = w->viewModel;
    auto* title = w->Get<Text>("title");
    vm->SetTitle("Version 2.0");
    EXPECT_EQ(title->text(), "Version 2.0");

    // two-way: code setting the field leaves the model alone; the end of an edit reaches it
    auto* field = w->Get<test_binding::Field>("account");
    field->SetText("13800000000");
    EXPECT_EQ(vm->account, "");
    field->TypeText("13900000000");
    EXPECT_EQ(vm->account, "13900000000");
    vm->SetAccount("abc");
    EXPECT_EQ(field->text(), "abc");

    // With false, one frame is enough to remove the window, where the animated path has to wait
    // for kAnimationSeconds. The title and field pointers must not be used from here on.
    w->Dismiss(false);
    world.RunFrames(1);
    // The model is still alive, but its widgets are gone: a binding left attached would write into
    // destroyed objects. The count of 0 shows that the listeners themselves were removed.
    vm->SetTitle("after");
    vm->SetAccount("after");
    vm->OnClickClose();
    EXPECT_EQ(vm->propertyChanged.Count(), 0u);
}

TEST_F(WindowTest, TheLocatorRefusesUnknownPathsAndScenesWithoutAManager) {
    EXPECT_EQ(locator.LoadWindow(nullptr, "Windows/Nope"), nullptr);
    EXPECT_TRUE(world.log().Contains("Windows/Nope"));
    // Destroy takes effect at the end of a frame, so the manager is gone only after RunFrames.
    Destroy(SceneObject::Find("Windows"));
    world.RunFrames(1);
    EXPECT_EQ(Open(), nullptr);
    EXPECT_TRUE(world.log().Contains("Not found the GlobalWindowManager."));
}

TEST_F(WindowTest, AHiddenWindowShowsAgain) {
    auto* w = Open();
    world.Advance(0.3);
    w->Hide();
    EXPECT_FALSE(w->sceneObject()->activeSelf());
    // Without the animation the window is Visible at once, with no time advanced. OnShow is heard
    // again, hence two entries.
    w->Show(false);
    EXPECT_EQ(w->state(), WindowState::Visible);
    EXPECT_EQ(w->seen, (std::vector<std::string> { "OnShow", "OnShow" }));
}

} // namespace
