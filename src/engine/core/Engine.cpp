/*
 * Runs the frame and manages the lifetime of components and scene objects. Frame advances the
 * clocks, then goes through starts, fixed steps, updates, coroutines, delayed calls, hooks and
 * queued destroys in a set order. An enabled component first waits in m_pendingStart; after its
 * Start it joins the m_running lists for the callbacks it uses, and disabling it empties its slots
 * until CompactRunning closes the gaps. Destruction disables first, then calls OnDestroy, then
 * releases the owning pointer. Callbacks may destroy or add objects at nearly any step, so loops
 * here work by index, on copies or through Ref checks.
 */
#include "engine/core/Engine.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <exception>

namespace engine {

namespace {

Engine* g_current = nullptr;

template <typename F> void Guarded(const char* what, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Log::Error(std::string("[Engine]: ") + what + " threw: " + e.what());
    } catch (...) {
        Log::Error(std::string("[Engine]: ") + what + " threw");
    }
}

} // namespace

Engine::Engine(std::shared_ptr<Clock> clock) : m_clock(clock ? std::move(clock) : std::make_shared<SystemClock>()) {
    if (g_current)
        Log::Error("[Engine]: a second engine was created while one is alive");
    // The newest engine becomes the current one even when another is alive. The destructor clears
    // the pointer only if it still names the engine being destroyed.
    g_current = this;
    MainThread::Bind();
    m_time.startMonotonic = m_clock->MonotonicSeconds();
    m_activeOwned = std::make_unique<Scene>("", false);
    m_activeOwned->m_activated = true;
    m_active = m_activeOwned.get();
    m_persistentOwned = std::make_unique<Scene>("DontDestroyOnLoad", true);
    m_persistentOwned->m_activated = true;
    m_persistent = m_persistentOwned.get();
}

Engine::~Engine() {
    // Objects get their OnDisable/OnDestroy as at the end of a run; routines are dropped first.
    m_coroutines.Clear();
    m_loads.clear();
    for (Scene* scene : { m_active, m_persistent }) {
        // DestroyTree takes the root out of m_roots, so the loop reads the last entry afresh each
        // time and also picks up roots that OnDestroy callbacks add.
        while (!scene->m_roots.empty())
            DestroyTree(scene->m_roots.back().get());
    }
    m_invokes.clear();
    // OnDisable and OnDestroy may have started routines since the first Clear, so they are dropped
    // again before the scenes go.
    m_coroutines.Clear();
    m_activeOwned.reset();
    m_persistentOwned.reset();
    for (auto it = m_serviceOrder.rbegin(); it != m_serviceOrder.rend(); ++it)
        it->reset();
    m_services.clear();
    if (g_current == this)
        g_current = nullptr;
}

Engine& Engine::Current() {
    if (!g_current) {
        Log::Error("[Engine]: used before an engine exists");
        std::terminate();
    }
    return *g_current;
}

bool Engine::HasCurrent() { return g_current != nullptr; }

std::vector<Scene*> Engine::LoadedScenes() { return { m_active, m_persistent }; }

// Tells how long the caller may idle: 0 means a frame is needed now, a negative value means
// nothing is timed. A component in any running list sets everyFrame, whatever the returned time.
double Engine::SecondsUntilDue(bool& everyFrame) const {
    everyFrame = false;
    for (const auto& list : m_running)
        for (Component* c : list)
            everyFrame = everyFrame || c != nullptr;
    if (!m_pendingStart.empty() || !m_loads.empty() || MainThread::Pending() > 0)
        return 0;
    double soonest = m_coroutines.SecondsUntilDue(everyFrame);
    auto take = [&soonest](double s) { soonest = soonest < 0 ? s : std::min(soonest, s); };
    // Converts scaled time to real time: 3 game seconds at scale 0.5 take 6 real ones. At scale 0
    // the result is -1, which the callers below skip because such an entry cannot come due.
    auto gameToReal = [this](double gameSeconds) {
        return m_time.timeScale > 0 ? std::max(0.0, gameSeconds / m_time.timeScale) : -1.0;
    };
    for (const auto& e : m_invokes)
        if (!e.cancelled)
            if (double s = gameToReal(e.due - m_time.time); s >= 0)
                take(s);
    for (const auto& d : m_destroys)
        if (d.target)
            if (double s = d.due < 0 ? 0 : gameToReal(d.due - m_time.time); s >= 0)
                take(s);
    return soonest;
}

