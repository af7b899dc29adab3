/*
 * Makes the column layout available as a component; its behaviour is inherited.
 */
#include "engine/ui/VerticalLayoutGroup.h"

#include "engine/core/ComponentRegistry.h"

namespace engine {

ENGINE_COMPONENT(VerticalLayoutGroup)

} // namespace engine
