// The header set that every request carries, plus extra ("common") headers a caller may add.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vr {

// Ordered: the headers go out in this order.
using HeaderParams = std::vector<std::pair<std::string, std::string>>;

class QHHTTPHelper final {
public:
    static inline const std::string VR_M_TK = "VR_M_TK";
    static inline const std::string VR_M_UUID = "VR_M_UUID";
    static inline const std::string VR_M_PT = "VR_M_PT";
    static inline const std::string VR_M_DV = "VR_M_DV";
    static inline const std::string VR_M_VR = "VR_M_VR";
    static inline const std::string VR_M_CH = "VR_M_CH";
    static inline const std::string VR_M_TS = "VR_M_TS";
    static inline const std::string VR_M_ST = "VR_M_ST";

    static QHHTTPHelper& sharedHelper();

    HeaderParams GetDefaultRequestHeaderParams();
    void addCommonParam(const std::string& key, const std::string& value);
    void removeCommonParam(const std::string& key);
    void removeAllCommonParam();
    HeaderParams GetDeviceParamsMap();
    HeaderParams GetUserParamsMap() { return {}; }

    // The install's device identifier: stable per machine and app, never the raw machine id.
    static std::string DeviceIdentifier();
    // The text resource "app_store", read once per run.
    static std::string DistributionChannel();

    HeaderParams commomHeaderParams;
};

} // namespace vr
