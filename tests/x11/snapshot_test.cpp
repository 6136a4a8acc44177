// quorlin1-snapshot, the real program on OSMesa: size, background, repeatability, refusals,
// and a failed write that leaves the old file as it was.
#include <gtest/gtest.h>

#include "tests/x11/hack_support.h"

#include "render/animation.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using x11test::Picture;
using x11test::RunResult;

// Runs quorlin1-snapshot as a child process and judges it by its exit code, its messages and the
// PNG it writes. SnapshotTest gives out file names through Path, which notes each one for TearDown
// to remove, and Snap runs the program with an angle, a size and a file. SnapshotFileTest works in
// a new folder for each test instead, where Listing shows whether anything besides the expected
// files was left.
class SnapshotTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) {
    // The process id keeps test processes running side by side from writing over each other's
    // files. Only the name is made here, not the file.
    std::string path = ::testing::TempDir() + "quorlin1-snapshot-" + std::to_string(getpid()) +
                       "-" + name + ".png";
    paths_.push_back(path);
    return path;
  }
  RunResult Snap(const std::string& angle, const std::string& size, const std::string& path) {
    return x11test::RunToEnd(QUORLIN_SNAPSHOT, {"-angle", angle, "-size", size, path});
  }
  void TearDown() override {
    // Some of these names were never written; remove just fails on them, and its result is not
    // looked at.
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
  // 0x10 is refused further down, so 1x1 is the smallest picture; 133 and 17 are odd widths, and
  // 17x300 is far taller than wide.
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
        // Three bytes a pixel, row after row: x 280 in row 0 starts at byte 840. The bytes are
        // unsigned, so their sum is 0 only if all three are.
        const unsigned char* p = &picture.rgb[(y * 320 + x) * 3];
        ASSERT_EQ(p[0] + p[1] + p[2], 0) << "at " << x << "," << y;
      }
    }
    long dark = x11test::CountDark(picture);
    // Of 76800 pixels more than 25600 must be dark, and fewer than 75800, so an entirely black
    // picture fails too.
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
  // Two empty results would also compare equal, so the file must first hold something.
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
  // "nan" needs a row of its own because it compares false with every bound. "5\n" must come back
  // with its line break written as a backslash and an n, which keeps the message on one line. In
  // "-s 10x10 -s" the first prefix has its value and the second has none, and the message gives
  // the full name.
  const Case cases[] = {
      {{"-size", "0x10", path}, "-size must be WxH"},
      {{"-size", "10", path}, "-size must be WxH"},
      {{"-size", "5000x10", path}, "-size must be WxH"},
      {{"-size", "10x-4", path}, "-size must be WxH"},
      {{"-angle", "abc", path}, "-angle must be a number of degrees"},
      {{"-angle", "400", path}, "-angle must be"},
      {{"-angle", "nan", path}, "-angle must be"},
      // The hack's frames end at 355 before the cycle starts again; so do the snapshot's.
      {{"-angle", "356", path}, "-angle must be a number of degrees from 0 to 355"},
      {{"-angle", "360", path}, "-angle must be"},
      {{"-angle", "5\n", path}, "not \"5\\n\"\n"},
      {{"-s", "10x10", "-s"}, "-size needs a value"},
      {{"-angle"}, "-angle needs a value"},
      {{"-tilt", "3", path}, "unknown option \"-tilt\""},
      {{"-angle", "10"}, "usage:"},
      {{path, path}, "one output file only"},
  };
  for (const Case& c : cases) {
    // A file left by an earlier row would otherwise be taken for one written by this run.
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
  // The folder does not exist, so no file can be created there at all; writes that fail for lack
  // of room are tested below.
  RunResult run = Snap("0", "32x32", "/nonexistent-dir/quorlin1.png");
  ASSERT_TRUE(run.end.exited);
  EXPECT_EQ(run.end.code, 1);
  EXPECT_NE(run.err.find("cannot write \"/nonexistent-dir/quorlin1.png\""), std::string::npos)
      << run.err;
}

