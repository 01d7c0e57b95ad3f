// Tests of the host directory search and file handles on a temporary
// directory.
#include "posix/host_files.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/find_area.h"
#include "platform/machine.h"

namespace pc {
namespace {

constexpr size_t kArea = 0x1E + 256 + 2;
constexpr uint32_t kUntold = UINT32_MAX;

class HostFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/hostfiles_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
  }
  void TearDown() override {
    std::string command = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  void File(const std::string& name, const std::string& content) {
    int fd = open((dir_ + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << name;
    ASSERT_EQ(write(fd, content.data(), content.size()),
              static_cast<ssize_t>(content.size()));
    close(fd);
  }
  // Every name and size that a search with `mask` yields.
  std::vector<std::pair<std::string, uint32_t>> Search(const std::string& mask,
                                                       size_t area_size = kArea,
                                                       int* first_error = nullptr,
                                                       uint16_t attributes = 0) {
    std::vector<std::pair<std::string, uint32_t>> found;
    std::vector<uint8_t> area(area_size, ' ');
    int error = HostFindFirst(files_, mask, attributes, area.data(), area.size());
    if (first_error != nullptr) *first_error = error;
    while (error == kDosOk) {
      uint32_t size = 0;
      for (int i = 3; i >= 0; --i) size = (size << 8) | area[0x1A + i];
      // A directory is marked with its attribute and a final "/" here.
      // A file whose size was not asked for is marked kUntold.
      bool directory = area[0x15] == 0x10;
      bool untold = area[0x15] == (0x20 | kAttributeSizeUntold);
      EXPECT_TRUE(directory || untold || area[0x15] == 0x20);
      EXPECT_TRUE(!untold || size == 0);
      found.emplace_back(
          std::string(reinterpret_cast<const char*>(&area[0x1E])) +
              (directory ? "/" : ""),
          directory ? 0 : untold ? kUntold : size);
      error = HostFindNext(files_, area.data(), area.size());
    }
    if (!found.empty()) {
      EXPECT_EQ(error, kDosNoMoreFiles);
    }
    EXPECT_EQ(HostFindNext(files_, area.data(), area.size()), kDosNoMoreFiles);
    return found;
  }

  // What the file at `path` begins with, opened and read as the program
  // does; "-" when it cannot be opened.
  std::string Read(const std::string& path) {
    HostFile file = 0;
    if (HostOpenFile(files_, path, file) != kDosOk) return "-";
    uint8_t buffer[16];
    size_t got = 0;
    if (HostReadFile(file, buffer, sizeof buffer, got) != kDosOk) got = 0;
    HostCloseFile(file);
    return std::string(reinterpret_cast<char*>(buffer), got);
  }

  std::string dir_;
  HostFiles files_;
};

using Found = std::vector<std::pair<std::string, uint32_t>>;

TEST_F(HostFilesTest, YieldsRegularFilesSortedAndCaseInsensitive) {
  File("b.pas", "12345");
  File("A.PAS", "");
  File("c.PaS", "xy");
  File(".hidden.pas", "h");
  File("other.txt", "t");
  ASSERT_EQ(mkdir((dir_ + "/d.pas").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo((dir_ + "/f.pas").c_str(), 0644), 0);
  ASSERT_EQ(symlink("nowhere", (dir_ + "/broken.pas").c_str()), 0);
  ASSERT_EQ(symlink("b.pas", (dir_ + "/link.pas").c_str()), 0);
  ASSERT_EQ(symlink("d.pas", (dir_ + "/dirlink.pas").c_str()), 0);

  EXPECT_EQ(Search(dir_ + "/*.pas"),
            (Found{{"A.PAS", 0}, {"b.pas", 5}, {"c.PaS", 2}, {"link.pas", 5}}));
  // '\' is a directory separator too, and "*.*" takes every name.
  EXPECT_EQ(Search(dir_ + "\\*.*").size(), 5u);
  EXPECT_EQ(Search(dir_ + "/?.PAS"),
            (Found{{"A.PAS", 0}, {"b.pas", 5}, {"c.PaS", 2}}));
}

// A listing comes in the order of the names' bytes (unsigned), whatever
// they share at the start and however many reads of the directory it
// takes.
TEST_F(HostFilesTest, ListsInTheOrderOfTheNamesBytes) {
  std::vector<std::string> names = {
      "abcdefgh", "abcdefg", "abcdefghi", "abcdefgh\xC9", "abcdefgh0",
      "ABCDEFGH", "\xC9t\xE9.pas", "z", "abcdefgi", "abcdefgh\x7F", "a",
  };
  // Enough long names for several reads of the directory, made in an
  // order other than theirs.
  for (int i = 0; i < 2000; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "a_long_shared_beginning_%04d.pas",
                  (i * 7919) % 2000);
    names.push_back(name);
  }
  for (const std::string& name : names) File(name, "x");
  std::sort(names.begin(), names.end());
  Found expected;
  for (const std::string& name : names) expected.emplace_back(name, 1);
  EXPECT_EQ(Search(dir_ + "/*"), expected);
  EXPECT_EQ(Search(dir_ + "/*", kArea, nullptr, kAttributeSizesLater).size(),
            names.size());
}

TEST_F(HostFilesTest, DirectoriesWhenAskedForButNoLinksToThem) {
  File("a.pas", "1");
  ASSERT_EQ(mkdir((dir_ + "/sub").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir_ + "/.git").c_str(), 0755), 0);
  ASSERT_EQ(symlink("sub", (dir_ + "/loop").c_str()), 0);
  ASSERT_EQ(mkfifo((dir_ + "/fifo").c_str(), 0644), 0);
  EXPECT_EQ(Search(dir_ + "/*", kArea, nullptr, kAttributeDirectory),
            (Found{{"a.pas", 1}, {"sub/", 0}}));
  EXPECT_EQ(Search(dir_ + "/*"), (Found{{"a.pas", 1}}));
  // Asked for directories only, the host leaves out what it knows to be a
  // file (a link to a file it cannot tell without asking, and hands out).
  ASSERT_EQ(symlink("a.pas", (dir_ + "/link.pas").c_str()), 0);
  EXPECT_EQ(Search(dir_ + "/*", kArea, nullptr,
                   kAttributeDirectory | kAttributeOnlyDirectories),
            (Found{{"link.pas", 1}, {"sub/", 0}}));
}

// Searches of several directories one after the other keep each listing,
// and each directory's change is still seen.
TEST_F(HostFilesTest, ListingsOfSeveralDirectoriesAreKept) {
  ASSERT_EQ(mkdir((dir_ + "/x").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir_ + "/y").c_str(), 0755), 0);
  File("x/a.pas", "1");
  File("y/b.pas", "22");
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(Search(dir_ + "/x/*"), (Found{{"a.pas", 1}}));
    EXPECT_EQ(Search(dir_ + "/y/*"), (Found{{"b.pas", 2}}));
  }
  File("x/c.pas", "333");
  EXPECT_EQ(Search(dir_ + "/y/*"), (Found{{"b.pas", 2}}));
  EXPECT_EQ(Search(dir_ + "/x/*"), (Found{{"a.pas", 1}, {"c.pas", 3}}));
}

