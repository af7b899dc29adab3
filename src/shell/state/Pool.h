// A small pool of inactive scene objects, kept per resource path.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "shell/state/PoolSingleton.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vr {

class Pool final : public PoolSingleton<Pool> {
public:
    using Maker = std::function<engine::SceneObject*(const std::string& path, engine::Transform* parent)>;

    // A pooled object of the path, activated, or a new one built under the parent; null when none can be
    // made.
    engine::SceneObject* GetObject(const std::string& path, engine::Transform* parent);
    // Deactivates the object and keeps it for the next GetObject of the path.
    void SetObject(const std::string& path, engine::SceneObject* object);

    // Builds a new object of a path; by default from the template at that path.
    Maker make{DefaultMaker};

    static engine::SceneObject* DefaultMaker(const std::string& path, engine::Transform* parent);

    // Objects destroyed while pooled read as null and are skipped.
    std::map<std::string, std::vector<engine::Ref<engine::SceneObject>>> dic;
};

} // namespace vr
