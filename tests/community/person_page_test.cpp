// The person page: its own and guest faces, the actions on the shown user, and its answers.
#include "PersonFixture.h"

namespace vr::testing {
namespace {

class PersonPageTest : public PersonTest {};

TEST_F(PersonPageTest, Smoke) {
    LogIn();
    Open("501");
    EXPECT_TRUE(Shown(kPersonPage));
    ASSERT_TRUE(WaitFor([&] { return TextOf(kPersonPage, "UserNameText") == "Lin"; }));
}

} // namespace
} // namespace vr::testing
