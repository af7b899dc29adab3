// A full-screen Gaussian blur of a camera's picture: taken down by a factor, blurred in double passes
// whose spread grows each time, and scaled back up.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/media/Material.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/Shader.h"

#include <memory>

namespace vr {

class GaussianBlurImageEffect final : public engine::ImageEffect {
public:
    std::shared_ptr<engine::Shader> shader;
    int downSample{2};
    int interations{4};
    float blurSize{1};

    void Start() override;
    void OnRenderImage(const std::shared_ptr<engine::RenderTexture>& source,
                       const std::shared_ptr<engine::RenderTexture>& destination) override;
    uint64_t pictureKey() const override;

    static void Describe(engine::TypeBuilder<GaussianBlurImageEffect>& b) {
        b.Field("downSample", &GaussianBlurImageEffect::downSample)
            .Field("interations", &GaussianBlurImageEffect::interations)
            .Field("blurSize", &GaussianBlurImageEffect::blurSize);
    }

private:
    std::shared_ptr<engine::Material> m_material;
};

} // namespace vr