// Searches of one directory share its listing; a change of the directory
// lists it afresh, and a name without wildcards matches in any case.
TEST_F(HostFilesTest, OneListingPerDirectoryUntilItChanges) {
  File("a.pas", "1");
  File("B.pas", "22");
  EXPECT_EQ(Search(dir_ + "/a.pas"), (Found{{"a.pas", 1}}));
  EXPECT_EQ(Search(dir_ + "/b.PAS"), (Found{{"B.pas", 2}}));
  File("c.pas", "333");
  EXPECT_EQ(Search(dir_ + "/c.pas"), (Found{{"c.pas", 3}}));
  ASSERT_EQ(unlink((dir_ + "/a.pas").c_str()), 0);
  EXPECT_EQ(Search(dir_ + "/a.pas"), Found{});
  EXPECT_EQ(Search(dir_ + "/*.pas"), (Found{{"B.pas", 2}, {"c.pas", 3}}));
  // A search said to follow one of the same directory at once is served
  // from that one's listing, unasked: what changed since is seen by the
  // next search asked afresh.
  File("d.pas", "4444");
  EXPECT_EQ(Search(dir_ + "/*.pas", kArea, nullptr, kAttributeListedJustNow),
            (Found{{"B.pas", 2}, {"c.pas", 3}}));
  EXPECT_EQ(Search(dir_ + "/d.pas"), (Found{{"d.pas", 4}}));
}

