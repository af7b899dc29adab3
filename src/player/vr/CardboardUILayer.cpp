/*
 * Builds and places the overlay shared by both eyes. Awake creates the canvas and two inactive
 * children, the marker line and the gear. Draw then recomputes the pixel sizes from the current
 * screen, so a changed resolution or dpi is picked up, and switches and positions both children.
 * Hide turns them off without destroying them, ready for the next Draw.
 */
#include "player/vr/CardboardUILayer.h"

#include "engine/app/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace vr {

ENGINE_COMPONENT(CardboardUILayer)
ENGINE_COMPONENT(CardboardGear)

std::vector<engine::Vec2> CardboardGear::Strip() {
    // Walks 31 steps, five angles per 60 degree sector, measured clockwise from the top. Step 7 is
    // 20 + 60 = 80 degrees. Step 30 is 360 degrees, which repeats the first pair of points and
    // closes the ring.
    std::vector<engine::Vec2> strip;
    for (int i = 0; i <= 30; ++i) {
        float theta = CardboardUILayer::Angles[i % 5] + 60.0f * float(i / 5);
        float a = (90 - theta) * engine::kDeg2Rad;
        // m is the distance in degrees to the nearest multiple of 60, where a tooth is centred. At
        // 12 degrees m is 12 and r is 1, the tooth's tip; at 20 and 40 degrees m is 20 and r is
        // 0.75, the gap between teeth.
        float m = 30 - std::fabs(std::fmod(theta, 60.0f) - 30);
        float r = 1 - 0.25f * std::clamp((m - 12) / 8, 0.0f, 1.0f);
        strip.push_back({0.3125f * std::cos(a), 0.3125f * std::sin(a)});
        strip.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return strip;
}

void CardboardGear::PopulateMesh(engine::UIMesh& mesh) const {
    mesh.Clear();
    float radius = buttonWidthPx > 0 ? buttonWidthPx : rectTransform().rect().width / 2;
    for (engine::Vec2 v : Strip())
        mesh.AddVert({v.x * radius, v.y * radius, 0}, color, {0, 0});
    // Neighbouring triangles share two vertices, so 62 vertices give 60 triangles. Adding 2 to k,
    // rather than subtracting from the unsigned size, keeps an empty mesh from wrapping round.
    for (uint32_t k = 0; k + 2 < mesh.vertices.size(); ++k)
        mesh.AddTriangle(k, k + 1, k + 2);
}

void CardboardUILayer::ComputeMetrics() {
    float dpi = engine::Screen::dpi();
    // Both pixel sizes are half widths: at 320 dpi they are 4 and 28. The scales divide by at
    // least 1, so a screen that reports zero size is harmless.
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
    auto* gear = engine::SceneObject::Create("SettingsGear", sceneObject());
    gear->AddComponent<engine::RectTransform>();
    m_gear = gear->AddComponent<CardboardGear>();
    m_gear->color = image->color;
    m_gear->raycastTarget = false;
    gear->SetActive(false);
}

void CardboardUILayer::Draw(bool alignmentMarker, bool settingsButton) {
    // The marker does not exist until Awake has run, so an earlier call does nothing.
    if (!m_marker)
        return;
    ComputeMetrics();
    if (m_gear) {
        m_gear->sceneObject()->SetActive(settingsButton);
        if (settingsButton) {
            // the button frame: centred at half the screen's width, one button width above its bottom
            auto* rt = engine::RectTransform::Of(m_gear->sceneObject());
            rt->SetAnchors({0, 0}, {0, 0});
            rt->SetPivot({0.5f, 0.5f});
            rt->SetAnchoredPosition({float(engine::Screen::width()) / 2, buttonWidthPx});
            rt->SetSizeDelta({2 * buttonWidthPx, 2 * buttonWidthPx});
            m_gear->buttonWidthPx = buttonWidthPx;
        }
    }
    m_marker->SetActive(alignmentMarker);
    if (!alignmentMarker)
        return;
    auto* rt = engine::RectTransform::Of(m_marker.get());
    float w = float(engine::Screen::width()), h = float(engine::Screen::height());
    // At 320 dpi c is 4 and b is 84, so on a screen 1080 high the line is 8 wide and 912 tall. On
    // a very low screen the height is clamped to 0 rather than going negative.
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
    if (m_gear)
        m_gear->sceneObject()->SetActive(false);
}

} // namespace vr
