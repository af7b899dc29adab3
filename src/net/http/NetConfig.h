// The deployment values of server access: API hosts, signing, the HTTP-DNS account and request time-outs.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace vr {

struct NetConfig final {
    static constexpr const char* kResource = "ConfigFile/NetConfig";
    // A file of this name in the app's config folder overrides the packed values key by key.
    static constexpr const char* kOverrideFile = "NetConfig.json";
    // A larger override file is no configuration and is not read.
    static constexpr size_t kOverrideMaxBytes = 256 * 1024;

    std::string DevelopRoot;
    std::string TestRootHost;
    std::string ForeignRoot;
    std::string ForeignRootTest;

    std::string salt;
    // Digest positions of the signature: two single digits, then the first of a run of fourteen.
    std::array<int, 3> signDigits{0, 1, 2};

    std::string httpDnsAccountId;
    std::string httpDnsSecretKey;
    std::string httpDnsHost;

    double timeoutSeconds{10};
    double connectTimeoutSeconds{10};

    // Loaded on first use in each run; the secrets are registered with the log as they are read.
    static NetConfig& Current();
    // Points all four hosts at one root (the demo server, a test server).
    static void UseServer(const std::string& root);
    // Reads the packed defaults and the override file again.
    static void Reload();

private:
    void Load();
};

} // namespace vr
