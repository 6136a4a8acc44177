// The rasteriser's threads chosen for the screen's size, in process.
#include "unix/mesa_threads.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(RasteriserThreads, OneThreadUpTo3840x2160AndMesasOwnBeyond) {
  struct Case {
    int width, height;
    const char* userValue;  // LP_NUM_THREADS before the call; null: unset
    const char* expected;   // after it; null: unset
  };
  // The size counts in either orientation: 2160x3840 is treated like 3840x2160, while a single
  // column more leaves the variable unset. A value the user set stays as it is on both sides of
  // the limit.
  const Case cases[] = {
      {1024, 768, nullptr, "0"},      {3840, 2160, nullptr, "0"},     {2160, 3840, nullptr, "0"},
      {3841, 2160, nullptr, nullptr}, {7680, 4320, nullptr, nullptr}, {1024, 768, "4", "4"},
      {7680, 4320, "0", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + ", set to " +
                 (c.userValue != nullptr ? c.userValue : "nothing"));
    // The environment belongs to the whole process, so each case sets or clears the variable
    // first; otherwise a "0" left by one case would pass for the user's value in the next.
    if (c.userValue != nullptr) {
      setenv("LP_NUM_THREADS", c.userValue, 1);
    } else {
      unsetenv("LP_NUM_THREADS");
    }
    unixfront::ChooseRasteriserThreads(c.width, c.height);
    const char* value = std::getenv("LP_NUM_THREADS");
    if (c.expected == nullptr) {
      EXPECT_EQ(value, nullptr);
    } else {
      ASSERT_NE(value, nullptr);
      EXPECT_STREQ(value, c.expected);
    }
  }
}

TEST(RasteriserThreads, OneThreadBeforeAnyScreenIsKnownUnlessTheUserSetIt) {
  // The cast gives both elements one type; a bare nullptr beside a string literal would leave the
  // list's type undeducible.
  for (const char* userValue : {static_cast<const char*>(nullptr), "4"}) {
    SCOPED_TRACE(userValue != nullptr ? userValue : "unset");
    if (userValue != nullptr) {
      setenv("LP_NUM_THREADS", userValue, 1);
    } else {
      unsetenv("LP_NUM_THREADS");
    }
    unixfront::ChooseOneRasteriserThread();
    const char* value = std::getenv("LP_NUM_THREADS");
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value, userValue != nullptr ? userValue : "0");
  }
}

}  // namespace
