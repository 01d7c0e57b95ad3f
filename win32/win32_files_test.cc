// Tests of the Windows directory search and file handles on a temporary
// directory: names in UTF-8 both ways, the program's own wildcard (not the
// short names), what counts as a normal file, the forms of a mask, the
// path-level calls from another thread, and the walk down a tree by the
// directories' handles (deeper than a path may be long, one number for a
// directory however spelled, a subdirectory swapped after its listing).
#include "win32/win32_files.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/machine.h"
#include "platform/utf16.h"

namespace pc {
namespace {

// The tests run the search, open, read and write calls against real files in a temporary
// directory, made by the fixture before a test and removed after it. Helpers create the files,
// drive a search to its end and decode the raw search area, so that expectations can compare plain
// names and sizes. The searches of a test mostly share one Win32Files, whose walk and search table
// remember what was handed out: where a test goes down a tree or opens a found file, the order of
// its searches matters. Threads are joined before their results are checked.
constexpr size_t kArea = 0x1E + 766 + 2;

// GoogleTest builds a new fixture object for each test, so `files_` starts with no walk and no
// searches.
class Win32FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH + 1];
    ASSERT_GT(GetTempPathW(MAX_PATH + 1, temp), 0u);
    // The temporary path already ends in a backslash. The process number and the tick count keep
    // runs at the same time apart, and an existing directory of that name would fail the assertion
    // below.
    std::wstring dir = std::wstring(temp) + L"uxref_" +
                       std::to_wstring(GetCurrentProcessId()) + L"_" +
                       std::to_wstring(GetTickCount64());
    ASSERT_TRUE(CreateDirectoryW(dir.c_str(), nullptr));
    dir_ = Utf16ToUtf8(dir);
  }
  void TearDown() override { Remove(Utf8ToUtf16(dir_)); }
  // Empties the directory before removing it, because RemoveDirectoryW takes only an empty one.
  // Failures are not reported.
  static void Remove(const std::wstring& dir) {
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &data);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        std::wstring name = data.cFileName;
        // Following "." or ".." would recurse into the same directory or climb out of it. In a
        // do-while loop `continue` still evaluates the condition, so the next entry is fetched.
        if (name == L"." || name == L"..") continue;
        std::wstring path = dir + L"\\" + name;
        // DeleteFileW refuses a read-only file, so the attributes are reset first.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          Remove(path);
        } else {
          DeleteFileW(path.c_str());
        }
      } while (FindNextFileW(h, &data));
      // The search handle has to be closed before the removal below, since an open one keeps the
      // directory from going away.
      FindClose(h);
    }
    RemoveDirectoryW(dir.c_str());
  }
  std::wstring Path(const std::string& name) {
    return Utf8ToUtf16(dir_ + "\\" + name);
  }
  // A failed assertion here ends only this helper, not the test that called it.
  void File(const std::string& name, const std::string& content) {
    HANDLE h = CreateFileW(Path(name).c_str(), GENERIC_WRITE, 0, nullptr,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << name;
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(h, content.data(), static_cast<DWORD>(content.size()),
                          &n, nullptr));
    CloseHandle(h);
  }
  // Every name and size that a search with `mask` yields.
  // A directory (asked for with `attributes`) comes with a final "/".
  std::vector<std::pair<std::string, uint32_t>> Search(const std::string& mask,
                                                       int* first_error = nullptr,
                                                       uint16_t attributes = 0) {
    std::vector<std::pair<std::string, uint32_t>> found;
    // Filled with blanks rather than zeros, so that the zero that ends a name has to come from the
    // search itself.
    std::vector<uint8_t> area(kArea, ' ');
    int error =
        Win32FindFirst(files_, mask, attributes, area.data(), area.size());
    if (first_error != nullptr) *first_error = error;
    // Whatever error comes ends the loop; only the one from the first call is passed out through
    // `first_error`.
    while (error == kDosOk) {
      uint32_t size = 0;
      // The size is stored low byte first, so it is put together from the highest byte down: 05 00
      // 00 00 gives 5.
      for (int i = 3; i >= 0; --i) size = (size << 8) | area[0x1A + i];
      bool directory = area[0x15] == kAttributeDirectory;
      found.emplace_back(
          std::string(reinterpret_cast<const char*>(&area[0x1E])) +
              (directory ? "/" : ""),
          size);
      error = Win32FindNext(files_, area.data(), area.size());
    }
    return found;
  }

  // The directory number that a search with `mask` writes (0: nothing
  // matched).
  uint32_t Number(const std::string& mask) {
    std::vector<uint8_t> area(kArea, ' ');
    if (Win32FindFirst(files_, mask, 0, area.data(), area.size()) != kDosOk) {
      return 0;
    }
    uint32_t number = 0;
    // Copied byte by byte, since nothing aligns this place in the area for a 32-bit read.
    std::memcpy(&number, &area[kAreaDirectoryOffset], sizeof number);
    return number;
  }
  // All that the file at `path` holds, read as the program reads it.
  std::string Read(const std::string& path) {
    void* file = nullptr;
    if (Win32OpenFound(files_, path, file) != kDosOk) return "(not opened)";
    // Enough for the short contents these tests write; a longer file would come back cut to 64
    // bytes.
    uint8_t buffer[64];
    size_t got = 0;
    int error = Win32ReadFile(file, buffer, sizeof buffer, got);
    // Closed before the error is looked at, so that the handle is released on both ways out.
    Win32CloseFile(file);
    if (error != kDosOk) return "(not read)";
    return std::string(reinterpret_cast<char*>(buffer), got);
  }

  std::string dir_;
  Win32Files files_;
};

