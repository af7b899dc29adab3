#include "widgets/images/LoadPanel.h"

namespace vr {

ENGINE_COMPONENT(LoadPanel)

} // namespace vr
