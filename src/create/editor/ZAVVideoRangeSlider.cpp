/*
 * Turns the positions of two handles, a cursor and a marker on a track into fractions of its width
 * and back, and lets the pointer move them. The x positions are the state itself: the range is
 * read from the handles whenever it is needed, and the setters clamp to 0..1 before writing. A
 * press picks the part to move and records the range, drag steps move it within the length limits,
 * and a finished drag or a plain click reports through OnEndOperation. SetConfigInfo comes before
 * these, because its length converts fractions to times.
 */
#include "create/editor/ZAVVideoRangeSlider.h"

#include "create/editor/OutMask.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/media/Texture2D.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vr {

ENGINE_COMPONENT(ZAVVideoRangeSlider)

namespace {
float Clamp01(float f) {
    return std::clamp(f, 0.0f, 1.0f);
}
float X(const engine::RectTransform* r) {
    return r->anchoredPosition().x;
}
void SetX(engine::RectTransform* r, float x) {
    r->SetAnchoredPosition({x, r->anchoredPosition().y});
}
} // namespace

// The shortest range as a fraction, capped by the longest so the two limits can't cross. With
// Duraction 60, MinDuraction 3 and MaxDuraction 30 it is 0.05; a 10 second clip with a minimum of
// 15 and no maximum gives 1.5, cut to 1, so the whole clip is the one range allowed.
float ConfigInfo::MinScaleDuraction() const {
    float longest = MaxDuraction == 0 ? 1.0f : MaxDuraction / Duraction;
    return std::clamp(MinDuraction / Duraction, 0.0f, longest);
}

// The longest range as a fraction, at most the whole clip: a maximum of 30 on a 20 second clip
// gives 1.5, cut to 1. A maximum below the minimum is raised to the minimum.
float ConfigInfo::MaxScaleDuraction() const {
    float longest = (MaxDuraction == 0 ? Duraction : MaxDuraction) / Duraction;
    return std::clamp(longest, std::min(MinDuraction / Duraction, 1.0f), 1.0f);
}

void ZAVVideoRangeSlider::Describe(engine::TypeBuilder<ZAVVideoRangeSlider>& b) {
    b.Field("valueGraphic", &ZAVVideoRangeSlider::valueGraphic)
        .Field("content", &ZAVVideoRangeSlider::content)
        .Field("minHandle", &ZAVVideoRangeSlider::minHandle)
        .Field("maxHandle", &ZAVVideoRangeSlider::maxHandle)
        .Field("leftGraphic", &ZAVVideoRangeSlider::leftGraphic)
        .Field("middleGraphic", &ZAVVideoRangeSlider::middleGraphic)
        .Field("rightGraphic", &ZAVVideoRangeSlider::rightGraphic)
        .Field("sliderBounds", &ZAVVideoRangeSlider::sliderBounds)
        .Field("slider", &ZAVVideoRangeSlider::slider)
        .Field("rangeText", &ZAVVideoRangeSlider::rangeText);
}

void ZAVVideoRangeSlider::Awake() {
    // One dark grey pixel serves as the placeholder that ReSetThumImageTodefult shares among the
    // thumbnails; a texture set beforehand is kept.
    if (!defultTextture) {
        defultTextture = engine::Texture2D::Create(1, 1);
        defultTextture->SetPixel(0, 0, engine::Color{0.2f, 0.2f, 0.2f, 1.0f});
    }
    // Collected at once, so the thumbnails can be asked for before the first frame.
    ThumImages.clear();
    if (content)
        for (auto* image : content->sceneObject()->GetComponentsInChildren<engine::RawImage>(true))
            ThumImages.emplace_back(image);
}

// Rounds to whole milliseconds first and then drops the rest of the second: 3661500 gives
// 01:01:01, and 59999.6 becomes 60000 and so 00:01:00.
std::string ZAVVideoRangeSlider::FormatTime(double msIn) {
    long long ms = std::llrint(msIn); // halves to even, as the default rounding mode does
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", ms / 3600000, (ms / 60000) % 60,
                  (ms / 1000) % 60);
    return text;
}

