/*
 * Moves values between a glasses record, six sliders and the live stereo view. Each opening fills
 * the sliders, notes their values and only then starts listening; from there a slider change goes
 * straight to the Cardboard object and to HomeFacade. Closing compares the sliders with the noted
 * values to decide whether a custom profile is stored. Whoever hides the panel has to call
 * CloseSetingPanel first, since hiding alone does none of this. Two small components show a
 * slider's value as text and place a mark on its track.
 */
#include "player/vr/ViewSetingController.h"

#include "engine/core/SceneObject.h"
#include "player/vr/Cardboard.h"
#include "shell/phone/HomeFacade.h"

#include <fmt/format.h>

namespace vr {

ENGINE_COMPONENT(ViewSetingController)
ENGINE_COMPONENT(TempValueText)
ENGINE_COMPONENT(SliderDecultPoint)

void ViewSetingController::Describe(engine::TypeBuilder<ViewSetingController>& b) {
    b.Field("closeBtn", &ViewSetingController::closeBtn)
        .Field("resetBtn", &ViewSetingController::resetBtn)
        .Field("cardboard", &ViewSetingController::cardboard)
        .Field("separationSlider", &ViewSetingController::separationSlider)
        .Field("offsetSlider", &ViewSetingController::offsetSlider)
        .Field("screenDisSlider", &ViewSetingController::screenDisSlider)
        .Field("distortionDisSlider_w", &ViewSetingController::distortionDisSlider_w)
        .Field("distortionDisSlider_h", &ViewSetingController::distortionDisSlider_h)
        .Field("fovSlider", &ViewSetingController::fovSlider);
}

// This order is the index shared by the ranges in Awake, the record's values in
// InitGlassViewSeting and the open values in ResetValue; a change here has to be made in all
// three. Unset sliders come back as null and keep their place.
std::array<engine::Slider*, 6> ViewSetingController::Sliders() const {
    return {separationSlider.get(),      offsetSlider.get(),          screenDisSlider.get(),
            distortionDisSlider_w.get(), distortionDisSlider_h.get(), fovSlider.get()};
}

void ViewSetingController::Awake() {
    // The lens sliders hold ten times the metres (and the bare coefficients) of a record, the field of view
    // degrees; a slider the scene left at 0..1 gets these ranges.
    const std::array<std::pair<float, float>, 6> ranges{
        {{0.3f, 0.9f}, {0.2f, 0.5f}, {0.25f, 0.6f}, {0, 6}, {0, 6}, {30, 70}}};
    // By that scale the first range, 0.3 to 0.9, stands for a lens separation of 3 to 9 cm.
    auto sliders = Sliders();
    for (size_t i = 0; i < sliders.size(); ++i)
        if (engine::Slider* s = sliders[i]; s && s->minValue() == 0 && s->maxValue() == 1) {
            s->SetMinValue(ranges[i].first);
            s->SetMaxValue(ranges[i].second);
        }
}

// Runs at each opening, so the sliders are refilled every time, while the button handlers are
// added once in Start.
void ViewSetingController::OnEnable() {
    HomeFacade::instence().isSetingPanelShow = true;
    InitGlassViewSeting();
}

void ViewSetingController::Start() {
    if (m_started)
        return;
    m_started = true;
    if (closeBtn)
        closeBtn->onClick.Add(this, [this] {
            CloseSetingPanel();
            sceneObject()->SetActive(false);
        });
    if (resetBtn)
        resetBtn->onClick.Add(this, [this] { ResetValue(); });
}

void ViewSetingController::InitGlassViewSeting() {
    HomeFacade& home = HomeFacade::instence();
    GlassViewSeting* record = home.GetCustomViewSetingValue();
    const GlassViewSeting* shown = record;
    bool custom = record && record->glassName == "custom";
    // Without a stored record the built-in profile at the current index is shown, provided the
    // index lies within the list. With neither, the sliders keep their positions and those become
    // the open values.
    if (!shown && !home.glassItems.empty() && home.currentGlassIndex >= 0 &&
        size_t(home.currentGlassIndex) < home.glassItems.size())
        shown = &home.glassItems[size_t(home.currentGlassIndex)];
    if (shown) {
        std::array<float, 6> values{shown->separation * 10,      shown->offset * 10,
                                    shown->screenDis * 10,       shown->distortionDis_w * 10,
                                    shown->distortionDis_h * 10, shown->fov};
        auto sliders = Sliders();
        // Filled without notification, so no half-filled set of values goes out to the view. A
        // separation of 0.06 m puts its slider at 0.6.
        for (size_t i = 0; i < sliders.size(); ++i)
            if (sliders[i])
                sliders[i]->SetValueWithoutNotify(values[i]);
        // a built-in profile's own values are marked on the tracks; a custom one leaves the marks
        if (!custom)
            for (engine::Slider* s : sliders)
                if (s)
                    if (auto* mark = s->sceneObject()->GetComponent<SliderDecultPoint>())
                        mark->MoveTo(s->value());
    }
    // Read back from the sliders instead of the record, so that the exact comparison in
    // CheckValueChanged finds no difference when nobody has moved one.
    TakeOpenValues();
    AddListeners();
}

void ViewSetingController::TakeOpenValues() {
    auto v = [](const engine::Ref<engine::Slider>& s) { return s ? s->value() : 0.0f; };
    separationSliderOpenValue = v(separationSlider);
    offsetSliderOpenValue = v(offsetSlider);
    screenDisSliderOpenValue = v(screenDisSlider);
    distortionDisSlider_wOpenValue = v(distortionDisSlider_w);
    distortionDisSlider_hOpenValue = v(distortionDisSlider_h);
    fovSliderOpenValue = v(fovSlider);
}

void ViewSetingController::AddListeners() {
    // Opening again without a proper close would otherwise leave each slider with two listeners.
    RemoveListeners();
    for (engine::Slider* s : Sliders())
        if (s)
            m_listeners.emplace_back(s,
                                     s->onValueChanged.Add(this, [this](float) { UpdateCardboardData(); }));
}

void ViewSetingController::RemoveListeners() {
    for (auto& [slider, id] : m_listeners)
        if (slider)
            slider->onValueChanged.Remove(id);
    m_listeners.clear();
}

// One slider's move sends all six values, scaled back to the record's units: 0.6 on the separation
// slider goes out as 0.06, the field of view unchanged.
void ViewSetingController::UpdateCardboardData() {
    auto v = [](const engine::Ref<engine::Slider>& s) { return s ? s->value() : 0.0f; };
    float separation = v(separationSlider), offset = v(offsetSlider), screenDis = v(screenDisSlider);
    float w = v(distortionDisSlider_w), h = v(distortionDisSlider_h), fov = v(fovSlider);
    Cardboard* c = cardboard ? cardboard.get() : Cardboard::SDK();
    c->UpdateScreenData(separation / 10, offset / 10, screenDis / 10, w / 10, h / 10, fov);
    // The order is nearly the reverse of the call above, with h before w and the separation last.
    // All six are plain floats, so a swapped pair would still compile.
    HomeFacade::instence().SetCurrentGlassViewSeting(fov, h / 10, w / 10, offset / 10, screenDis / 10,
                                                     separation / 10);
}

// Compares end positions, so a slider moved away and returned to exactly its old value counts as
// unchanged.
bool ViewSetingController::CheckValueChanged() const {
    auto v = [](const engine::Ref<engine::Slider>& s) { return s ? s->value() : 0.0f; };
    return v(separationSlider) != separationSliderOpenValue || v(offsetSlider) != offsetSliderOpenValue ||
           v(screenDisSlider) != screenDisSliderOpenValue ||
           v(distortionDisSlider_w) != distortionDisSlider_wOpenValue ||
           v(distortionDisSlider_h) != distortionDisSlider_hOpenValue || v(fovSlider) != fovSliderOpenValue;
}

void ViewSetingController::CloseSetingPanel() {
    HomeFacade& home = HomeFacade::instence();
    home.isSetingPanelShow = false;
    // No values are passed here; they reached HomeFacade with each slider change. An unchanged
    // panel stores nothing, so looking at a built-in profile doesn't make a custom one.
    if (CheckValueChanged())
        home.SetCustomViewSetingValue();
    RemoveListeners();
}

// Goes back to the values at opening, not to a profile's defaults. Unlike the filling, SetValue
// notifies, so the view follows, and closing afterwards finds nothing changed.
void ViewSetingController::ResetValue() {
    std::array<float, 6> open{separationSliderOpenValue,      offsetSliderOpenValue,
                              screenDisSliderOpenValue,       distortionDisSlider_wOpenValue,
                              distortionDisSlider_hOpenValue, fovSliderOpenValue};
    auto sliders = Sliders();
    for (size_t i = 0; i < sliders.size(); ++i)
        if (sliders[i])
            sliders[i]->SetValue(open[i]);
}

void TempValueText::Describe(engine::TypeBuilder<TempValueText>& b) {
    b.Field("slider", &TempValueText::slider);
}

void TempValueText::Update() {
    // The m_shownOnce flag forces the first text, as a slider resting at 0 would equal the initial
    // m_shown and stay blank.
    if (!slider || (m_shownOnce && slider->value() == m_shown))
        return;
    m_shownOnce = true;
    m_shown = slider->value();
    // Four significant digits: 62.3456 reads 62.35, and 0.65 stays 0.65.
    if (auto* text = sceneObject()->GetComponent<engine::Text>())
        text->SetText(fmt::format("{:.4g}", m_shown));
}

void SliderDecultPoint::Describe(engine::TypeBuilder<SliderDecultPoint>& b) {
    b.Field("defultPoint", &SliderDecultPoint::defultPoint).Field("slider", &SliderDecultPoint::slider);
}

void SliderDecultPoint::MoveTo(float value) {
    engine::Slider* s = slider ? slider.get() : sceneObject()->GetComponent<engine::Slider>();
    // Equal ends would divide by zero below, so the mark stays where it is.
    if (!defultPoint || !s || s->maxValue() == s->minValue())
        return;
    // Maps the range to -200..200: a field of view of 60 on 30..70 is three quarters along, which
    // gives x = 100.
    float x = (value - s->minValue()) / (s->maxValue() - s->minValue()) * 400 - 200;
    defultPoint->transform().SetLocalPosition({x, 0, 0});
}

} // namespace vr
