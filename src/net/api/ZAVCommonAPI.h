// The server configuration the app asks for at start-up.
#pragma once

#include "net/http/QHHTTP.h"
#include "net/records/ConfigRecords.h"

#include <functional>
#include <string>

namespace vr {

class ZAVCommonAPI final {
public:
    static inline const std::string InitConfigPath = "/vr/business/optionConfig/init";

    static void getServerConfig(OnRequestSuccessDelegate<QHServerConfigResult> success,
                                OnRequestFailDelegate failure);
};

} // namespace vr
