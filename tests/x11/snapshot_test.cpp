// quorlin1-snapshot, the real program on OSMesa: size, background, repeatability, refusals.
#include <gtest/gtest.h>

#include "tests/x11/support.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

using x11test::Picture;
using x11test::RunResult;

class SnapshotTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) {
    std::string path = ::testing::TempDir() + "quorlin1-snapshot-" + std::to_string(getpid()) +
                       "-" + name + ".png";
    paths_.push_back(path);
    return path;
  }
  RunResult Snap(const std::string& angle, const std::string& size, const std::string& path) {
    return x11test::RunToEnd(QUORLIN_SNAPSHOT, {"-angle", angle, "-size", size, path});
  }
  void TearDown() override {
    for (const std::string& path : paths_) std::remove(path.c_str());
  }
  std::vector<std::string> paths_;
};

TEST_F(SnapshotTest, PictureHasTheAskedSize) {
  struct Case {
    const char* size;
    int width;
    int height;
  };
  const Case cases[] = {{"320x240", 320, 240}, {"133x100", 133, 100}, {"160x90", 160, 90},
                        {"1x1", 1, 1}, {"17x300", 17, 300}};
  for (const Case& c : cases) {
    std::string path = Path(c.size);
    RunResult run = Snap("45", c.size, path);
    ASSERT_TRUE(run.end.exited) << c.size;
    ASSERT_EQ(run.end.code, 0) << c.size << ": " << run.err;
    Picture picture;
    ASSERT_TRUE(x11test::ReadPng(path, &picture)) << c.size;
    EXPECT_EQ(picture.width, c.width) << c.size;
    EXPECT_EQ(picture.height, c.height) << c.size;
  }
}

TEST_F(SnapshotTest, BackgroundIsBlackWhereTheFigureIsAbsent) {
  // The figure keeps to the left half and the middle; the top right corner of the view is
  // always empty, and most of the picture is background.
  for (int angle = 0; angle <= 350; angle += 50) {
    std::string path = Path("bg" + std::to_string(angle));
    RunResult run = Snap(std::to_string(angle), "320x240", path);
    ASSERT_EQ(run.end.code, 0) << run.err;
    Picture picture;
    ASSERT_TRUE(x11test::ReadPng(path, &picture));
    SCOPED_TRACE("angle " + std::to_string(angle));
    for (int y = 0; y < 40; ++y) {
      for (int x = 280; x < 320; ++x) {
        const unsigned char* p = &picture.rgb[(y * 320 + x) * 3];
        ASSERT_EQ(p[0] + p[1] + p[2], 0) << "at " << x << "," << y;
      }
    }
    long dark = x11test::CountDark(picture);
    EXPECT_GT(dark, 320L * 240 / 3);
    EXPECT_LT(dark, 320L * 240 - 1000) << "the figure should cover a good part";
  }
}

TEST_F(SnapshotTest, SameAngleGivesTheSameBytesTwice) {
  std::string first = Path("a");
  std::string second = Path("b");
  std::string other = Path("c");
  ASSERT_EQ(Snap("90", "320x240", first).end.code, 0);
  ASSERT_EQ(Snap("90", "320x240", second).end.code, 0);
  ASSERT_EQ(Snap("100", "320x240", other).end.code, 0);
  std::string a = x11test::ReadFile(first);
  ASSERT_GT(a.size(), 100u);
  EXPECT_EQ(a, x11test::ReadFile(second));
  EXPECT_NE(a, x11test::ReadFile(other)) << "the angle must change the picture";
}

TEST_F(SnapshotTest, RefusedArgumentsWriteNothing) {
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  };
  std::string path = Path("refused");
  const Case cases[] = {
      {{"-size", "0x10", path}, "-size must be WxH"},
      {{"-size", "10", path}, "-size must be WxH"},
      {{"-size", "5000x10", path}, "-size must be WxH"},
      {{"-size", "10x-4", path}, "-size must be WxH"},
      {{"-angle", "abc", path}, "-angle must be a number of degrees"},
      {{"-angle", "400", path}, "-angle must be"},
      {{"-angle", "nan", path}, "-angle must be"},
      {{"-angle"}, "-angle needs a value"},
      {{"-tilt", "3", path}, "unknown option \"-tilt\""},
      {{"-angle", "10"}, "usage:"},
      {{path, path}, "one output file only"},
  };
  for (const Case& c : cases) {
    std::remove(path.c_str());
    RunResult run = x11test::RunToEnd(QUORLIN_SNAPSHOT, c.args);
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : std::string()));
    ASSERT_TRUE(run.end.exited);
    EXPECT_NE(run.end.code, 0);
    EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
    EXPECT_NE(access(path.c_str(), F_OK), 0) << "no file may be written";
  }
}

TEST_F(SnapshotTest, UnwritableFileIsReportedAsAFailure) {
  RunResult run = Snap("0", "32x32", "/nonexistent-dir/quorlin1.png");
  ASSERT_TRUE(run.end.exited);
  EXPECT_EQ(run.end.code, 1);
  EXPECT_NE(run.err.find("cannot write \"/nonexistent-dir/quorlin1.png\""), std::string::npos)
      << run.err;
}

}  // namespace
