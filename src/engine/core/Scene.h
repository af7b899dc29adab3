// Scenes: trees of root objects, loaded by name (replacing the active one) with optional held activation.
#pragma once

#include "engine/core/Delegate.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class SceneObject;

class Scene final {
public:
    const std::string& name() const { return m_name; }
    // Loaded and activated: its objects run their lifecycle.
    bool isLoaded() const { return m_activated; }
    bool isPersistent() const { return m_persistent; }
    std::vector<SceneObject*> GetRootObjects() const;
    size_t rootCount() const { return m_roots.size(); }

    Scene(std::string name, bool persistent);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

private:
    friend class SceneObject;
    friend class Engine;
    friend class Transform;
    friend void DontDestroyOnLoad(Object* target);

    std::string m_name;
    bool m_persistent { false };
    bool m_activated { false };
    std::vector<std::unique_ptr<SceneObject>> m_roots;
};

// A pending scene load. With allowSceneActivation false the scene is prepared but waits.
class AsyncOperation final {
public:
    bool isDone() const { return m_done; }
    // 0.9 once prepared and held, 1 when done.
    float progress() const { return m_progress; }
    bool allowSceneActivation { true };
    Event<> completed;
    const std::string& sceneName() const { return m_scene; }

private:
    friend class Engine;
    std::string m_scene;
    bool m_done { false };
    bool m_sync { false };
    bool m_failed { false };
    float m_progress { 0 };
    std::unique_ptr<Scene> m_prepared;
};

class SceneManager final {
public:
    using Builder = std::function<void(Scene&)>;
    // A scene made in code. Builders are kept for the whole process.
    static void Register(const std::string& name, Builder builder);
    // Where scenes come from when no builder is registered (the resources layer sets this).
    // Returns false when it has no scene of that name.
    static void SetSource(std::function<bool(const std::string& name, Scene& scene)> source);

    // Replaces the active scene at the end of the frame.
    static void LoadScene(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static Scene& GetActiveScene();
    static bool Exists(const std::string& name);
    // Called after a scene has become the active one.
    static Event<Scene*>& sceneLoaded();
};

} // namespace engine
