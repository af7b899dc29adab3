#include "player/MainVideoPlayListController.h"

namespace vr {

ENGINE_COMPONENT(MainVideoPlayListController)

namespace {
engine::Ref<MainVideoPlayListController> g_instance;
}

MainVideoPlayListController& MainVideoPlayListController::GetInstance() {
    if (!g_instance)
        g_instance = engine::SceneObject::FindObjectOfType<MainVideoPlayListController>(true);
    if (!g_instance)
        g_instance = engine::SceneObject::Create(kObjectName)->AddComponent<MainVideoPlayListController>();
    return *g_instance;
}

void MainVideoPlayListController::OnDestroy() {
    if (g_instance == this)
        g_instance.reset();
}

} // namespace vr
