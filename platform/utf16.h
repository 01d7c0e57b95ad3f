// UTF-8 and UTF-16, for the Windows host: the program holds names as bytes
// (UTF-8 on that host), the Win32 wide-character calls take UTF-16. A name
// that Windows gives with an unpaired surrogate comes back to it unchanged:
// such a surrogate travels as its three-byte UTF-8 form.
//
// Pure: the code units are kept in a std::wstring, whose elements hold a
// 16-bit unit on every host.
#pragma once

#include <string>
#include <string_view>

namespace pc {

// A byte that does not start a well-formed sequence becomes U+FFFD.
std::wstring Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::wstring_view text);

}  // namespace pc