float ZAVVideoRangeSlider::Width() const {
    return sliderBounds ? sliderBounds->sizeDelta().x : 0;
}
// The track's left edge in the coordinates of anchoredPosition. The pivot says which part of the
// width lies left of that position: at x 0, width 600 and pivot 0.5 the edges are -300 and 300.
float ZAVVideoRangeSlider::Lmin() const {
    return X(sliderBounds.get()) - Width() * sliderBounds->pivot().x;
}
float ZAVVideoRangeSlider::Lmax() const {
    return X(sliderBounds.get()) + Width() * (1 - sliderBounds->pivot().x);
}

float ZAVVideoRangeSlider::StartFraction() const {
    return (X(minHandle.get()) - Lmin()) / Width();
}
// Measured from the right edge, so a handle exactly there gives 1 with no rounding error. On a
// track from -300 to 300, x 150 gives -150 / 600 + 1 = 0.75.
float ZAVVideoRangeSlider::EndFraction() const {
    return (X(maxHandle.get()) - Lmax()) / Width() + 1;
}
float ZAVVideoRangeSlider::CursorFraction() const {
    return (X(slider.get()) - Lmin()) / Width();
}
void ZAVVideoRangeSlider::SetStartFraction(float f) {
    SetX(minHandle.get(), Clamp01(f) * Width() + Lmin());
}
// Mirrors EndFraction: for 1 the two widths cancel and the handle lands on Lmax itself.
void ZAVVideoRangeSlider::SetEndFraction(float f) {
    SetX(maxHandle.get(), Clamp01(f) * Width() - Width() + Lmax());
}
void ZAVVideoRangeSlider::SetCursorFraction(float f) {
    SetX(slider.get(), Clamp01(f) * Width() + Lmin());
}

CutInfo ZAVVideoRangeSlider::GetCutInfo() const {
    return {StartFraction() * configInfo.Duraction, EndFraction() * configInfo.Duraction};
}

// Takes the fraction as it comes, without clamping. The factor 1000 turns the configured seconds
// into the milliseconds FormatTime expects, and the double keeps precision on long clips.
void ZAVVideoRangeSlider::PlaceMarker(float f) {
    if (valueGraphic) {
        SetX(valueGraphic.get(), f * Width() + Lmin());
        if (auto* label = valueGraphic->sceneObject()->GetComponentInChildren<engine::Text>(true))
            label->SetText(FormatTime(double(f) * configInfo.Duraction * 1000));
    }
    RefreshRangeText();
}

// The path for moves that must also seek: onSlideTo receives seconds, so 0.25 of a 60 second clip
// reports 15.
void ZAVVideoRangeSlider::PlaceAndAnnounce(float f) {
    PlaceMarker(f);
    if (onSlideTo)
        onSlideTo(f * configInfo.Duraction);
}

void ZAVVideoRangeSlider::RefreshRangeText() {
    if (!rangeText)
        return;
    rangeText->SetText(FormatTime(double(StartFraction()) * configInfo.Duraction * 1000) + "-" +
                       FormatTime(double(EndFraction()) * configInfo.Duraction * 1000));
}

// The half width is added because the local x is taken from the middle of the track: on a width of
// 600, x -150 gives 0.25. A pointer beyond either end counts as that end.
float ZAVVideoRangeSlider::PointerFraction(engine::Vec2 screen) const {
    float w = Width();
    return Clamp01((sliderBounds->ScreenToLocal(screen).x + w / 2) / w);
}

void ZAVVideoRangeSlider::ShowCursor(bool shown) {
    slider->sceneObject()->SetActive(shown);
}

void ZAVVideoRangeSlider::SetConfigInfo(const ConfigInfo& info) {
    // Stored first, since the label and the announcement below multiply by its length. The handles
    // follow before the marker, whose placing also writes the range text from them. A listener
    // already attached is called during this method with the start time.
    configInfo = info;
    SetEndFraction(info.DefaultMaxScaleValue());
    SetStartFraction(info.DefaultMinScaleValue());
    PlaceAndAnnounce(info.DefaultMinScaleValue());
    SetCursorFraction(info.DefaultMinScaleValue());
    UpdateRangeGraphics();
    RefreshRangeText();
}

