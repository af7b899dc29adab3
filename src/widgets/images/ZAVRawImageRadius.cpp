#include "widgets/images/ZAVRawImageRadius.h"

namespace vr {

ENGINE_COMPONENT(ZAVRawImageRadius)

} // namespace vr
