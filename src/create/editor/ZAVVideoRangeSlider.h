// The trim bar's widget: a track of thumbnails with a start and an end handle that bound a range, a
// cursor at the play position and a marker with its time; positions are fractions of the track times the
// configured length, and the range keeps between a shortest and a longest length.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Delegate.h"
#include "engine/ui/PointerEvent.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class RectTransform;
class RawImage;
class Text;
class Texture2D;
} // namespace engine

namespace vr {

// The clip's length, the limits of the range and the range to begin with, in seconds. Duraction
// must not be zero, as the others are divided by it.
struct ConfigInfo {
    float Duraction{0};
    float MinDuraction{0};
    // Zero means no upper limit: a range may then cover the whole clip.
    float MaxDuraction{0};
    float MinValue{0};
    // Zero means the end of the clip, so a config that leaves the values alone selects everything:
    // start 0, end 1.
    float MaxValue{0};

    float GetScaleValue(float value) const { return value / Duraction; }
    float DefaultMinScaleValue() const { return MinValue / Duraction; }
    float DefaultMaxScaleValue() const { return MaxValue == 0 ? 1.0f : MaxValue / Duraction; }
    float MinScaleDuraction() const;
    float MaxScaleDuraction() const;
};

// The chosen range in seconds from the start of the clip, computed from the handles at the moment
// of the call.
struct CutInfo {
    float StartTime{0};
    float EndTime{0};
};

// The part grabbed by the last press. It decides which case of DragTo runs; none makes the drag
// steps and the end of the drag do nothing.
enum class DragState { none = 0, min = 1, middle = 2, slider = 3, max = 4 };

class ZAVVideoRangeSlider final : public engine::Component,
                                  public engine::PointerDownHandler,
                                  public engine::PointerUpHandler,
                                  public engine::BeginDragHandler,
                                  public engine::DragHandler,
                                  public engine::EndDragHandler {
public:
    using OnPlay = std::function<void(float start, float end)>;
    using SeekTo = std::function<void(float position)>;
    using OnInOperationListener = std::function<void()>;
    using OnEndOperationListener = std::function<void(float position, float start, float end)>;

    void SetConfigInfo(const ConfigInfo& info);
    void AddListenerWithOnPlay(OnPlay listener) { onPlay = std::move(listener); }
    // There is one slot for each listener, so adding another replaces the one before.
    void AddListenerWithSeekTo(SeekTo listener) { onSlideTo = std::move(listener); }
    void AddListenerWithOnInOperation(OnInOperationListener listener) { OnInOperation = std::move(listener); }
    void AddListenerWithOnEndOperation(OnEndOperationListener listener) {
        OnEndOperation = std::move(listener);
    }
    // Moves the marker and the cursor without telling onSlideTo.
    void SyncVideoPosition(float position);
    // The index counts the images found under content, in the order Awake collected them; one
    // outside that range is ignored.
    void SetThumImage(std::shared_ptr<engine::Texture2D> picture, int index);
    void ReSetThumImageTodefult();
    // Zero until Awake has run, since the images are collected there.
    int ThumImagesNum() const { return static_cast<int>(ThumImages.size()); }
    CutInfo GetCutInfo() const;

    // Milliseconds as hh:mm:ss, hours not wrapped.
    static std::string FormatTime(double ms);

    // The marker may be left unset, as may rangeText and the three range graphics; the code that
    // uses them checks first.
    engine::Ref<engine::RectTransform> valueGraphic;
    engine::Ref<engine::RectTransform> content;
    // Both handles, sliderBounds and slider are used without a check in the pointer handlers, so
    // they must be assigned.
    engine::Ref<engine::RectTransform> minHandle;
    engine::Ref<engine::RectTransform> maxHandle;
    engine::Ref<engine::RectTransform> leftGraphic;
    engine::Ref<engine::RectTransform> middleGraphic;
    engine::Ref<engine::RectTransform> rightGraphic;
    engine::Ref<engine::RectTransform> sliderBounds;
    engine::Ref<engine::RectTransform> slider;
    engine::Ref<engine::Text> rangeText;
    std::shared_ptr<engine::Texture2D> defultTextture;
    ConfigInfo configInfo;
    OnPlay onPlay;
    SeekTo onSlideTo;
    OnInOperationListener OnInOperation;
    OnEndOperationListener OnEndOperation;
    DragState dragState{DragState::none};
    // The pointer in the track's local coordinates at the press, not on the screen, so its
    // distance can be divided by the track's width.
    engine::Vec2 dragStartPosition;
    float dragStartMinScaleValue{0};
    float dragStartMaxScaleValue{0};
    // True from a press until a drag begins or the pointer is released.
    bool IsClick{false};
    // A fraction of the track, not a time: on a 60 second clip it is 0.6 seconds.
    static constexpr float FLOAT_TOL = 0.01f;
    std::vector<engine::Ref<engine::RawImage>> ThumImages;

    // These three are computed from the layout on each call. Moving or resizing the track without
    // moving the handles therefore changes the range.
    float StartFraction() const;
    float EndFraction() const;
    float CursorFraction() const;

    void Awake() override;
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;
    void OnBeginDrag(const engine::PointerEvent& e) override;
    void OnDrag(const engine::PointerEvent& e) override;
    void OnEndDrag(const engine::PointerEvent& e) override;

    static void Describe(engine::TypeBuilder<ZAVVideoRangeSlider>& b);

private:
    float Width() const;
    float Lmin() const;
    float Lmax() const;
    void SetStartFraction(float f);
    void SetEndFraction(float f);
    void SetCursorFraction(float f);
    void PlaceMarker(float f);
    void PlaceAndAnnounce(float f);
    float PointerFraction(engine::Vec2 screen) const;
    void UpdateRangeGraphics();
    void RefreshRangeText();
    void ShowCursor(bool shown);
    void DragTo(const engine::PointerEvent& e);
    void RaiseEnd();
};

} // namespace vr
