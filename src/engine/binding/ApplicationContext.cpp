/*
 * Holds the one process-wide context, built on first use, and empties its services.
 */
#include "engine/binding/ApplicationContext.h"

namespace engine {

ApplicationContext& ApplicationContext::Global() {
    static ApplicationContext context;
    return context;
}

void ApplicationContext::Reset() { Global().m_services.Clear(); }

} // namespace engine
