// The media centre on the persistent "CenterController" object, as far as covers go: it brings the cover
// cache and loads album covers through it.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Delegate.h"
#include "engine/media/Texture2D.h"

#include <functional>
#include <memory>
#include <string>

namespace vr {

class CenterController final : public engine::Component {
public:
    // An owned handler is dropped, unheard, once its owner is gone.
    using CoverLoaded = engine::Delegate<void(const std::shared_ptr<engine::Texture2D>&)>;

    // The component of the object "CenterController", or null when there is none.
    static CenterController* Instance();

    // The cached cover of an album item at once, else a read of the photo (kind 16) or the video's cover
    // of at most imageSize pixels, in place of a read still under way.
    void LoadImageWithUrl(const std::string& path, int mediaKind, CoverLoaded success, int imageSize,
                          const std::string& suffix);

    void Awake() override;

private:
    engine::CoroutineHandle m_coverLoad;
};

} // namespace vr
