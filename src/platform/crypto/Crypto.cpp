/*
 * Wraps OpenSSL for digests, HMAC, Base64, random bytes, UUIDs and AES-256-GCM. Inputs are views
 * and results are strings that may hold raw bytes, zeros included. Failure shows as an empty
 * string, or as no value from the two decoding functions, Base64Decode and AesGcmOpen. AesGcmSeal
 * and AesGcmOpen share one layout, nonce, ciphertext, tag, and must be changed together.
 */
#include "platform/Crypto.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <memory>

namespace platform::crypto {

namespace {

const unsigned char* U(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

// Returns raw digest bytes, empty on failure. A real digest is never empty, even for empty data,
// so callers can tell the two apart.
std::string Digest(const EVP_MD* md, std::string_view data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!md || EVP_Digest(data.data(), data.size(), out, &length, md, nullptr) != 1)
        return {};
    return std::string(reinterpret_cast<char*>(out), length);
}

std::string Hmac(const char* digest, std::string_view key, std::string_view data) {
    std::unique_ptr<EVP_MAC, decltype(&EVP_MAC_free)> mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr),
                                                          &EVP_MAC_free);
    if (!mac)
        return {};
    std::unique_ptr<EVP_MAC_CTX, decltype(&EVP_MAC_CTX_free)> ctx(EVP_MAC_CTX_new(mac.get()),
                                                                  &EVP_MAC_CTX_free);
    if (!ctx)
        return {};
    // The length 0 lets OpenSSL measure the digest name itself; the end entry closes the list and
    // must stay last.
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, const_cast<char*>(digest), 0),
        OSSL_PARAM_construct_end(),
    };
    // An empty key is legal for HMAC; OpenSSL wants a non-null pointer for it.
    static const unsigned char kNoKey = 0;
    const unsigned char* k = key.empty() ? &kNoKey : U(key);
    unsigned char out[EVP_MAX_MD_SIZE];
    size_t length = 0;
    if (EVP_MAC_init(ctx.get(), k, key.size(), params) != 1 ||
        EVP_MAC_update(ctx.get(), U(data), data.size()) != 1 ||
        EVP_MAC_final(ctx.get(), out, &length, sizeof out) != 1)
        return {};
    return std::string(reinterpret_cast<char*>(out), length);
}

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

} // namespace

std::string ToHex(std::string_view bytes) {
    static const char* kDigits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // The unsigned loop variable keeps the shift non-negative, so the index stays within 0-15:
    // 0xA7 becomes "a7".
    for (unsigned char c : bytes) {
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 15]);
    }
    return out;
}

// A failed digest is empty and so is its hex form, so the failure passes through.
std::string Md5Hex(std::string_view data) {
    return ToHex(Digest(EVP_md5(), data));
}
std::string Sha1(std::string_view data) {
    return Digest(EVP_sha1(), data);
}
std::string Sha256(std::string_view data) {
    return Digest(EVP_sha256(), data);
}
std::string HmacSha1(std::string_view key, std::string_view data) {
    return Hmac("SHA1", key, data);
}
std::string HmacSha256(std::string_view key, std::string_view data) {
    return Hmac("SHA256", key, data);
}

std::string Base64Encode(std::string_view bytes) {
    // Each started group of three bytes takes four characters: 4 bytes give 4 * (6 / 3) = 8.
    // EVP_EncodeBlock also writes a closing zero, which falls on the string's own terminator.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), U(bytes),
                            static_cast<int>(bytes.size()));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

// Strict: the length must be a multiple of four, and line breaks or blanks are refused. Empty text
// decodes to an empty string, not to a failure.
std::optional<std::string> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0)
        return std::nullopt;
    size_t padding = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        bool alpha = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                     c == '/';
        // Padding is accepted only in the last two places, and the check below refuses a letter
        // after it, so "TQ=A" fails.
        if (c == '=' && i + 2 >= text.size()) {
            ++padding;
            continue;
        }
        if (!alpha || padding > 0)
            return std::nullopt;
    }
    if (text.empty())
        return std::string();
    std::string out(text.size() / 4 * 3, '\0');
    int n =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()), U(text), static_cast<int>(text.size()));
    if (n < 0 || static_cast<size_t>(n) < padding)
        return std::nullopt;
    // EVP_DecodeBlock counts padding as decoded zero bytes: "TQ==" yields 3, less 2 for padding,
    // leaving the single byte "M".
    out.resize(static_cast<size_t>(n) - padding);
    return out;
}

