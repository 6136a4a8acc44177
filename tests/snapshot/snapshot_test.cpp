// quorlin1-snapshot, the real program on OSMesa: size, background, repeatability, refusals,
// what it does to each kind of target, and writes cut short (full disk, file-size limit,
// signals) that leave the old file as it was and no temporary file.
#include "render/animation.h"
#include "tests/unix/picture_support.h"
#include "tests/unix/process_support.h"

#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using unixtest::Picture;
using unixtest::RunResult;

class SnapshotTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) {
    std::string path = ::testing::TempDir() + "quorlin1-snapshot-" + std::to_string(getpid()) +
                       "-" + name + ".png";
    paths_.push_back(path);
    return path;
  }
  RunResult Snap(const std::string& angle, const std::string& size, const std::string& path) {
    return unixtest::RunToEnd(QUORLIN_SNAPSHOT, {"-angle", angle, "-size", size, path});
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
  const Case cases[] = {{"320x240", 320, 240},
                        {"133x100", 133, 100},
                        {"160x90", 160, 90},
                        {"1x1", 1, 1},
                        {"17x300", 17, 300}};
  for (const Case& c : cases) {
    std::string path = Path(c.size);
    RunResult run = Snap("45", c.size, path);
    ASSERT_TRUE(run.end.exited) << c.size;
    ASSERT_EQ(run.end.code, 0) << c.size << ": " << run.err;
    Picture picture;
    ASSERT_TRUE(unixtest::ReadPng(path, &picture)) << c.size;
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
    ASSERT_TRUE(unixtest::ReadPng(path, &picture));
    SCOPED_TRACE("angle " + std::to_string(angle));
    for (int y = 0; y < 40; ++y) {
      for (int x = 280; x < 320; ++x) {
        const unsigned char* p = &picture.rgb[(y * 320 + x) * 3];
        ASSERT_EQ(p[0] + p[1] + p[2], 0) << "at " << x << "," << y;
      }
    }
    long dark = unixtest::CountDark(picture);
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
  std::string a = unixtest::ReadFile(first);
  ASSERT_GT(a.size(), 100u);
  EXPECT_EQ(a, unixtest::ReadFile(second));
  EXPECT_NE(a, unixtest::ReadFile(other)) << "the angle must change the picture";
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
      // The hack's frames end at 355 before the cycle starts again; so do the snapshot's.
      {{"-angle", "356", path}, "-angle must be a number of degrees from 0 to 355"},
      {{"-angle", "360", path}, "-angle must be"},
      {{"-angle", "5\n", path}, "not \"5\\n\"\n"},
      {{"-s", "10x10", "-s"}, "-size needs a value"},
      {{"-angle"}, "-angle needs a value"},
      {{"-tilt", "3", path}, "unknown option \"-tilt\""},
      {{"-angle", "10"}, "usage:"},
      // The file name taken as the size: the bad value is named, not the whole usage.
      {{"-size", "o.png"}, "-size must be WxH with each side from 1 to 4096, not \"o.png\""},
      {{path, path}, "one output file only"},
  };
  for (const Case& c : cases) {
    std::remove(path.c_str());
    RunResult run = unixtest::RunToEnd(QUORLIN_SNAPSHOT, c.args);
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

TEST_F(SnapshotTest, HelpPrintsTheUsageAndEndsWithZero) {
  for (const char* help : {"-help", "--help", "-h"}) {
    SCOPED_TRACE(help);
    RunResult run = unixtest::RunToEnd(QUORLIN_SNAPSHOT, {help});
    ASSERT_TRUE(run.end.exited);
    EXPECT_EQ(run.end.code, 0);
    EXPECT_EQ(run.out.rfind("usage: quorlin1-snapshot", 0), 0u) << run.out;
    for (const char* name : {"-angle", "-size", "-help"}) {
      EXPECT_NE(run.out.find(name), std::string::npos) << name;
    }
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(SnapshotTest, UniquePrefixesOfOptionsAreTaken) {
  std::string full = Path("full");
  std::string prefixed = Path("prefixed");
  ASSERT_EQ(Snap("90", "160x120", full).end.code, 0);
  RunResult run = unixtest::RunToEnd(QUORLIN_SNAPSHOT, {"-an", "90", "--si", "160x120", prefixed});
  ASSERT_EQ(run.end.code, 0) << run.err;
  EXPECT_EQ(unixtest::ReadFile(prefixed), unixtest::ReadFile(full));
}

// The names in a folder, "." and ".." left out.
std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

class SnapshotFileTest : public SnapshotTest {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quorlin1-snapshot-folder-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    target_ = folder_ + "/frame.png";
  }
  void TearDown() override {
    // Deep trees of long names as well, which remove() alone cannot empty.
    unixtest::RunToEnd("/bin/rm", {"-rf", folder_});
  }
  std::string folder_;
  std::string target_;
};

// A picture some pages long, and how long its file is when nothing limits it.
constexpr const char* kPageLongSize = "640x480";

long WholeLength(const std::string& folder) {
  std::string whole = folder + "/whole.png";
  if (unixtest::RunToEnd(QUORLIN_SNAPSHOT, {"-angle", "90", "-size", kPageLongSize, whole})
          .end.code != 0) {
    return -1;
  }
  long length = static_cast<long>(unixtest::ReadFile(whole).size());
  std::remove(whole.c_str());
  return length;
}

TEST_F(SnapshotFileTest, FailedWriteLeavesTheOldFileAsItWasAndNothingElse) {
  ASSERT_EQ(Snap("45", "64x48", target_).end.code, 0);
  const std::string good = unixtest::ReadFile(target_);
  ASSERT_GT(good.size(), 100u);
  const long whole = WholeLength(folder_);
  ASSERT_GT(whole, 4096) << "the picture is to be longer than a page";
  // A full disk as the program sees it: the write fails with EFBIG at the limit. From no
  // room at all to room for all of the picture but its last byte.
  for (long limit : {0L, 1L, 4096L, whole - 1}) {
    SCOPED_TRACE("files limited to " + std::to_string(limit) + " bytes");
    RunResult run = unixtest::RunWithFileSizeLimit(
        QUORLIN_SNAPSHOT, {"-angle", "90", "-size", kPageLongSize, target_}, limit);
    ASSERT_TRUE(run.end.exited) << "ended by signal " << run.end.signal;
    EXPECT_EQ(run.end.code, 1);
    EXPECT_EQ(run.err.rfind("quorlin1-snapshot: cannot write \"" + target_ + "\"", 0), 0u)
        << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(unixtest::ReadFile(target_), good) << "the old file was changed";
    EXPECT_EQ(Listing(folder_), std::vector<std::string>{"frame.png"}) << "a temporary was left";
  }
}

TEST_F(SnapshotFileTest, WriteReplacesTheOldFileWholeWithTheUsualMode) {
  ASSERT_EQ(Snap("45", "64x48", target_).end.code, 0);
  const std::string old = unixtest::ReadFile(target_);
  RunResult run = Snap("90", "320x240", target_);
  ASSERT_EQ(run.end.code, 0) << run.err;
  Picture picture;
  ASSERT_TRUE(unixtest::ReadPng(target_, &picture));
  EXPECT_EQ(picture.width, 320);
  EXPECT_EQ(picture.height, 240);
  EXPECT_NE(unixtest::ReadFile(target_), old);
  EXPECT_EQ(Listing(folder_), std::vector<std::string>{"frame.png"});
  // As a file that fopen makes: 0666 less the umask, not the temporary's 0600.
  mode_t mask = umask(0);
  umask(mask);
  struct stat info;
  ASSERT_EQ(stat(target_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
  // A name without a folder goes into the working folder.
  std::string here = unixtest::RunToEnd("/bin/sh", {"-c", "cd '" + folder_ + "' && '" +
                                                              std::string(QUORLIN_SNAPSHOT) +
                                                              "' -size 8x8 bare.png && echo ok"})
                         .out;
  EXPECT_EQ(here, "ok\n");
  EXPECT_EQ(Listing(folder_), (std::vector<std::string>{"bare.png", "frame.png"}));
}

mode_t Umask() {
  mode_t mask = umask(0);
  umask(mask);
  return mask;
}

struct stat StatOf(const std::string& path) {
  struct stat info = {};
  stat(path.c_str(), &info);
  return info;
}

// The owner and group of a file that is not the test's own.
constexpr uid_t kNobody = 65534;

// Device nodes of its own, in the test's folder: a fault may then harm no node of the system.
bool MakeDevice(const std::string& path, unsigned major, unsigned minor) {
  return mknod(path.c_str(), S_IFCHR | 0666, makedev(major, minor)) == 0;
}

// What each kind of target becomes. Every row starts from a folder holding only what its
// setup makes; `check` then looks at the folder after the run.
TEST_F(SnapshotFileTest, EachKindOfTargetIsWrittenWithoutHarm) {
  ASSERT_EQ(Snap("45", "64x48", target_).end.code, 0);
  const std::string old = unixtest::ReadFile(target_);
  ASSERT_EQ(Snap("90", "64x48", folder_ + "/expected.png").end.code, 0);
  const std::string expected = unixtest::ReadFile(folder_ + "/expected.png");
  ASSERT_NE(old, expected);
  std::remove((folder_ + "/expected.png").c_str());
  std::remove(target_.c_str());
  const bool root = geteuid() == 0;

  struct Case {
    const char* label;
    const char* name;                               // the word given to the program, in the folder
    std::function<bool(const std::string&)> setup;  // false: cannot be made here (skipped)
    int code;
    const char* mentions;  // in stderr; "" for none
    std::function<void(const std::string&)> check;
  };
  auto write = [&](const std::string& path, const std::string& bytes, mode_t mode) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return chmod(path.c_str(), mode) == 0;
  };
  int reader = -1;
  const Case cases[] = {
      {"a regular file is replaced whole, its mode kept", "frame.png",
       [&](const std::string& p) { return write(p, old, 0644); }, 0, "",
       [&](const std::string& p) {
         EXPECT_EQ(unixtest::ReadFile(p), expected);
         EXPECT_EQ(StatOf(p).st_mode & 07777, 0644u);
       }},
      {"a new name gets the mode of a new file", "frame.png",
       [&](const std::string&) { return true; }, 0, "",
       [&](const std::string& p) {
         EXPECT_EQ(unixtest::ReadFile(p), expected);
         EXPECT_EQ(StatOf(p).st_mode & 07777, 0666u & ~Umask());
       }},
      // Root may write any file, so the mode bits decide: no write bit, no writing.
      {"a read-only file is refused and left as it was", "frame.png",
       [&](const std::string& p) { return write(p, old, 0444); }, 1,
       "cannot write \"@\": the file is read-only",
       [&](const std::string& p) {
         EXPECT_EQ(unixtest::ReadFile(p), old);
         EXPECT_EQ(StatOf(p).st_mode & 07777, 0444u);
       }},
      {"a file of mode 0600 keeps it", "frame.png",
       [&](const std::string& p) { return write(p, old, 0600); }, 0, "",
       [&](const std::string& p) {
         EXPECT_EQ(unixtest::ReadFile(p), expected);
         EXPECT_EQ(StatOf(p).st_mode & 07777, 0600u);
       }},
      {"another user's file replaced by root stays theirs", "frame.png",
       [&](const std::string& p) {
         return root && write(p, old, 0640) && chown(p.c_str(), kNobody, kNobody) == 0;
       },
       0, "",
       [&](const std::string& p) {
         struct stat info = StatOf(p);
         EXPECT_EQ(unixtest::ReadFile(p), expected);
         EXPECT_EQ(info.st_uid, kNobody);
         EXPECT_EQ(info.st_gid, kNobody);
         EXPECT_EQ(info.st_mode & 07777, 0640u);
       }},
      {"a FIFO is written through to its reader", "pipe",
       [&](const std::string& p) {
         // The reader is there first; the small picture fits in the pipe's buffer.
         if (mkfifo(p.c_str(), 0644) != 0) return false;
         reader = open(p.c_str(), O_RDONLY | O_NONBLOCK);
         return reader >= 0;
       },
       0, "",
       [&](const std::string& p) {
         std::string got;
         char buffer[4096];
         for (ssize_t n; (n = read(reader, buffer, sizeof buffer)) > 0;) got.append(buffer, n);
         close(reader);
         EXPECT_EQ(got, expected);
         EXPECT_TRUE(S_ISFIFO(StatOf(p).st_mode));
       }},
      {"a character device is written through and stays a device", "null",
       [&](const std::string& p) { return root && MakeDevice(p, 1, 3); }, 0, "",
       [&](const std::string& p) {
         struct stat info = StatOf(p);
         EXPECT_TRUE(S_ISCHR(info.st_mode));
         EXPECT_EQ(info.st_rdev, makedev(1, 3));
       }},
      {"a directory is refused in words that say so", "pictures",
       [&](const std::string& p) { return mkdir(p.c_str(), 0755) == 0; }, 1,
       "cannot write \"@\": it is a directory",
       [&](const std::string& p) { EXPECT_TRUE(Listing(p).empty()); }},
      {"a directory named with a slash as well", "pictures/",
       [&](const std::string& p) { return mkdir(p.c_str(), 0755) == 0; }, 1,
       "cannot write \"@\": it is a directory",
       [&](const std::string& p) { EXPECT_TRUE(Listing(p).empty()); }},
      {"a symbolic link stays and its file is replaced", "link.png",
       [&](const std::string& p) {
         return write(folder_ + "/frame.png", old, 0640) && symlink("frame.png", p.c_str()) == 0;
       },
       0, "",
       [&](const std::string& p) {
         struct stat link = {};
         ASSERT_EQ(lstat(p.c_str(), &link), 0);
         EXPECT_TRUE(S_ISLNK(link.st_mode));
         EXPECT_EQ(unixtest::ReadFile(folder_ + "/frame.png"), expected);
         EXPECT_EQ(StatOf(folder_ + "/frame.png").st_mode & 07777, 0640u);
       }},
      {"a symbolic link to nothing is refused and kept", "dangling.png",
       [&](const std::string& p) { return symlink("missing.png", p.c_str()) == 0; }, 1,
       "cannot write \"@\": it is a symbolic link to nothing",
       [&](const std::string& p) {
         struct stat link = {};
         ASSERT_EQ(lstat(p.c_str(), &link), 0);
         EXPECT_TRUE(S_ISLNK(link.st_mode));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TearDown();
    ASSERT_EQ(mkdir(folder_.c_str(), 0700), 0);
    std::string path = folder_ + "/" + c.name;
    if (!c.setup(path)) {
      std::printf("[ SKIPPED  ] %s: cannot be made here%s\n", c.label,
                  root ? "" : " (it needs root)");
      continue;
    }
    std::vector<std::string> before = Listing(folder_);
    RunResult run = Snap("90", "64x48", path);
    ASSERT_TRUE(run.end.exited);
    EXPECT_EQ(run.end.code, c.code) << run.err;
    std::string mentions = c.mentions;
    size_t at = mentions.find('@');
    if (at != std::string::npos) mentions.replace(at, 1, path);
    if (mentions.empty()) {
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_EQ(run.err.rfind("quorlin1-snapshot: " + mentions, 0), 0u) << run.err;
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    c.check(path);
    std::vector<std::string> after = Listing(folder_);
    if (c.code == 0 && before.empty()) before.push_back(c.name);
    EXPECT_EQ(after, before) << "a file was added or lost (a temporary left behind?)";
  }
}

TEST_F(SnapshotFileTest, StandardOutputThroughAPipeGetsThePicture) {
  ASSERT_EQ(Snap("90", "64x48", target_).end.code, 0);
  RunResult run = unixtest::RunToEnd(
      "/bin/sh", {"-c", "\"$0\" -angle 90 -size 64x48 /dev/stdout | cmp - \"$1\" && echo same",
                  QUORLIN_SNAPSHOT, target_});
  EXPECT_EQ(run.out, "same\n") << run.err;
}

// Bytes as a failure message may show them: anything but printable ASCII as a dot.
std::string Visible(std::string bytes) {
  for (char& c : bytes) {
    if (c < 0x20 || c > 0x7e) c = '.';
  }
  return bytes;
}

// A name for one of the program's own open descriptors: the picture goes through that
// descriptor where the shell left it, and the file behind it is never replaced. Each row is a
// shell command line ($0 the program, $1 the test's folder) around "out", which holds `before`
// when it starts; afterwards "out" is the same file holding `after`, where "@" stands for the
// picture and whatever of `before` lies beyond what was written stays.
TEST_F(SnapshotFileTest, OpenDescriptorsAreWrittenThroughWhereTheyStand) {
  ASSERT_EQ(Snap("90", "64x48", target_).end.code, 0);
  const std::string picture = unixtest::ReadFile(target_);
  std::remove(target_.c_str());
  const std::string snap = "\"$0\" -angle 90 -size 64x48 ";
  const std::string longer = "first\n" + std::string(picture.size() * 2, 'x') + "\n";
  struct Case {
    const char* label;
    std::string script;
    std::string before;
    std::string after;
    const char* error;  // stderr after "quorlin1-snapshot: "; "" for none
  };
  const Case cases[] = {
      {"/dev/stdout between a header and a trailer",
       "{ echo header; " + snap + "/dev/stdout; echo trailer; } > \"$1/out\"", "",
       "header\n@trailer\n", ""},
      {"/dev/stdout appending to a log", snap + "/dev/stdout >> \"$1/out\"", "old line\n",
       "old line\n@", ""},
      {"/dev/fd/3 after a header",
       "{ echo header >&3; " + snap + "/dev/fd/3; echo trailer >&3; } 3> \"$1/out\"", "",
       "header\n@trailer\n", ""},
      {"/proc/self/fd/3 appending", snap + "/proc/self/fd/3 3>> \"$1/out\"", "old line\n",
       "old line\n@", ""},
      {"/proc/thread-self/fd/1 after a header",
       "{ echo header; " + snap + "/proc/thread-self/fd/1; } > \"$1/out\"", "", "header\n@", ""},
      {"/dev/stderr after a header", "{ echo header >&2; " + snap + "/dev/stderr; } 2> \"$1/out\"",
       "", "header\n@", ""},
      {"a link to /dev/stdout",
       "ln -s /dev/stdout \"$1/link.png\" && { echo header; " + snap +
           "\"$1/link.png\"; } > \"$1/out\"; s=$?; rm \"$1/link.png\"; exit $s",
       "", "header\n@", ""},
      // Opened to read and write (1<>): written over from where it stands, the rest kept, as
      // by any program that writes to its standard output.
      {"/dev/stdout on a file open to read and write, after its first line",
       "{ read -r line; " + snap + "/dev/stdout; } <> \"$1/out\" >&0", longer, "first\n@", ""},
      {"a closed descriptor is refused", snap + "/dev/fd/7 7>&-", "kept\n", "kept\n",
       "cannot write \"/dev/fd/7\": Bad file descriptor"},
      {"a descriptor open for reading only is refused", snap + "/dev/fd/3 3< \"$1/out\"", "kept\n",
       "kept\n", "cannot write \"/dev/fd/3\": it is open for reading only"},
      {"a full device behind /dev/stdout is one line", snap + "/dev/stdout > /dev/full", "kept\n",
       "kept\n", "cannot write \"/dev/stdout\": No space left on device"},
  };
  const std::string out = folder_ + "/out";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FILE* file = std::fopen(out.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(c.before.data(), 1, c.before.size(), file);
    std::fclose(file);
    const ino_t inode = StatOf(out).st_ino;
    RunResult run = unixtest::RunToEnd("/bin/sh", {"-c", c.script, QUORLIN_SNAPSHOT, folder_});
    ASSERT_TRUE(run.end.exited);
    std::string after = c.after;
    size_t at = after.find('@');
    if (at != std::string::npos) {
      after.replace(at, 1, picture);
      if (c.before.size() > after.size()) after += c.before.substr(after.size());
    }
    if (*c.error == '\0') {
      EXPECT_EQ(run.end.code, 0) << run.err;
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_EQ(run.end.code, 1);
      EXPECT_EQ(run.err, "quorlin1-snapshot: " + std::string(c.error) + "\n");
    }
    const std::string got = unixtest::ReadFile(out);
    EXPECT_TRUE(got == after) << "out holds " << got.size() << " bytes, not " << after.size()
                              << ", starting \"" << Visible(got.substr(0, 12)) << "\"";
    EXPECT_EQ(StatOf(out).st_ino, inode) << "the file behind the descriptor was replaced";
    EXPECT_EQ(Listing(folder_), std::vector<std::string>{"out"}) << "a file was added";
  }
}

// `folder`, then folders of long names, then a file of `nameLength` characters: a path of
// `total` characters (0: the file right in `folder`), made up to the file's folder. The file's
// path.
std::string DeepPath(const std::string& folder, size_t total, size_t nameLength) {
  std::string path = folder;
  size_t left = total == 0 ? 0 : total - folder.size() - 1 - nameLength;
  while (left > 0) {
    size_t part = left > 250 ? 200 : left;  // each "/NAME", the last never a bare slash
    path += "/" + std::string(part - 1, 'd');
    mkdir(path.c_str(), 0700);
    left -= part;
  }
  return path + "/" + std::string(nameLength - 4, 'n') + ".png";
}

// Every name and path the system takes is written, to its limits (a name of 255 bytes, a
// path of 4095): the temporary file beside the target takes no more room than the target's
// own name. Beyond the limits, one line that keeps its reason however long the path.
TEST_F(SnapshotFileTest, NamesAndPathsUpToTheLimitsAreWritten) {
  ASSERT_EQ(Snap("45", "64x48", target_).end.code, 0);
  const std::string old = unixtest::ReadFile(target_);
  std::remove(target_.c_str());
  struct Case {
    const char* label;
    size_t total;       // the path's length; 0: the file is named in the test's folder
    size_t nameLength;  // the file's own name
    bool existing;      // a file is there already, to be replaced
  };
  const Case cases[] = {
      {"a new name of 248 characters", 0, 248, false},
      {"a new name of 255 characters", 0, 255, false},
      {"a file named with 255 characters, replaced", 0, 255, true},
      {"a new name of 9 characters", 0, 9, false},
      {"a new name of 5 characters", 0, 5, false},
      {"a new path of 4088 characters", 4088, 200, false},
      {"a new path of 4095 characters", 4095, 200, false},
      {"a new path of 4095 characters with a short name", 4095, 5, false},
      {"a file at a path of 4095 characters, replaced", 4095, 100, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TearDown();
    ASSERT_EQ(mkdir(folder_.c_str(), 0700), 0);
    std::string path = DeepPath(folder_, c.total, c.nameLength);
    ASSERT_EQ(path.size(), c.total == 0 ? folder_.size() + 1 + c.nameLength : c.total);
    std::string inside = path.substr(0, path.rfind('/'));
    if (c.existing) {
      FILE* file = std::fopen(path.c_str(), "wb");
      ASSERT_NE(file, nullptr) << std::strerror(errno);
      std::fwrite(old.data(), 1, old.size(), file);
      std::fclose(file);
    }
    RunResult run = Snap("90", "64x48", path);
    ASSERT_TRUE(run.end.exited);
    EXPECT_EQ(run.end.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    Picture picture;
    bool read = unixtest::ReadPng(path, &picture);
    EXPECT_TRUE(read) << "no picture";
    if (read) {
      EXPECT_EQ(picture.width, 64);
    }
    EXPECT_EQ(Listing(inside), std::vector<std::string>{path.substr(path.rfind('/') + 1)})
        << "a temporary was left";
  }

  // Too long: the system's own reason, after the path's start and end.
  struct Refusal {
    const char* label;
    size_t total;
    size_t nameLength;
    bool folderMissing;  // the file's folder is taken away again
    const char* reason;
  };
  const Refusal refusals[] = {
      {"a name of 256 characters", 0, 256, false, "File name too long"},
      {"a path of 4096 characters", 4096, 200, false, "File name too long"},
      {"a path of 4000 characters in a folder that is not there", 4000, 200, true,
       "No such file or directory"},
  };
  for (const Refusal& c : refusals) {
    SCOPED_TRACE(c.label);
    TearDown();
    ASSERT_EQ(mkdir(folder_.c_str(), 0700), 0);
    std::string path = DeepPath(folder_, c.total, c.nameLength);
    std::string inside = path.substr(0, path.rfind('/'));
    if (c.folderMissing) {
      rmdir(inside.c_str());
      inside = inside.substr(0, inside.rfind('/'));
    }
    std::vector<std::string> before = Listing(inside);
    RunResult run = Snap("90", "64x48", path);
    ASSERT_TRUE(run.end.exited);
    EXPECT_EQ(run.end.code, 1);
    std::string shown =
        path.size() > 203 ? path.substr(0, 100) + "..." + path.substr(path.size() - 100) : path;
    EXPECT_EQ(run.err, "quorlin1-snapshot: cannot write \"" + shown + "\": " + c.reason + "\n");
    EXPECT_EQ(Listing(inside), before) << "a file was written";
  }
}

// Cut short from outside: the old picture stays and no temporary file is left.
class SnapshotLimitTest : public SnapshotFileTest {
 protected:
  void SetUp() override {
    SnapshotFileTest::SetUp();
    ASSERT_EQ(Snap("45", "64x48", target_).end.code, 0);
    old_ = unixtest::ReadFile(target_);
    ASSERT_GT(old_.size(), 100u);
  }
  void ExpectOldFileAlone() {
    EXPECT_EQ(unixtest::ReadFile(target_), old_) << "the old file was changed";
    EXPECT_EQ(Listing(folder_), std::vector<std::string>{"frame.png"}) << "a temporary was left";
  }
  void ExpectOneLine(const RunResult& run, const std::string& reason) {
    ASSERT_TRUE(run.end.exited) << "ended by signal " << run.end.signal;
    EXPECT_EQ(run.end.code, 1);
    EXPECT_EQ(run.err, "quorlin1-snapshot: cannot write \"" + target_ + "\": " + reason + "\n");
  }
  std::string old_;
};

TEST_F(SnapshotLimitTest, FileSizeLimitIsOneLineAndExitOne) {
  // As a shell's ulimit sets it, SIGXFSZ at its default action. Only the program is limited,
  // and its errors go through a pipe: a file of them would meet the limit too.
  // The shell's blocks are 512 bytes: the last row leaves room for all of the picture but
  // its last block.
  const long whole = WholeLength(folder_);
  ASSERT_GT(whole, 8 * 512) << "the picture is to be longer than eight blocks";
  for (const std::string& blocks :
       {std::string("0"), std::string("8"), std::to_string((whole - 1) / 512)}) {
    SCOPED_TRACE("ulimit -f " + blocks);
    RunResult run = unixtest::RunToEnd(
        "/bin/sh", {"-c",
                    "err=$( (ulimit -f \"$1\" && exec \"$0\" -size \"$3\" \"$2\") 2>&1 )"
                    "; code=$?; printf '%s\\n' \"$err\" >&2; exit $code",
                    QUORLIN_SNAPSHOT, blocks, target_, kPageLongSize});
    ExpectOneLine(run, "File too large");
    ExpectOldFileAlone();
  }
}

TEST_F(SnapshotLimitTest, FullDiskIsOneLineAndExitOne) {
  // A filesystem of 64 KiB holds the small picture and not a large one: where a tmpfs can be
  // mounted (root in CI), the real thing.
  std::string small = folder_ + "/small";
  ASSERT_EQ(mkdir(small.c_str(), 0700), 0);
  if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") == 0) {
    std::string onSmall = small + "/frame.png";
    ASSERT_EQ(Snap("45", "64x48", onSmall).end.code, 0);
    const std::string before = unixtest::ReadFile(onSmall);
    RunResult run = Snap("90", "4096x4096", onSmall);
    ASSERT_TRUE(run.end.exited);
    EXPECT_EQ(run.end.code, 1);
    EXPECT_EQ(run.err,
              "quorlin1-snapshot: cannot write \"" + onSmall + "\": No space left on device\n");
    EXPECT_EQ(unixtest::ReadFile(onSmall), before);
    EXPECT_EQ(Listing(small), std::vector<std::string>{"frame.png"});
    umount2(small.c_str(), MNT_DETACH);
  } else {
    std::printf("[ SKIPPED  ] a tmpfs cannot be mounted here: the device case only\n");
  }
  rmdir(small.c_str());
  // Written through: the full device of its own (1, 7), else the system's /dev/full, which
  // only root could harm and a non-root run cannot replace.
  std::string full = folder_ + "/full";
  if (geteuid() != 0 || !MakeDevice(full, 1, 7)) full = "/dev/full";
  RunResult run = Snap("90", "64x48", full);
  ASSERT_TRUE(run.end.exited);
  EXPECT_EQ(run.end.code, 1);
  EXPECT_EQ(run.err, "quorlin1-snapshot: cannot write \"" + full + "\": No space left on device\n");
  EXPECT_TRUE(S_ISCHR(StatOf(full).st_mode));
  std::remove((folder_ + "/full").c_str());
  ExpectOldFileAlone();
}

// The temporary file of a large picture exists for a good part of a second: the program is
// stopped while it does, then sent the signal.
TEST_F(SnapshotLimitTest, EndingSignalsMidWriteLeaveNothingBehind) {
  for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(std::string("signal ") + strsignal(signalNumber));
    bool caught = false;
    for (int attempt = 0; attempt < 5 && !caught; ++attempt) {
      // env gives the signals their default action, whatever this process inherited.
      unixtest::Spawned run = unixtest::Spawn(
          "/usr/bin/env",
          {"--default-signal=TERM,INT,HUP", QUORLIN_SNAPSHOT, "-size", "4096x4096", target_});
      ASSERT_GT(run.pid, 0);
      unixtest::WaitUntil([&] { return Listing(folder_).size() >= 2; }, 20000, 1);
      kill(run.pid, SIGSTOP);
      std::vector<std::string> names = Listing(folder_);
      caught = names.size() == 2;
      if (caught) {
        std::string temporary = names[0] == "frame.png" ? names[1] : names[0];
        EXPECT_LE(temporary.size(), std::string("frame.png").size()) << temporary;
      }
      kill(run.pid, signalNumber);
      kill(run.pid, SIGCONT);
      unixtest::Ended end = unixtest::WaitForEnd(run.pid, 30000);
      ASSERT_TRUE(end.ended);
      if (!caught) {
        // It had finished already: the old picture again, and try once more.
        ASSERT_EQ(Snap("45", "64x48", target_).end.code, 0);
        continue;
      }
      EXPECT_FALSE(end.exited);
      EXPECT_EQ(end.signal, signalNumber) << "it must end by the signal, as it would have";
      EXPECT_EQ(unixtest::ReadFile(run.stderrPath), "");
      std::remove(run.stdoutPath.c_str());
      std::remove(run.stderrPath.c_str());
    }
    ASSERT_TRUE(caught) << "the temporary file was never seen";
    ExpectOldFileAlone();
  }
}

}  // namespace
