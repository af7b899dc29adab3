/*
 * Play creates one child object with an image per particle, and Update moves them all each frame
 * until they expire. Place alone turns a particle's age and position into what its image shows,
 * both at birth and after each step.
 */
#include "engine/ui/ParticleEffect.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace engine {

ENGINE_COMPONENT(ParticleEffect)

void ParticleEffect::Play() {
    // A burst still flying is cleared first, so bursts never overlap.
    Stop();
    // Seeded anew on each Play; adding or reordering draws below changes how every burst looks.
    std::minstd_rand random(seed);
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    const int n = std::clamp(count, 0, 256);
    for (int i = 0; i < n; ++i) {
        SceneObject* o = SceneObject::Create("Particle", sceneObject());
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetSizeDelta({startSize, startSize});
        auto* image = o->AddComponent<RawImage>();
        image->texture = texture;
        image->color = color;
        image->raycastTarget = false;
        // Evenly fanned, each a little off its place, so the burst neither clumps nor looks drawn by rule.
        float share =
            n > 1 ? (static_cast<float>(i) + unit(random) * 0.6f - 0.3f) / static_cast<float>(n - 1) : 0.5f;
        // 90 degrees is straight up: a spread of 120 runs from about 30 to 150.
        float angle = (90.f + spread * (share - 0.5f)) * std::numbers::pi_v<float> / 180.f;
        float v = speed * (0.6f + 0.4f * unit(random));
        Particle p{Ref<RawImage>(image), {0, 0}, {v * std::cos(angle), v * std::sin(angle)}, 0};
        // Sets the starting look now instead of waiting for the first Update.
        Place(p);
        m_particles.push_back(p);
    }
}

void ParticleEffect::Stop() {
    for (auto& p : m_particles)
        if (p.image)
            Destroy(p.image->sceneObject());
    m_particles.clear();
}

void ParticleEffect::Place(Particle& p) const {
    if (!p.image)
        return;
    // A lifetime of 0 or less counts as finished, which also avoids the division.
    float t = lifetime > 0 ? std::clamp(p.age / lifetime, 0.f, 1.f) : 1.f;
    auto* rt = RectTransform::Of(p.image->sceneObject());
    float size = startSize + (endSize - startSize) * t;
    rt->SetSizeDelta({size, size});
    rt->SetAnchoredPosition(p.position);
    Color c = color;
    // Fades slowly at first: at half its life a particle keeps 75% of its alpha.
    c.a = color.a * (1.f - t * t);
    p.image->color = c;
}

void ParticleEffect::Update() {
    const float dt = static_cast<float>(Time::deltaTime());
    for (auto& p : m_particles) {
        p.age += dt;
        p.velocity.y += gravity * dt;
        p.position.x += p.velocity.x * dt;
        p.position.y += p.velocity.y * dt;
        Place(p);
    }
    // The test also destroys the expired object, which works because remove_if asks once per
    // particle; one whose image is already gone is just dropped.
    auto done = std::remove_if(m_particles.begin(), m_particles.end(), [this](const Particle& p) {
        if (p.age < lifetime && p.image)
            return false;
        if (p.image)
            Destroy(p.image->sceneObject());
        return true;
    });
    m_particles.erase(done, m_particles.end());
}

} // namespace engine