// An empty result for a non-zero count means the generator failed, so callers compare the size
// before using it.
std::string RandomBytes(size_t count) {
    std::string out(count, '\0');
    if (count && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1)
        return {};
    return out;
}

std::string UuidV4() {
    std::string b = RandomBytes(16);
    if (b.size() != 16)
        return {};
    // The high half of byte 6 becomes version 4 (0xAB turns into 0x4B), and the top two bits of
    // byte 8 become the variant 10 (0xFF turns into 0xBF).
    b[6] = static_cast<char>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<char>((b[8] & 0x3F) | 0x80);
    std::string h = ToHex(b);
    return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" +
           h.substr(20);
}

std::string AesGcmSeal(std::string_view key, std::string_view plaintext, std::string_view aad) {
    if (key.size() != kAesKeySize)
        return {};
    // A fresh nonce for each message, since repeating one under the same key breaks GCM. It
    // travels in front of the ciphertext because opening needs it.
    std::string nonce = RandomBytes(kGcmNonceSize);
    if (nonce.size() != kGcmNonceSize)
        return {};
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    std::string out = nonce;
    out.resize(kGcmNonceSize + plaintext.size() + kGcmTagSize);
    auto* cipher = reinterpret_cast<unsigned char*>(out.data() + kGcmNonceSize);
    int n = 0, tail = 0;
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, U(key), U(nonce)) != 1)
        return {};
    // A null output pointer marks the data as authenticated only: it is not stored in the result,
    // so AesGcmOpen must be given the same aad.
    if (!aad.empty() && EVP_EncryptUpdate(ctx.get(), nullptr, &n, U(aad), static_cast<int>(aad.size())) != 1)
        return {};
    // The tag exists only after the final step. GCM ciphertext is as long as the plaintext, so the
    // tag goes right behind it.
    if (EVP_EncryptUpdate(ctx.get(), cipher, &n, U(plaintext), static_cast<int>(plaintext.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), cipher + n, &tail) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kGcmTagSize, cipher + plaintext.size()) != 1)
        return {};
    return out;
}

std::optional<std::string> AesGcmOpen(std::string_view key, std::string_view sealed, std::string_view aad) {
    // The minimum size also keeps the length subtraction below from wrapping around; exactly nonce
    // plus tag is a sealed empty text.
    if (key.size() != kAesKeySize || sealed.size() < kGcmNonceSize + kGcmTagSize)
        return std::nullopt;
    std::string_view nonce = sealed.substr(0, kGcmNonceSize);
    std::string_view cipher = sealed.substr(kGcmNonceSize, sealed.size() - kGcmNonceSize - kGcmTagSize);
    // Copied because the control call takes a non-const pointer.
    std::string tag(sealed.substr(sealed.size() - kGcmTagSize));
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    std::string plain(cipher.size(), '\0');
    int n = 0, tail = 0;
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, U(key), U(nonce)) != 1)
        return std::nullopt;
    if (!aad.empty() && EVP_DecryptUpdate(ctx.get(), nullptr, &n, U(aad), static_cast<int>(aad.size())) != 1)
        return std::nullopt;
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    // The final step checks the tag, so it must be set before it. A wrong key, changed bytes or
    // another aad fails there, and the decrypted text is not returned.
    if (EVP_DecryptUpdate(ctx.get(), out, &n, U(cipher), static_cast<int>(cipher.size())) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kGcmTagSize, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), out + n, &tail) != 1)
        return std::nullopt;
    return plain;
}

} // namespace platform::crypto