using Found = std::vector<std::pair<std::string, uint32_t>>;

TEST_F(Win32FilesTest, YieldsNormalFilesSortedByTheirUtf8Names) {
  // The literal is split because a hex escape takes every hex digit that follows: "\x9CBE" would
  // be read as one escape.
  const std::string umlaut = "\xC3\x9C" "BER.PAS";  // U+00DC
  const std::string cjk = "\xE6\x97\xA5\xE6\x9C\xAC.pas";
  File("b.pas", "12345");
  File("A.PAS", "");
  File(umlaut, "xy");
  File(cjk, "abc");
  File("x.pascal", "no");  // its short name X~1.PAS would match "*.pas"
  File(".dot.pas", "h");
  File("hidden.pas", "h");
  ASSERT_TRUE(SetFileAttributesW(Path("hidden.pas").c_str(),
                                 FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(CreateDirectoryW(Path("d.pas").c_str(), nullptr));

  // The order is that of the UTF-8 bytes: the names start with 0x41, 0x62, 0xC3 and 0xE6. "A.PAS"
  // also shows that the pattern ignores case.
  EXPECT_EQ(Search(dir_ + "\\*.pas"),
            (Found{{"A.PAS", 0}, {"b.pas", 5}, {umlaut, 2}, {cjk, 3}}));
  // "?" stands for one character, so the umlaut name with four before its dot is out. This mask
  // also shows "/" accepted as the separator.
  EXPECT_EQ(Search(dir_ + "/?.PAS"), (Found{{"A.PAS", 0}, {"b.pas", 5}}));
  // The four names above and "x.pascal"; the dot name, the hidden file and the directory stay out.
  EXPECT_EQ(Search(dir_ + "\\*.*").size(), 5u);
}

TEST_F(Win32FilesTest, DirectoriesWhenAskedFor) {
  File("a.pas", "1");
  ASSERT_TRUE(CreateDirectoryW(Path("sub").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(Path("secret").c_str(), nullptr));
  ASSERT_TRUE(SetFileAttributesW(Path("secret").c_str(),
                                 FILE_ATTRIBUTE_HIDDEN));
  // The hidden directory is left out although directories were asked for. A directory is reported
  // with size 0, and the final "/" is added by the helper.
  EXPECT_EQ(Search(dir_ + "\\*", nullptr, kAttributeDirectory),
            (Found{{"a.pas", 1}, {"sub/", 0}}));
  EXPECT_EQ(Search(dir_ + "\\*"), (Found{{"a.pas", 1}}));
}

TEST_F(Win32FilesTest, MaskForms) {
  File("a.pas", "1");
  // Relative to the current directory, with and without the drive letter.
  wchar_t saved[MAX_PATH + 1];
  // The current directory belongs to the whole process, so it is saved here and put back once the
  // relative masks are done.
  ASSERT_GT(GetCurrentDirectoryW(MAX_PATH + 1, saved), 0u);
  ASSERT_TRUE(SetCurrentDirectoryW(Utf8ToUtf16(dir_).c_str()));
  Found one{{"a.pas", 1}};
  EXPECT_EQ(Search("*.pas"), one);
  // A drive letter without a backslash means the current directory of that drive, not its root.
  EXPECT_EQ(Search(dir_.substr(0, 2) + "*.pas"), one);  // "C:*.pas"
  std::string parent = dir_.substr(0, dir_.find_last_of('\\'));
  std::string leaf = dir_.substr(dir_.find_last_of('\\') + 1);
  ASSERT_TRUE(SetCurrentDirectoryW(Utf8ToUtf16(parent).c_str()));
  EXPECT_EQ(Search(leaf + "/*.pas"), one);
  EXPECT_EQ(Search(".\\" + leaf + "\\*.pas"), one);
  ASSERT_TRUE(SetCurrentDirectoryW(saved));

  int error = 0;
  EXPECT_TRUE(Search(dir_ + "\\*.txt", &error).empty());
  EXPECT_EQ(error, kDosNoMoreFiles);
  // A directory that exists without a match and one that is missing give different errors, and a
  // caller can tell them apart.
  EXPECT_TRUE(Search(dir_ + "\\missing\\*.pas", &error).empty());
  EXPECT_EQ(error, kDosPathNotFound);
}

TEST_F(Win32FilesTest, LargeSizeIsCappedNotWrapped) {
  HANDLE h = CreateFileW(Path("big.pas").c_str(), GENERIC_WRITE, 0, nullptr,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD ignored = 0;
  // Marking the file sparse keeps its 5 GiB from taking up disk space. The result is not checked,
  // since the test needs only the size.
  DeviceIoControl(h, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ignored,
                  nullptr);
  LARGE_INTEGER size;
  // 5 GiB is 5368709120, more than 32 bits hold. Cut to its low 32 bits it would show as
  // 1073741824, a believable 1 GiB; the search has to give the largest 32-bit value instead.
  size.QuadPart = LONGLONG{5} << 30;
  ASSERT_TRUE(SetFilePointerEx(h, size, nullptr, FILE_BEGIN));
  ASSERT_TRUE(SetEndOfFile(h));
  CloseHandle(h);
  EXPECT_EQ(Search(dir_ + "\\*.pas"), (Found{{"big.pas", 0xFFFFFFFFu}}));
}

TEST_F(Win32FilesTest, OpenReadAndClose) {
  const std::string name = "\xC3\xA9t\xC3\xA9.pas";
  File(name, "hello world");
  void* file = nullptr;
  ASSERT_EQ(Win32OpenFile(dir_ + "/" + name, file), kDosOk);
  uint8_t buffer[64];
  size_t got = 0;
  ASSERT_EQ(Win32ReadFile(file, buffer, 5, got), kDosOk);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), got), "hello");
  // Asks for more than is left: the read goes on after the first five bytes and comes back short
  // with the last six.
  ASSERT_EQ(Win32ReadFile(file, buffer, sizeof buffer, got), kDosOk);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), got), " world");
  // The end of the file is no error: it shows as success with 0 bytes.
  ASSERT_EQ(Win32ReadFile(file, buffer, sizeof buffer, got), kDosOk);
  EXPECT_EQ(got, 0u);
  Win32CloseFile(file);
}

