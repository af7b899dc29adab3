/*
 * Turns an object path into pointer and text input and reports a readable reason when that is
 * impossible. Find resolves the path; the actions then compute a screen point from the object's
 * rectangle and hand it to the current EventSystem. Click and Drag first check what lies topmost
 * at the press point, so an object covered by another is refused instead of the press going to the
 * wrong one. Type builds on Click and then talks to the TextEntry directly.
 */
#include "engine/ui/UserActions.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextEntry.h"

namespace engine {

namespace {
// Counts top itself as well as its descendants, so a press caught by a button's label still
// belongs to the button.
bool IsAtOrBelow(const SceneObject* o, const SceneObject& top) {
    for (; o; o = o->parent())
        if (o == &top)
            return true;
    return false;
}
} // namespace

SceneObject* UserActions::Find(std::string_view path, std::string& error) {
    std::string_view rest = path;
    // Cuts the next name off the front: "Root/Panel/Button" gives "Root" and leaves
    // "Panel/Button". The last name leaves rest empty, which ends the walk below; a single
    // trailing slash therefore changes nothing.
    auto next = [&rest]() {
        auto slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        return part;
    };
    std::string_view head = next();
    SceneObject* at = nullptr;
    for (Scene* s : Engine::Current().LoadedScenes()) {
        // Among roots of the same name the first active one wins over inactive ones; an inactive
        // one is kept only so that the error can say so. Children are chosen by the same rule.
        for (auto* r : s->GetRootObjects())
            if (r->name() == head && !r->isDestroying() &&
                (!at || (!at->activeInHierarchy() && r->activeInHierarchy())))
                at = r;
    }
    std::string walked(head);
    while (at) {
        if (!at->activeInHierarchy()) {
            error = "\"" + walked + "\" is inactive";
            return nullptr;
        }
        if (rest.empty())
            return at;
        std::string_view part = next();
        SceneObject* child = nullptr;
        for (auto& c : at->children())
            if (c->name() == part && !c->isDestroying() &&
                (!child || (!child->activeInHierarchy() && c->activeInHierarchy())))
                child = c.get();
        // Extended before the child is known to exist, so the error ends at the part that was not
        // found.
        walked += "/" + std::string(part);
        at = child;
    }
    error = "no object \"" + walked + "\"";
    return nullptr;
}

std::string UserActions::Click(std::string_view path) {
    std::string error;
    SceneObject* target = Find(path, error);
    if (!target)
        return "cannot click \"" + std::string(path) + "\": " + error;
    EventSystem* es = EventSystem::current();
    if (!es)
        return "cannot click \"" + std::string(path) + "\": no active EventSystem";
    auto* rt = RectTransform::Of(target);
    if (!rt)
        return "cannot click \"" + std::string(path) + "\": it is not a UI object";
    Vec2 at = rt->screenCenter();
    SceneObject* top = es->TopmostAt(at);
    if (!top)
        return "cannot click \"" + std::string(path) + "\": nothing catches the pointer at its centre";
    // A child may catch the pointer for the target, but an object elsewhere in the tree counts as
    // blocking it.
    if (!IsAtOrBelow(top, *target))
        return "cannot click \"" + std::string(path) + "\": blocked by \"" + top->Path() + "\"";
    es->Click(at);
    return {};
}

std::string UserActions::Hover(std::string_view path) {
    std::string error;
    SceneObject* target = Find(path, error);
    if (!target)
        return "cannot hover over \"" + std::string(path) + "\": " + error;
    EventSystem* es = EventSystem::current();
    auto* rt = RectTransform::Of(target);
    if (!es || !rt)
        return "cannot hover over \"" + std::string(path) +
               "\": " + (es ? "it is not a UI object" : "no active EventSystem");
    // Only moves the pointer: unlike Click, it does not check whether something else covers the
    // centre.
    es->PointerMove(rt->screenCenter());
    return {};
}

std::string UserActions::Drag(std::string_view path, Vec2 from, Vec2 to) {
    std::string error;
    SceneObject* target = Find(path, error);
    if (!target)
        return "cannot drag \"" + std::string(path) + "\": " + error;
    EventSystem* es = EventSystem::current();
    if (!es)
        return "cannot drag \"" + std::string(path) + "\": no active EventSystem";
    auto* rt = RectTransform::Of(target);
    if (!rt)
        return "cannot drag \"" + std::string(path) + "\": it is not a UI object";
    Rect r = rt->screenRect();
    // Maps fractions to screen points: with x 100 and width 200, a fraction of 0.25 gives 150.
    // Values are not clamped, so a drag may end outside the rectangle.
    auto at = [&r](Vec2 f) { return Vec2{r.x + r.width * f.x, r.y + r.height * f.y}; };
    Vec2 start = at(from);
    SceneObject* top = es->TopmostAt(start);
    if (!top)
        return "cannot drag \"" + std::string(path) + "\": nothing catches the pointer where it starts";
    if (!IsAtOrBelow(top, *target))
        return "cannot drag \"" + std::string(path) + "\": blocked by \"" + top->Path() + "\"";
    es->Drag(start, at(to));
    return {};
}

std::string UserActions::Type(std::string_view path, std::string text) {
    std::string error;
    SceneObject* target = Find(path, error);
    if (!target)
        return "cannot type into \"" + std::string(path) + "\": " + error;
    TextEntry* entry = nullptr;
    // Without a break, the last active TextEntry on the object is the one used.
    for (auto& c : target->components())
        if (auto* e = dynamic_cast<TextEntry*>(c.get()); e && c->isActiveAndEnabled())
            entry = e;
    if (!entry)
        return "cannot type into \"" + std::string(path) + "\": it is not a text field";
    // The click can run handlers that destroy the object, and entry is a plain pointer to one of
    // its components. This reference is checked before entry is touched again.
    Ref<SceneObject> alive(target);
    if (auto err = Click(path); !err.empty())
        return err;
    if (!alive)
        return "cannot type into \"" + std::string(path) + "\": it went away when clicked";
    if (entry->readOnly())
        return "cannot type into \"" + std::string(path) + "\": it is read-only";
    if (auto why = entry->TypeText(std::move(text)); !why.empty())
        return "cannot type into \"" + std::string(path) + "\": " + why;
    return {};
}

} // namespace engine
