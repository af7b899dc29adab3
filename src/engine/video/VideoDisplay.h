// Shows a player's current frame on the mesh display of its object (a sphere around the viewer or a
// flat screen), or its default texture until the player has a frame. Displays come in pairs: one on
// the object and one on its right-eye child, each with a material of its own.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Delegate.h"
#include "engine/media/MeshDisplay.h"
#include "engine/media/Texture2D.h"
#include "engine/video/VideoMaterial.h"
#include "engine/video/VideoPlayer.h"

#include <memory>

namespace engine::video {

class VideoDisplay final : public Component {
public:
    Ref<VideoPlayer> player;

    // Null restores the built-in black texture.
    void SetDefaultTexture(std::shared_ptr<Texture2D> texture);
    const std::shared_ptr<Texture2D>& defaultTexture() const { return m_default; }
    bool showsDefaultTexture() const { return m_showsDefault; }
    // Raised whenever the display puts up another picture: true for its default texture, false for
    // a video frame.
    Event<bool> textureApplied;

    MeshDisplay* meshDisplay() const;
    // The material of the object's mesh display (made on first use).
    std::shared_ptr<Material> material() const;

    // A display object with a mesh display and a right-eye child named "Right", both showing the
    // player: an inward sphere, or a flat screen of the given size.
    static SceneObject* CreateSphere(const std::string& name, SceneObject* parent, VideoPlayer* player,
                                     float radius = 10, int segments = 64);
    static SceneObject* CreateFlat(const std::string& name, SceneObject* parent, VideoPlayer* player,
                                   float width = 16, float height = 9);

    void Awake() override;
    void LateUpdate() override;

    template <typename B> static void Describe(B& b) { b.Field("player", &VideoDisplay::player); }

private:
    void Show(std::shared_ptr<const VideoFrame> frame);

    std::shared_ptr<Texture2D> m_default;
    bool m_showsDefault{true};
    bool m_applied{false};
    uint64_t m_frameSerial{0};
};

} // namespace engine::video
