/*
 * Keeps the process-wide tables that scenes are built from, and carries a load from request to
 * activation. A request joins a queue in the engine; ProcessSceneLoads takes the front one,
 * Prepare fills a new scene while the old one still runs, and Activate destroys the old tree and
 * starts the new. While a scene is being filled, m_building points to it, which is how parentless
 * objects created by a builder land there and not in the active scene.
 */
#include "engine/core/Scene.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

#include <map>

namespace engine {

namespace {
// A function-local static is constructed on first use, so scenes can be registered from other
// files' static initialisers whatever their order.
std::map<std::string, SceneManager::Builder>& Builders() {
    static std::map<std::string, SceneManager::Builder> b;
    return b;
}
std::function<bool(const std::string&, Scene&)>& Source() {
    static std::function<bool(const std::string&, Scene&)> s;
    return s;
}
} // namespace

Scene::Scene(std::string name, bool persistent) : m_name(std::move(name)), m_persistent(persistent) {}
Scene::~Scene() = default;

std::vector<SceneObject*> Scene::GetRootObjects() const {
    std::vector<SceneObject*> out;
    for (auto& r : m_roots)
        if (!r->isDestroying())
            out.push_back(r.get());
    return out;
}

void SceneManager::Register(const std::string& name, Builder builder) { Builders()[name] = std::move(builder); }
void SceneManager::SetSource(std::function<bool(const std::string&, Scene&)> source) { Source() = std::move(source); }
void SceneManager::LoadScene(const std::string& name) { Engine::Current().RequestLoad(name, true); }
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    return Engine::Current().RequestLoad(name, false);
}
Scene& SceneManager::GetActiveScene() { return Engine::Current().activeScene(); }
bool SceneManager::Exists(const std::string& name) { return Engine::Current().SceneExists(name); }
Event<Scene*>& SceneManager::sceneLoaded() { return Engine::Current().sceneLoaded(); }

// A registered builder answers without being run. Otherwise the source really builds the scene,
// into a probe that is freed on return, so a call can cost as much as a load.
bool Engine::SceneExists(const std::string& name) {
    if (Builders().count(name))
        return true;
    if (!Source())
        return false;
    Scene probe(name, false);
    Scene* saved = m_building;
    m_building = &probe;
    bool ok = Source()(name, probe);
    m_building = saved;
    return ok;
}

std::shared_ptr<AsyncOperation> Engine::RequestLoad(const std::string& name, bool sync) {
    auto op = std::make_shared<AsyncOperation>();
    op->m_scene = name;
    op->m_sync = sync;
    m_loads.push_back(op);
    return op;
}

bool Engine::Prepare(AsyncOperation& op) {
    auto scene = std::make_unique<Scene>(op.m_scene, false);
    // Saved and put back, not cleared, since a build may already be in progress.
    Scene* saved = m_building;
    m_building = scene.get();
    bool ok = false;
    try {
        if (auto it = Builders().find(op.m_scene); it != Builders().end()) {
            it->second(*scene);
            ok = true;
        } else if (Source()) {
            ok = Source()(op.m_scene, *scene);
        }
    } catch (const std::exception& e) {
        Log::Error("[Scene]: building \"" + op.m_scene + "\" threw: " + e.what());
        ok = false;
    }
    m_building = saved;
    if (!ok) {
        Log::Error("[Scene]: no scene named \"" + op.m_scene + "\"");
        op.m_failed = true;
        op.m_done = true;
        op.m_progress = 1;
        return false;
    }
    op.m_prepared = std::move(scene);
    op.m_progress = 0.9f;
    return true;
}

void Engine::Activate(AsyncOperation& op) {
    // The old scene goes first; persistent objects live in their own scene and are untouched.
    while (!m_active->m_roots.empty())
        DestroyTree(m_active->m_roots.back().get());
    m_activeOwned = std::move(op.m_prepared);
    m_active = m_activeOwned.get();
    // Must come before the refresh below: RefreshActive keeps objects inactive while their scene
    // is not activated.
    m_active->m_activated = true;
    // Awake and OnEnable may create or destroy roots, so the walk uses references and not m_roots
    // itself.
    std::vector<Ref<SceneObject>> roots;
    for (auto& r : m_active->m_roots)
        roots.emplace_back(r.get());
    for (auto& r : roots)
        if (SceneObject* o = r.get())
            o->RefreshActive(true);
    op.m_done = true;
    op.m_progress = 1;
    m_sceneLoaded.Invoke(m_active);
    op.completed.Invoke();
}

void Engine::ProcessSceneLoads(bool atEndOfFrame) {
    // One load at a time, in request order; a synchronous one replaces the scene at the end of the frame.
    while (!m_loads.empty()) {
        auto op = m_loads.front();
        // A front load of the other kind blocks the queue: with an asynchronous load ahead of a
        // synchronous one, the end-of-frame call returns without reaching the second.
        if (op->m_sync != atEndOfFrame)
            return;
        if (!op->m_prepared && !op->m_failed && !Prepare(*op)) {
            m_loads.erase(m_loads.begin());
            continue;
        }
        if (op->m_failed) {
            m_loads.erase(m_loads.begin());
            continue;
        }
        // A held load stays at the front with its prepared scene, so later calls don't build it
        // again.
        if (!op->allowSceneActivation)
            return;
        // Removed first, because callbacks run by Activate may request further loads and change
        // the queue.
        m_loads.erase(m_loads.begin());
        Activate(*op);
        if (!atEndOfFrame)
            return; // at most one activation per frame boundary
    }
}

} // namespace engine
