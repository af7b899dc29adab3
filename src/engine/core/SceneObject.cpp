/*
 * Builds the object tree and drives component lifecycles. Parents own their children and scenes
 * own their roots; creating, attaching, switching and moving objects all end in RefreshActive,
 * which compares the wanted state with the current one and delivers Awake, OnEnable and OnDisable
 * on a change. Those hooks are free to add, destroy or reparent things, so the walks that call
 * them run over snapshots of Refs and check again after each call. The lookups at the end share
 * one depth-first walk over the loaded scenes, apart from the path form of Find.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

namespace {
// An exception from one component's hook is logged and swallowed, so the remaining components and
// children still get their calls.
template <typename F> void Guarded(const char* what, Component* c, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Log::Error(std::string("[Engine]: ") + c->TypeName() + "." + what + " threw: " + e.what());
    } catch (...) {
        Log::Error(std::string("[Engine]: ") + c->TypeName() + "." + what + " threw");
    }
}
} // namespace

SceneObject::SceneObject(std::string name) { m_name = std::move(name); }

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Create(std::string name, SceneObject* parent) {
    auto object = std::unique_ptr<SceneObject>(new SceneObject(std::move(name)));
    if (parent)
        return Attach(std::move(object), parent, false);
    auto& e = Engine::Current();
    // The scene under construction wins over the active one; with a parent given, the object takes
    // the parent's scene instead.
    Scene* scene = e.buildingScene() ? e.buildingScene() : &e.activeScene();
    return Attach(std::move(object), *scene);
}

std::unique_ptr<SceneObject> SceneObject::CreateDetached(std::string name) {
    return std::unique_ptr<SceneObject>(new SceneObject(std::move(name)));
}

SceneObject* SceneObject::Attach(std::unique_ptr<SceneObject> object, SceneObject* parent, bool worldPositionStays) {
    if (!parent) {
        auto& e = Engine::Current();
        return Attach(std::move(object), e.buildingScene() ? *e.buildingScene() : e.activeScene());
    }
    SceneObject* raw = object.get();
    // Read before m_parent changes, so that worldPositionStays can put the object back where it
    // stood.
    Vec3 wp = raw->m_transform.position();
    Quat wr = raw->m_transform.rotation();
    raw->m_parent = parent;
    Transform::ParentChanged();
    parent->m_children.push_back(std::move(object));
    // The scene must be set before RefreshActive, which reads its activated flag.
    raw->SetSceneRecursive(parent->m_scene);
    if (worldPositionStays) {
        raw->m_transform.SetPosition(wp);
        raw->m_transform.SetRotation(wr);
    }
    raw->RefreshActive(parent->m_activeInHierarchy);
    return raw;
}

SceneObject* SceneObject::Attach(std::unique_ptr<SceneObject> object, Scene& scene) {
    SceneObject* raw = object.get();
    raw->m_parent = nullptr;
    Transform::ParentChanged();
    scene.m_roots.push_back(std::move(object));
    raw->SetSceneRecursive(&scene);
    // A root has no parent to hold it back, so only its own flag and the scene's state decide.
    raw->RefreshActive(true);
    return raw;
}

void SceneObject::SetSceneRecursive(Scene* scene) {
    m_scene = scene;
    for (auto& c : m_children)
        c->SetSceneRecursive(scene);
}

// Changes this object's own flag and no descendant's. A child switched off by itself therefore
// stays off when its parent is switched on again.
void SceneObject::SetActive(bool active) {
    if (m_activeSelf == active)
        return;
    m_activeSelf = active;
    RefreshActive(m_parent ? m_parent->m_activeInHierarchy : true);
}

// An object is active when its own flag, its parent's state and its scene's activation all agree.
// An unchanged result ends the walk: for a child with its own flag off under a parent being
// switched on, the result is false as before, so its components and whole subtree are left alone.
void SceneObject::RefreshActive(bool parentActive) {
    if (m_destroying)
        return;
    bool now = m_activeSelf && parentActive && m_scene && m_scene->m_activated;
    if (now == m_activeInHierarchy)
        return;
    m_activeInHierarchy = now;
    auto& e = Engine::Current();
    // A hook may destroy this very object, so self is tested before members are read again.
    Ref<SceneObject> self(this);
    if (now) {
        // parents first; every component gets Awake then OnEnable before the next one is touched. Awake
        // may add or destroy components, so the walk is over a snapshot that notices the dead.
        auto comps = ComponentRefs();
        for (size_t i = 0; i < comps.size() && self && m_activeInHierarchy; ++i) {
            Component* c = comps[i].get();
            if (!c || c->m_destroying)
                continue;
            if (!c->m_awoken) {
                // Set before the call, so that an activation triggered from inside Awake does not
                // run it a second time.
                c->m_awoken = true;
                Guarded("Awake", c, [c] { c->Awake(); });
            }
            if (!comps[i])
                continue;
            // Tested afresh because Awake may have deactivated the object, or disabled or
            // destroyed the component, or already caused OnEnable to be delivered.
            if (self && m_activeInHierarchy && c->m_enabled && !c->m_enableDelivered && !c->m_destroying) {
                c->m_enableDelivered = true;
                e.ComponentEnabled(c);
                Guarded("OnEnable", c, [c] { c->OnEnable(); });
            }
        }
        if (!self)
            return;
        std::vector<Ref<SceneObject>> kids;
        for (auto& k : m_children)
            kids.emplace_back(k.get());
        // A hook may have moved a child elsewhere, hence the parent check. The current state is
        // passed on, not a fixed true, since a child's hook may switch this object off halfway.
        for (auto& k : kids)
            if (SceneObject* child = k.get(); child && child->m_parent == this)
                child->RefreshActive(m_activeInHierarchy);
    } else {
        // children first
        std::vector<Ref<SceneObject>> kids;
        for (auto& k : m_children)
            kids.emplace_back(k.get());
        for (auto& k : kids)
            if (SceneObject* child = k.get(); child && child->m_parent == this)
                child->RefreshActive(false);
        if (!self)
            return;
        auto comps = ComponentRefs();
        for (size_t i = 0; i < comps.size() && self; ++i) {
            Component* c = comps[i].get();
            // OnDisable goes only to components that had their OnEnable, which keeps the two
            // paired. If a hook switches the object back on, the remaining components are skipped.
            if (c && c->m_enableDelivered && !m_activeInHierarchy) {
                c->m_enableDelivered = false;
                e.ComponentDisabled(c);
                Guarded("OnDisable", c, [c] { c->OnDisable(); });
            }
        }
    }
}

void SceneObject::AwakeWhileInactive() {
    if (m_destroying || m_activeInHierarchy || !m_scene || !m_scene->m_activated)
        return;
    Ref<SceneObject> self(this);
    auto comps = ComponentRefs();
    for (auto& ref : comps) {
        Component* c = ref.get();
        if (!c || c->m_destroying || c->m_awoken)
            continue;
        // The flag stays set, so the later activation goes straight to OnEnable.
        c->m_awoken = true;
        Guarded("Awake", c, [c] { c->Awake(); });
        // If Awake activated the object, RefreshActive has already dealt with the other components
        // and the children.
        if (!self || m_activeInHierarchy)
            return;
    }
    std::vector<Ref<SceneObject>> kids;
    for (auto& k : m_children)
        kids.emplace_back(k.get());
    for (auto& k : kids)
        if (SceneObject* child = k.get(); child && child->m_parent == this && child->m_activeSelf)
            child->AwakeWhileInactive();
}

std::vector<Ref<Component>> SceneObject::ComponentRefs() const {
    std::vector<Ref<Component>> refs;
    refs.reserve(m_components.size());
    for (auto& c : m_components)
        refs.emplace_back(c.get());
    return refs;
}

// On an inactive object the component is just stored, and its first activation delivers the hooks.
// On an active one they run before this returns, so m_object is set first for them to use.
Component* SceneObject::AddComponentInternal(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->m_object = this;
    m_components.push_back(std::move(component));
    Transform::StructureChanged();
    if (m_activeInHierarchy) {
        Ref<Component> alive(c);
        c->m_awoken = true;
        Guarded("Awake", c, [c] { c->Awake(); });
        if (alive && m_activeInHierarchy && c->m_enabled && !c->m_enableDelivered && !c->m_destroying) {
            c->m_enableDelivered = true;
            Engine::Current().ComponentEnabled(c);
            Guarded("OnEnable", c, [c] { c->OnEnable(); });
        }
    }
    return c;
}

Component* SceneObject::AddComponent(std::string_view typeName) {
    auto* type = ComponentRegistry::Find(typeName);
    if (!type)
        return nullptr;
    return type->AddTo(*this);
}

// Each child's subtree is searched before its next sibling. With children A and X, where A also
// has an X below it, the result is A's X. The object's own name is not tested.
SceneObject* SceneObject::FindDescendant(std::string_view name) const {
    for (auto& c : m_children) {
        if (c->m_name == name)
            return c.get();
        if (auto* d = c->FindDescendant(name))
            return d;
    }
    return nullptr;
}

std::string SceneObject::Path() const {
    return m_parent ? m_parent->Path() + "/" + m_name : m_name;
}

// Receivers are gathered before any handler runs, so a component added by a handler does not get
// this message and one freed by a handler is passed over. A handler that throws still counts as
// delivered.
bool SceneObject::SendMessage(std::string_view method, const std::string& argument) {
    bool delivered = false;
    std::vector<Ref<Component>> targets;
    for (auto& c : m_components)
        if (!c->m_destroying && ComponentRegistry::FindMessage(*c, method))
            targets.emplace_back(c.get());
    for (auto& r : targets) {
        Component* c = r.get();
        if (!c)
            continue;
        auto* handler = ComponentRegistry::FindMessage(*c, method);
        delivered = true;
        Guarded("message", c, [&] { (*handler)(*c, argument); });
    }
    return delivered;
}

// The visitor returns false to stop, and that false ends the recursion and both loops. Returning
// true for a skipped object passes over its subtree but goes on with its siblings. Objects being
// destroyed are skipped even when inactive ones are included.
void SceneObject::ForEachLoaded(const std::function<bool(SceneObject&)>& visit, bool includeInactive) {
    std::function<bool(SceneObject&)> walk = [&](SceneObject& o) -> bool {
        if (o.m_destroying || (!includeInactive && !o.m_activeInHierarchy))
            return true;
        if (!visit(o))
            return false;
        for (auto& c : o.m_children)
            if (!walk(*c))
                return false;
        return true;
    };
    for (Scene* s : Engine::Current().LoadedScenes())
        for (auto& r : s->m_roots)
            if (!walk(*r))
                return;
}

// A name with a slash is anchored at a root: "UI/Menu/Play" looks for "Menu/Play" below a root
// called "UI". If several roots share the name, each is tried until one yields an active object. A
// name without a slash matches at any depth.
SceneObject* SceneObject::Find(std::string_view name) {
    auto slash = name.find('/');
    SceneObject* found = nullptr;
    if (slash != std::string_view::npos) {
        // "Root/Child": a root by its name, then a path below it
        std::string_view head = name.substr(0, slash), rest = name.substr(slash + 1);
        for (Scene* s : Engine::Current().LoadedScenes())
            for (auto& r : s->m_roots)
                if (!found && r->m_activeInHierarchy && r->m_name == head)
                    if (Transform* t = r->m_transform.Find(rest); t && t->sceneObject().m_activeInHierarchy)
                        found = &t->sceneObject();
        return found;
    }
    ForEachLoaded(
        [&](SceneObject& o) {
            if (o.m_name == name)
                found = &o;
            return found == nullptr;
        },
        false);
    return found;
}

SceneObject* SceneObject::FindWithTag(std::string_view tag) {
    auto all = FindGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

// Results come parents first, scene by scene, so FindWithTag returns the first match in that
// order.
std::vector<SceneObject*> SceneObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<SceneObject*> out;
    ForEachLoaded(
        [&](SceneObject& o) {
            if (o.m_tag == tag)
                out.push_back(&o);
            return true;
        },
        false);
    return out;
}

void Destroy(Object* target, double delay) {
    if (!target)
        return;
    if (auto* c = dynamic_cast<Component*>(target))
        if (c->isDestroying())
            return;
    Engine::Current().ScheduleDestroy(target, delay);
}

void DestroyImmediate(Object* target) {
    if (target)
        Engine::Current().DestroyNow(target);
}

// Accepts an object or one of its components. Nothing happens for null, for an object in no scene,
// or for one already persistent.
void DontDestroyOnLoad(Object* target) {
    SceneObject* o = dynamic_cast<SceneObject*>(target);
    if (!o)
        if (auto* c = dynamic_cast<Component*>(target))
            o = c->sceneObject();
    if (!o)
        return;
    // the whole hierarchy moves, so an object that asks for itself keeps its parents
    while (o->parent())
        o = o->parent();
    Scene* from = o->scene();
    Scene& to = Engine::Current().persistentScene();
    if (!from || from == &to)
        return;
    auto& roots = from->m_roots;
    auto it = std::find_if(roots.begin(), roots.end(), [o](auto& r) { return r.get() == o; });
    if (it == roots.end())
        return;
    // Ownership is taken out before the erase, which would otherwise free the object along with
    // its slot.
    auto owned = std::move(*it);
    roots.erase(it);
    to.m_roots.push_back(std::move(owned));
    o->SetSceneRecursive(&to);
    // a scene that is still being prepared hands over an object whose lifecycle has not begun
    o->RefreshActive(true);
}

// The name is resolved by Find, so a path such as "Root/Child" works too. A missing object and a
// missing receiver both return false; the log tells them apart.
bool SendMessage(std::string_view objectName, std::string_view method, const std::string& argument) {
    SceneObject* o = SceneObject::Find(objectName);
    if (!o) {
        Log::Warning("[SendMessage]: no active object \"" + std::string(objectName) + "\" for " + std::string(method));
        return false;
    }
    if (!o->SendMessage(method, argument)) {
        Log::Warning("[SendMessage]: \"" + std::string(objectName) + "\" has no receiver for " + std::string(method));
        return false;
    }
    return true;
}

} // namespace engine