// A directory listed through the descriptor the walk opened it with, then
// changed and listed again through a copy, and a subdirectory entered from
// it: each listing whole, and what each search asks for.
TEST_F(HostFilesTest, ListingsOfDirectoriesJustOpenedAreWhole) {
  ASSERT_EQ(mkdir((dir_ + "/top").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir_ + "/top/sub").c_str(), 0755), 0);
  ASSERT_EQ(symlink("sub", (dir_ + "/top/link").c_str()), 0);
  // More names than one read of the directory takes.
  Found many;
  for (int i = 0; i < 2000; ++i) {
    std::string name = "f" + std::to_string(10000 + i) + ".pas";
    File("top/" + name, "x");
    many.emplace_back(name, 1);
  }
  const uint16_t kSubdirectories = kAttributeDirectory |
                                   kAttributeOnlyDirectories |
                                   kAttributeSizesLater;
  EXPECT_EQ(Search(dir_ + "/top/*.pas"), many);
  EXPECT_EQ(Search(dir_ + "/top/*", kArea, nullptr,
                   kSubdirectories | kAttributeListedJustNow),
            (Found{{"sub/", 0}}));
  File("top/sub/s.pas", "22");
  EXPECT_EQ(Search(dir_ + "/top/sub/*.pas"), (Found{{"s.pas", 2}}));
  File("top/g.pas", "333");
  many.emplace_back("g.pas", 3);
  EXPECT_EQ(Search(dir_ + "/top/*.pas"), many);
}

TEST_F(HostFilesTest, LongNamesAndLargeSizes) {
  std::string long_name = std::string(251, 'x') + ".pas";
  ASSERT_EQ(long_name.size(), 255u);
  File(long_name, "abc");
  int fd = open((dir_ + "/big.pas").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, off_t{5} << 30), 0);  // sparse, 5 GiB
  close(fd);
  EXPECT_EQ(Search(dir_ + "/*.pas"),
            (Found{{"big.pas", 0xFFFFFFFFu}, {long_name, 3}}));
  // A name that does not fit the area is left out.
  EXPECT_EQ(Search(dir_ + "/*.pas", 43), (Found{{"big.pas", 0xFFFFFFFFu}}));
}

TEST_F(HostFilesTest, NothingMatchingAndMissingDirectory) {
  File("a.txt", "");
  int error = 0;
  EXPECT_TRUE(Search(dir_ + "/*.pas", kArea, &error).empty());
  EXPECT_EQ(error, kDosNoMoreFiles);
  EXPECT_TRUE(Search(dir_ + "/missing/*.pas", kArea, &error).empty());
  EXPECT_EQ(error, kDosPathNotFound);
}

// A directory that cannot be listed says why, so that the program can name
// it: not there, a name longer than the system takes, no descriptor left,
// no permission (which root always has).
TEST_F(HostFilesTest, DirectoriesThatCannotBeListedSayWhy) {
  File("a.txt", "");
  struct Case {
    std::string mask;
    int error;
  } cases[] = {
      {dir_ + "/missing/*.pas", kDosPathNotFound},
      {dir_ + "/a.txt/*.pas", kDosPathNotFound},
      {dir_ + "/" + std::string(300, 'n') + "/*.pas", kDosNameTooLong},
  };
  for (const Case& c : cases) {
    int error = 0;
    EXPECT_TRUE(Search(c.mask, kArea, &error).empty());
    EXPECT_EQ(error, c.error) << c.mask.substr(0, 60);
  }
  // Every descriptor taken (under a small limit, for the time of the test).
  rlimit limit;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  rlimit small = limit;
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &small), 0);
  std::vector<int> taken;
  for (int fd; (fd = dup(0)) >= 0;) taken.push_back(fd);
  std::vector<uint8_t> area(kArea, ' ');
  int error =
      HostFindFirst(files_, dir_ + "/*.txt", 0, area.data(), area.size());
  for (int fd : taken) close(fd);
  setrlimit(RLIMIT_NOFILE, &limit);
  EXPECT_EQ(error, kDosTooManyOpenFiles);
}

TEST_F(HostFilesTest, ADirectoryWithoutPermissionSaysSo) {
  if (geteuid() == 0) {
    GTEST_SKIP() << "root reads a directory of mode 000: not shown as root";
  }
  ASSERT_EQ(mkdir((dir_ + "/closed").c_str(), 0), 0);
  int error = 0;
  EXPECT_TRUE(Search(dir_ + "/closed/*.pas", kArea, &error).empty());
  EXPECT_EQ(error, kDosAccessDenied);
}

TEST_F(HostFilesTest, MaskDirectoryPart) {
  EXPECT_EQ(MaskDirectory("*.pas"), ".");
  EXPECT_EQ(MaskDirectory("src/*.pas"), "src/");
  EXPECT_EQ(MaskDirectory("src\\sub\\*.pas"), "src/sub/");
  EXPECT_EQ(MaskDirectory("/*.pas"), "/");
  EXPECT_EQ(MaskDirectory("C:*.pas"), ".");
}

