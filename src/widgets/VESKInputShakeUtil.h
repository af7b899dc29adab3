// Placed by screens for its pointer hooks, which do nothing.
#pragma once

#include "widgets/PointerInOutScript.h"

namespace vr {

class VESKInputShakeUtil final : public PointerHooksThatDoNothing {};

} // namespace vr
