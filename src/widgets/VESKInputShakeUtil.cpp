#include "widgets/VESKInputShakeUtil.h"

namespace vr {

ENGINE_COMPONENT(VESKInputShakeUtil)

} // namespace vr
