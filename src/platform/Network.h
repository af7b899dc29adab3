// The device's reachability: none, carrier data network or local-area network. The value itself lives in
// engine::Application (one source of truth); a Network decides how it is kept up to date.
#pragma once

#include "engine/app/Application.h"

namespace platform {

class Network {
public:
    virtual ~Network() = default;
    virtual engine::NetworkReachability reachability() = 0;
};

// Reachability as a test or the demo sets it.
class SettableNetwork final : public Network {
public:
    engine::NetworkReachability reachability() override {
        return engine::Application::internetReachability();
    }
    void Set(engine::NetworkReachability r) { engine::Application::SetInternetReachability(r); }
};

// LAN while any non-loopback interface is up, otherwise none; looked at again at most once a second.
class InterfaceNetwork final : public Network {
public:
    engine::NetworkReachability reachability() override;
    static engine::NetworkReachability Probe();

private:
    double m_lastProbe{-1};
};

} // namespace platform
