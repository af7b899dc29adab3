/*
 * Sets up the HTTP-DNS service from NetConfig when the component wakes, and answers lookups from
 * address lists kept per host. A lookup neither runs Awake nor checks for it, so the component
 * must exist before the first lookup for these settings to apply.
 */
#include "net/http/AlipdnsConfig.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "net/http/NetConfig.h"
#include "platform/Services.h"

#include <map>
#include <vector>

namespace vr {

ENGINE_COMPONENT(AlipdnsConfig)

namespace {

// One address list per host, each kept once the service first had one.
struct IpLists {
    std::map<std::string, std::vector<std::string>> iplists;
};

} // namespace

void AlipdnsConfig::Awake() {
    engine::Log::Info("Start");
    const auto& config = NetConfig::Current();
    auto& dns = platform::Services::httpDns();
    dns.Debug(true);
    dns.SetLogger([](const std::string& line) { engine::Log::Error(line); });
    dns.Init(config.httpDnsAccountId, config.httpDnsSecretKey);
    dns.SetPreResolveAfterNetworkChanged(true);
    dns.SetExpiredIPEnabled(true);
    dns.SetCachedIPEnabled(true);
    dns.SetPreResolveHosts({config.httpDnsHost});
    dns.SetHttpsRequestEnabled(true);
    dns.SetTimeoutInterval(3000);
    dns.SetIPProbeList({platform::HttpDnsProbe{config.httpDnsHost, std::nullopt}});
}

std::optional<std::string> AlipdnsConfig::getIp(const std::string& host) {
    // A reference, so that addresses found below are stored in the map. Only an empty list asks
    // the service: a host without an address yet gives nullopt now and is asked for again on the
    // next call.
    auto& list = engine::Engine::Current().Service<IpLists>().iplists[host];
    if (list.empty())
        list = platform::Services::httpDns().GetIpsByHostAsync(host);
    if (list.empty())
        return std::nullopt;
    return list.front();
}

} // namespace vr
