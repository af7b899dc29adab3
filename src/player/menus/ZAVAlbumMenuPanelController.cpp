#include "player/menus/ZAVAlbumMenuPanelController.h"

#include "shell/events/EventDispatcher.h"
#include "shell/events/EventName.h"

namespace vr {

ENGINE_COMPONENT(ZAVAlbumMenuPanelController)

void ZAVAlbumMenuPanelController::Display() {
    BaseUIForm::Display();
    EventDispatcher::Instance().dispatchEvent(EventName::ZAV_ALBUM_MAIN_MENU_TIMER_START);
}

} // namespace vr
