// The cover form: a strip of thumbnails of the trimmed range with a handle; a pick seeks the paused clip
// there and shows one eye's picture in a large preview, and done cuts that picture out, scales it to
// 480 x 270 and stores it as the work's cover.
#pragma once

#include "create/editor/ThumbnailHelper.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/PointerEvent.h"
#include "shell/forms/BaseUIForm.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Button;
class RawImage;
class RectTransform;
class Text;
class Texture2D;
} // namespace engine

namespace vr {

struct ParamsBean;

class ZAVVideoCoverImageSlider final : public engine::Component,
                                       public engine::PointerDownHandler,
                                       public engine::PointerUpHandler,
                                       public engine::BeginDragHandler,
                                       public engine::DragHandler,
                                       public engine::EndDragHandler {
public:
    void Config(float start, float end) {
        StartValue = start;
        EndValue = end;
    }
    float Duraction() const { return EndValue - StartValue; }
    void ReSetThumImageTodefult();
    void SetThumImage(std::shared_ptr<engine::Texture2D> picture, int index);
    int ThumImagesNum() const { return static_cast<int>(ThumImages.size()); }
    // Milliseconds as minutes (hours dropped), seconds and hundredths: 12.34 s reads 00:12:34.
    static std::string FormatTime(double ms);
    // The fraction of the strip under a screen point, clamped to [0, 1].
    float PointerFraction(engine::Vec2 screen) const;
    void MoveTo(float fraction);

    engine::Ref<engine::RectTransform> SliderContent;
    engine::Ref<engine::RectTransform> SliderHandle;
    engine::Ref<engine::Text> ValueText;
    std::function<void(float seconds)> OnSelected;
    std::shared_ptr<engine::Texture2D> defultTextture;
    std::vector<engine::Ref<engine::RawImage>> ThumImages;
    bool IsClick{false};
    float StartValue{0};
    float EndValue{0};

    void Awake() override;
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;
    void OnBeginDrag(const engine::PointerEvent& e) override;
    void OnDrag(const engine::PointerEvent& e) override;
    void OnEndDrag(const engine::PointerEvent& e) override;

    static void Describe(engine::TypeBuilder<ZAVVideoCoverImageSlider>& b);

private:
    void Raise(float fraction);
};

class ZAVVideoCoverImageSelectorController final : public engine::Component {
public:
    static constexpr int Width = 134;
    static constexpr int Height = 134;
    static constexpr int kCoverWidth = 480;
    static constexpr int kCoverHeight = 270;

    void Init();
    void VideoPlayerOnReady();
    void ThumbnailCallback(const std::vector<uint8_t>& data, int index);
    // Shows what the player draws now, one eye of it for stereo types.
    void CapturePreview();
    void OnClickDoneBtn();
    void OnHide();
    // The part of a picture the preview shows for a video type, as a UV window.
    static engine::Rect VisiblePart(std::int32_t visualType);
    // The cover cut from a picture for a video type: the left half of left-right types, the lower half of
    // top-bottom ones, else the whole.
    static std::shared_ptr<engine::Texture2D> Cut(const engine::Texture2D& picture, std::int32_t visualType);

    engine::Ref<engine::RawImage> CovarImage;
    engine::Ref<engine::Button> DoneBtn;
    engine::Ref<ZAVVideoCoverImageSlider> VideoCoverImageSlider;
    std::unique_ptr<ThumbnailHelper> Helper;
    std::int32_t StartTime{0};
    std::int32_t EndTime{0};
    vr::ParamsBean* paramsBean{nullptr};
    std::shared_ptr<engine::Texture2D> currentSelectTexture2d;

    void Awake() override;
    void Start() override;
    void OnDestroy() override { OnHide(); }

    static void Describe(engine::TypeBuilder<ZAVVideoCoverImageSelectorController>& b);

private:
    int m_callback{0};
};

class ChangeCoverPanel final : public BaseUIForm {
public:
    engine::Ref<ZAVVideoCoverImageSelectorController> CoverController;
    engine::Ref<engine::Button> CloseBtn;
    engine::Ref<engine::Button> CancelBtn;

    void Awake() override;
    void Start() override;
    void Display() override;
    void Hiding() override;

    static void Describe(engine::TypeBuilder<ChangeCoverPanel>& b);
};

} // namespace vr
