/*
 * Computes world placements from local ones and moves objects about the hierarchy. Points go
 * through a cached affine that is rebuilt from the parent's when the global placement count has
 * moved on; rotation and scale are multiplied up the chain at each call. The world setters convert
 * back into the parent's space and store local values. Objects are owned by their parent's child
 * list or by the scene's root list, so changing a parent or a sibling index moves the owning
 * pointer.
 */
#include "engine/core/Transform.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

#include <algorithm>

namespace engine {

namespace {
Vec3 Div(Vec3 a, Vec3 b) {
    // A divisor near zero gives 0 instead of infinity, so a scale flattened on one axis stays
    // finite: (4, 5, 6) by (2, 0, 1) is (2, 0, 6).
    auto d = [](float x, float y) { return std::fabs(y) < 1e-9f ? 0.0f : x / y; };
    return { d(a.x, b.x), d(a.y, b.y), d(a.z, b.z) };
}
} // namespace

Transform* Transform::parent() const { return m_owner.m_parent ? &m_owner.m_parent->m_transform : nullptr; }

// Hit tests and layout ask for the same chains many times a frame; the world placement is made once
// after each change anywhere.
const Transform::Affine& Transform::MakeWorld() const {
    // The count is taken before the chain is walked. A change counted meanwhile then leaves this
    // result stale, not wrongly fresh.
    uint64_t now = placementChanges();
    // Columns are the scaled axes after rotation, so scale applies before rotation. With no
    // rotation, scale (2, 3, 4) gives (2, 0, 0), (0, 3, 0) and (0, 0, 4).
    Affine local{m_localRotation * Vec3{m_localScale.x, 0, 0}, m_localRotation * Vec3{0, m_localScale.y, 0},
                 m_localRotation * Vec3{0, 0, m_localScale.z}, m_localPosition};
    if (const Transform* p = parent()) {
        const Affine& up = p->world();
        // Axes are directions and must not pick up the parent's translation; the origin does,
        // through Apply. Under an unrotated parent at x = 10 with scale 2, a child at local x = 1
        // lands at 12.
        auto linear = [&up](Vec3 v) { return up.c0 * v.x + up.c1 * v.y + up.c2 * v.z; };
        m_world = {linear(local.c0), linear(local.c1), linear(local.c2), up.Apply(local.t)};
    } else {
        m_world = local;
    }
    m_worldAt = now;
    return m_world;
}

Vec3 Transform::InverseTransformPoint(Vec3 w) const {
    // The recursion undoes the outermost ancestor first, then each level down to this one.
    Vec3 local = parent() ? parent()->InverseTransformPoint(w) : w;
    // Translation, rotation and scale come off in the reverse of the order they were applied. An
    // axis with zero scale yields 0.
    return Div(m_localRotation.Inverse() * (local - m_localPosition), m_localScale);
}

Vec3 Transform::position() const {
    return world().t;
}

void Transform::SetPosition(Vec3 world) {
    Place(m_localPosition, parent() ? parent()->InverseTransformPoint(world) : world);
}

Quat Transform::rotation() const { return parent() ? parent()->rotation() * m_localRotation : m_localRotation; }

void Transform::SetRotation(Quat world) {
    // Multiplying by the parent's inverse on the left cancels the factor that rotation() puts
    // there.
    Place(m_localRotation, parent() ? parent()->rotation().Inverse() * world : world);
}

Vec3 Transform::lossyScale() const {
    // A product per axis that ignores the rotations between levels, so it is inexact where a
    // rotated child sits under an unevenly scaled parent.
    return parent() ? Vec3::Scale(parent()->lossyScale(), m_localScale) : m_localScale;
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent())
        t = t->parent();
    return const_cast<Transform*>(t);
}

size_t Transform::childCount() const { return m_owner.m_children.size(); }

Transform* Transform::GetChild(size_t index) const {
    if (index >= m_owner.m_children.size())
        return nullptr;
    return &m_owner.m_children[index]->m_transform;
}

