// Tests of the Windows directory search and file handles on a temporary
// directory: names in UTF-8 both ways, the program's own wildcard (not the
// short names), what counts as a normal file, the forms of a mask, and the
// path-level calls from another thread.
#include "win32/win32_files.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/machine.h"
#include "platform/utf16.h"

namespace pc {
namespace {

constexpr size_t kArea = 0x1E + 766 + 2;

class Win32FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH + 1];
    ASSERT_GT(GetTempPathW(MAX_PATH + 1, temp), 0u);
    std::wstring dir = std::wstring(temp) + L"uxref_" +
                       std::to_wstring(GetCurrentProcessId()) + L"_" +
                       std::to_wstring(GetTickCount64());
    ASSERT_TRUE(CreateDirectoryW(dir.c_str(), nullptr));
    dir_ = Utf16ToUtf8(dir);
  }
  void TearDown() override { Remove(Utf8ToUtf16(dir_)); }
  static void Remove(const std::wstring& dir) {
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &data);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        std::wstring path = dir + L"\\" + name;
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          Remove(path);
        } else {
          DeleteFileW(path.c_str());
        }
      } while (FindNextFileW(h, &data));
      FindClose(h);
    }
    RemoveDirectoryW(dir.c_str());
  }
  std::wstring Path(const std::string& name) {
    return Utf8ToUtf16(dir_ + "\\" + name);
  }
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
    std::vector<uint8_t> area(kArea, ' ');
    int error =
        Win32FindFirst(files_, mask, attributes, area.data(), area.size());
    if (first_error != nullptr) *first_error = error;
    while (error == kDosOk) {
      uint32_t size = 0;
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

  std::string dir_;
  Win32Files files_;
};

using Found = std::vector<std::pair<std::string, uint32_t>>;

TEST_F(Win32FilesTest, YieldsNormalFilesSortedByTheirUtf8Names) {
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

  EXPECT_EQ(Search(dir_ + "\\*.pas"),
            (Found{{"A.PAS", 0}, {"b.pas", 5}, {umlaut, 2}, {cjk, 3}}));
  EXPECT_EQ(Search(dir_ + "/?.PAS"), (Found{{"A.PAS", 0}, {"b.pas", 5}}));
  EXPECT_EQ(Search(dir_ + "\\*.*").size(), 5u);
}

TEST_F(Win32FilesTest, DirectoriesWhenAskedFor) {
  File("a.pas", "1");
  ASSERT_TRUE(CreateDirectoryW(Path("sub").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(Path("secret").c_str(), nullptr));
  ASSERT_TRUE(SetFileAttributesW(Path("secret").c_str(),
                                 FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(Search(dir_ + "\\*", nullptr, kAttributeDirectory),
            (Found{{"a.pas", 1}, {"sub/", 0}}));
  EXPECT_EQ(Search(dir_ + "\\*"), (Found{{"a.pas", 1}}));
}

TEST_F(Win32FilesTest, MaskForms) {
  File("a.pas", "1");
  // Relative to the current directory, with and without the drive letter.
  wchar_t saved[MAX_PATH + 1];
  ASSERT_GT(GetCurrentDirectoryW(MAX_PATH + 1, saved), 0u);
  ASSERT_TRUE(SetCurrentDirectoryW(Utf8ToUtf16(dir_).c_str()));
  Found one{{"a.pas", 1}};
  EXPECT_EQ(Search("*.pas"), one);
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
  EXPECT_TRUE(Search(dir_ + "\\missing\\*.pas", &error).empty());
  EXPECT_EQ(error, kDosPathNotFound);
}

TEST_F(Win32FilesTest, LargeSizeIsCappedNotWrapped) {
  HANDLE h = CreateFileW(Path("big.pas").c_str(), GENERIC_WRITE, 0, nullptr,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD ignored = 0;
  DeviceIoControl(h, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ignored,
                  nullptr);
  LARGE_INTEGER size;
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
  ASSERT_EQ(Win32ReadFile(file, buffer, sizeof buffer, got), kDosOk);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), got), " world");
  ASSERT_EQ(Win32ReadFile(file, buffer, sizeof buffer, got), kDosOk);
  EXPECT_EQ(got, 0u);
  Win32CloseFile(file);
}

TEST_F(Win32FilesTest, OpenFailures) {
  void* file = nullptr;
  EXPECT_EQ(Win32OpenFile(dir_ + "\\none.pas", file), kDosFileNotFound);
  EXPECT_EQ(Win32OpenFile(dir_ + "\\none\\a.pas", file), kDosPathNotFound);
  ASSERT_TRUE(CreateDirectoryW(Path("d.pas").c_str(), nullptr));
  EXPECT_EQ(Win32OpenFile(dir_ + "\\d.pas", file), kDosAccessDenied);
  EXPECT_EQ(Win32OpenFile("NUL", file), kDosAccessDenied);
}

TEST_F(Win32FilesTest, PathCallsWorkFromAnotherThread) {
  File("t.pas", std::string(100000, 'x'));
  int error = -1;
  size_t total = 0;
  std::thread reader([&] {
    void* file = nullptr;
    error = Win32OpenFile(dir_ + "\\t.pas", file);
    if (error != kDosOk) return;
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

}  // namespace
}  // namespace pc