// A file written whole replaces the one there; a missing directory is
// refused with the DOS error.
TEST_F(Win32FilesTest, CreateWriteAndReadBack) {
  const std::string name = "b\xC3\xA1se.txt";
  // The old text has 24 characters and the new one 3, so an old tail would show in the comparison
  // if the file were not emptied.
  File(name, "an older and longer text");
  void* file = nullptr;
  ASSERT_EQ(Win32CreateFile(dir_ + "\\" + name, file), kDosOk);
  size_t written = 0;
  const std::string text = "new";
  ASSERT_EQ(Win32WriteFile(file, reinterpret_cast<const uint8_t*>(text.data()),
                           text.size(), written),
            kDosOk);
  EXPECT_EQ(written, text.size());
  // Win32CreateFile shares the file with nobody, so the open below would fail while this handle is
  // still there.
  Win32CloseFile(file);
  ASSERT_EQ(Win32OpenFile(dir_ + "/" + name, file), kDosOk);
  uint8_t buffer[64];
  size_t got = 0;
  ASSERT_EQ(Win32ReadFile(file, buffer, sizeof buffer, got), kDosOk);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), got), text);
  Win32CloseFile(file);
  EXPECT_EQ(Win32CreateFile(dir_ + "\\none\\b.txt", file), kDosPathNotFound);
}