int Engine::AddFrameHook(FramePhase phase, std::function<void()> hook) {
    int id = m_nextHook++;
    m_hooks.push_back({ id, phase, std::move(hook) });
    return id;
}

void Engine::RemoveFrameHook(int id) {
    std::erase_if(m_hooks, [id](const Hook& h) { return h.id == id; });
}

void Engine::RunHooks(FramePhase phase) {
    // The functions are copied out first so that a hook may add or remove hooks. One removed by an
    // earlier hook of the same pass still runs this time.
    std::vector<std::function<void()>> due;
    for (auto& h : m_hooks)
        if (h.phase == phase)
            due.push_back(h.fn);
    for (auto& fn : due)
        Guarded("frame hook", fn);
}

void Engine::Frame(double dt) {
    if (dt < 0)
        dt = 0;
    m_inFrame = true;
    m_pastEndOfFrame = false;

    auto& t = m_time;
    ++t.frameCount;
    t.unscaledDeltaTime = dt;
    t.unscaledTime += dt;
    // Only the scaled delta is capped. With a maximum of 0.25 and scale 2, a dt of 1 gives a
    // deltaTime of 0.5, while unscaledTime still advances by 1.
    t.deltaTime = std::min(dt, t.maximumDeltaTime) * t.timeScale;
    t.time += t.deltaTime;

    MainThread::Drain();
    ProcessSceneLoads(false);
    RunStarts();

    t.fixedAccumulator += t.deltaTime;
    int fixedSteps = 0;
    // Runs as many whole fixed steps as the accumulated time holds and keeps the rest: 0.05 with a
    // step of 0.02 runs two and leaves 0.01. The slack keeps rounding from delaying a step that is
    // due.
    while (t.fixedAccumulator + 1e-9 >= t.fixedDeltaTime && fixedSteps < 50) {
        t.fixedAccumulator -= t.fixedDeltaTime;
        ++fixedSteps;
        ForRunning(2, [](Component& c) { c.FixedUpdate(); });
    }
    // At the limit of 50 steps the leftover time is dropped, so one long frame does not burden the
    // following ones with catching up.
    if (fixedSteps == 50)
        t.fixedAccumulator = 0;

    RunHooks(FramePhase::Input);
    ForRunning(0, [](Component& c) { c.Update(); });
    m_coroutines.Step(CoroutineScheduler::Phase::Update);
    RunInvokes();
    RunHooks(FramePhase::Tweens);
    ForRunning(1, [](Component& c) { c.LateUpdate(); });
    RunHooks(FramePhase::Layout);
    RunHooks(FramePhase::Render);
    m_coroutines.Step(CoroutineScheduler::Phase::EndOfFrame);
    m_pastEndOfFrame = true;
    RunHooks(FramePhase::EndOfFrame);
    // Queued destroys wait until after rendering and the end-of-frame work, so their targets stay
    // usable for the rest of the frame.
    RunDestroys(false);
    ProcessSceneLoads(true);
    // Compaction moves components to new slots, so it waits until no ForRunning pass of this frame
    // is under way.
    CompactRunning();
    m_inFrame = false;
}

// A new component passes here twice: the first call queues it for Start, and RunStarts calls again
// once it has started, which puts it in the running lists.
void Engine::ComponentEnabled(Component* c) {
    if (!c->m_started) {
        if (!c->m_startQueued) {
            c->m_startQueued = true;
            m_pendingStart.emplace_back(c);
        }
        return;
    }
    for (int list = 0; list < 3; ++list) {
        // Bit n of m_hooks selects list n: 0 for Update, 1 for LateUpdate, 2 for FixedUpdate. A
        // value of 5 joins lists 0 and 2. A slot of 0 or more means it is already listed, which
        // prevents double calls.
        if (!(c->m_hooks & (1 << list)) || c->m_runSlot[list] >= 0)
            continue;
        c->m_runSlot[list] = static_cast<int>(m_running[list].size());
        m_running[list].push_back(c);
    }
}

void Engine::ComponentDisabled(Component* c) {
    for (int list = 0; list < 3; ++list) {
        if (c->m_runSlot[list] >= 0) {
            // The slot is emptied, not erased, because ForRunning may be walking this list and the
            // stored slots of later components must stay valid.
            m_running[list][static_cast<size_t>(c->m_runSlot[list])] = nullptr;
            c->m_runSlot[list] = -1;
            m_runningHasHoles = true;
        }
    }
    m_coroutines.StopAll(c);
}

