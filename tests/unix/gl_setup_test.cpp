// The depth buffer both front ends prefer, in process.
#include "unix/gl_setup.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DepthBuffer, ExactlyTwentyFourBitsThenMoreThenFewerEachWithoutStencilFirst) {
  struct Case {
    int depthBits, stencilBits;
  };
  // Best first.
  const Case cases[] = {{24, 0}, {24, 8}, {32, 0}, {32, 8}, {16, 0}, {16, 8}};
  // Starting from the number of ranks checks that the best pair lies below it as well; each later
  // pair must then rank strictly lower, so a tie between two pairs fails too.
  int previous = unixfront::kDepthBufferRanks;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.depthBits) + " depth, " + std::to_string(c.stencilBits) +
                 " stencil");
    int rank = unixfront::DepthBufferRank(c.depthBits, c.stencilBits);
    EXPECT_LT(rank, previous);
    EXPECT_GE(rank, 0);
    previous = rank;
  }
}

}  // namespace
