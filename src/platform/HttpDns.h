// The HTTP-DNS service: resolves chosen hosts over HTTPS into its own cache.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct HttpDnsProbe {
    std::string host;
    std::optional<int> port;
};

class HttpDns {
public:
    virtual ~HttpDns() = default;
    virtual void Debug(bool on) = 0;
    virtual void SetLogger(std::function<void(const std::string&)> logger) = 0;
    virtual void Init(const std::string& accountId, const std::string& secretKey) = 0;
    virtual void SetPreResolveAfterNetworkChanged(bool on) = 0;
    virtual void SetExpiredIPEnabled(bool on) = 0;
    virtual void SetCachedIPEnabled(bool on) = 0;
    virtual void SetPreResolveHosts(const std::vector<std::string>& hosts) = 0;
    virtual void SetHttpsRequestEnabled(bool on) = 0;
    virtual void SetTimeoutInterval(int milliseconds) = 0;
    virtual void SetIPProbeList(const std::vector<HttpDnsProbe>& probes) = 0;
    // What the service holds for the host now (possibly nothing); it goes on resolving in the background.
    virtual std::vector<std::string> GetIpsByHostAsync(const std::string& host) = 0;
};

// Records the configuration; addresses appear once a test says the background resolution finished.
class SimHttpDns final : public HttpDns {
public:
    void Debug(bool on) override { Record("debug", on ? "on" : "off"); }
    void SetLogger(std::function<void(const std::string&)> logger) override;
    void Init(const std::string& accountId, const std::string& secretKey) override;
    void SetPreResolveAfterNetworkChanged(bool on) override {
        Record("setPreResolveAfterNetworkChanged", on ? "on" : "off");
    }
    void SetExpiredIPEnabled(bool on) override { Record("setExpiredIPEnabled", on ? "on" : "off"); }
    void SetCachedIPEnabled(bool on) override { Record("setCachedIPEnabled", on ? "on" : "off"); }
    void SetPreResolveHosts(const std::vector<std::string>& hosts) override;
    void SetHttpsRequestEnabled(bool on) override { Record("setHttpsRequestEnabled", on ? "on" : "off"); }
    void SetTimeoutInterval(int milliseconds) override {
        Record("setTimeoutInterval", std::to_string(milliseconds));
    }
    void SetIPProbeList(const std::vector<HttpDnsProbe>& probes) override;
    std::vector<std::string> GetIpsByHostAsync(const std::string& host) override;

    void Resolved(const std::string& host, std::vector<std::string> ips) { m_ips[host] = std::move(ips); }
    // The service writes a line through the installed logger.
    void EmitLog(const std::string& line) {
        if (m_logger)
            m_logger(line);
    }
    // (operation, argument) in call order. Init's secret is kept as given, for comparison only.
    const std::vector<std::pair<std::string, std::string>>& calls() const { return m_calls; }
    const std::string& secretKey() const { return m_secret; }

private:
    void Record(std::string op, std::string arg) { m_calls.emplace_back(std::move(op), std::move(arg)); }
    std::function<void(const std::string&)> m_logger;
    std::map<std::string, std::vector<std::string>> m_ips;
    std::vector<std::pair<std::string, std::string>> m_calls;
    std::string m_secret;
};

} // namespace platform
