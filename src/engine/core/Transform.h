// Placement of a scene object and its place in the hierarchy (parent, children, sibling order).
#pragma once

#include "engine/core/Math.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {

class SceneObject;

class Transform final {
public:
    explicit Transform(SceneObject& owner) : m_owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& sceneObject() const { return m_owner; }

    Vec3 localPosition() const { return m_localPosition; }
    void SetLocalPosition(Vec3 p) { Place(m_localPosition, p); }
    Quat localRotation() const { return m_localRotation; }
    void SetLocalRotation(Quat q) { Place(m_localRotation, q); }
    Vec3 localEulerAngles() const { return m_localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 e) { Place(m_localRotation, Quat::Euler(e)); }
    Vec3 localScale() const { return m_localScale; }
    void SetLocalScale(Vec3 s) { Place(m_localScale, s); }

    Vec3 position() const;
    void SetPosition(Vec3 world);
    Quat rotation() const;
    void SetRotation(Quat world);
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
    Vec3 lossyScale() const;
    Vec3 forward() const { return rotation() * Vec3 { 0, 0, 1 }; }
    Vec3 right() const { return rotation() * Vec3 { 1, 0, 0 }; }
    Vec3 up() const { return rotation() * Vec3 { 0, 1, 0 }; }
    Vec3 TransformPoint(Vec3 local) const { return world().Apply(local); }
    Vec3 InverseTransformPoint(Vec3 world) const;

    Transform* parent() const;
    // Moves the object under another parent (null: to the root of its scene), keeping its world
    // placement unless told otherwise.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    size_t childCount() const;
    Transform* GetChild(size_t index) const;
    // A child by name or by a "a/b" path; null when absent (inactive children included).
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;

    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // Counts of changes anywhere in any scene, for caches of what follows from a whole parent chain:
    // a cached value stays good while the counts it was made at stand. Placements: a local position,
    // rotation or scale, or a parent. Structure: a parent, or a component added or going.
    static uint64_t placementChanges() { return s_placementChanges.load(std::memory_order_relaxed); }
    static uint64_t structureChanges() { return s_structureChanges.load(std::memory_order_relaxed); }
    static void StructureChanged() { s_structureChanges.fetch_add(1, std::memory_order_relaxed); }

private:
    friend class SceneObject;

    // Local to world: x' = x * c0 + y * c1 + z * c2 + t.
    struct Affine {
        Vec3 c0, c1, c2, t;
        Vec3 Apply(Vec3 p) const { return c0 * p.x + c1 * p.y + c2 * p.z + t; }
    };
    const Affine& world() const { return m_worldAt == placementChanges() ? m_world : MakeWorld(); }
    const Affine& MakeWorld() const;
    template <typename T> void Place(T& field, T value) {
        if (!(field == value))
            s_placementChanges.fetch_add(1, std::memory_order_relaxed);
        field = value;
    }
    static void ParentChanged() {
        s_placementChanges.fetch_add(1, std::memory_order_relaxed);
        StructureChanged();
    }

    static inline std::atomic<uint64_t> s_placementChanges{1};
    static inline std::atomic<uint64_t> s_structureChanges{1};

    SceneObject& m_owner;
    Vec3 m_localPosition {};
    Quat m_localRotation {};
    Vec3 m_localScale { 1, 1, 1 };
    mutable Affine m_world{};
    mutable uint64_t m_worldAt{0}; // the placement count m_world was made at
};

} // namespace engine
