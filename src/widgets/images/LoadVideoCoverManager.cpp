/*
 * Feeds queued video paths to the plug-in, at most one per Update and only while fewer requests
 * are out than the limit. A slot comes free through the plug-in's success callback or through
 * onLoadVideoCoverFailure; a request that ends in neither holds its slot and, at a limit of 1,
 * stops the queue.
 */
#include "widgets/images/LoadVideoCoverManager.h"

#include "widgets/images/AndroidGlidePlugin.h"

#include <algorithm>

namespace vr {

ENGINE_COMPONENT(LoadVideoCoverManager)

LoadVideoCoverManager* LoadVideoCoverManager::Instance() {
    return engine::SceneObject::FindObjectOfType<LoadVideoCoverManager>();
}

void LoadVideoCoverManager::Awake() {
    BindPlugin();
}

void LoadVideoCoverManager::BindPlugin() {
    auto* plugin = AndroidGlidePlugin::Instance();
    if (!plugin)
        return;
    // Set only once a plug-in is found; until then Update tries again each frame.
    m_bound = true;
    engine::Ref<LoadVideoCoverManager> self(this);
    plugin->LoadImageCallBackSuccess = [self](const std::string& path,
                                              const std::shared_ptr<engine::Texture2D>& t) {
        if (!self)
            return;
        if (self->LoadImageSuccess)
            self->LoadImageSuccess(path, t);
        else
            self->LoadImageSuccess = {}; // lets go of what a handler of a gone owner captured
        self->coverLoaded.Invoke(path, t);
        // A listener may have ended this manager, hence the second check. The floor of 0 matters:
        // at -1, a limit of 1 would let two requests out.
        if (self)
            self->_currentRequestTask = std::max(0, self->_currentRequestTask - 1);
    };
}

// Only waiting paths are compared, so one already sent can be queued again.
void LoadVideoCoverManager::LoadImageWithPath(const std::string& path) {
    if (std::find(_currentTask.begin(), _currentTask.end(), path) == _currentTask.end())
        _currentTask.push_back(path);
}

// A request already sent is not withdrawn and keeps its slot until answered.
void LoadVideoCoverManager::RemoveCurrentTaskWith(const std::string& path) {
    std::erase(_currentTask, path);
}

void LoadVideoCoverManager::ClearTask() {
    _currentTask.clear();
}

void LoadVideoCoverManager::onLoadVideoCoverFailure() {
    _currentRequestTask = std::max(0, _currentRequestTask - 1);
}

void LoadVideoCoverManager::Update() {
    if (!m_bound)
        BindPlugin();
    if (_currentTask.empty() || _currentRequestTask >= _maxCurrentRequestTask)
        return;
    auto* plugin = AndroidGlidePlugin::Instance();
    if (!plugin)
        return;
    // Copied, because pop_front destroys the element.
    std::string path = _currentTask.front();
    _currentTask.pop_front();
    plugin->LoadVideoCover(path);
    ++_currentRequestTask;
}

} // namespace vr