void ZAVVideoRangeSlider::SyncVideoPosition(float position) {
    float f = position / configInfo.Duraction;
    // Skips PlaceAndAnnounce, which would send the player's own position back to it as a seek. The
    // cursor is clamped to the track by its setter.
    PlaceMarker(f);
    SetCursorFraction(f);
}

void ZAVVideoRangeSlider::SetThumImage(std::shared_ptr<engine::Texture2D> picture, int index) {
    // A late or surplus thumbnail is dropped without effect, as is one whose image no longer
    // exists.
    if (index < 0 || index >= ThumImagesNum() || !picture || !ThumImages[index])
        return;
    ThumImages[index]->texture = std::move(picture);
}

void ZAVVideoRangeSlider::ReSetThumImageTodefult() {
    for (auto& image : ThumImages)
        if (image)
            image->texture = defultTextture;
}

void ZAVVideoRangeSlider::UpdateRangeGraphics() {
    float cursorWidth = slider ? slider->sizeDelta().x : 0;
    if (!middleGraphic)
        return;
    // The frame spans the handles: its left and right edges sit on them.
    float left = X(minHandle.get()), right = X(maxHandle.get());
    // The size is set before the x, which places the pivot at its share of the new width. Handles
    // at -150 and 150 give a width of 300 and, with pivot 0.5, an x of 0.
    middleGraphic->SetSizeDelta({right - left, middleGraphic->sizeDelta().y});
    SetX(middleGraphic.get(), left + (right - left) * middleGraphic->pivot().x);
    // Comes after the resize, so the mask is refreshed with the new frame.
    if (auto* frame = middleGraphic->sceneObject()->GetComponent<OutMask>())
        frame->RefreshView();
    if (!leftGraphic)
        return;
    float l0 = Lmin();
    // The left shade stops one cursor width before the start handle. With the edge at -300, the
    // handle at -150 and a cursor 20 wide it ends at -170. The max keeps the width from going
    // negative when the handle is nearer to the edge than that.
    float l1 = std::max(l0, left - cursorWidth);
    leftGraphic->SetSizeDelta({l1 - l0, leftGraphic->sizeDelta().y});
    SetX(leftGraphic.get(), l0 + (l1 - l0) * leftGraphic->pivot().x);
    if (!rightGraphic)
        return;
    float r1 = Lmax();
    // The mirror of the left shade: it starts one cursor width after the end handle, but not past
    // the track's edge.
    float r0 = std::min(r1, right + cursorWidth);
    rightGraphic->SetSizeDelta({r1 - r0, rightGraphic->sizeDelta().y});
    SetX(rightGraphic.get(), r0 + (r1 - r0) * rightGraphic->pivot().x);
}

void ZAVVideoRangeSlider::OnPointerDown(const engine::PointerEvent& e) {
    IsClick = true;
    // The pointer and both ends are recorded at the press, because the middle drag computes its
    // shift from here.
    dragStartPosition = sliderBounds->ScreenToLocal(e.position);
    dragStartMinScaleValue = StartFraction();
    dragStartMaxScaleValue = EndFraction();
    dragState = DragState::none;
    // The first hit wins where parts overlap: the end handle comes before the frame, and the frame
    // before the cursor and the start handle.
    if (maxHandle->ContainsScreenPoint(e.position)) {
        dragState = DragState::max;
        maxHandle->transform().SetAsLastSibling();
        ShowCursor(false);
        PlaceAndAnnounce(EndFraction());
    } else if (middleGraphic && middleGraphic->ContainsScreenPoint(e.position)) {
        dragState = DragState::middle;
        slider->transform().SetAsLastSibling();
        ShowCursor(false);
    } else if (slider->ContainsScreenPoint(e.position)) {
        dragState = DragState::slider;
        slider->transform().SetAsLastSibling();
        PlaceAndAnnounce(CursorFraction());
    } else if (minHandle->ContainsScreenPoint(e.position)) {
        dragState = DragState::min;
        maxHandle->transform().SetAsLastSibling();
        ShowCursor(false);
        PlaceAndAnnounce(StartFraction());
    }
    if (dragState != DragState::none && OnInOperation)
        OnInOperation();
}

