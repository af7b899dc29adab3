// The runtime's heart: owns the scenes, the time, the routines, and runs one frame at a time.
#pragma once

#include "engine/core/Coroutine.h"
#include "engine/core/Delegate.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

namespace engine {

class Component;
class SceneObject;

struct EngineTime {
    double deltaTime { 0 };
    double unscaledDeltaTime { 0 };
    double time { 0 };
    double unscaledTime { 0 };
    double fixedDeltaTime { 0.02 };
    double maximumDeltaTime { 1.0 / 3.0 };
    double timeScale { 1 };
    double startMonotonic { 0 };
    double fixedAccumulator { 0 };
    int64_t frameCount { 0 };
};

// Points of the frame where other runtime modules (input, tweens, layout, rendering, screen) plug in.
// Layout has a phase of its own before drawing, so what a frame changed is laid out in the picture of
// that same frame, whichever module started first.
enum class FramePhase { Input, Tweens, Layout, Render, EndOfFrame };

class Engine final {
public:
    explicit Engine(std::shared_ptr<Clock> clock = nullptr);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    // One frame: time; main-thread queue; pending scene activation; Start; fixed steps; input; Update;
    // due routines and invocations; tweens; LateUpdate; render; end-of-frame waits; deferred destroys.
    void Frame(double dt);

    EngineTime& time() { return m_time; }
    Clock& clock() { return *m_clock; }
    CoroutineScheduler& coroutines() { return m_coroutines; }
    bool InFrame() const { return m_inFrame; }
    bool IsBeforeEndOfFrame() const { return m_inFrame && !m_pastEndOfFrame; }

    // When the next frame has work that cannot wait: real seconds until the first timed wait (routines,
    // invoked calls, delayed destroys) is due, 0 when something waits for the very next frame (a start, a
    // scene load, a posted action), negative when nothing is timed. `everyFrame` says whether something
    // runs on every frame that no due time covers (Update and the like, a routine waiting frame by frame
    // or on a condition).
    double SecondsUntilDue(bool& everyFrame) const;

    int AddFrameHook(FramePhase phase, std::function<void()> hook);
    void RemoveFrameHook(int id);

    // One instance of T per engine, made on first use and freed with the engine.
    template <typename T> T& Service() {
        auto it = m_services.find(typeid(T));
        if (it != m_services.end())
            return *static_cast<T*>(it->second.get());
        auto made = std::make_shared<T>();
        T& ref = *made;
        m_services.emplace(typeid(T), made);
        m_serviceOrder.push_back(made);
        return ref;
    }

    Scene& activeScene() { return *m_active; }
    Scene& persistentScene() { return *m_persistent; }
    Scene* buildingScene() { return m_building; }
    // Scenes whose objects are live: the active one and the persistent one.
    std::vector<Scene*> LoadedScenes();

    void SetApplicationPaused(bool paused);
    void SetApplicationFocus(bool focused);
    // Runs OnApplicationQuit on every live component; the host ends its loop when it sees quitRequested.
    void Quit();
    bool quitRequested() const { return m_quitRequested; }

    // Scene loading (SceneManager forwards here).
    void RegisterScene(const std::string& name, SceneManager::Builder builder);
    void SetSceneSource(std::function<bool(const std::string&, Scene&)> source);
    std::shared_ptr<AsyncOperation> RequestLoad(const std::string& name, bool sync);
    bool SceneExists(const std::string& name);
    Event<Scene*>& sceneLoaded() { return m_sceneLoaded; }

    // Lifecycle bookkeeping (SceneObject and Component call these).
    void ComponentEnabled(Component* c);
    void ComponentDisabled(Component* c);
    void ScheduleDestroy(Object* target, double delay);
    void DestroyNow(Object* target);

    struct InvokeEntry {
        Ref<Component> owner;
        const Component* ownerKey;
        std::string name;
        std::function<void()> fn;
        double due;
        double rate; // < 0: once
        bool cancelled { false };
    };
    std::vector<InvokeEntry>& invokes() { return m_invokes; }

private:
    void RunStarts();
    template <typename F> void ForRunning(int list, F&& call);
    void CompactRunning();
    void RunInvokes();
    void RunHooks(FramePhase phase);
    void RunDestroys(bool all);
    void ProcessSceneLoads(bool atEndOfFrame);
    bool Prepare(AsyncOperation& op);
    void Activate(AsyncOperation& op);
    void DestroyTree(SceneObject* root);
    // The two steps of destroying a component: OnDisable (when enabled), then OnDestroy (once, when awoken).
    void DisableForDestroy(Component* c);
    void CallOnDestroy(Component* c);
    void ForEachLiveComponent(const std::function<void(Component&)>& fn);

    std::shared_ptr<Clock> m_clock;
    EngineTime m_time;
    CoroutineScheduler m_coroutines;
    bool m_inFrame { false };
    bool m_pastEndOfFrame { false };
    bool m_quitRequested { false };

    std::unique_ptr<Scene> m_activeOwned;
    std::unique_ptr<Scene> m_persistentOwned;
    Scene* m_active { nullptr };
    Scene* m_persistent { nullptr };
    Scene* m_building { nullptr };

    // Refs: a component destroyed before its Start (even from inside a callback) reads as null here.
    std::vector<Ref<Component>> m_pendingStart;
    std::vector<Ref<Component>> m_startingNow;
    // One list per hook: Update, LateUpdate, FixedUpdate.
    std::vector<Component*> m_running[3];
    bool m_runningHasHoles { false };
    std::vector<InvokeEntry> m_invokes;

    struct PendingDestroy {
        Ref<Object> target;
        double due;
    };
    std::vector<PendingDestroy> m_destroys;

    std::map<std::string, SceneManager::Builder> m_builders;
    std::function<bool(const std::string&, Scene&)> m_sceneSource;
    std::vector<std::shared_ptr<AsyncOperation>> m_loads;
    Event<Scene*> m_sceneLoaded;

    struct Hook {
        int id;
        FramePhase phase;
        std::function<void()> fn;
    };
    std::vector<Hook> m_hooks;
    int m_nextHook { 1 };

    std::map<std::type_index, std::shared_ptr<void>> m_services;
    std::vector<std::shared_ptr<void>> m_serviceOrder;
};

} // namespace engine
