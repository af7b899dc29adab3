// The phone's panel stack: loads each panel once by resource path and keeps it, stacks the panels a new
// one covers, turns the screen to portrait while a panel is open and back to landscape after the last,
// and mutes the feed under an open panel.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Coroutine.h"
#include "shell/panels/Home_PanelBase.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vr {

class PanelManager final : public engine::Component {
public:
    using OpenCallback = std::function<void(Home_PanelBase* panel)>;

    // The manager of the phone canvas; null while there is none.
    static PanelManager* instence();

    // The callback gets the panel once it is loaded and placed, before it opens. A template that cannot be
    // loaded opens nothing, caches nothing and runs only the failure action.
    void OpenPanel(const std::string& path, OpenCallback callback, const std::string& sourcePath,
                   std::function<void()> failed = {});
    void BackToLastPanel();
    // Mutes (false) or unmutes (true) the feed's sound; playback goes on.
    void SetMediaPlayerPlayState(bool play);

    // Covered panels, the most recent last.
    std::vector<engine::Ref<Home_PanelBase>> PanelStack;
    engine::Ref<Home_PanelBase> CurrentShowPanel;
    std::map<std::string, engine::Ref<Home_PanelBase>> PanelCatch;

    void Awake() override;

private:
    void Open(const std::string& path, const OpenCallback& callback, const std::string& sourcePath,
              const std::function<void()>& failed);
    // Turns the screen at the end of a frame and runs ready at the end of the next, once it has turned.
    engine::Coroutine Turn(bool portrait, std::function<void()> ready);
};

} // namespace vr