void ZAVVideoRangeSlider::OnBeginDrag(const engine::PointerEvent& e) {
    // The press became a drag, so OnPointerUp must not also treat it as a click.
    IsClick = false;
    DragTo(e);
}

void ZAVVideoRangeSlider::OnDrag(const engine::PointerEvent& e) {
    DragTo(e);
}

void ZAVVideoRangeSlider::DragTo(const engine::PointerEvent& e) {
    if (dragState == DragState::none)
        return;
    float f = PointerFraction(e.position);
    float a = StartFraction(), b = EndFraction();
    float shortest = configInfo.MinScaleDuraction(), longest = configInfo.MaxScaleDuraction();
    switch (dragState) {
    case DragState::min: {
        // The start can't pass the end. A step that breaks a length limit is dropped whole, and
        // the handle stays at its last accepted place: with the end at 0.75 and limits 0.05 and
        // 0.5, a pointer at 0.72 leaves 0.03 and is ignored.
        float g = std::min(f, b);
        if (b - g > longest || b - g < shortest)
            return;
        PlaceAndAnnounce(g);
        SetStartFraction(g);
        break;
    }
    case DragState::middle: {
        // The shift counts from the press and not from the last step, so rounding doesn't add up
        // and the length stays the same. It uses the unclamped pointer: 60 to the right on a width
        // of 600 turns 0.2..0.6 into 0.3..0.7.
        float d = (sliderBounds->ScreenToLocal(e.position).x - dragStartPosition.x) / Width();
        float s = dragStartMinScaleValue + d, t = dragStartMaxScaleValue + d;
        // A shift that would push either end off the track is ignored, since clamping one end
        // would change the length.
        if (s < 0 || t > 1)
            return;
        SetStartFraction(s);
        SetEndFraction(t);
        PlaceAndAnnounce(s);
        break;
    }
    case DragState::slider: {
        // The cursor stays between the handles, so a seek made by dragging it lies inside the
        // range.
        float g = std::clamp(f, a, b);
        PlaceAndAnnounce(g);
        SetCursorFraction(g);
        break;
    }
    case DragState::max: {
        float g = std::clamp(f, a, 1.0f);
        if (g - a > longest || g - a < shortest)
            return;
        PlaceAndAnnounce(g);
        SetEndFraction(g);
        break;
    }
    case DragState::none:
        return;
    }
    UpdateRangeGraphics();
}

void ZAVVideoRangeSlider::RaiseEnd() {
    if (OnEndOperation)
        OnEndOperation(CursorFraction() * configInfo.Duraction, StartFraction() * configInfo.Duraction,
                       EndFraction() * configInfo.Duraction);
}

void ZAVVideoRangeSlider::OnEndDrag(const engine::PointerEvent& e) {
    if (dragState == DragState::none)
        return;
    float a = StartFraction(), b = EndFraction();
    // When both handles lie on one edge, the one that still has room to move goes last among its
    // siblings: the end handle at the left edge, the start handle at the right.
    if (std::abs(a) < FLOAT_TOL && std::abs(b) < FLOAT_TOL)
        maxHandle->transform().SetAsLastSibling();
    else if (std::abs(a - 1) < FLOAT_TOL && std::abs(b - 1) < FLOAT_TOL)
        minHandle->transform().SetAsLastSibling();
    if (valueGraphic)
        valueGraphic->sceneObject()->SetActive(false);
    // After a change of the range the cursor returns to its start. This precedes RaiseEnd, which
    // reads the cursor for the position it reports.
    if (dragState != DragState::slider) {
        SetCursorFraction(a);
        PlaceAndAnnounce(a);
        ShowCursor(true);
    }
    RaiseEnd();
}

void ZAVVideoRangeSlider::OnPointerUp(const engine::PointerEvent& e) {
    // A click inside the frame moves the cursor there. IsClick is still set only when no drag
    // began, so a drag isn't reported twice.
    if (IsClick && middleGraphic && middleGraphic->ContainsScreenPoint(e.position)) {
        float f = std::clamp(PointerFraction(e.position), StartFraction(), EndFraction());
        SetCursorFraction(f);
        PlaceAndAnnounce(f);
        ShowCursor(true);
        RaiseEnd();
    }
    IsClick = false;
}

} // namespace vr