TEST_F(SnapshotTest, HelpPrintsTheUsageAndEndsWithZero) {
  for (const char* help : {"-help", "--help", "-h"}) {
    SCOPED_TRACE(help);
    RunResult run = x11test::RunToEnd(QUORLIN_SNAPSHOT, {help});
    ASSERT_TRUE(run.end.exited);
    EXPECT_EQ(run.end.code, 0);
    EXPECT_EQ(run.out.rfind("usage: quorlin1-snapshot", 0), 0u) << run.out;
    for (const char* name : {"-angle", "-size", "-help"}) {
      EXPECT_NE(run.out.find(name), std::string::npos) << name;
    }
    // Help that was asked for goes to standard output alone, unlike the refusals, which are read
    // from the error output.
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(SnapshotTest, UniquePrefixesOfOptionsAreTaken) {
  std::string full = Path("full");
  std::string prefixed = Path("prefixed");
  ASSERT_EQ(Snap("90", "160x120", full).end.code, 0);
  RunResult run = x11test::RunToEnd(QUORLIN_SNAPSHOT, {"-an", "90", "--si", "160x120", prefixed});
  ASSERT_EQ(run.end.code, 0) << run.err;
  // Equal bytes can be asked for because the same angle and size give the same file each time, as
  // tested above.
  EXPECT_EQ(x11test::ReadFile(prefixed), x11test::ReadFile(full));
}

// The names in a folder, "." and ".." left out.
std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  // A folder that cannot be opened gives the same empty list as an empty one.
  if (dir == nullptr) return names;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  // readdir promises no order; sorted names can be compared with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

class SnapshotFileTest : public SnapshotTest {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be a writable array, and folder_ is
    // taken from it only afterwards.
    char pattern[] = "/tmp/quorlin1-snapshot-folder-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    target_ = folder_ + "/frame.png";
  }
  void TearDown() override {
    // rmdir removes only an empty folder, so the files go first. This replaces the base TearDown,
    // so names from Path would not be removed here.
    for (const std::string& name : Listing(folder_)) std::remove((folder_ + "/" + name).c_str());
    rmdir(folder_.c_str());
  }
  std::string folder_;
  std::string target_;
};

TEST_F(SnapshotFileTest, FailedWriteLeavesTheOldFileAsItWasAndNothingElse) {
  ASSERT_EQ(Snap("45", "64x48", target_).end.code, 0);
  const std::string good = x11test::ReadFile(target_);
  ASSERT_GT(good.size(), 100u);
  // A full disk as the program sees it: the write fails with EFBIG at the limit. From no
  // room at all to room for most of the picture.
  for (long limit : {0L, 1L, 4096L, 65536L}) {
    SCOPED_TRACE("files limited to " + std::to_string(limit) + " bytes");
    // The picture is this large so that its PNG does not fit even the last limit: 4096 by 4096
    // pixels of three bytes are about 50 million bytes before compression.
    RunResult run = x11test::RunWithFileSizeLimit(
        QUORLIN_SNAPSHOT, {"-angle", "90", "-size", "4096x4096", target_}, limit);
    // Writing past a file size limit raises SIGXFSZ, which kills a process that neither ignores
    // nor handles it; an ordinary exit with a message is wanted.
    ASSERT_TRUE(run.end.exited) << "ended by signal " << run.end.signal;
    EXPECT_EQ(run.end.code, 1);
    EXPECT_EQ(run.err.rfind("quorlin1-snapshot: cannot write \"" + target_ + "\"", 0), 0u)
        << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // Each round starts from the file the last one left, so it must still be the first picture,
    // byte for byte.
    EXPECT_EQ(x11test::ReadFile(target_), good) << "the old file was changed";
    EXPECT_EQ(Listing(folder_), std::vector<std::string>{"frame.png"}) << "a temporary was left";
  }
}

TEST_F(SnapshotFileTest, WriteReplacesTheOldFileWholeWithTheUsualMode) {
  ASSERT_EQ(Snap("45", "64x48", target_).end.code, 0);
  const std::string old = x11test::ReadFile(target_);
  RunResult run = Snap("90", "320x240", target_);
  ASSERT_EQ(run.end.code, 0) << run.err;
  Picture picture;
  ASSERT_TRUE(x11test::ReadPng(target_, &picture));
  EXPECT_EQ(picture.width, 320);
  EXPECT_EQ(picture.height, 240);
  EXPECT_NE(x11test::ReadFile(target_), old);
  EXPECT_EQ(Listing(folder_), std::vector<std::string>{"frame.png"});
  // As a file that fopen makes: 0666 less the umask, not the temporary's 0600.
  mode_t mask = umask(0);
  umask(mask);
  struct stat info;
  ASSERT_EQ(stat(target_.c_str(), &info), 0);
  // With a umask of 022, for example, the mode must be 0644.
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
  // A name without a folder goes into the working folder.
  std::string here = x11test::RunToEnd("/bin/sh", {"-c", "cd '" + folder_ + "' && '" +
                                                     std::string(QUORLIN_SNAPSHOT) +
                                                     "' -size 8x8 bare.png && echo ok"}).out;
  EXPECT_EQ(here, "ok\n");
  EXPECT_EQ(Listing(folder_), (std::vector<std::string>{"bare.png", "frame.png"}));
}

}  // namespace
