/*
 * Lays out a single video when its first frame arrives, by way of setType, which hands one fixed
 * type to SwitchVideoType. That call looks the type up, records its stereo and layout texts and
 * applies it to the materials of both displays. Awake has to take those materials before any
 * layout is applied. Playback calls go straight to the player and can also record the play status
 * in the shared status manager.
 */
#include "player/core/MediaCtrRecoder.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "player/core/MediaItemListManager.h"
#include "shell/state/ZAVStatusManager.h"

namespace vr {

ENGINE_COMPONENT(MediaCtrRecoder)

void MediaCtrRecoder::Describe(engine::TypeBuilder<MediaCtrRecoder>& b) {
    b.Field("mediaPlayer", &MediaCtrRecoder::mediaPlayer);
    // The displays sit inside the nested PlayerDisplays, which a pointer to a member of this class
    // cannot reach, so both are read by custom functions.
    b.Custom("sphereDisplay", [](MediaCtrRecoder& c, const nlohmann::json& j, engine::FieldContext& ctx) {
        return engine::FieldValue<engine::Ref<engine::video::VideoDisplay>>::Read(c.displays.sphere, j, ctx);
    });
    b.Custom("planeDisplay", [](MediaCtrRecoder& c, const nlohmann::json& j, engine::FieldContext& ctx) {
        return engine::FieldValue<engine::Ref<engine::video::VideoDisplay>>::Read(c.displays.plane, j, ctx);
    });
}

void MediaCtrRecoder::Awake() {
    // Taken before the player check, so the materials are set up even in a scene without a player.
    displays.TakeMaterials();
    if (!mediaPlayer)
        return;
    mediaPlayer->events.Add(
        this, [this](engine::video::VideoPlayer&, engine::video::PlayerEvent e, engine::video::PlayerError) {
            if (e != engine::video::PlayerEvent::FirstFrameReady)
                return;
            engine::Log::Info(std::string(engine::video::PlayerEventName(e)));
            setType();
            // Once more a moment later: the player may lay out the new media after its first frame.
            Invoke(
                "setType", [this] { setType(); }, 0.01);
        });
}

void MediaCtrRecoder::Update() {
    if (engine::Input::GetMouseButtonDown(1))
        setType();
}

const std::vector<std::shared_ptr<MediaItem>>& MediaCtrRecoder::CurrentMediaItems() const {
    // Static, because the caller gets a reference that must stay valid after the return.
    static const std::vector<std::shared_ptr<MediaItem>> kNone;
    auto* q = MediaItemListManager::Instance();
    return q ? q->Items() : kNone;
}

// The status is written only on request, and even when there is no player: 1 here, 2 in Pause.
void MediaCtrRecoder::Play(bool isFixPlayStatus) {
    if (mediaPlayer)
        mediaPlayer->Play();
    engine::Log::Info("Play");
    if (isFixPlayStatus)
        ZAVStatusManager::Instance().MediaPlayStatus = 1;
}

void MediaCtrRecoder::Pause(bool isFixPlayStatus) {
    if (mediaPlayer)
        mediaPlayer->Pause();
    engine::Log::Info("Pause");
    if (isFixPlayStatus)
        ZAVStatusManager::Instance().MediaPlayStatus = 2;
}

bool MediaCtrRecoder::IsPlaying() const {
    return mediaPlayer && mediaPlayer->hasPlaybackControl() && mediaPlayer->isPlaying();
}

// An unknown code changes nothing and is only logged. A type without a layout text keeps the
// previous one. LEFT_RIGHT_180 leaves the active display as it is and only has its mapping and
// packing applied.
void MediaCtrRecoder::SwitchVideoType(std::int32_t code) {
    if (const VideoTypeInfo* type = FindVideoType(code)) {
        _currentVideoType = code;
        _currentStereoType = type->stereoText;
        if (type->layoutText)
            _currentLayoutType = type->layoutText;
        if (type->code == VideoType::LEFT_RIGHT_180)
            engine::Log::Info(displays.sphereLeft ? displays.sphereLeft->name : std::string());
        else
            SwitchDisplay(type->display);
        displays.Apply(*type);
    }
    engine::Log::Info(VideoTypeName(code));
}

void MediaCtrRecoder::SwitchDisplay(MediaType type) {
    // The sphere is the starting value, so a first request for it returns here and the scene's own
    // active states stand.
    if (type == _currentMediaType)
        return;
    bool plane = type == MediaType::PLANE;
    if (displays.plane)
        displays.plane->sceneObject()->SetActive(plane);
    if (displays.sphere)
        displays.sphere->sceneObject()->SetActive(!plane);
    _currentMediaType = type;
}

void MediaCtrRecoder::Open3DEffect() {
    engine::Log::Info("Open3DEffect");
    displays.SetLeftEyes(engine::video::StereoEye::Left);
    displays.SetRightEyes(engine::video::StereoEye::Right);
}

void MediaCtrRecoder::Close3DEffect() {
    engine::Log::Info("Close3DEffect");
    displays.SetRightEyes(engine::video::StereoEye::Right);
}

} // namespace vr
