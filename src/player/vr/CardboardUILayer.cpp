#include "player/vr/CardboardUILayer.h"

#include "engine/app/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace vr {

ENGINE_COMPONENT(CardboardUILayer)

void CardboardUILayer::ComputeMetrics() {
    float dpi = engine::Screen::dpi();
    centerWidthPx = dpi * 0.025f / 2;
    buttonWidthPx = dpi * 0.175f / 2;
    xScale = buttonWidthPx / float(std::max(engine::Screen::width(), 1));
    yScale = buttonWidthPx / float(std::max(engine::Screen::height(), 1));
    xfm = engine::Mat4::Translate({0.5f, yScale, 0}) * engine::Mat4::Scale({xScale, yScale, 1});
}

void CardboardUILayer::Awake() {
    ComputeMetrics();
    if (!engine::RectTransform::Of(sceneObject()))
        sceneObject()->AddComponent<engine::RectTransform>();
    auto* canvas = sceneObject()->GetComponent<engine::Canvas>();
    if (!canvas)
        canvas = sceneObject()->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::CanvasMode::Overlay;
    canvas->sortingOrder = 50; // over the eyes and their forms, under the phone's glasses settings
    auto* marker = engine::SceneObject::Create("AlignmentMarker", sceneObject());
    marker->AddComponent<engine::RectTransform>();
    auto* image = marker->AddComponent<engine::Image>();
    image->color = {0.8f, 0.8f, 0.8f, 1};
    image->raycastTarget = false;
    m_marker = marker;
    marker->SetActive(false);
}

void CardboardUILayer::Draw(bool alignmentMarker) {
    if (!m_marker)
        return;
    ComputeMetrics();
    m_marker->SetActive(alignmentMarker);
    if (!alignmentMarker)
        return;
    auto* rt = engine::RectTransform::Of(m_marker.get());
    float w = float(engine::Screen::width()), h = float(engine::Screen::height());
    int c = int(centerWidthPx), b = int(3 * buttonWidthPx);
    // from x = W/2 - c to W/2 + c and y = b to H - b, in pixels
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition({w / 2 - float(c), float(b)});
    rt->SetSizeDelta({float(2 * c), std::max(0.0f, h - float(2 * b))});
}

void CardboardUILayer::Hide() {
    if (m_marker)
        m_marker->SetActive(false);
}

} // namespace vr
