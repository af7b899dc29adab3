/*
 * Runs the gaze pointer once per frame. It gathers what the gaze meets, from the event system for
 * screen forms and from its own ray test for world-space canvases, and hands the ordered list to
 * the selection, which picks an element while the reticle follows. A change of element restarts
 * the dwell timer. Presses and releases reach the element once that timer has passed the loading
 * time, while scrolling is passed on regardless of dwell.
 */
#include "player/vr/GazeEyeRaycaster.h"

#include "engine/app/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/media/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "player/menus/ZAVMainMenuPanelController.h"
#include "player/vr/GlobleEventControl.h"
#include "shell/forms/UIManager.h"
#include "shell/phone/HomeFacade.h"

#include <algorithm>
#include <cmath>

namespace vr {

ENGINE_COMPONENT(GazeEyeRaycaster)

using engine::Vec3;

namespace {
// The root canvas decides, since a nested canvas may carry a render mode of its own.
bool OnWorldCanvas(engine::SceneObject& o) {
    auto* canvas = o.GetComponentInParent<engine::Canvas>();
    return canvas && canvas->rootCanvas()->renderMode == engine::CanvasMode::World;
}

// The graphics of a world-space canvas the ray meets inside their rectangles, with how far along it.
void CollectWorldHits(engine::SceneObject& o, Vec3 origin, Vec3 dir, int& depth,
                      std::vector<std::pair<float, GazeEyeRaycaster::GazeHit>>& out) {
    if (!o.activeInHierarchy())
        return;
    for (auto* g : o.GetComponents<engine::Graphic>()) {
        // Counted before the filters, so skipped graphics use up a number too. Parents are
        // numbered before their children and the count runs on across canvases, so a higher number
        // means later in the walk.
        int d = depth++;
        if (!g->isActiveAndEnabled() || !g->raycastTarget || !engine::CanvasGroup::AllowsRaycasts(o))
            continue;
        const engine::Transform& t = o.transform();
        Vec3 at = t.TransformPoint({0, 0, 0});
        // The normal comes from the transformed x and y axes, so it follows rotation and scale. A
        // near-zero product with the ray means the ray runs along the plane or the graphic is
        // scaled flat, and dividing by it would be meaningless.
        Vec3 normal = Vec3::Cross(t.TransformPoint({1, 0, 0}) - at, t.TransformPoint({0, 1, 0}) - at);
        float facing = Vec3::Dot(dir, normal);
        if (std::fabs(facing) < 1e-12f)
            continue;
        // Distance along the ray to the graphic's plane. From the origin looking down +z at a
        // plane at z = 2 it is 2. The normal's sign cancels out, so a graphic can be met from
        // behind as well.
        float along = Vec3::Dot(at - origin, normal) / facing;
        // Written as a negated comparison so that NaN is rejected together with planes behind the
        // origin.
        if (!(along > 0) || !std::isfinite(along))
            continue;
        Vec3 point = origin + dir * along;
        Vec3 local = t.InverseTransformPoint(point);
        if (!g->rectTransform().rect().Contains({local.x, local.y}))
            continue;
        out.push_back({along, {{&o, g, 0, d, {}}, point}});
    }
    for (auto& child : o.children())
        CollectWorldHits(*child, origin, dir, depth, out);
}
} // namespace

void GazeEyeRaycaster::Describe(engine::TypeBuilder<GazeEyeRaycaster>& b) {
    b.Field("pointerCamera", &GazeEyeRaycaster::pointerCamera)
        .Field("RayPointer", &GazeEyeRaycaster::RayPointer)
        .Field("reticle", &GazeEyeRaycaster::reticle)
        .Field("m_loadingTime", &GazeEyeRaycaster::m_loadingTime);
}

void GazeEyeRaycaster::hideOrShowReticle(bool show) {
    if (reticle && reticle->activeSelf() != show)
        reticle->SetActive(show);
}

bool GazeEyeRaycaster::isGraphicRaycasterVRControll(float x, float y) {
    engine::EventSystem* es = engine::EventSystem::current();
    if (!es)
        return false;
    // The whole hit list is searched, so a tagged control counts even when something else lies on
    // top of it.
    for (auto& hit : es->RaycastAll({x, y}))
        if (hit.object && hit.object->tag() == "VRControllUI")
            return true;
    return false;
}

void GazeEyeRaycaster::Select(engine::SceneObject* element, engine::SceneObject* exclude) {
    selection.Select(element, exclude);
    if (!element)
        return;
    // The dwell restarts here even if the same element is selected again; passing null leaves the
    // timer alone.
    m_elapsedTime = 0;
    if (OnGlobalClickPanel() && m_onLoad)
        m_onLoad(0);
}

bool GazeEyeRaycaster::OnGlobalClickPanel() const {
    engine::SceneObject* e = selection.m_currentSelectable.get();
    return e && e->parent() && e->parent()->GetComponent<GlobleEventControl>();
}

engine::Vec2 GazeEyeRaycaster::GazePoint() const {
    engine::Vec2 centre{engine::Screen::width() / 2.0f, engine::Screen::height() / 2.0f};
    auto* camera = pointerCamera ? pointerCamera->GetComponent<engine::Camera>() : nullptr;
    if (!camera || !RayPointer)
        return centre;
    engine::Vec3 p = camera->WorldToScreenPoint(RayPointer->transform().position());
    // A point behind the camera has no usable screen position, so the screen's centre stands in,
    // as it does when the camera or aim point is not set.
    return p.z > 0 ? engine::Vec2{p.x, p.y} : centre;
}

Vec3 GazeEyeRaycaster::RayOrigin() const {
    return pointerCamera ? pointerCamera->transform().position() : transform().position();
}

Vec3 GazeEyeRaycaster::RayDirection() const {
    Vec3 ahead = (RayPointer ? RayPointer->transform().position() : transform().position()) - RayOrigin();
    // An aim point that coincides with the origin gives no direction, and normalising it would
    // divide by almost zero, so the forward axis is used.
    return ahead.Length() > 1e-6f
               ? ahead.Normalized()
               : (pointerCamera ? pointerCamera->transform().forward() : transform().forward());
}

std::vector<GazeEyeRaycaster::GazeHit> GazeEyeRaycaster::Hits(engine::EventSystem& es) const {
    engine::Vec2 at = GazePoint();
    std::vector<GazeHit> out;
    // the screen's own tester knows nothing of depth: world-space forms are met along the ray instead
    for (auto& hit : es.RaycastAll(at))
        if (hit.object && !OnWorldCanvas(*hit.object))
            out.push_back({hit, std::nullopt});
    std::vector<std::pair<float, GazeHit>> world;
    int depth = 0;
    Vec3 origin = RayOrigin(), dir = RayDirection();
    // Nested canvases are reached through their root, so starting from roots alone avoids
    // duplicate hits. A canvas on this component's own object is left out.
    for (auto* canvas : engine::SceneObject::FindObjectsOfType<engine::Canvas>())
        if (canvas->isActiveAndEnabled() && canvas->isRootCanvas() &&
            canvas->renderMode == engine::CanvasMode::World && canvas->sceneObject() != sceneObject())
            CollectWorldHits(*canvas->sceneObject(), origin, dir, depth, world);
    // nearest first; on one plane (within a tenth of a millimetre) what is drawn later is on top
    std::stable_sort(world.begin(), world.end(), [](const auto& a, const auto& b) {
        // Rounding into steps keeps the ordering consistent, which a plain "closer than" tolerance
        // would not, and sorting needs that. Distances 1.23451 and 1.23454 both become 12345, so
        // the higher depth wins.
        float da = std::round(a.first * 1e4f), db = std::round(b.first * 1e4f);
        return da != db ? da < db : a.second.hit.depth > b.second.hit.depth;
    });
    for (auto& [along, hit] : world) {
        // World hits come from the ray test without a screen position, so they get the gaze point.
        // They are appended after the screen forms, which therefore take precedence.
        hit.hit.screenPosition = at;
        out.push_back(std::move(hit));
    }
    return out;
}

void GazeEyeRaycaster::PlaceReticle(const std::optional<Vec3>& world) {
    engine::SceneObject* pivot = reticle ? reticle->parent() : nullptr;
    // the aim point itself never moves
    if (!pivot || pivot == sceneObject() || pivot == RayPointer.get())
        return;
    engine::Transform& t = pivot->transform();
    if (!world) {
        t.SetLocalPosition({0, 0, 1});
        t.SetLocalScale({1, 1, 1});
        return;
    }
    t.SetPosition(*world);
    // Read after the move, in the pivot's parent's units. Up to z = 500 the scale stays 1; at z =
    // 2000 it is 2.5.
    float scale = std::max(1.0f, t.localPosition().z / 1000 + 0.5f);
    t.SetLocalScale({scale, scale, scale});
}

void GazeEyeRaycaster::Update() {
    const HomeFacade& home = HomeFacade::instence();
    // Leaves the selection and dwell timer as they are while the home page or settings panel
    // shows.
    if (home.isHomePage || home.isSetingPanelShow)
        return;
    // the reticle shows while a form is open
    UIManager* ui = UIManager::GetInstance();
    ZAVMainMenuPanelController* menu = ZAVMainMenuPanelController::Loaded();
    hideOrShowReticle((ui && ui->ShowCurrentUIFormsCount() > 0) ||
                      (menu && menu->sceneObject()->activeInHierarchy()));
    engine::EventSystem* es = engine::EventSystem::current();
    if (!es)
        return;
    auto dt = float(engine::Time::deltaTime());
    selection.clickTime += dt;
    engine::Vec3 tap = engine::Input::mousePosition();
    bool pressed = engine::Input::GetMouseButtonDown(0);
    bool released = engine::Input::GetMouseButtonUp(0);
    if (pressed) {
        // Returns before the click time is reset and before anything is selected, so this press
        // does not reach the gaze selection.
        if (isGraphicRaycasterVRControll(tap.x, tap.y))
            return;
        selection.clickTime = 0;
    }

    std::vector<GazeHit> gazeHits = Hits(*es);
    std::vector<engine::RaycastHit> hits;
    for (const auto& h : gazeHits)
        hits.push_back(h.hit);
    engine::SceneObject* before = selection.m_currentSelectable.get();
    // the reticle goes onto each hit in turn up to the one chosen
    size_t walked = 0;
    // The callback gets a hit without its world point, so the counter finds the matching entry in
    // gazeHits. This relies on both lists having the same order and on Choose reporting hits from
    // the front without skipping or repeating.
    selection.Choose(hits, [&](const engine::RaycastHit&) { PlaceReticle(gazeHits[walked++].world); });
    if (hits.empty())
        PlaceReticle(std::nullopt);
    if (selection.m_currentSelectable.get() != before && selection.m_currentSelectable) {
        m_elapsedTime = 0;
        if (OnGlobalClickPanel() && m_onLoad)
            m_onLoad(0);
    }

    if (selection.m_currentSelectable) {
        m_elapsedTime += dt;
        // With a loading time of 1, a quarter second of gaze reports 0.25. The click panel reports
        // 0 throughout, so it shows no progress although its clicks wait for the dwell too. A
        // loading time of zero or less also reports 0, which avoids the division.
        if (m_onLoad)
            m_onLoad(OnGlobalClickPanel() || m_loadingTime <= 0
                         ? 0
                         : std::min(1.0f, m_elapsedTime / m_loadingTime));
        if (m_elapsedTime > m_loadingTime) {
            if (pressed)
                selection.SendDown();
            if (released) {
                if (isGraphicRaycasterVRControll(tap.x, tap.y))
                    return;
                selection.SendUp();
            }
        }
    }
    selection.Scroll(pressed, released,
                     {engine::Input::GetAxis("Mouse X"), engine::Input::GetAxis("Mouse Y")});
}

} // namespace vr
