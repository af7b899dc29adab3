/*
 * Each cover request goes out with its own listener, and the answers cross from the plug-in's
 * threads to the main thread through the shared Answers record. Update empties the failure count,
 * takes at most one picture per frame, decodes it and passes it to LoadImageCallBackSuccess.
 * Requests without a usable picture are reported to LoadVideoCoverManager when there is one.
 */
#include "widgets/images/AndroidGlidePlugin.h"

#include "engine/core/Log.h"
#include "platform/Services.h"
#include "widgets/images/ImageFetch.h"
#include "widgets/images/LoadVideoCoverManager.h"

namespace vr {

ENGINE_COMPONENT(AndroidGlidePlugin)

namespace {

// The listener handed to the plug-in for one request; it lets go of the bridge once answered, and an
// answer that comes after the bridge is gone is dropped.
struct ZentraJavaCallback {
    std::mutex mutex;
    std::weak_ptr<AndroidGlidePlugin::Answers> _glidePlugin;

    // Locking and resetting in one step means that a listener that answers twice gets the record
    // once; the second call finds null and does nothing.
    std::shared_ptr<AndroidGlidePlugin::Answers> TakePlugin() {
        std::lock_guard lock(mutex);
        auto plugin = _glidePlugin.lock();
        _glidePlugin.reset();
        return plugin;
    }
};

} // namespace

AndroidGlidePlugin* AndroidGlidePlugin::Instance() {
    return engine::SceneObject::FindObjectOfType<AndroidGlidePlugin>();
}

void AndroidGlidePlugin::LoadVideoCover(const std::string& path) {
    auto callback = std::make_shared<ZentraJavaCallback>();
    callback->_glidePlugin = m_answers;
    auto listener = std::make_shared<platform::OnLoadImageListener>();
    listener->onLoad = [callback](const std::string& answeredPath, const std::string& picture) {
        auto answers = callback->TakePlugin();
        if (!answers)
            return;
        std::lock_guard lock(answers->mutex);
        // A path sits in the list and the dictionary together or in neither. A second picture for
        // a waiting path is counted instead of queued, or the list would hold the path twice with
        // one picture for both.
        if (answers->CurrentHanleTaskDict.count(answeredPath)) {
            ++answers->unanswered;
            return;
        }
        answers->currentTaskList.push_back(answeredPath);
        answers->CurrentHanleTaskDict[answeredPath] = picture;
    };
    listener->onLoadFailed = [callback] {
        if (auto answers = callback->TakePlugin()) {
            std::lock_guard lock(answers->mutex);
            ++answers->unanswered;
        }
    };
    platform::Services::androidPlugin().LoadImage(path, 30, 30, std::move(listener));
}

void AndroidGlidePlugin::Update() {
    int unanswered = 0;
    bool have = false;
    std::string path, picture;
    {
        std::lock_guard lock(m_answers->mutex);
        unanswered = std::exchange(m_answers->unanswered, 0);
        // Pictures stay queued while no receiver is set.
        if (!m_answers->currentTaskList.empty() && LoadImageCallBackSuccess) {
            path = m_answers->currentTaskList.front();
            m_answers->currentTaskList.pop_front();
            auto node = m_answers->CurrentHanleTaskDict.extract(path);
            if (node)
                picture = std::move(node.mapped());
            have = true;
        }
    }
    auto* manager = LoadVideoCoverManager::Instance();
    for (int i = 0; manager && i < unanswered; ++i)
        manager->onLoadVideoCoverFailure();
    if (!have)
        return;
    // Decoding runs after the lock is released, so the plug-in's threads need not wait for it.
    ImageFetchResult decoded = ImageFetch::Decode(std::move(picture));
    if (path.empty() || !decoded.ok()) {
        engine::Log::Error("[AndroidGlidePlugin]: no cover for \"" + path + "\": " + decoded.error);
        if (manager)
            manager->onLoadVideoCoverFailure();
        return;
    }
    LoadImageCallBackSuccess(path, decoded.texture);
}

} // namespace vr
