#include "engine/ui/CanvasGroup.h"

#include "engine/core/ComponentRegistry.h"

namespace engine {

ENGINE_COMPONENT(CanvasGroup)

namespace {
// Visits the enabled groups from the object upwards until one ignores its parents.
template <typename F> void ForGroups(const SceneObject& object, F&& visit) {
    for (const SceneObject* o = &object; o; o = o->parent()) {
        bool stop = false;
        // every graphic asks this on every raycast: no list of the groups is made
        for (auto& c : o->components()) {
            auto* g = c->isDestroying() ? nullptr : ComponentCast<CanvasGroup>(c.get());
            if (!g || !g->enabled())
                continue;
            visit(*g);
            stop = stop || g->ignoreParentGroups;
        }
        if (stop)
            return;
    }
}
} // namespace

float CanvasGroup::EffectiveAlpha(const SceneObject& object) {
    float a = 1;
    ForGroups(object, [&](CanvasGroup& g) { a *= g.alpha; });
    return a;
}

bool CanvasGroup::AllowsInteraction(const SceneObject& object) {
    bool ok = true;
    ForGroups(object, [&](CanvasGroup& g) { ok = ok && g.interactable; });
    return ok;
}

bool CanvasGroup::AllowsRaycasts(const SceneObject& object) {
    bool ok = true;
    ForGroups(object, [&](CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
    return ok;
}

} // namespace engine
