#include "shell/startup/VESKMessageReceiver.h"

namespace vr {

ENGINE_COMPONENT(VESKMessageReceiver)

} // namespace vr
