#include "engine/ui/Outline.h"

namespace engine {

ENGINE_COMPONENT(Outline)

} // namespace engine
