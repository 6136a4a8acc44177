// The snapshot's output: a -size text and a file name, the two ended by a NUL. The size is
// read as the program reads it; the picture (kept small) is written to the name inside a
// private folder that holds one of each thing a name may meet: a picture to replace, a
// read-only file, a folder, a link to a file, a link to nothing, a link loop. Names that
// would leave the folder (absolute, or through "..") are not tried. After each write the
// named file is a whole PNG of that size, or it is as it was; no temporary file is left.
#include "snapshot/png_file.h"
#include "snapshot/snapshot_options.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kLargestSide = 64;  // pictures larger than this are only parsed
unsigned char pixels[kLargestSide * kLargestSide * 4];
const char kOldPicture[] = "old picture";

std::string folder;

void WriteFile(const char* name, const char* text, mode_t mode) {
  int descriptor = open(name, O_WRONLY | O_CREAT | O_TRUNC, mode);
  if (descriptor < 0) std::abort();
  if (write(descriptor, text, std::strlen(text)) < 0) std::abort();
  close(descriptor);
  chmod(name, mode);
}

// The folder as every run finds it. A run makes at most its one file (beside the others or in
// the inner folder) and may replace the picture a name leads to; both are undone.
void ResetFolder() {
  mkdir("folder", 0755);
  WriteFile("old.png", kOldPicture, 0644);
  WriteFile("read-only.png", kOldPicture, 0444);
  symlink("old.png", "link.png");
  symlink("missing/none.png", "dangling.png");
  symlink("loop.png", "loop.png");
}

bool HoldsOldPicture(const char* path) {
  char kept[sizeof kOldPicture] = {};
  int descriptor = open(path, O_RDONLY);
  if (descriptor < 0) return false;
  ssize_t got = read(descriptor, kept, sizeof kept);
  close(descriptor);
  return got == static_cast<ssize_t>(sizeof kOldPicture - 1) && std::strcmp(kept, kOldPicture) == 0;
}

bool Escapes(const std::string& name) {
  if (name.empty() || name[0] == '/') return true;
  std::string padded = "/" + name + "/";
  return padded.find("/../") != std::string::npos;
}

// No ".NAME.XXXXXX" left beside the picture, in the folder or in the one inside it (the
// picture's own name may start with a dot too).
bool TemporaryLeft(const char* where, const std::string& picture) {
  DIR* listing = opendir(where);
  if (listing == nullptr) return false;
  std::string own = picture.substr(picture.rfind('/') + 1);
  bool left = false;
  while (dirent* entry = readdir(listing)) {
    std::string name = entry->d_name;
    if (name != "." && name != ".." && name != own && name[0] == '.') left = true;
  }
  closedir(listing);
  return left;
}

bool IsPngOfSize(const char* path, long width, long height) {
  unsigned char header[24] = {};
  int descriptor = open(path, O_RDONLY);
  if (descriptor < 0) return false;
  ssize_t got = read(descriptor, header, sizeof header);
  close(descriptor);
  auto Big = [&](int at) {
    return (static_cast<long>(header[at]) << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) |
           header[at + 3];
  };
  return got == 24 && std::memcmp(header, "\x89PNG\r\n\x1a\n", 8) == 0 && Big(16) == width &&
         Big(20) == height;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* temporary = std::getenv("TMPDIR");
  std::string pattern =
      std::string(temporary != nullptr ? temporary : "/tmp") + "/quorlin1-fuzz-output-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  folder = pattern;
  if (chdir(folder.c_str()) != 0) std::abort();
  ResetFolder();
  std::atexit([] { std::system(("rm -rf '" + folder + "'").c_str()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  size_t cut = text.find('\0');
  std::string sizeText = text.substr(0, cut);
  std::string name = cut == std::string::npos ? "" : text.substr(cut + 1);
  name.resize(std::strlen(name.c_str()));

  long width = 0;
  long height = 0;
  if (!snapshot::ParseSize(sizeText.c_str(), &width, &height)) return 0;
  if (width < 1 || width > snapshot::kMaxSide || height < 1 || height > snapshot::kMaxSide) {
    std::abort();
  }
  if (width > kLargestSide || height > kLargestSide || Escapes(name)) return 0;

  struct stat before = {};
  bool existed = stat(name.c_str(), &before) == 0;
  int result = snapshot::WritePngFile("quorlin1-snapshot", name.c_str(), pixels,
                                      static_cast<int>(width), static_cast<int>(height));
  if (result == 0) {
    if (!IsPngOfSize(name.c_str(), width, height)) std::abort();
    // A replaced picture keeps its mode.
    struct stat after = {};
    if (existed && (stat(name.c_str(), &after) != 0 || after.st_mode != before.st_mode)) {
      std::abort();
    }
  } else if (result != 1) {
    std::abort();
  } else if (existed && S_ISREG(before.st_mode) && !HoldsOldPicture(name.c_str())) {
    std::abort();  // a refused or failed write leaves the old picture as it was
  }
  if (TemporaryLeft(".", name) || TemporaryLeft("folder", name)) std::abort();
  if (!existed) unlink(name.c_str());
  ResetFolder();
  return 0;
}
