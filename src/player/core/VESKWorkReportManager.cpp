#include "player/core/VESKWorkReportManager.h"

namespace vr {

ENGINE_COMPONENT(VESKWorkReportManager)

} // namespace vr