TEST_F(HostFilesTest, AColonIsPartOfTheName) {
  File("12:30.PAS", "x");
  File("C:A.PAS", "yz");
  EXPECT_EQ(Search(dir_ + "/12:*.PAS"), (Found{{"12:30.PAS", 1}}));
  EXPECT_EQ(Search(dir_ + "/C:*.PAS"), (Found{{"C:A.PAS", 2}}));
  HostFile file = 0;
  ASSERT_EQ(HostOpenFile(files_, dir_ + "/12:30.PAS", file), kDosOk);
  HostCloseFile(file);
}

TEST_F(HostFilesTest, OpenReadAndClose) {
  File("a.pas", "hello world");
  HostFile file = 0;
  ASSERT_EQ(HostOpenFile(files_, dir_ + "\\a.pas", file), kDosOk);
  uint8_t buffer[64];
  size_t got = 0;
  ASSERT_EQ(HostReadFile(file, buffer, 5, got), kDosOk);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), got), "hello");
  ASSERT_EQ(HostReadFile(file, buffer, sizeof buffer, got), kDosOk);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), got), " world");
  ASSERT_EQ(HostReadFile(file, buffer, sizeof buffer, got), kDosOk);
  EXPECT_EQ(got, 0u);
  HostCloseFile(file);
}

// A file written whole replaces the one there; a missing directory or a
// directory in the file's place is refused with the DOS error.
TEST_F(HostFilesTest, CreateWriteAndReadBack) {
  File("base.txt", "an older and longer text");
  for (int round = 0; round < 2; ++round) {
    HostFile file = 0;
    ASSERT_EQ(HostCreateFile(dir_ + "\\base.txt", file), kDosOk);
    size_t written = 0;
    const std::string text = round == 0 ? "new" : "newer";
    ASSERT_EQ(HostWriteFile(file, reinterpret_cast<const uint8_t*>(text.data()),
                            text.size(), written),
              kDosOk);
    EXPECT_EQ(written, text.size());
    HostCloseFile(file);
    ASSERT_EQ(HostOpenFile(files_, dir_ + "/base.txt", file), kDosOk);
    uint8_t buffer[64];
    size_t got = 0;
    ASSERT_EQ(HostReadFile(file, buffer, sizeof buffer, got), kDosOk);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), got), text);
    HostCloseFile(file);
  }
  HostFile file = 0;
  EXPECT_EQ(HostCreateFile(dir_ + "/none/base.txt", file), kDosPathNotFound);
  ASSERT_EQ(mkdir((dir_ + "/d").c_str(), 0755), 0);
  EXPECT_EQ(HostCreateFile(dir_ + "/d", file), kDosAccessDenied);
}

TEST_F(HostFilesTest, NamesHandedOutAreOpenedAsTheyAre) {
  File("x\\y.PAS", "name");
  ASSERT_EQ(mkdir((dir_ + "/x").c_str(), 0755), 0);
  File("x/y.PAS", "path");
  // The mask's own '\\' separates; the name found keeps its '\\'.
  std::string prefix = dir_ + "\\";
  EXPECT_EQ(Search(prefix + "*.PAS"), (Found{{"x\\y.PAS", 4}}));
  EXPECT_EQ(Read(prefix + "x\\y.PAS"), "name");
  // A path that no search handed out is a DOS path.
  EXPECT_EQ(Read(prefix + "x\\Y.PAS"), "-");
  EXPECT_EQ(Read(dir_ + "/x\\y.PAS"), "path");
  EXPECT_EQ(Search(dir_ + "/x\\*.PAS"), (Found{{"y.PAS", 4}}));
  EXPECT_EQ(Read(dir_ + "/x\\y.PAS"), "path");
}

// The read-ahead's whole-file read makes the program's own check: a name
// that leads to a device or a FIFO now is no file to read.
TEST_F(HostFilesTest, AWholeReadReadsRegularFilesOnly) {
  File("a.pas", "text");
  ASSERT_EQ(symlink("/dev/zero", (dir_ + "/zero.pas").c_str()), 0);
  ASSERT_EQ(mkfifo((dir_ + "/f.pas").c_str(), 0644), 0);
  FileBytes bytes;
  WholeReadResult read =
      HostReadWhole(files_.walk, AT_FDCWD, dir_ + "/a.pas", 100, {}, bytes);
  EXPECT_TRUE(read.read && read.sized);
  EXPECT_EQ(read.size, 4u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "text");
  for (const char* name : {"/zero.pas", "/f.pas", ""}) {
    read = HostReadWhole(files_.walk, AT_FDCWD, dir_ + name, 1 << 20, {}, bytes);
    EXPECT_FALSE(read.read || read.sized) << name;
  }
}

