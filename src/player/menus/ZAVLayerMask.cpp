/*
 * Both hooks read the stored "3DSwitch" before they touch the player, so for a user who has turned
 * 3D off, hiding the layer does not bring it back.
 */
#include "player/menus/ZAVLayerMask.h"

#include "player/core/MediaController.h"
#include "player/menus/UISwitchButtonController.h"

namespace vr {

ENGINE_COMPONENT(ZAVLayerMask)

void ZAVLayerMask::OnEnable() {
    if (!UISwitchButtonController::ReadStorageSwitchStatus("3DSwitch", 1))
        return;
    if (MediaController* player = MediaController::Instance())
        player->Close3DEffect();
}

void ZAVLayerMask::OnDisable() {
    if (!UISwitchButtonController::ReadStorageSwitchStatus("3DSwitch", 1))
        return;
    if (MediaController* player = MediaController::Instance())
        player->Open3DEffect();
}

} // namespace vr
