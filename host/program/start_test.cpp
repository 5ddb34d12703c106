// What start-up hands to the shell.
#include "start.h"

#include <gtest/gtest.h>

namespace lumivane {
namespace {

TEST(Start, AllSixKindsOfWindowState) { EXPECT_EQ(WINDOW_STATE_FLAGS, 63u); }

}  // namespace
}  // namespace lumivane
