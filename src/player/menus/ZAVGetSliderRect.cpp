/*
 * Only registers the component; its two references are read by others.
 */
#include "player/menus/ZAVGetSliderRect.h"

namespace vr {

ENGINE_COMPONENT(ZAVGetSliderRect)

} // namespace vr
