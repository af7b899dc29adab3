// Full-screen passes on a camera's picture. An enabled ImageEffect component on a camera's object
// makes the camera draw into `source`; the effect then draws `source` into `destination` (with
// Graphics::Blit and temporary pictures), and the renderer shows `destination` where the camera
// would have drawn. Several effects run in component order, each reading the one before.
// CameraListener components on a camera's object hear when it is about to draw and when it drew.
#pragma once

#include "engine/core/Component.h"
#include "engine/media/RenderTexture.h"

#include <cstdint>
#include <memory>

namespace engine {

class Camera;

class ImageEffect : public Component {
public:
    virtual void OnRenderImage(const std::shared_ptr<RenderTexture>& source,
                               const std::shared_ptr<RenderTexture>& destination) = 0;
    // What besides its source decides the effect's picture (its settings, folded into one number). The
    // renderer draws a frame again only when something it shows changed; an effect that does not say
    // draws every frame.
    virtual uint64_t pictureKey() const { return ++m_unknownKey; }

private:
    mutable uint64_t m_unknownKey{0};
};

class CameraListener {
public:
    virtual ~CameraListener() = default;
    // Before the camera draws; disabling the camera here skips it for this frame.
    virtual void OnPreCull(Camera& camera) {}
    virtual void OnPostRender(Camera& camera) {}
    // What the listener may change before the camera draws, folded into one number, as ImageEffect's
    // pictureKey; a listener that does not say makes every frame draw.
    virtual bool HasPictureKey() const { return false; }
    virtual uint64_t pictureKey() const { return 0; }
};

} // namespace engine
