// The controller's display layouts and stereo 3D: a video type chooses the sphere or the flat screen and
// sets the mapping and packing of both eyes' materials; 3D on or off chooses which eye the right-eye
// materials show.
#include "engine/core/SceneObject.h"
#include "engine/media/MeshDisplay.h"
#include "player/core/MediaController.h"
#include "player/core/MediaItemListManager.h"
#include "player/core/MediaLoadingController.h"
#include "player/lists/MainVideoPlayListController.h"

namespace vr {

namespace {

using engine::video::StereoEye;

// The object, its display and its renderer together; the right-eye child follows its parent.
void SetDisplayOn(engine::video::VideoDisplay* display, bool on) {
    if (!display)
        return;
    if (on)
        display->sceneObject()->SetActive(true);
    display->SetEnabled(on);
    if (auto* renderer = display->meshDisplay())
        renderer->SetEnabled(on);
    if (!on)
        display->sceneObject()->SetActive(false);
}

void SetIndicatorObject(MediaLoadingController* indicator, bool active) {
    if (indicator)
        indicator->sceneObject()->SetActive(active);
}

} // namespace

void MediaController::SwitchVideoType(std::int32_t code) {
    if (const VideoTypeInfo* type = FindVideoType(code)) {
        _currentVideoType = code;
        _currentStereoType = type->stereoText;
        if (type->layoutText)
            _currentLayoutType = type->layoutText;
        SwitchDisplay(type->display);
        displays.Apply(*type);
    }
    auto* q = MediaItemListManager::Instance();
    const auto& item = q ? q->CurrentItem() : nullptr;
    if (!item)
        return;
    item->ItemVideoType = _currentVideoType;
    auto& lists = MainVideoPlayListController::GetInstance();
    if (lists.currentPlayType == PlayingListType::ualbum)
        lists.AddLocalAlbum(item->mediaPath.path, _currentVideoType);
}

void MediaController::SwitchDisplay(MediaType type) {
    bool plane = type == MediaType::PLANE;
    // Off first, so the two displays are never shown together.
    SetDisplayOn(plane ? displays.sphere.get() : displays.plane.get(), false);
    SetDisplayOn(plane ? displays.plane.get() : displays.sphere.get(), true);
    SetIndicatorObject(plane ? PlaneLoading.get() : SphereLoading.get(), true);
    SetIndicatorObject(plane ? SphereLoading.get() : PlaneLoading.get(), false);
    _currentMediaType = type;
}

void MediaController::Open3DEffect() {
    if (_isHave3D)
        return;
    _isHave3D = true;
    if (!displays.HasMainMaterials())
        return;
    displays.SetLeftEyes(StereoEye::Left);
    displays.SetRightEyes(StereoEye::Right);
}

void MediaController::Close3DEffect() {
    if (!_isHave3D)
        return;
    _isHave3D = false;
    if (!displays.HasMainMaterials())
        return;
    // Both eyes see the left picture.
    displays.SetRightEyes(StereoEye::Left);
}

void MediaController::FixMaterialType() {
    auto* q = MediaItemListManager::Instance();
    if (!_isStartFixMaterialType || !q || !q->CurrentItem())
        return;
    bool stale = false;
    if (_currentMediaType == MediaType::PLANE && displays.planeLeft)
        stale = !displays.planeLeft->IsKeywordEnabled(_currentStereoType);
    else if (_currentMediaType == MediaType::SPHERE && displays.sphereLeft)
        stale = !displays.sphereLeft->IsKeywordEnabled(_currentLayoutType) ||
                !displays.sphereLeft->IsKeywordEnabled(_currentStereoType);
    if (stale)
        SwitchVideoType(q->CurrentItem()->ItemVideoType);
}

} // namespace vr
