// Endpoint paths to absolute URLs on the API host that the setting "ServerType" selects.
#pragma once

#include <optional>
#include <string>

namespace vr {

class ZAVAPIFactory final {
public:
    // The four roots come from the deployment configuration; they are read afresh on every call.
    static std::string DevelopRoot();
    static std::string TestRootHost();
    static std::string ForeignRoot();
    static std::string ForeignRootTest();

    // Empty when the selected root is not a usable URL (the request layer then reports an invalid URL).
    static std::string CreateUrl(const std::string& path);
    // The host root followed by the path, without a query; nullopt when hostUrl is no URI.
    static std::optional<std::string> BuildUri(const std::string& path, const std::string& hostUrl);
};

} // namespace vr
