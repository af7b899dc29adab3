/*
 * Checks the hash, MAC, Base64, random and AES-GCM helpers, then the key store that keeps an
 * install key on disk. The algorithms are compared with published vectors, and sealed data is
 * altered piece by piece to show that each change makes opening fail. The key store tests work on
 * a real file under a temporary World, which must exist before a store is asked for its key. A new
 * store object plays the part of a new process, since the file is what links one to the next.
 */
#include "platform/Crypto.h"
#include "platform/KeyStore.h"
#include "platform/Services.h"
#include "support/Files.h"
#include "support/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sys/stat.h>

namespace {

using namespace platform::crypto;
using engine::testing::ReadBytes;

TEST(Crypto, Md5MatchesRfc1321) {
    const std::pair<std::string, std::string> vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [input, digest] : vectors)
        EXPECT_EQ(Md5Hex(input), digest) << input;
}

TEST(Crypto, ShaMatchesFips180) {
    EXPECT_EQ(ToHex(Sha1("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(ToHex(Sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Crypto, HmacSha1MatchesRfc2202) {
    struct Case {
        std::string key, data, mac;
    };
    const Case cases[] = {
        {std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToHex(HmacSha1(c.key, c.data)), c.mac) << c.data;
}

TEST(Crypto, HmacSha256MatchesRfc4231) {
    struct Case {
        std::string key, data, mac;
    };
    const Case cases[] = {
        {std::string(20, '\x0b'), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToHex(HmacSha256(c.key, c.data)), c.mac) << c.data;
}

TEST(Crypto, Base64RoundTripsRfc4648AndRejectsDamagedText) {
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(Base64Encode(plain), encoded);
        EXPECT_EQ(Base64Decode(encoded), plain);
    }
    // The length is given because the first byte is zero, and a plain C string would end there.
    std::string binary("\x00\xff\x10", 3);
    EXPECT_EQ(Base64Decode(Base64Encode(binary)), binary);
    // In turn: a length that is no multiple of four, too much padding, a character outside the
    // alphabet, data after the padding, and padding at the front. Each must give no value, which
    // differs from the empty string that empty input decodes to.
    for (const char* bad : {"Zg=", "Z===", "Zm9v!A==", "Zg==Zg==", "=Zg="})
        EXPECT_FALSE(Base64Decode(bad).has_value()) << bad;
}

TEST(Crypto, RandomBytesAndUuidsAreFreshAndWellFormed) {
    // The third group must start with 4, the version, and the fourth with 8, 9, a or b, the
    // variant bits.
    std::regex uuid("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        std::string id = UuidV4();
        EXPECT_TRUE(std::regex_match(id, uuid)) << id;
        seen.insert(id);
    }
    // A set drops duplicates, so 50 entries mean that no two ids were equal.
    EXPECT_EQ(seen.size(), 50u);
    EXPECT_EQ(RandomBytes(32).size(), 32u);
    EXPECT_NE(RandomBytes(16), RandomBytes(16));
}

TEST(Crypto, AesGcmOpensWhatItSealedAndNothingChanged) {
    std::string key = RandomBytes(kAesKeySize);
    std::string plain = R"({"accessToken":"a","refreshToken":"r"})";
    std::string sealed = AesGcmSeal(key, plain, "data.json");
    // A sealed text is nonce, ciphertext and tag in a row, with the ciphertext as long as the
    // plain text. The offsets used below rely on this layout, hence the assertion that stops the
    // test.
    ASSERT_EQ(sealed.size(), kGcmNonceSize + plain.size() + kGcmTagSize);
    EXPECT_EQ(AesGcmOpen(key, sealed, "data.json"), plain);
    EXPECT_NE(AesGcmSeal(key, plain, "data.json"), sealed); // fresh nonce
    // Empty plain text is valid: the result holds an empty string, as opposed to the missing value
    // that marks a failure.
    EXPECT_EQ(AesGcmOpen(key, AesGcmSeal(key, ""), ""), "");

    for (size_t at : {size_t(0), kGcmNonceSize + 3, sealed.size() - 1}) { // nonce, ciphertext, tag
        std::string tampered = sealed;
        tampered[at] ^= 0x01;
        EXPECT_FALSE(AesGcmOpen(key, tampered, "data.json").has_value()) << at;
    }
    // The name is authenticated but not stored in the sealed text, so the same bytes do not open
    // under another name.
    EXPECT_FALSE(AesGcmOpen(key, sealed, "other.json").has_value());
    EXPECT_FALSE(AesGcmOpen(RandomBytes(kAesKeySize), sealed, "data.json").has_value());
    // The lengths are nothing at all, one byte less than nonce and tag need together, and a text
    // that lost the last byte of its tag.
    for (size_t keep : {size_t(0), kGcmNonceSize + kGcmTagSize - 1, sealed.size() - 1})
        EXPECT_FALSE(AesGcmOpen(key, sealed.substr(0, keep), "data.json").has_value()) << keep;
    // A key of the wrong length is reported in two ways: sealing returns an empty string, opening
    // returns no value.
    EXPECT_TRUE(AesGcmSeal("short key", plain).empty());
    EXPECT_FALSE(AesGcmOpen("short key", sealed).has_value());
}

TEST(KeyStore, TheInstallKeyIsAnOwnerOnlyFileThatOutlivesTheProcess) {
    engine::testing::World world;
    auto file = world.root() / "config" / "install.key";
    std::string key = platform::FileKeyStore().InstallKey().value();
    EXPECT_EQ(key.size(), kAesKeySize);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask strips the file type from st_mode and leaves the permission bits: read and write
    // for the owner, nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(platform::FileKeyStore().InstallKey(), key);
}

// Replacing a key that cannot be read would lose the saved login for good: the file is kept, this run
// goes without a key, and the mended file opens again.
TEST(KeyStore, AnUnreadableKeyFileIsKeptAndWorksAgainOnceMended) {
    engine::testing::World world;
    auto file = world.root() / "config" / "install.key";
    const std::string key = platform::FileKeyStore().InstallKey().value();
    const std::pair<const char*, std::function<void()>> damages[] = {
        {"a trailing newline",
         [&] { std::ofstream(file, std::ios::trunc | std::ios::binary) << key << "\n"; }},
        {"too short", [&] { std::ofstream(file, std::ios::trunc | std::ios::binary) << "short"; }},
        {"empty", [&] { std::ofstream(file, std::ios::trunc | std::ios::binary); }},
        {"a folder",
         [&] {
             // The file has to go first, because a directory cannot be created over it.
             std::filesystem::remove(file);
             std::filesystem::create_directory(file);
         }},
    };
    for (const auto& [what, damage] : damages) {
        damage();
        // A folder has no bytes to compare, so the word "dir" records its state.
        auto before = std::filesystem::is_directory(file) ? std::string("dir") : ReadBytes(file);
        world.log().Clear();
        platform::FileKeyStore store;
        // The same store is asked twice but must log a single line, so repeated calls do not flood
        // the log. Clearing the log beforehand keeps earlier damages out of the count.
        EXPECT_FALSE(store.InstallKey()) << what;
        EXPECT_FALSE(store.InstallKey()) << what;
        EXPECT_EQ(world.log().Matching("[KeyStore]").size(), 1u) << what;
        EXPECT_EQ(std::filesystem::is_directory(file) ? std::string("dir") : ReadBytes(file), before) << what;

        // remove_all copes with both the file and the folder left by the last damage. The key is
        // then written back without a newline, exactly as it was.
        std::filesystem::remove_all(file);
        std::ofstream(file, std::ios::binary) << key;
        EXPECT_EQ(platform::FileKeyStore().InstallKey(), key) << what;
    }
    ::chmod(file.c_str(), 0600);
    // The other user must be able to enter the root folder; otherwise the attempt could fail there
    // and not at the key file with its mode 0600.
    std::filesystem::permissions(world.root(), std::filesystem::perms::all);
    EXPECT_TRUE(engine::testing::AsUnprivilegedUser([&] { return !platform::FileKeyStore().InstallKey(); }))
        << "a key its user may not read is no missing key";
    // The unreadable file must not have been replaced with a new key.
    EXPECT_EQ(ReadBytes(file), key);
}

TEST(KeyStore, TheTestKeyStaysTheSameAcrossARestart) {
    engine::testing::World world;
    std::string key = world.keyStore().InstallKey().value();
    world.Restart();
    EXPECT_EQ(platform::Services::keyStore().InstallKey(), key);
}

} // namespace
