/*
 * Holds what the main video scene shares and applies the user's 3D setting to its players. The
 * scene file fills the name-to-object map and the sprite atlas through Describe; other components
 * reach them through Instance and Find. Start sets up the application state before ConfigInit,
 * because ConfigInit asks that state whether a live room is open and so which player to switch.
 * Open3D and Close3D later change stereo on the main player alone.
 */
#include "shell/scene/GameRoot.h"

#include "engine/app/Settings.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Text.h"
#include "live/room/LiveMediaController.h"
#include "player/core/MediaController.h"
#include "player/menus/ZAVMainMenuPanelController.h"
#include "player/vr/NodController.h"
#include "shell/PanelName.h"
#include "shell/forms/UIManager.h"
#include "shell/state/StateManager.h"

namespace vr {

ENGINE_COMPONENT(GameRoot)

void GameRoot::Describe(engine::TypeBuilder<GameRoot>& b) {
    b.Field("DebugObj", &GameRoot::DebugObj);
    b.Field("SougoKeyBoard", &GameRoot::SougoKeyBoard);
    b.Field("ZAVLayerMaskLayerObj", &GameRoot::ZAVLayerMaskLayerObj);
    // {"ImeManager": {"ref": "Path/To/ImeManager"}, ...}
    b.Custom("objects",
             [](GameRoot& root, const nlohmann::json& j, engine::FieldContext& ctx) -> std::string {
                 if (!j.is_object())
                     return "expected an object of names to nodes";
                 for (auto it = j.begin(); it != j.end(); ++it) {
                     engine::SceneObject* o = nullptr;
                     if (auto err = engine::ReadNodeRef(o, it.value(), ctx); !err.empty())
                         return it.key() + ": " + err;
                     root.m_StringObjectDictionary[it.key()] = o;
                 }
                 return {};
             });
    b.Custom("AllSpriteAltlas",
             [](GameRoot& root, const nlohmann::json& j, engine::FieldContext&) -> std::string {
                 if (!j.is_string())
                     return "expected the resource path of an atlas";
                 root.AllSpriteAltlas = engine::Resources::LoadAtlas(j.get<std::string>());
                 return root.AllSpriteAltlas ? std::string() : "no atlas at " + j.get<std::string>();
             });
}

// The found root is kept for later calls. A search that finds nothing is not remembered, so a call
// made before the scene has its root does no harm to later ones.
GameRoot* GameRoot::Instance() {
    static engine::Ref<GameRoot> found;
    if (!found)
        found = engine::SceneObject::FindObjectOfType<GameRoot>();
    return found.get();
}

void GameRoot::SetStringObjectDictionary(const StringObjectDictionary& entries) {
    m_StringObjectDictionary = entries;
}

engine::SceneObject* GameRoot::Find(std::string_view name) const {
    // The map's std::less<> comparator accepts the string_view directly, so no std::string is
    // built for the lookup.
    auto it = m_StringObjectDictionary.find(name);
    return it == m_StringObjectDictionary.end() ? nullptr : it->second.get();
}

void GameRoot::log(const std::string& text) {
    // The label is searched for on each call until it is found, then kept. An object called "log"
    // without a Text component still sends the message to the engine log.
    if (!logText)
        logText = engine::SceneObject::Find("log");
    engine::Text* label = logText ? logText->GetComponent<engine::Text>() : nullptr;
    if (label)
        label->SetText(text);
    else
        engine::Log::Info(text);
}

void GameRoot::Awake() {
    log("GameRoot awake.");
    if (SougoKeyBoard)
        SougoKeyBoard->SetActive(false);
}

void GameRoot::Start() {
    sceneObject()->AddComponent<NodController>();
    // The state itself is the singleton's, on an object of its own made first; the root's component
    // reads and writes that one.
    StateManager::GetInstance();
    sceneObject()->AddComponent<StateManager>();
    ConfigInit();
    if (DebugObj)
        DebugObj->SetActive(false);
}

// Can be called again when the setting changes: it applies the current value and replaces its own
// first-frame handler instead of adding a second one. A missing setting reads as 1, which means
// stereo on; 0 or less means off.
void GameRoot::ConfigInit() {
    int v = engine::Settings::GetInt("3DSwitch", 1);
    bool live = StateManager::GetInstance()->GetCurrentState() == States::Liveing;
    MediaController* player = MediaController::Instance();
    // In a live room its own player follows the switch and the main player is left alone.
    if (live) {
        if (LiveMediaController* livePlayer = LiveMediaController::Instance()) {
            if (v > 0)
                livePlayer->Open3DEffect();
            else
                livePlayer->Close3DEffect();
        }
    } else if (player) {
        if (v > 0)
            player->Open3DEffect();
        else
            player->Close3DEffect();
    }
    if (!live && player) {
        static const auto pauseOnFirstFrame = [] {
            // The flag is read when the first frame arrives, not when the handler is installed, so
            // a form opened while the video is loading still counts. The player is fetched again
            // for the same reason.
            bool paused = UIManager::GetInstance()->UIPanelPauseVideo;
            if (paused)
                if (MediaController* p = MediaController::Instance())
                    p->Pause(false);
            engine::Log::Error(std::string("isMediaPause") + (paused ? "True" : "False"));
        };
        // Its own handler only: the play queue's resolution switch and the menus wait for the first
        // frame too, and dropping them left a switch that never finished.
        player->MediaFirstFrameHandler.Remove(m_firstFrameHandler);
        // The returned id is kept so that the next ConfigInit can remove exactly this handler.
        m_firstFrameHandler = player->MediaFirstFrameHandler.Add(this, pauseOnFirstFrame);
    }
    engine::Log::Error(std::string("isOpen3D") + (v > 0 ? "True" : "False"));
}

void GameRoot::Open3D() {
    if (engine::Settings::GetInt("3DSwitch", 1) > 0)
        if (MediaController* player = MediaController::Instance())
            player->Open3DEffect();
}

// With the switch off this does nothing, as Open3D does, so a user who chose flat video sees no
// change when forms come and go.
void GameRoot::Close3D() {
    if (engine::Settings::GetInt("3DSwitch", 1) > 0)
        if (MediaController* player = MediaController::Instance())
            player->Close3DEffect();
}

void GameRoot::OpenLayerMask() {
    if (ZAVLayerMaskLayerObj && !ZAVLayerMaskLayerObj->activeSelf())
        ZAVLayerMaskLayerObj->SetActive(true);
}

void GameRoot::CloseLayerMask() {
    if (!ZAVLayerMaskLayerObj || !ZAVLayerMaskLayerObj->activeSelf())
        return;
    // The mask is lifted only if the menu form is loaded and inactive. While the menu is visible,
    // or if it isn't loaded at all, the mask stays.
    auto* menu = dynamic_cast<ZAVMainMenuPanelController*>(
        UIManager::GetInstance()->GetBaseUIFormWithName(PanelName::ZAV_MAIN_MENU_PANEL));
    if (menu && !menu->sceneObject()->activeSelf())
        ZAVLayerMaskLayerObj->SetActive(false);
}

} // namespace vr
