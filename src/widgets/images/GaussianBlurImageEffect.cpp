/*
 * Shrinks the source into a temporary target, bounces it between two such targets through material
 * passes 0 and 1, and stretches the result onto the destination. Each round ends in the first
 * target, so with no rounds the picture is just scaled down and up. Start prepares the material,
 * and OnRenderImage calls it itself if there is none yet.
 */
#include "widgets/images/GaussianBlurImageEffect.h"

#include "engine/render/Graphics.h"

#include <algorithm>
#include <cstring>

namespace vr {

ENGINE_COMPONENT(GaussianBlurImageEffect)

void GaussianBlurImageEffect::Start() {
    if (!shader)
        shader = engine::Shader::Find("Custom/GaussianBlur");
    m_material = engine::Material::Make("GaussianBlur");
    m_material->shader = shader;
}

void GaussianBlurImageEffect::OnRenderImage(const std::shared_ptr<engine::RenderTexture>& source,
                                            const std::shared_ptr<engine::RenderTexture>& destination) {
    if (!m_material)
        Start();
    // a factor below one would enlarge the picture; whole-number division as the passes expect
    int factor = std::max(1, downSample);
    int w = std::max(1, source->width() / factor), h = std::max(1, source->height() / factor);
    auto first = engine::Graphics::GetTemporary(w, h, 0, engine::FilterMode::Bilinear);
    engine::Graphics::Blit(source, first);
    for (int i = 0; i < interations; ++i) {
        // With blurSize 1 and 4 rounds the values are 1, 2, 3 and 4.
        m_material->SetFloat("_SampleCount", blurSize * float(i) + 1);
        auto second = engine::Graphics::GetTemporary(w, h, 0, engine::FilterMode::Bilinear);
        engine::Graphics::Blit(first, second, m_material.get(), 0);
        engine::Graphics::Blit(second, first, m_material.get(), 1);
        engine::Graphics::ReleaseTemporary(second);
    }
    engine::Graphics::Blit(first, destination);
    engine::Graphics::ReleaseTemporary(first);
}

uint64_t GaussianBlurImageEffect::pictureKey() const {
    // The casts to 32 bits stop a negative interations from spreading its sign over the half that
    // holds downSample.
    uint64_t key = uint64_t(uint32_t(downSample)) << 32 | uint32_t(interations);
    uint32_t size;
    std::memcpy(&size, &blurSize, sizeof size);
    return (key * 0x9E3779B97F4A7C15ull) ^ size ^ (reinterpret_cast<uintptr_t>(shader.get()) << 1);
}

} // namespace vr