Transform* Transform::Find(std::string_view path) const {
    const SceneObject* at = &m_owner;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view {} : path.substr(slash + 1);
        // Empty segments are skipped, so "/a//b" finds the same child as "a/b".
        if (part.empty())
            continue;
        const SceneObject* next = nullptr;
        // The first match in sibling order wins and the search does not come back to try a later
        // namesake. Objects being destroyed are passed over, so a replacement of the same name is
        // found.
        for (auto& c : at->m_children)
            if (c->m_name == part && !c->m_destroying) {
                next = c.get();
                break;
            }
        if (!next)
            return nullptr;
        at = next;
    }
    // A path without a real segment, such as "" or "/", gives null rather than this transform.
    return at == &m_owner ? nullptr : const_cast<Transform*>(&at->m_transform);
}

bool Transform::IsChildOf(const Transform& other) const {
    // Starts at this transform, so it counts as a child of itself; SetParent relies on that to
    // refuse an object as its own parent.
    for (const Transform* t = this; t; t = t->parent())
        if (t == &other)
            return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    SceneObject* np = newParent ? &newParent->m_owner : nullptr;
    // Setting the same parent again changes nothing, sibling order included.
    if (np == m_owner.m_parent)
        return;
    if (newParent && newParent->IsChildOf(*this)) {
        Log::Error("[Transform]: cannot move \"" + m_owner.name() + "\" under its own descendant");
        return;
    }
    std::vector<std::unique_ptr<SceneObject>>* from =
        m_owner.m_parent ? &m_owner.m_parent->m_children : (m_owner.m_scene ? &m_owner.m_scene->m_roots : nullptr);
    if (!from)
        return; // a detached root belongs to whoever holds it
    auto it = std::find_if(from->begin(), from->end(), [this](auto& p) { return p.get() == &m_owner; });
    if (it == from->end())
        return;
    // World values must be read while the old parent chain still stands.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    // The local pointer keeps the object alive while it is in neither list; the erase removes the
    // emptied slot.
    auto owned = std::move(*it);
    from->erase(it);
    // Makes cached world placements stale, here and below. Nothing reads one before m_parent is
    // set to its new value.
    ParentChanged();
    if (np) {
        m_owner.m_parent = np;
        np->m_children.push_back(std::move(owned));
        m_owner.SetSceneRecursive(np->m_scene);
    } else {
        m_owner.m_parent = nullptr;
        m_owner.m_scene->m_roots.push_back(std::move(owned));
    }
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        // Scale is divided by the new parent's: a world scale of 4 under a parent of scale 2
        // becomes a local 2.
        Place(m_localScale, parent() ? Div(ws, parent()->lossyScale()) : ws);
    }
    // A root has no parent to switch it off, so it is refreshed as if under an active one.
    m_owner.RefreshActive(np ? np->m_activeInHierarchy : true);
}

int Transform::GetSiblingIndex() const {
    auto* list = m_owner.m_parent ? &m_owner.m_parent->m_children : (m_owner.m_scene ? &m_owner.m_scene->m_roots : nullptr);
    if (!list)
        return 0;
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == &m_owner)
            return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    auto* list = m_owner.m_parent ? &m_owner.m_parent->m_children : (m_owner.m_scene ? &m_owner.m_scene->m_roots : nullptr);
    if (!list || list->empty())
        return;
    int from = GetSiblingIndex();
    // The target is the index after removal. Moving A in A B C D to 2 leaves B C D, then inserts
    // at 2 for B C A D.
    int to = std::clamp(index, 0, static_cast<int>(list->size()) - 1);
    if (from == to)
        return;
    auto owned = std::move((*list)[static_cast<size_t>(from)]);
    list->erase(list->begin() + from);
    list->insert(list->begin() + to, std::move(owned));
}

// Larger than a real index; the clamp turns it into the last one.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

} // namespace engine