// The whole read tells the file's size on its descriptor and asks whether
// to read before it reads: a file declined is sized and left unread; one
// admitted takes no more than its size and one byte (a file that grows
// while it is read shows it), nor more than the limit.
TEST_F(HostFilesTest, AWholeReadSizesItsFileBeforeItReads) {
  File("a.pas", std::string(1000, 'a'));
  struct {
    bool admitted;
    size_t limit;
    bool read;
    size_t bytes;
  } cases[] = {{false, 1 << 20, false, 0},
               {true, 1 << 20, true, 1000},
               {true, 10, true, 10}};
  for (auto c : cases) {
    FileBytes bytes;
    uint64_t asked = 0;
    WholeReadResult read = HostReadWhole(
        files_.walk, AT_FDCWD, dir_ + "/a.pas", c.limit,
        [&](uint64_t size) {
          asked = size;
          return c.admitted;
        },
        bytes);
    EXPECT_EQ(asked, 1000u);
    EXPECT_TRUE(read.sized);
    EXPECT_EQ(read.size, 1000u);
    EXPECT_EQ(read.read, c.read);
    EXPECT_EQ(bytes.size(), c.bytes);
  }
}

// A file read by its path alone, from any thread: a regular file read to
// its end, whatever its size (the limit aside), with `\` as `/`; nothing
// there for what the program could not open either, a directory, a FIFO or
// a device; and unsure, with nothing open, when the read-ahead's
// descriptors are all taken.
TEST_F(HostFilesTest, AReadByPathTellsReadNoneOrUnsure) {
  File("a.inc", "text");
  File("big.inc", std::string(300000, 'b'));
  ASSERT_EQ(mkdir((dir_ + "/d.inc").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo((dir_ + "/f.inc").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", (dir_ + "/zero.inc").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", (dir_ + "/dangling.inc").c_str()), 0);
  ASSERT_EQ(symlink("a.inc", (dir_ + "/l.inc").c_str()), 0);
  struct {
    std::string path;
    size_t limit;
    long share;
    FileNow now;
    std::string text;
  } cases[] = {
      {dir_ + "/a.inc", SIZE_MAX / 2, 4, FileNow::read, "text"},
      {dir_ + "\\a.inc", SIZE_MAX / 2, 4, FileNow::read, "text"},
      {dir_ + "/l.inc", SIZE_MAX / 2, 4, FileNow::read, "text"},
      {dir_ + "/big.inc", SIZE_MAX / 2, 4, FileNow::read,
       std::string(300000, 'b')},
      {dir_ + "/big.inc", 10, 4, FileNow::read, std::string(10, 'b')},
      {dir_ + "/none.inc", SIZE_MAX / 2, 4, FileNow::none, ""},
      {dir_ + "/a.inc/x.inc", SIZE_MAX / 2, 4, FileNow::none, ""},
      {dir_ + "/d.inc", SIZE_MAX / 2, 4, FileNow::none, ""},
      {dir_ + "/f.inc", SIZE_MAX / 2, 4, FileNow::none, ""},
      {dir_ + "/zero.inc", SIZE_MAX / 2, 4, FileNow::none, ""},
      {dir_ + "/dangling.inc", SIZE_MAX / 2, 4, FileNow::none, ""},
      {dir_ + "/a.inc", SIZE_MAX / 2, 0, FileNow::unsure, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + ", share " + std::to_string(c.share));
    files_.walk.ahead_descriptors = c.share;
    FileBytes bytes;
    FileNow now = HostReadFileNow(files_.walk, c.path, c.limit, bytes);
    EXPECT_EQ(now, c.now);
    if (now == FileNow::read) {
      EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.text);
    }
    EXPECT_EQ(files_.walk.ahead_descriptors, c.share);  // given back
  }
}