void Engine::RunStarts() {
    // Taking the whole queue first means a component enabled by another's Start is queued for the
    // next RunStarts, not this one.
    m_startingNow = std::move(m_pendingStart);
    m_pendingStart.clear();
    auto& pending = m_startingNow;
    for (size_t i = 0; i < pending.size(); ++i) {
        Ref<Component> alive = pending[i];
        Component* c = alive.get();
        if (!c)
            continue;
        // Cleared even when Start is then skipped, so a component disabled while it waited can be
        // queued again on its next enable.
        c->m_startQueued = false;
        if (c->m_started || !c->m_enableDelivered || c->m_destroying)
            continue;
        // Set before the call so that a component re-enabled inside its own Start joins the
        // running lists instead of being queued for a second Start.
        c->m_started = true;
        Guarded("Start", [c] { c->Start(); });
        // Start may have destroyed the component (or its object) at once
        if (alive && c->m_enableDelivered && !c->m_destroying)
            ComponentEnabled(c);
    }
    m_startingNow.clear();
}

template <typename F> void Engine::ForRunning(int list, F&& call) {
    auto& running = m_running[list];
    // The count is fixed up front, so a component added during the pass is first called in the
    // next one. One disabled during the pass leaves a null slot and is skipped.
    size_t n = running.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = running[i];
        if (!c)
            continue;
        try {
            call(*c);
        } catch (const std::exception& e) {
            Log::Error(std::string("[Engine]: ") + c->TypeName() + " threw: " + e.what());
        } catch (...) {
            Log::Error("[Engine]: " + c->TypeName() + " threw");
        }
    }
}

void Engine::CompactRunning() {
    if (!m_runningHasHoles)
        return;
    for (int list = 0; list < 3; ++list) {
        auto& running = m_running[list];
        size_t w = 0;
        for (size_t r = 0; r < running.size(); ++r) {
            if (Component* c = running[r]) {
                // Order is kept and the stored slot follows the move: in [A, null, B], B goes from
                // slot 2 to slot 1 and the list shrinks to two.
                c->m_runSlot[list] = static_cast<int>(w);
                running[w++] = c;
            }
        }
        running.resize(w);
    }
    m_runningHasHoles = false;
}

void Engine::RunInvokes() {
    for (size_t i = 0; i < m_invokes.size(); ++i) {
        if (m_invokes[i].cancelled)
            continue;
        if (!m_invokes[i].owner) {
            m_invokes[i].cancelled = true;
            continue;
        }
        if (m_time.time + 1e-9 < m_invokes[i].due)
            continue;
        // The function is copied and the entry updated before the call, since the call may
        // schedule more and reallocate m_invokes.
        auto fn = m_invokes[i].fn;
        // A negative rate means a single call. A repeating entry advances from its due time, not
        // from now, so it does not drift. It fires at most once per frame: due 1.0 with rate 0.1
        // at time 1.35 runs once and moves to 1.1.
        if (m_invokes[i].rate < 0)
            m_invokes[i].cancelled = true;
        else
            m_invokes[i].due += m_invokes[i].rate;
        Guarded("invoked call", fn);
    }
    std::erase_if(m_invokes, [](const InvokeEntry& e) { return e.cancelled; });
}

void Engine::ScheduleDestroy(Object* target, double delay) {
    if (!target)
        return;
    m_destroys.push_back({ Ref<Object>(target), delay > 0 ? m_time.time + delay : -1 });
}

void Engine::RunDestroys(bool all) {
    for (size_t i = 0; i < m_destroys.size(); ++i) {
        auto& d = m_destroys[i];
        if (!all && d.due >= 0 && m_time.time + 1e-9 < d.due)
            continue;
        Object* target = d.target.get();
        // Cleared before the destroy because callbacks may schedule more and reallocate the list,
        // leaving d dangling. The null target also marks the entry for removal below.
        d.target.reset();
        if (target)
            DestroyNow(target);
    }
    std::erase_if(m_destroys, [](const PendingDestroy& d) { return !d.target; });
}

namespace {
// Lists children before their parent, so the root comes last; DestroyTree relies on that when it
// checks alive.back().
void CollectPostOrder(SceneObject* o, std::vector<SceneObject*>& out) {
    for (auto& child : o->children())
        CollectPostOrder(child.get(), out);
    out.push_back(o);
}
} // namespace

