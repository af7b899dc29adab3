/*
 * Records each call and its arguments as text, and answers host lookups from a table in memory
 * instead of asking a server.
 */
#include "platform/HttpDns.h"

namespace platform {

void SimHttpDns::SetLogger(std::function<void(const std::string&)> logger) {
    Record("setLogger", logger ? "set" : "none");
    m_logger = std::move(logger);
}

void SimHttpDns::Init(const std::string& accountId, const std::string& secretKey) {
    // The secret stays out of the call list so that a dump of it shows nothing secret.
    Record("init", accountId);
    m_secret = secretKey;
}

void SimHttpDns::SetPreResolveHosts(const std::vector<std::string>& hosts) {
    std::string joined;
    for (const auto& h : hosts)
        joined += (joined.empty() ? "" : ",") + h;
    Record("setPreResolveHosts", joined);
}

void SimHttpDns::SetIPProbeList(const std::vector<HttpDnsProbe>& probes) {
    // Entries are joined by commas, with the port only where one is given: "a" and "b" with port
    // 443 give "a,b:443".
    std::string joined;
    for (const auto& p : probes)
        joined += (joined.empty() ? "" : ",") + p.host + (p.port ? ":" + std::to_string(*p.port) : "");
    Record("setIPProbeList", joined);
}

std::vector<std::string> SimHttpDns::GetIpsByHostAsync(const std::string& host) {
    Record("getIpsByHostAsync", host);
    // A host that is not in the table gives an empty list, not an error.
    auto it = m_ips.find(host);
    return it == m_ips.end() ? std::vector<std::string>{} : it->second;
}

} // namespace platform