TEST_F(Win32FilesTest, OpenFailures) {
  void* file = nullptr;
  EXPECT_EQ(Win32OpenFile(dir_ + "\\none.pas", file), kDosFileNotFound);
  // Here the directory is missing, not just the file, and DOS has a number of its own for that.
  EXPECT_EQ(Win32OpenFile(dir_ + "\\none\\a.pas", file), kDosPathNotFound);
  ASSERT_TRUE(CreateDirectoryW(Path("d.pas").c_str(), nullptr));
  EXPECT_EQ(Win32OpenFile(dir_ + "\\d.pas", file), kDosAccessDenied);
  // NUL does open, unlike the directory above; it is refused by KeepDiskFile because its handle is
  // not that of a disk file.
  EXPECT_EQ(Win32OpenFile("NUL", file), kDosAccessDenied);
}

TEST_F(Win32FilesTest, PathCallsWorkFromAnotherThread) {
  File("t.pas", std::string(100000, 'x'));
  // Starts at a value that is not kDosOk, so that a thread that never got to the open fails the
  // test.
  int error = -1;
  size_t total = 0;
  std::thread reader([&] {
    void* file = nullptr;
    error = Win32OpenFile(dir_ + "\\t.pas", file);
    if (error != kDosOk) return;
    // Smaller than the file, so the loop needs three reads: 70000 bytes, 30000, and 0 at the end.
    std::vector<uint8_t> buffer(70000);
    size_t got = 0;
    do {
      error = Win32ReadFile(file, buffer.data(), buffer.size(), got);
      total += got;
    } while (error == kDosOk && got > 0);
    Win32CloseFile(file);
  });
  reader.join();
  EXPECT_EQ(error, kDosOk);
  EXPECT_EQ(total, 100000u);
}