// A search asked for no sizes asks nothing about the names its listing
// calls regular files (their sizes are asked later, in the directory it
// listed: a name that is no regular file by then has none); links and
// directories are asked about as always.
TEST_F(HostFilesTest, ASearchForNamesAloneLeavesRegularFilesUnasked) {
  File("a.pas", "12345");
  ASSERT_EQ(symlink("a.pas", (dir_ + "/l.pas").c_str()), 0);
  ASSERT_EQ(mkdir((dir_ + "/d.pas").c_str(), 0755), 0);
  File("gone.pas", "1");
  EXPECT_EQ(Search(dir_ + "/*.pas", kArea, nullptr, kAttributeSizesLater),
            (Found{{"a.pas", kUntold}, {"gone.pas", kUntold}, {"l.pas", 5}}));
  // With directories too (a walk's one search of a directory): what the
  // listing calls a directory is handed out unasked as well; a link is
  // still asked about, and one to a directory left out.
  ASSERT_EQ(symlink("d.pas", (dir_ + "/ld").c_str()), 0);
  EXPECT_EQ(Search(dir_ + "/*", kArea, nullptr,
                   kAttributeDirectory | kAttributeSizesLater),
            (Found{{"a.pas", kUntold},
                   {"d.pas/", 0},
                   {"gone.pas", kUntold},
                   {"l.pas", 5}}));
  ASSERT_EQ(unlink((dir_ + "/gone.pas").c_str()), 0);
  uint64_t size = 0;
  EXPECT_TRUE(HostFileSizeNow(files_, dir_ + "/a.pas", size));
  EXPECT_EQ(size, 5u);
  EXPECT_FALSE(HostFileSizeNow(files_, dir_ + "/gone.pas", size));
  // A path no search knows of is asked on the file itself.
  HostFiles unsearched;
  EXPECT_TRUE(HostFileSizeNow(unsearched, dir_ + "/l.pas", size));
  EXPECT_EQ(size, 5u);
  EXPECT_FALSE(HostFileSizeNow(unsearched, dir_ + "/gone.pas", size));
  // Swapped for a FIFO since its listing: no regular file.
  ASSERT_EQ(unlink((dir_ + "/a.pas").c_str()), 0);
  ASSERT_EQ(mkfifo((dir_ + "/a.pas").c_str(), 0644), 0);
  EXPECT_FALSE(HostFileSizeNow(files_, dir_ + "/a.pas", size));
  EXPECT_FALSE(HostFileSizeNow(unsearched, dir_ + "/a.pas", size));
}

// The number of the directory searched, which the search leaves in the
// area: one for every spelling of a directory's path, and others for other
// directories.
TEST_F(HostFilesTest, EachDirectoryHasOneNumberHoweverItIsSpelled) {
  ASSERT_EQ(mkdir((dir_ + "/sub").c_str(), 0755), 0);
  ASSERT_EQ(symlink(".", (dir_ + "/same").c_str()), 0);
  File("a.pas", "");
  File("sub/b.pas", "");
  auto number = [&](const std::string& mask) {
    std::vector<uint8_t> area(kArea, ' ');
    EXPECT_EQ(HostFindFirst(files_, mask, 0, area.data(), area.size()), kDosOk)
        << mask;
    uint32_t n = 0;
    for (int i = 3; i >= 0; --i) n = (n << 8) | area[kAreaDirectoryOffset + i];
    return n;
  };
  uint32_t top = number(dir_ + "/*.pas");
  EXPECT_NE(top, 0u);
  for (const char* spelling : {"/./", "/sub/../", "/same/", "//"}) {
    EXPECT_EQ(number(dir_ + spelling + "*.pas"), top) << spelling;
  }
  EXPECT_NE(number(dir_ + "/sub/*.pas"), top);
}

// A tree far deeper than the longest path the system takes is walked as
// the program walks it, each directory from the one before, and its files
// opened and read whole.
TEST_F(HostFilesTest, TreesDeeperThanTheLongestPath) {
  std::string level(60, 'd');
  int at = open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
  constexpr int kDepth = 120;  // paths of over 7,000 bytes
  for (int i = 0; i < kDepth; ++i) {
    int fd = openat(at, "f.pas", O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    std::string text = std::to_string(i);
    ASSERT_EQ(write(fd, text.data(), text.size()),
              static_cast<ssize_t>(text.size()));
    close(fd);
    ASSERT_EQ(mkdirat(at, level.c_str(), 0755), 0);
    int next = openat(at, level.c_str(), O_RDONLY | O_DIRECTORY);
    close(at);
    at = next;
  }
  close(at);
  std::string prefix = dir_ + "/";
  for (int i = 0; i < kDepth; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(Search(prefix + "*.pas"), (Found{{"f.pas", i < 10 ? 1 : i < 100 ? 2 : 3}}));
    EXPECT_EQ(Read(prefix + "f.pas"), std::to_string(i));
    FileBytes bytes;
    EXPECT_TRUE(HostWholeFileRead(files_, prefix + "f.pas", 8, {})(bytes).read);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::to_string(i));
    ASSERT_EQ(HostReadFileNow(files_.walk, prefix + "f.pas", 8, bytes),
              FileNow::read);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::to_string(i));
    ASSERT_EQ(Search(prefix + "*", kArea, nullptr,
                     kAttributeDirectory | kAttributeOnlyDirectories),
              (Found{{level + "/", 0}}));
    prefix += level + "/";
  }
  EXPECT_GT(prefix.size(), size_t{PATH_MAX});
}

