// Reports to the server what the user watches in the feed; lives on the launcher's object for the whole run.
#pragma once

#include "engine/core/ComponentRegistry.h"

namespace vr {

class VESKWorkReportManager final : public engine::Component {};

} // namespace vr