// A file read by its path alone, on another thread: a disk file read to
// its end, the limit aside, with `/` or `\\`; nothing there for what the
// program could not open either, a directory or a device.
TEST_F(Win32FilesTest, AReadByPathTellsReadOrNone) {
  File("a.inc", "text");
  File("big.inc", std::string(300000, 'b'));
  ASSERT_TRUE(CreateDirectoryW(Path("d.inc").c_str(), nullptr));
  // A limit of SIZE_MAX / 2 is far beyond these files and so never cuts; the case with a limit of
  // 10 shows that a cut file still counts as read.
  struct {
    std::string path;
    size_t limit;
    FileNow now;
    std::string text;
  } cases[] = {
      {dir_ + "\\a.inc", SIZE_MAX / 2, FileNow::read, "text"},
      {dir_ + "/a.inc", SIZE_MAX / 2, FileNow::read, "text"},
      {dir_ + "\\big.inc", SIZE_MAX / 2, FileNow::read,
       std::string(300000, 'b')},
      {dir_ + "\\big.inc", 10, FileNow::read, std::string(10, 'b')},
      {dir_ + "\\none.inc", SIZE_MAX / 2, FileNow::none, ""},
      {dir_ + "\\none\\a.inc", SIZE_MAX / 2, FileNow::none, ""},
      {dir_ + "\\d.inc", SIZE_MAX / 2, FileNow::none, ""},
      {"NUL", SIZE_MAX / 2, FileNow::none, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    FileBytes bytes;
    // Starts as `unsure`, which none of the cases expects, so a result that was never set is
    // noticed.
    FileNow now = FileNow::unsure;
    std::thread reader([&] { now = Win32ReadFileNow(c.path, c.limit, bytes); });
    reader.join();
    EXPECT_EQ(now, c.now);
    if (now == FileNow::read) {
      EXPECT_EQ(std::string(bytes.data(), bytes.size()), c.text);
    }
  }
}

TEST_F(Win32FilesTest, TreeDeeperThanAPathMayBeLongIsWalkedAndRead) {
  // Fourteen levels of 30 characters: over 400 characters below dir_.
  const std::string level(30, 'd');
  std::wstring host = LongPathForm(dir_);
  for (int i = 0; i < 14; ++i) {
    host += L"\\" + Utf8ToUtf16(level);
    ASSERT_TRUE(CreateDirectoryW(host.c_str(), nullptr)) << i;
  }
  HANDLE h = CreateFileW((host + L"\\deep.pas").c_str(), GENERIC_WRITE, 0,
                         nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(h, "deep", 4, &n, nullptr));
  CloseHandle(h);

  // Down as the scan goes: each subdirectory a search handed out.
  std::string prefix = dir_ + "\\";
  // Each round must finish before the next: its search hands out the subdirectory that the next
  // one opens relative to its parent. Skipping a level would leave the path to be opened in
  // another way.
  for (int i = 0; i < 14; ++i) {
    ASSERT_EQ(Search(prefix + "*", nullptr, kAttributeDirectory),
              (Found{{level + "/", 0}}))
        << prefix.size();
    prefix += level + "/";
  }
  ASSERT_EQ(Search(prefix + "*.pas"), (Found{{"deep.pas", 4}}));
  EXPECT_EQ(Read(prefix + "deep.pas"), "deep");
  FileBytes bytes;
  bool read = false;
  std::thread worker(
      [&, work = Win32WholeFileRead(files_, prefix + "deep.pas", 4, 1 << 20)] {
        read = work(bytes);
      });
  worker.join();
  ASSERT_TRUE(read);
  EXPECT_EQ(std::string(bytes.data(), bytes.size()), "deep");
  // A mask's own directory that long is opened by its path.
  Win32Files other;
  std::vector<uint8_t> area(kArea, ' ');
  EXPECT_EQ(Win32FindFirst(other, prefix + "*.pas", 0, area.data(),
                           area.size()),
            kDosOk);
  void* file = nullptr;
  ASSERT_EQ(Win32OpenFile(prefix + "deep.pas", file), kDosOk);
  Win32CloseFile(file);
}

TEST_F(Win32FilesTest, OneDirectoryHasOneNumberHoweverItsPathIsSpelled) {
  File("a.pas", "1");
  ASSERT_TRUE(CreateDirectoryW(Path("sub").c_str(), nullptr));
  File("sub\\b.pas", "2");
  std::string upper = dir_;
  // Windows ignores case in these names, so the upper-case spelling leads to the same directory.
  for (char& c : upper) c = static_cast<char>(toupper(c));
  uint32_t number = Number(dir_ + "\\*.pas");
  EXPECT_NE(number, 0u);
  EXPECT_EQ(Number(dir_ + "\\.\\*.pas"), number);
  EXPECT_EQ(Number(upper + "/*.pas"), number);
  // Goes down into "sub" and up again, which ends in the directory the first mask named.
  EXPECT_EQ(Number(dir_ + "\\sub\\..\\*.pas"), number);
  uint32_t below = Number(dir_ + "\\sub\\*.pas");
  EXPECT_NE(below, 0u);
  // Without this a constant number for all directories would pass the checks above.
  EXPECT_NE(below, number);
}

TEST_F(Win32FilesTest, SubdirectorySwappedAfterItsListingIsNotEntered) {
  ASSERT_TRUE(CreateDirectoryW(Path("elsewhere").c_str(), nullptr));
  File("elsewhere\\x.pas", "outside");
  struct Case {
    const char* what;
    bool link;  // a link to "elsewhere"; else a file
  };
  // The file comes first, so that its case has been checked by the time the link's case may skip
  // the rest of the test.
  for (Case c : {Case{"a file", false}, Case{"a link", true}}) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(CreateDirectoryW(Path("sub").c_str(), nullptr));
    File("sub\\x.pas", "inside");
    // This search hands out "sub", which is what makes the later one open it from its parent's
    // handle. The mask "s*" keeps "elsewhere" out of the result.
    ASSERT_EQ(Search(dir_ + "\\s*", nullptr, kAttributeDirectory),
              (Found{{"sub/", 0}}));
    // Swapped between its listing and the search of it.
    ASSERT_TRUE(DeleteFileW(Path("sub\\x.pas").c_str()));
    ASSERT_TRUE(RemoveDirectoryW(Path("sub").c_str()));
    if (!c.link) {
      File("sub", "a file now");
    } else if (!CreateSymbolicLinkW(Path("sub").c_str(),
                                    Path("elsewhere").c_str(),
                                    SYMBOLIC_LINK_FLAG_DIRECTORY)) {
      GTEST_SKIP() << "this system makes no directory link here (error "
                   << GetLastError() << ")";
    } else if (GetFileAttributesW(Path("sub\\x.pas").c_str()) ==
               INVALID_FILE_ATTRIBUTES) {
      GTEST_SKIP() << "this system's directory link leads nowhere (as Wine's "
                      "do): the case of a link is not shown, that of a file was";
    }
    int error = -1;
    // Entering the link would yield the "x.pas" of "elsewhere". The search must come back empty
    // and report no match, not a missing path.
    EXPECT_EQ(Search(dir_ + "\\sub/*.pas", &error), Found{});
    EXPECT_EQ(error, kDosNoMoreFiles);
    if (c.link) {
      // Removes the link itself and leaves "elsewhere" as it is. Either removal frees the name
      // "sub" for another round.
      RemoveDirectoryW(Path("sub").c_str());
    } else {
      DeleteFileW(Path("sub").c_str());
    }
  }
}

}  // namespace
}  // namespace pc
