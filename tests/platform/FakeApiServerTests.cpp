// The fake API server itself: tests make and drop many of them, often before their threads got going.
#include "support/FakeApiServer.h"

#include <gtest/gtest.h>

namespace {

TEST(FakeApiServer, OneDroppedAsSoonAsItIsMadeStillStops) {
    // A stop that reached the inner server before it listened used to be lost, and the test then hung.
    for (int i = 0; i < 200; ++i)
        platform::testing::FakeApiServer server;
}

} // namespace