// A subdirectory swapped for a link, or for a file, after the search of
// its parent handed it out leads nowhere: nothing is found there. The
// files a search handed out are opened in the directory it listed, even
// when another one has taken its name since.
// The same whether the subdirectories are asked about (on one core) or
// handed out on the listing's word alone.
class HostFilesSwapTest : public HostFilesTest,
                          public ::testing::WithParamInterface<uint16_t> {};

TEST_P(HostFilesSwapTest, ADirectorySwappedAfterItsListingIsNotFollowed) {
  for (const char* name : {"top", "top/sub", "top/file", "outside"}) {
    ASSERT_EQ(mkdir((dir_ + "/" + name).c_str(), 0755), 0);
  }
  File("top/sub/a.pas", "listed");
  File("outside/a.pas", "outside");
  const uint16_t kOnlyDirectories =
      kAttributeDirectory | kAttributeOnlyDirectories | GetParam();
  ASSERT_EQ(Search(dir_ + "/top/*", kArea, nullptr, kOnlyDirectories),
            (Found{{"file/", 0}, {"sub/", 0}}));
  ASSERT_EQ(rename((dir_ + "/top/sub").c_str(), (dir_ + "/moved").c_str()), 0);
  ASSERT_EQ(symlink("../outside", (dir_ + "/top/sub").c_str()), 0);
  ASSERT_EQ(rmdir((dir_ + "/top/file").c_str()), 0);
  File("top/file", "");
  int error = 0;
  EXPECT_EQ(Search(dir_ + "/top/sub/*.pas", kArea, &error), Found{});
  EXPECT_EQ(error, kDosNoMoreFiles);
  EXPECT_EQ(Search(dir_ + "/top/file/*.pas", kArea, &error), Found{});
  EXPECT_EQ(error, kDosNoMoreFiles);

  // Listed, then renamed away and replaced.
  ASSERT_EQ(unlink((dir_ + "/top/sub").c_str()), 0);
  ASSERT_EQ(rename((dir_ + "/moved").c_str(), (dir_ + "/top/sub").c_str()), 0);
  ASSERT_EQ(Search(dir_ + "/top/*", kArea, nullptr, kOnlyDirectories),
            (Found{{"sub/", 0}}));
  ASSERT_EQ(Search(dir_ + "/top/sub/*.pas"), (Found{{"a.pas", 6}}));
  ASSERT_EQ(rename((dir_ + "/top/sub").c_str(), (dir_ + "/moved").c_str()), 0);
  ASSERT_EQ(rename((dir_ + "/outside").c_str(), (dir_ + "/top/sub").c_str()), 0);
  EXPECT_EQ(Read(dir_ + "/top/sub/a.pas"), "listed");
}

INSTANTIATE_TEST_SUITE_P(Searches, HostFilesSwapTest,
                         ::testing::Values(uint16_t{0}, kAttributeSizesLater));

// One set of a read's parts serves file after file, of a search's
// directory or by a path no search handed out: each read finds its own
// file, whatever the parts held before (a longer name, a pin), and lets
// the directory's hold go once it is over.
TEST_F(HostFilesTest, ReadPartsReusedReadEachFileAnew) {
  File("a_rather_long_name.pas", "long");
  File("b.pas", "b");
  ASSERT_EQ(mkdir((dir_ + "/sub").c_str(), 0755), 0);
  File("sub/c.pas", "c");
  ASSERT_EQ(Search(dir_ + "/*.pas"),
            (Found{{"a_rather_long_name.pas", 4}, {"b.pas", 1}}));
  long share = files_.walk.ahead_descriptors;
  HostReadParts parts;
  const std::pair<std::string, std::string> reads[] = {
      {"a_rather_long_name.pas", "long"},
      {"sub/c.pas", "c"},  // no search handed it out: read by its path
      {"b.pas", "b"},
  };
  for (const auto& [name, text] : reads) {
    SCOPED_TRACE(name);
    MakeHostRead(files_, dir_ + "/" + name, 8, {}, parts);
    FileBytes bytes;
    EXPECT_TRUE(RunHostRead(parts, bytes).read);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text);
    EXPECT_EQ(parts.pin, nullptr);
  }
  files_.pinned = nullptr;
  EXPECT_EQ(files_.walk.ahead_descriptors, share);
}

