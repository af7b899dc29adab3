#include "shell/panels/PanelManager.h"

#include "engine/app/Screen.h"
#include "engine/core/LastInstance.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "player/core/MediaController.h"
#include "shell/state/StateManager.h"

namespace vr {

ENGINE_COMPONENT(PanelManager)

PanelManager* PanelManager::instence() {
    return engine::LastInstance<PanelManager>().get();
}

void PanelManager::Awake() {
    engine::LastInstance<PanelManager>() = this;
}

engine::Coroutine PanelManager::Turn(bool portrait, std::function<void()> ready) {
    co_await engine::EndOfFrame();
    engine::Screen::SetOrientation(portrait ? engine::ScreenOrientation::Portrait
                                            : engine::ScreenOrientation::LandscapeLeft);
    co_await engine::NextFrame();
    co_await engine::EndOfFrame();
    ready();
}

void PanelManager::OpenPanel(const std::string& path, OpenCallback callback, const std::string& sourcePath,
                             std::function<void()> failed) {
    StartCoroutine(Turn(true, [this, path, callback = std::move(callback), sourcePath,
                               failed = std::move(failed)] { Open(path, callback, sourcePath, failed); }));
}

void PanelManager::Open(const std::string& path, const OpenCallback& callback, const std::string& sourcePath,
                        const std::function<void()>& failed) {
    Home_PanelBase* panel = nullptr;
    if (auto it = PanelCatch.find(path); it != PanelCatch.end())
        panel = it->second.get();
    if (!panel) {
        auto tmpl = engine::Resources::LoadTemplate(path);
        auto* object = tmpl ? engine::Instantiate(tmpl, sceneObject()) : nullptr;
        panel = object ? object->GetComponent<Home_PanelBase>() : nullptr;
        if (!panel) {
            engine::Log::Error("[PanelManager]: no panel at " + path);
            if (object)
                engine::Destroy(object);
            if (failed)
                failed();
            return;
        }
        PanelCatch[path] = panel;
    }
    if (panel->panelType == PanelType::Single) {
        if (auto* current = CurrentShowPanel.get()) {
            PanelStack.emplace_back(current);
            current->HidePanel();
        }
        CurrentShowPanel = panel;
    }
    if (callback)
        callback(panel);
    panel->SourcePath = sourcePath;
    panel->OpenPanel();
    SetMediaPlayerPlayState(false);
}

void PanelManager::BackToLastPanel() {
    if (auto* current = CurrentShowPanel.get())
        current->HidePanel();
    // Panels destroyed meanwhile are skipped.
    while (!PanelStack.empty() && !PanelStack.back())
        PanelStack.pop_back();
    if (PanelStack.empty()) {
        StartCoroutine(Turn(false, [this] {
            CurrentShowPanel.reset();
            SetMediaPlayerPlayState(true);
        }));
        return;
    }
    Home_PanelBase* last = PanelStack.back().get();
    PanelStack.pop_back();
    last->OpenPanel();
    CurrentShowPanel = last;
}

void PanelManager::SetMediaPlayerPlayState(bool play) {
    if (StateManager::GetInstance()->GetCurrentState() == States::Liveing)
        return;
    auto* controller = MediaController::Instance();
    if (auto* player = controller ? controller->mediaPlayer.get() : nullptr)
        player->SetMuted(!play);
}

} // namespace vr
