// Receives the platform's messages to the launcher's object; it carries nothing of its own.
#pragma once

#include "engine/core/ComponentRegistry.h"

namespace vr {

class VESKMessageReceiver final : public engine::Component {};

// Its counterpart of an iOS build; nothing adds it here.
class iOSMessageReceiver final : public engine::Component {};

} // namespace vr