// The read-ahead's reads take their descriptors from a share of their
// own: the directory that works hold counts once, each file read once;
// with none left a read fails, and the file is read in its turn.
TEST_F(HostFilesTest, WholeReadsStayWithinTheirShareOfDescriptors) {
  File("a.pas", "a");
  File("b.pas", "b");
  ASSERT_EQ(Search(dir_ + "/*.pas"), (Found{{"a.pas", 1}, {"b.pas", 1}}));
  for (long share : {0, 1, 2}) {
    files_.walk.ahead_descriptors = share;
    Machine::WholeRead a = HostWholeFileRead(files_, dir_ + "/a.pas", 8, {});
    Machine::WholeRead b = HostWholeFileRead(files_, dir_ + "/b.pas", 8, {});
    FileBytes bytes;
    EXPECT_EQ(a(bytes).read, share == 2) << share;
    EXPECT_EQ(b(bytes).read, share == 2) << share;
    a = nullptr;
    b = nullptr;
    // The directory's pin stays for its next file, until a file of
    // another directory is handed over.
    EXPECT_EQ(files_.pinned != nullptr, share > 0) << share;
    files_.pinned = nullptr;
    EXPECT_EQ(files_.walk.ahead_descriptors, share);  // all given back
  }
  // The program and its workers never have more open than the limit: the
  // share is what the program's own leave, and nothing at all below that.
  for (long limit : {8L, 10L, 16L, 64L, 1024L, 20000L}) {
    DescriptorShares shares = ShareDescriptors(limit, 4);
    EXPECT_LE(4 + 8 + static_cast<long>(shares.kept_levels) + shares.read_ahead,
              std::max(limit, 12L))
        << limit;
  }
  EXPECT_LE(ShareDescriptors(8, 4).read_ahead, 0);
  EXPECT_LE(ShareDescriptors(10, 4).read_ahead, 0);
  EXPECT_GE(ShareDescriptors(1024, 4).read_ahead, 64);
}

// The files of one directory share one pin; the first file of another
// directory lets the last one's go, its descriptor back in the share.
TEST_F(HostFilesTest, OneDirectoryPinAtATime) {
  File("a.pas", "a");
  File("b.pas", "b");
  ASSERT_EQ(mkdir((dir_ + "/sub").c_str(), 0755), 0);
  File("sub/c.pas", "c");
  ASSERT_EQ(Search(dir_ + "/*.pas"), (Found{{"a.pas", 1}, {"b.pas", 1}}));
  ASSERT_EQ(Search(dir_ + "/sub/*.pas"), (Found{{"c.pas", 1}}));
  files_.walk.ahead_descriptors = 4;
  FileBytes bytes;
  for (const char* name : {"/a.pas", "/b.pas"}) {
    EXPECT_TRUE(HostWholeFileRead(files_, dir_ + name, 8, {})(bytes).read);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string(name + 1, 1));
    EXPECT_EQ(files_.walk.ahead_descriptors, 3) << name;
  }
  std::shared_ptr<DirectoryPin> top = files_.pinned;
  Machine::WholeRead c = HostWholeFileRead(files_, dir_ + "/sub/c.pas", 8, {});
  EXPECT_NE(files_.pinned, top);
  top = nullptr;
  EXPECT_EQ(files_.walk.ahead_descriptors, 3);  // the top's came back
  EXPECT_TRUE(c(bytes).read);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "c");
  c = nullptr;
  files_.pinned = nullptr;
  EXPECT_EQ(files_.walk.ahead_descriptors, 4);
}

TEST_F(HostFilesTest, OpenFailures) {
  HostFile file = 0;
  EXPECT_EQ(HostOpenFile(files_, dir_ + "/none.pas", file), kDosFileNotFound);
  ASSERT_EQ(mkfifo((dir_ + "/f.pas").c_str(), 0644), 0);
  // A FIFO with no writer would block an ordinary open.
  EXPECT_EQ(HostOpenFile(files_, dir_ + "/f.pas", file), kDosAccessDenied);
  ASSERT_EQ(mkdir((dir_ + "/d.pas").c_str(), 0755), 0);
  EXPECT_EQ(HostOpenFile(files_, dir_ + "/d.pas", file), kDosAccessDenied);
}

}  // namespace
}  // namespace pc
