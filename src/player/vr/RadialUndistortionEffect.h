// Pre-distorts an eye's picture for the viewer's lens, on the GPU: every screen pixel of the eye's
// viewport shows what the lens makes it look like, so the picture seen through the lens is straight.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/media/Material.h"
#include "engine/render/ImageEffect.h"

namespace vr {

class StereoController;

class RadialUndistortionEffect final : public engine::ImageEffect {
public:
    static constexpr const char* kShaderName = "Cardboard/Radial Undistortion";
    // The shader as the app packs it (registered when first needed).
    static void RegisterShader();

    void Awake() override;
    void OnRenderImage(const std::shared_ptr<engine::RenderTexture>& source,
                       const std::shared_ptr<engine::RenderTexture>& destination) override;
    uint64_t pictureKey() const override;

    // Whether this eye's picture goes through the lens pass (else it is copied unchanged).
    bool Distorts() const;

private:
    std::shared_ptr<engine::Material> m_material;
};

} // namespace vr