void Engine::DestroyTree(SceneObject* root) {
    if (root->m_destroying)
        return; // already on its way out (a destroy from inside OnDestroy)
    std::vector<SceneObject*> order;
    CollectPostOrder(root, order);
    std::vector<Ref<Object>> alive;
    for (auto* o : order) {
        // The whole tree is marked before any callback runs, so a nested destroy of an object in
        // it returns at once.
        o->m_destroying = true;
        alive.emplace_back(o);
    }
    // Disable everything, children first, then destroy, children first. Callbacks may add or destroy
    // components and objects, so each step re-checks what is still alive.
    auto forEachLive = [&](auto step) {
        for (size_t k = 0; k < order.size(); ++k) {
            if (!alive[k])
                continue;
            for (auto& ref : order[k]->ComponentRefs())
                if (Component* c = ref.get())
                    step(c);
            if (alive[k])
                order[k]->m_activeInHierarchy = false;
        }
    };
    forEachLive([this](Component* c) { DisableForDestroy(c); });
    forEachLive([this](Component* c) { CallOnDestroy(c); });
    // The root may have been moved meanwhile; free it from wherever it is now.
    if (!alive.back())
        return;
    std::unique_ptr<SceneObject> owned;
    if (SceneObject* p = root->m_parent) {
        auto& kids = p->m_children;
        auto it = std::find_if(kids.begin(), kids.end(), [root](auto& k) { return k.get() == root; });
        if (it != kids.end()) {
            owned = std::move(*it);
            kids.erase(it);
        }
    } else if (Scene* s = root->m_scene) {
        auto& roots = s->m_roots;
        auto it = std::find_if(roots.begin(), roots.end(), [root](auto& k) { return k.get() == root; });
        if (it != roots.end()) {
            // Ownership moves out before the erase, so the object's destructor runs when this
            // function returns, after the container has been updated.
            owned = std::move(*it);
            roots.erase(it);
        }
    }
    // A detached root is owned by its unique_ptr holder; nothing to free here.
}

void Engine::DisableForDestroy(Component* c) {
    c->m_destroying = true;
    Transform::StructureChanged(); // lookups no longer find it
    if (c->m_enableDelivered) {
        // Cleared before the callback, so OnDisable runs once, and only for a component whose
        // enable was delivered.
        c->m_enableDelivered = false;
        ComponentDisabled(c);
        Guarded("OnDisable", [c] { c->OnDisable(); });
    }
}

void Engine::CallOnDestroy(Component* c) {
    c->m_destroying = true;
    Transform::StructureChanged();
    Ref<Component> alive(c);
    if (c->m_awoken && !c->m_destroyCalled) {
        c->m_destroyCalled = true;
        Guarded("OnDestroy", [c] { c->OnDestroy(); });
    }
    // OnDestroy may have started routines for this component, so they are stopped once more if it
    // still exists.
    if (alive)
        m_coroutines.StopAll(c);
}

void Engine::DestroyNow(Object* target) {
    if (auto* o = dynamic_cast<SceneObject*>(target)) {
        DestroyTree(o);
        return;
    }
    auto* c = dynamic_cast<Component*>(target);
    if (!c || c->m_destroying)
        return; // already on its way out (its object's destroy, or a destroy from its own callbacks)
    // Read before the callbacks, which may free the component; it is used later only if the
    // component is still alive.
    SceneObject* owner = c->m_object;
    Ref<Component> alive(c);
    DisableForDestroy(c);
    if (alive)
        CallOnDestroy(c);
    if (!alive)
        return; // its object went with it
    auto& list = owner->m_components;
    auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
    if (it != list.end())
        list.erase(it);
}

void Engine::ForEachLiveComponent(const std::function<void(Component&)>& fn) {
    // The components are collected before the first call because a callback may change the tree.
    // One destroyed by an earlier callback is skipped.
    std::vector<Ref<Component>> live;
    for (Scene* s : LoadedScenes())
        for (auto& root : s->m_roots)
            for (auto* c : root->GetComponentsInChildren<Component>(false))
                if (c->isActiveAndEnabled())
                    live.emplace_back(c);
    for (auto& r : live)
        if (Component* c = r.get())
            Guarded("application callback", [&] { fn(*c); });
}

void Engine::SetApplicationPaused(bool paused) {
    ForEachLiveComponent([paused](Component& c) { c.OnApplicationPause(paused); });
}

void Engine::SetApplicationFocus(bool focused) {
    ForEachLiveComponent([focused](Component& c) { c.OnApplicationFocus(focused); });
}

void Engine::Quit() {
    if (m_quitRequested)
        return;
    // Set before the callbacks so that a Quit from inside OnApplicationQuit returns at once.
    m_quitRequested = true;
    ForEachLiveComponent([](Component& c) { c.OnApplicationQuit(); });
}

} // namespace engine
