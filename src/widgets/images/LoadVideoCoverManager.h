// Small video covers through the plug-in's picture loader, one request at a time in queue order.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Delegate.h"
#include "engine/media/Texture2D.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace vr {

class LoadVideoCoverManager final : public engine::Component {
public:
    // An owned handler is dropped, unheard, once its owner is gone.
    using Loaded = engine::Delegate<void(const std::string& path, const std::shared_ptr<engine::Texture2D>&)>;

    // The scene's manager, or null; never made here.
    static LoadVideoCoverManager* Instance();

    void LoadImageWithPath(const std::string& path);
    void RemoveCurrentTaskWith(const std::string& path);
    void ClearTask();
    // One request was answered without a cover.
    void onLoadVideoCoverFailure();

    Loaded LoadImageSuccess;
    // Every cover delivered, for the cover images that wait for theirs.
    engine::Event<std::string, std::shared_ptr<engine::Texture2D>> coverLoaded;

    std::deque<std::string> _currentTask;
    int _maxCurrentRequestTask{1};
    int _currentRequestTask{0};

    void Awake() override;
    void Update() override;

private:
    void BindPlugin();
    bool m_bound{false};
};

} // namespace vr
