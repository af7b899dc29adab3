// The system's default HTTP proxy, read once per run.
#pragma once

#include <string>

namespace vr {

class AndroidController final {
public:
    static AndroidController& Instance();

    // "http://host:port" when the first read found a host and a port above 0, else empty; later calls
    // return what the first one found.
    std::string getProxy();

    std::string defaultProxy;
    bool isGetDefaultProxy{true};
};

} // namespace vr
