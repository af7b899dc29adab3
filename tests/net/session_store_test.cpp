#include "NetFixture.h"

#include "support/Files.h"

namespace vr::testing {
namespace {

class SessionStoreTest : public NetTest {};

// A disk that fills up while the new login is written must not cost the old one.
TEST_F(SessionStoreTest, AFailedWriteOfTheLoginFileKeepsTheOldLogin) {
    LogIn(MakeLogin("101", "tok-old"));
    auto file = world.root() / "app" / "files" / "User" / "data.json";
    const std::string saved = engine::testing::ReadBytes(file);
    ASSERT_GT(saved.size(), 64u);
    {
        engine::testing::FileSizeLimit fullDisk(64);
        LogIn(MakeLogin("202", "tok-new"));
    }
    EXPECT_EQ(engine::testing::ReadBytes(file), saved);
    EXPECT_TRUE(world.log().Contains("cannot write data.json"));
    world.Restart();
    Configure();
    EXPECT_EQ(ZAVUserSessionManager::CurUser().userId, "101");
    EXPECT_EQ(ZAVUserSessionManager::GetToken(), "tok-old");
}

} // namespace
} // namespace vr::testing
