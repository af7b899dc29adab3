#include "player/vr/PlayerController.h"

namespace vr {

ENGINE_COMPONENT(PlayerController)

namespace {
engine::Ref<PlayerController> g_instance;

int AllBut(int layer) {
    return ~(1 << layer);
}
} // namespace

void PlayerController::Describe(engine::TypeBuilder<PlayerController>& b) {
    b.Field("leftEye", &PlayerController::leftEye);
    b.Field("rightEye", &PlayerController::rightEye);
    b.Field("gaze", &PlayerController::gaze);
}

PlayerController* PlayerController::instence() {
    if (!g_instance)
        g_instance = engine::SceneObject::FindObjectOfType<PlayerController>(true);
    return g_instance.get();
}

void PlayerController::Awake() {
    g_instance = this;
    if (leftEye) {
        leftEye->cullingMask = AllBut(kRightEyeLayer);
        leftEye->rect = {0, 0, 0.5f, 1};
    }
    if (rightEye) {
        rightEye->cullingMask = AllBut(kLeftEyeLayer);
        rightEye->rect = {0.5f, 0, 0.5f, 1};
    }
}

void PlayerController::OnDestroy() {
    if (g_instance == this)
        g_instance.reset();
}

void PlayerController::SetGazeActivity(bool active) {
    if (gaze)
        gaze->SetActive(active);
}

} // namespace vr
