// The server's side of request signing: checks the "sign" entry of a request target the way the API server
// does, with the deployment's salt and digit selection. Used by the demo server and the tests' fake server.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vidro::server {

struct SigningKey {
    std::string salt;
    // Digest positions: two single digits, then the first of a run of fourteen.
    std::array<int, 3> digits{0, 1, 2};
};

// The signature a target (path and query as sent, without its "sign" entry) must carry.
std::string ExpectedSignature(std::string_view target, const SigningKey& key);
// Empty when the target's last "sign" entry is the signature of the rest; else why it is refused.
std::optional<std::string> CheckSignature(std::string_view target, const SigningKey& key);
// The answer a refused request gets, as the API server's envelope.
std::string RefusalBody(const std::string& why);

// Reads the "signing" section of a configuration file in the app's format into key (a missing section or
// key leaves the value as it was); false with a reason when the file cannot be read or has the wrong shape.
bool ReadSigningKey(const std::string& file, SigningKey& key, std::string& error);

} // namespace vidro::server
