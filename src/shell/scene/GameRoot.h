// The root of the main video scene: the scene-wide objects other components fetch by name ("ImeManager"),
// the user's 3D switch applied when the scene starts, and the pause of a video whose first frame comes
// while a form holds the video paused.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/media/SpriteAtlas.h"

#include <map>
#include <memory>
#include <string>

namespace vr {

using StringObjectDictionary = std::map<std::string, engine::Ref<engine::SceneObject>, std::less<>>;

class GameRoot final : public engine::Component {
public:
    // The root of the loaded scene, found by type once; null where the scene has none. Never made.
    static GameRoot* Instance();

    const StringObjectDictionary& GetStringObjectDictionary() const { return m_StringObjectDictionary; }
    // Replaces the held map's entries.
    void SetStringObjectDictionary(const StringObjectDictionary& entries);
    // The object registered under a name, or null.
    engine::SceneObject* Find(std::string_view name) const;
    // The app's shared sprites ("default_photos" is the default video cover).
    std::shared_ptr<engine::SpriteAtlas> AllSpriteAltlas;

    // Into the text of the scene object "log" when there is one, else the engine log.
    void log(const std::string& text);
    // Applies the 3D switch and installs the first-frame pause.
    void ConfigInit();
    // Stereo on or off for the main player, only while the user's 3D switch is on.
    void Open3D();
    void Close3D();
    void OpenLayerMask();
    // Only while the main menu form is loaded and hidden.
    void CloseLayerMask();

    engine::Ref<engine::SceneObject> DebugObj;
    engine::Ref<engine::SceneObject> SougoKeyBoard;
    engine::Ref<engine::SceneObject> ZAVLayerMaskLayerObj;

    void Awake() override;
    void Start() override;

    static void Describe(engine::TypeBuilder<GameRoot>& b);

private:
    StringObjectDictionary m_StringObjectDictionary;
    engine::Ref<engine::SceneObject> logText;
    int m_firstFrameHandler{0};
};

} // namespace vr
