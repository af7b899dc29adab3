/*
 * Registers the two empty receiver components with the engine by name.
 */
#include "shell/startup/VESKMessageReceiver.h"

namespace vr {

ENGINE_COMPONENT(VESKMessageReceiver)
ENGINE_COMPONENT(iOSMessageReceiver)

} // namespace vr
