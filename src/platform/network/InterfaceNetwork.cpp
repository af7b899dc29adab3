/*
 * Judges reachability by whether a non-loopback interface with an address is up and running, and
 * keeps the answer in engine::Application between probes.
 */
#include "platform/Network.h"

#include <chrono>

#include <ifaddrs.h>
#include <net/if.h>

namespace platform {

engine::NetworkReachability InterfaceNetwork::Probe() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return engine::NetworkReachability::NotReachable;
    bool up = false;
    for (ifaddrs* a = list; a && !up; a = a->ifa_next)
        up = a->ifa_addr && (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) &&
             !(a->ifa_flags & IFF_LOOPBACK);
    ::freeifaddrs(list);
    return up ? engine::NetworkReachability::ViaLocalAreaNetwork : engine::NetworkReachability::NotReachable;
}

engine::NetworkReachability InterfaceNetwork::reachability() {
    using namespace std::chrono;
    double now = duration<double>(steady_clock::now().time_since_epoch()).count();
    // A negative m_lastProbe forces a probe. After one at 10.0 s, a call at 10.4 s returns the
    // stored answer and one at 11.0 s probes again.
    if (m_lastProbe < 0 || now - m_lastProbe >= 1.0) {
        m_lastProbe = now;
        engine::Application::SetInternetReachability(Probe());
    }
    return engine::Application::internetReachability();
}

} // namespace platform
