// Flips an image through numbered sprites of the resources ("Sprites/" + path + name + k) at a frame
// rate, forwards or backwards, once or in a loop.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/media/Sprite.h"
#include "engine/ui/Image.h"

#include <memory>
#include <string>
#include <vector>

namespace vr {

class ZAVImagesAnimation final : public engine::Component {
public:
    void Play();
    void PlayReverse();
    void Pause();
    void Resume();
    void Stop();
    void Rewind();

    std::string ImagesPath;
    std::string ImageName;
    int ImagesCount{0};
    float AnimationFPS{20};
    bool AutoPlay{false};
    bool IsLoop{false};
    bool StartPlaying{false};
    bool Foward{true};

    std::vector<std::shared_ptr<engine::Sprite>> m_SpriteLists;
    engine::Ref<engine::Image> m_ImageSource;
    int m_CurrentImageSprite{0};
    float m_DeltaTime{0};

    void Awake() override;
    void Start() override;
    void Update() override;

    static void Describe(engine::TypeBuilder<ZAVImagesAnimation>& b) {
        b.Field("ImagesPath", &ZAVImagesAnimation::ImagesPath)
            .Field("ImageName", &ZAVImagesAnimation::ImageName)
            .Field("ImagesCount", &ZAVImagesAnimation::ImagesCount)
            .Field("AnimationFPS", &ZAVImagesAnimation::AnimationFPS)
            .Field("AutoPlay", &ZAVImagesAnimation::AutoPlay)
            .Field("IsLoop", &ZAVImagesAnimation::IsLoop);
    }

private:
    void Show();
};

} // namespace vr
