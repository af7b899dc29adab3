// The controller's loading indicator: shown from an open until the first frame, and after a stall has
// lasted one run of the loading timer; with the network speed as text.
#include "engine/app/Application.h"
#include "player/core/MediaController.h"
#include "player/core/MediaItemListManager.h"
#include "player/core/MediaLoadingController.h"
#include "player/lists/MainVideoPlayListController.h"
#include "shell/timer/ZAVCommonTimer.h"

#include <fmt/format.h>

namespace vr {

// Just one indicator may show, so the one for the other display is hidden in the same call; either
// may be absent.
void MediaController::ShowLoadingController() {
    bool plane = _currentMediaType == MediaType::PLANE;
    if (auto* shown = plane ? PlaneLoading.get() : SphereLoading.get())
        shown->SetIsShow(true);
    if (auto* other = plane ? SphereLoading.get() : PlaneLoading.get())
        other->SetIsShow(false);
    // FixMaterialType returns at once while this is false, so showing the indicator is what lets
    // the material check run.
    _isStartFixMaterialType = true;
}

void MediaController::HideLoadingController() {
    for (auto* indicator : {SphereLoading.get(), PlaneLoading.get()})
        if (indicator)
            indicator->SetIsShow(false);
}

// The speed is counted in KB/s: 1023 reads "1023.0KB/s" and 1024 reads "1.0MB/s".
std::string MediaController::GetCurrentBitRate() const {
    if (engine::Application::platform() == engine::PlatformProfile::Desktop)
        return "0KB/s";
    auto v = AndroidVideoController::Instance().GetNextSpeedText();
    // From the real value, so that 1536 KB/s reads 1.5MB/s.
    if (v >= 1 && v <= 1023)
        return fmt::format("{:.1f}KB/s", static_cast<double>(v));
    if (v >= 1024 && v <= 1048575)
        return fmt::format("{:.1f}MB/s", static_cast<double>(v) / 1024);
    return "0B/s";
}

void MediaController::MakeLoadingTimer() {
    loadingTimer =
        ZAVCommonTimer::GetTimer(engine::SceneObject::Create("loadingTimer", sceneObject()), 0.5f, 1.f);
    engine::Ref<MediaController> self(this);
    // The end of a run only marks the stall. The next UpdateLoading clears the mark if the player
    // has recovered, or else starts another run and shows the indicator.
    loadingTimer->TimerStopHandler = [self] {
        if (!self)
            return;
        self->_isLoadingTimer = false;
        if (auto* q = MediaItemListManager::Instance())
            q->isStalled = true;
    };
}

void MediaController::UpdateLoading() {
    auto* q = MediaItemListManager::Instance();
    if (!q)
        return;
    // During a run the player is not asked again, so isStalled keeps its value: false in a stall's
    // first run, which delays the indicator, and true in later runs, which keeps it up without a
    // gap.
    if (!_isLoadingTimer) {
        if (mediaPlayer->hasMedia() && mediaPlayer->isStalled()) {
            if (!loadingTimer)
                MakeLoadingTimer();
            loadingTimer->StartTimer();
            _isLoadingTimer = true;
        } else {
            q->isStalled = false;
        }
    }
    // Cleared after the timer step, so in edit and album lists neither a jump nor a stall brings
    // the indicator up.
    if (MainVideoPlayListController::GetInstance().IsEditTypeOrAlbumType())
        q->isJumpVideo = q->isStalled = false;
    if (q->isJumpVideo || q->isStalled)
        ShowLoadingController();
    else
        HideLoadingController();
}

} // namespace vr
