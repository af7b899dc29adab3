// Routes pointer and selection input to UI components: raycasts screen points through the active
// canvases, tracks hover, press, drag and click counts per pointer, and keeps the selected object.
// The input layer, the host and tests drive it with screen points or straight at objects.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/PointerEvent.h"

#include <functional>
#include <map>
#include <vector>

namespace engine {

class EventSystem final : public Component {
public:
    // The most recently enabled event system, or null.
    static EventSystem* current();

    Ref<SceneObject> firstSelected;
    // Pixels a pressed pointer moves before a drag begins.
    float dragThreshold{10};
    // A second press on the same object within this many unscaled seconds counts as a double click.
    double multiClickTime{0.3};

    SceneObject* currentSelected() const { return m_selected.get(); }
    void SetSelected(SceneObject* object);

    // Every graphic under the point that catches rays, topmost first: by canvas sorting order, then by
    // drawing order (later siblings and children on top).
    std::vector<RaycastHit> RaycastAll(Vec2 screen) const;
    SceneObject* TopmostAt(Vec2 screen) const;

    void PointerMove(Vec2 screen, int pointerId = 0);
    void PointerDown(Vec2 screen, PointerButton button = PointerButton::Left, int pointerId = 0);
    void PointerUp(Vec2 screen, PointerButton button = PointerButton::Left, int pointerId = 0);
    void Click(Vec2 screen, PointerButton button = PointerButton::Left);
    // Press at one point, move in even steps to the other, release there.
    void Drag(Vec2 from, Vec2 to, int steps = 5);
    void Scroll(Vec2 screen, Vec2 delta);

    // The same, aimed at an object whatever lies above it (the pointer sits at its centre).
    void PointerDownOn(SceneObject& object, PointerButton button = PointerButton::Left);
    void PointerUpOn(SceneObject& object, PointerButton button = PointerButton::Left);
    void ClickOn(SceneObject& object, PointerButton button = PointerButton::Left);
    void DragOn(SceneObject& object, Vec2 delta, int steps = 5);

    // Sends submit to the selected object.
    void Submit();

    // Calls f on every live component of the object implementing H; true when there was one.
    template <typename H, typename F> static bool Execute(SceneObject* object, F&& f);
    // The nearest object from here upwards with a live H.
    template <typename H> static SceneObject* FindHandler(SceneObject* start);
    // Execute on FindHandler's object; returns it (or null).
    template <typename H, typename F> static SceneObject* ExecuteHierarchy(SceneObject* start, F&& f) {
        SceneObject* target = FindHandler<H>(start);
        if (target)
            Execute<H>(target, std::forward<F>(f));
        return target;
    }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    template <typename B> static void Describe(B& b) {
        b.Field("firstSelected", &EventSystem::firstSelected)
            .Field("dragThreshold", &EventSystem::dragThreshold)
            .Field("multiClickTime", &EventSystem::multiClickTime);
    }

private:
    struct Pointer {
        PointerEvent data;
        std::vector<Ref<SceneObject>> hovered;
        bool pressed{false};
        Ref<SceneObject> lastPress;
        double lastPressTime{-1e9};
    };
    Pointer& PointerState(int id);
    RaycastHit HitAt(Vec2 screen) const;
    void Move(Pointer& p, Vec2 screen, const RaycastHit& hit);
    void Press(Pointer& p, Vec2 screen, const RaycastHit& hit, PointerButton button);
    void Release(Pointer& p, Vec2 screen, const RaycastHit& hit, PointerButton button);
    void UpdateHover(Pointer& p, SceneObject* enter);
    RaycastHit ForcedHit(SceneObject& object) const;

    Ref<SceneObject> m_selected;
    bool m_selecting{false};
    std::map<int, Pointer> m_pointers;
};

template <typename H, typename F> bool EventSystem::Execute(SceneObject* object, F&& f) {
    if (!object)
        return false;
    std::vector<Ref<Component>> targets;
    for (auto& c : object->components())
        if (ComponentCast<H>(c.get()))
            targets.emplace_back(c.get());
    bool any = false;
    for (auto& t : targets)
        if (Component* c = t.get(); c && c->isActiveAndEnabled() && !c->isDestroying()) {
            f(*ComponentCast<H>(c));
            any = true;
        }
    return any;
}

template <typename H> SceneObject* EventSystem::FindHandler(SceneObject* start) {
    for (SceneObject* o = start; o; o = o->parent())
        for (auto& c : o->components())
            if (c->isActiveAndEnabled() && !c->isDestroying() && ComponentCast<H>(c.get()))
                return o;
    return nullptr;
}

} // namespace engine
