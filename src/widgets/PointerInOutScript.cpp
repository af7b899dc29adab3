#include "widgets/PointerInOutScript.h"

namespace vr {

ENGINE_COMPONENT(PointerInOutScript)

} // namespace vr
