/*
 * Draws a filled rectangle with a hole at the target's place. SetTarget and RefreshView recompute
 * the hole's two corners in this graphic's local space, and PopulateMesh builds the frame between
 * them and the outer edge. The pointer test reads the target's screen rect directly while the mesh
 * uses the stored corners, so the corners have to be recomputed after the target moves or changes
 * size.
 */
#include "create/editor/OutMask.h"

#include <algorithm>

namespace vr {

ENGINE_COMPONENT(OutMask)

namespace {

float DistanceSquared(engine::Vec3 a, engine::Vec3 b) {
    float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return x * x + y * y + z * z;
}

} // namespace

void OutMask::Awake() {
    Graphic::Awake();
    _cacheTrans = engine::RectTransform::Of(sceneObject());
    // Only what lies outside the hole is hit; the hole lets the pointer through to what is under it.
    hitFilter = [this](engine::Vec2 screen) {
        if (!_target)
            return true;
        return !_target->screenRect().Contains(screen);
    };
}

void OutMask::RefreshView() {
    _canRefresh = true;
    Recompute();
}

void OutMask::SetTarget(engine::RectTransform* target) {
    _canRefresh = true;
    _target = target;
    Recompute();
}

void OutMask::Recompute() {
    if (!_canRefresh)
        return;
    _canRefresh = false;
    if (!_target || !_cacheTrans) {
        SetCorners({}, {});
        return;
    }
    engine::Rect r = _target->screenRect();
    // Opposite corners may swap order on the way from screen to local space, so min and max sort
    // them: y values 40 and -10 become -10 and 40.
    engine::Vec2 a = _cacheTrans->ScreenToLocal({r.x, r.y});
    engine::Vec2 b = _cacheTrans->ScreenToLocal({r.xMax(), r.yMax()});
    SetCorners({std::min(a.x, b.x), std::min(a.y, b.y), 0}, {std::max(a.x, b.x), std::max(a.y, b.y), 0});
}

void OutMask::SetCorners(engine::Vec3 min, engine::Vec3 max) {
    // The distances are squared, so 1e-10 means that a move of less than 0.00001 units leaves the
    // corners as they were.
    if (DistanceSquared(min, _targetMin) < 1e-10f && DistanceSquared(max, _targetMax) < 1e-10f)
        return;
    _targetMin = min;
    _targetMax = max;
}

void OutMask::PopulateMesh(engine::UIMesh& mesh) const {
    engine::Vec3 zero{};
    // Both corners at zero stand for no hole, as Recompute leaves them without a target; the plain
    // graphic is drawn then.
    if (DistanceSquared(_targetMin, zero) < 1e-10f && DistanceSquared(_targetMax, zero) < 1e-10f) {
        Graphic::PopulateMesh(mesh);
        return;
    }
    mesh.Clear();
    auto& rt = rectTransform();
    engine::Vec2 size =
        rt.rect().width > 0 ? engine::Vec2{rt.rect().width, rt.rect().height} : rt.sizeDelta();
    engine::Vec2 pivot = rt.pivot();
    float w = size.x, h = size.y, px = pivot.x, py = pivot.y;
    // Clockwise from the top left. With size 200 by 100 and pivot 0.5, x runs from -100 to 100 and
    // y from -50 to 50.
    engine::Vec3 outer[4] = {{-px * w, (1 - py) * h, 0},
                             {(1 - px) * w, (1 - py) * h, 0},
                             {(1 - px) * w, -py * h, 0},
                             {-px * w, -py * h, 0}};
    engine::Vec3 inner[4] = {{_targetMin.x, _targetMax.y, 0},
                             {_targetMax.x, _targetMax.y, 0},
                             {_targetMax.x, _targetMin.y, 0},
                             {_targetMin.x, _targetMin.y, 0}};
    for (auto& v : outer)
        mesh.AddVert(v, color, {0, 0});
    for (auto& v : inner)
        mesh.AddVert(v, color, {0, 0});
    // Vertices 0 to 3 are the outer edge, 4 to 7 the hole. Each pair of triangles fills one side,
    // the first pair the top; no triangle joins 4, 5, 6 and 7, which leaves the hole open.
    const uint32_t triangles[8][3] = {{4, 0, 1}, {4, 1, 5}, {5, 1, 2}, {5, 2, 6},
                                      {6, 2, 3}, {6, 3, 7}, {7, 3, 0}, {7, 0, 4}};
    for (auto& t : triangles)
        mesh.AddTriangle(t[0], t[1], t[2]);
}

} // namespace vr
