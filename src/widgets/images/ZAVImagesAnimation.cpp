/*
 * Awake loads the sprite list and finds the image on the same object, and Start decides whether
 * playback begins. Update accumulates frame time and moves the shared index one step in the
 * current direction, while the control methods merely change the flags and index it reads.
 */
#include "widgets/images/ZAVImagesAnimation.h"

#include "engine/core/Time.h"
#include "engine/resources/Resources.h"

namespace vr {

ENGINE_COMPONENT(ZAVImagesAnimation)

void ZAVImagesAnimation::Awake() {
    m_SpriteLists.clear();
    for (int k = 0; k < ImagesCount; ++k)
        m_SpriteLists.push_back(
            engine::Resources::LoadSprite("Sprites/" + ImagesPath + ImageName + std::to_string(k)));
    m_ImageSource = GetComponent<engine::Image>();
}

void ZAVImagesAnimation::Start() {
    if (AutoPlay)
        Play();
    else
        StartPlaying = false;
}

void ZAVImagesAnimation::Update() {
    if (!StartPlaying || m_SpriteLists.empty())
        return;
    // At 20 frames per second a step waits until more than 0.05 s has gathered; the surplus is
    // dropped, so one Update advances by at most one sprite.
    m_DeltaTime += static_cast<float>(engine::Time::deltaTime());
    if (!(m_DeltaTime > 1 / AnimationFPS))
        return;
    m_DeltaTime = 0;
    int last = static_cast<int>(m_SpriteLists.size()) - 1;
    m_CurrentImageSprite += Foward ? 1 : -1;
    // With five sprites, stepping past index 4 wraps to 0 in a loop; otherwise it stays on 4 and
    // playback ends.
    if (m_CurrentImageSprite > last) {
        m_CurrentImageSprite = IsLoop ? 0 : last;
        StartPlaying = IsLoop;
    } else if (m_CurrentImageSprite < 0) {
        m_CurrentImageSprite = IsLoop ? last : 0;
        StartPlaying = IsLoop;
    }
    Show();
}

void ZAVImagesAnimation::Show() {
    if (m_ImageSource && m_CurrentImageSprite >= 0 &&
        m_CurrentImageSprite < static_cast<int>(m_SpriteLists.size()))
        m_ImageSource->sprite = m_SpriteLists[static_cast<size_t>(m_CurrentImageSprite)];
}

// Keeps the current index, so playback continues from there; Rewind is the call that starts over
// from sprite 0.
void ZAVImagesAnimation::Play() {
    StartPlaying = true;
    Foward = true;
}

void ZAVImagesAnimation::PlayReverse() {
    StartPlaying = true;
    Foward = false;
}

void ZAVImagesAnimation::Pause() {
    StartPlaying = false;
}

void ZAVImagesAnimation::Resume() {
    StartPlaying = true;
}

void ZAVImagesAnimation::Stop() {
    m_CurrentImageSprite = 0;
    Show();
    StartPlaying = false;
}

void ZAVImagesAnimation::Rewind() {
    m_CurrentImageSprite = 0;
    Show();
    Play();
}

} // namespace vr
