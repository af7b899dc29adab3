// Small byte helpers of the demo's parts: random hex for keys and ids, and a whole file read at once.
#pragma once

#include <fmt/core.h>
#include <openssl/rand.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace vidro::server {

// bytes random bytes as lowercase hex (twice as many characters).
inline std::string RandomHex(int bytes) {
    std::vector<unsigned char> raw(static_cast<size_t>(bytes));
    RAND_bytes(raw.data(), bytes);
    std::string out;
    for (unsigned char c : raw)
        out += fmt::format("{:02x}", c);
    return out;
}

// The file's bytes; none when it cannot be read.
inline std::optional<std::string> ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace vidro::server
