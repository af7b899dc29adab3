// A burst of textured particles on a UI rectangle: each Play sends `count` particles out from the centre,
// fanned over `spread` degrees around straight up, slowing under `gravity`, growing from `startSize` to
// `endSize` and fading out over `lifetime` seconds. The directions and speeds come from a fixed seed, so a
// burst looks the same every time (and under test).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/media/Texture2D.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RawImage.h"

#include <memory>
#include <vector>

namespace engine {

class ParticleEffect final : public Component {
public:
    void Play();
    void Stop();
    bool isPlaying() const { return !m_particles.empty(); }
    // How many particles fly now.
    int particleCount() const { return static_cast<int>(m_particles.size()); }

    std::shared_ptr<Texture2D> texture;
    Color color{Color::White()};
    int count{12};
    float lifetime{1.2f};
    float speed{260};
    float spread{120};
    float gravity{-180};
    float startSize{40};
    float endSize{90};
    unsigned seed{7};

    void Update() override;
    void OnDisable() override { Stop(); }

    template <typename B> static void Describe(B& b) {
        b.Field("texture", &ParticleEffect::texture)
            .Field("color", &ParticleEffect::color)
            .Field("count", &ParticleEffect::count)
            .Field("lifetime", &ParticleEffect::lifetime)
            .Field("speed", &ParticleEffect::speed)
            .Field("spread", &ParticleEffect::spread)
            .Field("gravity", &ParticleEffect::gravity)
            .Field("startSize", &ParticleEffect::startSize)
            .Field("endSize", &ParticleEffect::endSize)
            .Field("seed", &ParticleEffect::seed);
    }

private:
    struct Particle {
        Ref<RawImage> image;
        Vec2 position;
        Vec2 velocity;
        float age{0};
    };
    void Place(Particle& p) const;

    std::vector<Particle> m_particles;
};

} // namespace engine
