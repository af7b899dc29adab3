/*
 * Writes an override file into the config folder, reloads the network settings and checks both the
 * resulting values and the log. Each table row pairs a file text with the salt and timeout
 * expected afterwards, and with the message it should cause, if any. A section of the wrong type
 * costs only itself: with "hosts" sent as a list, the salt beside it still applies.
 */
#include "engine/app/Application.h"
#include "net/http/NetConfig.h"
#include "support/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vr {
namespace {

// The override file is outside input: a huge one is not read, and a section of the wrong kind is named.
TEST(NetConfig, TheOverrideFileIsCappedAndAWronglyTypedSectionIsNamed) {
    struct Case {
        const char* what;
        std::string text;
        const char* logged;
        const char* salt;
        double timeout;
    };
    // The padding alone fills the cap, so the JSON before it pushes the file over. Trailing spaces
    // keep the text valid, which leaves size as the only reason to refuse it.
    const std::string padding(NetConfig::kOverrideMaxBytes, ' ');
    const Case cases[] = {
        {"fits", R"({"signing": {"salt": "own"}, "request": {"timeoutSeconds": 3}})", nullptr, "own", 3},
        {"too large", R"({"signing": {"salt": "own"}})" + padding, "larger than 256 KB",
         "demo-salt-not-for-deploy-27", 10},
        {"hosts a list", R"({"hosts": ["x"], "signing": {"salt": "own"}})",
         "section \"hosts\" is not an object", "own", 10},
        {"request a number", R"({"request": 5})", "section \"request\" is not an object",
         "demo-salt-not-for-deploy-27", 10},
    };
    for (const Case& c : cases) {
        engine::testing::World world;
        auto folder = std::filesystem::path(engine::Application::configPath());
        std::filesystem::create_directories(folder);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // Reload reads it.
        std::ofstream(folder / NetConfig::kOverrideFile) << c.text;
        NetConfig::Reload();
        EXPECT_EQ(NetConfig::Current().salt, c.salt) << c.what;
        EXPECT_EQ(NetConfig::Current().timeoutSeconds, c.timeout) << c.what;
        EXPECT_EQ(world.log().Matching("[NetConfig]").size(), c.logged ? 1u : 0u) << c.what;
        if (c.logged) {
            EXPECT_TRUE(world.log().Contains(c.logged)) << c.what;
        }
    }
}

} // namespace
} // namespace vr
