// The microphone permission of voice input, on a scene object.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "platform/Permissions.h"

#include <memory>

namespace vr {

class ZAVUserPermission final : public engine::Component {
public:
    static constexpr const char* kRecordAudio = "android.permission.RECORD_AUDIO";

    // The one in the scene, or null.
    static ZAVUserPermission* instance();

    bool CheckRecordPermission() const;
    void RequestRecordPermission(std::shared_ptr<platform::PermissionCallbacks> callbacks);

    void Awake() override;
};

} // namespace vr
