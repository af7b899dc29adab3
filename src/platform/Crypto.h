// Digests, MACs, Base64, randomness and authenticated encryption. Byte strings are std::string.
// Nothing here throws; a failure shows as an empty result or std::nullopt.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::crypto {

std::string ToHex(std::string_view bytes);

// Lower-case hex, 32 digits.
std::string Md5Hex(std::string_view data);
std::string Sha1(std::string_view data);   // 20 raw bytes
std::string Sha256(std::string_view data); // 32 raw bytes
std::string HmacSha1(std::string_view key, std::string_view data);
std::string HmacSha256(std::string_view key, std::string_view data);

std::string Base64Encode(std::string_view bytes);
// Standard alphabet with padding; anything else is std::nullopt.
std::optional<std::string> Base64Decode(std::string_view text);

// From the system's cryptographic generator; empty on failure.
std::string RandomBytes(size_t count);
// Random (version 4) UUID in its canonical lower-case form.
std::string UuidV4();

constexpr size_t kAesKeySize = 32;
constexpr size_t kGcmNonceSize = 12;
constexpr size_t kGcmTagSize = 16;

// AES-256-GCM. The sealed form is nonce | ciphertext | tag, with a fresh random nonce each time.
// An empty result means the key was not 32 bytes or the cipher failed.
std::string AesGcmSeal(std::string_view key, std::string_view plaintext, std::string_view aad = {});
// std::nullopt for a wrong key, a truncated input or any change to nonce, ciphertext, tag or aad.
std::optional<std::string> AesGcmOpen(std::string_view key, std::string_view sealed,
                                      std::string_view aad = {});

} // namespace platform::crypto
