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

    template <typename T> using Success = std::function<void(const T&)>;
    using Failure = std::function<void(const std::string&)>;

    static void getServerConfig(Success<QHServerConfigResult> success, Failure failure);
};

} // namespace vr
