// unitxref_reference MASK: the report of the literal model for a directory
// on disk, byte for byte as unitxref writes it to standard output. Used to
// compare the program with the model on real source trees.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "platform/wildcard.h"
#include "runtime/console.h"
#include "runtime/devices.h"
#include "runtime/memory.h"
#include "str_list/tokenizer.h"
#include "tests/reference_xref.h"
#include "tests/test_pc.h"
#include "tests/working_memory_model.h"

namespace fs = std::filesystem;

namespace {

// The whole-file read as the loader does it, written out plainly: at most
// 65,360 bytes of converted text (CR LF to LF, another CR to a blank), cut
// at the first Ctrl-Z; a text of 65,360 characters is an error.
bool LoadText(const fs::path& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  std::string raw((std::istreambuf_iterator<char>(in)),
                  std::istreambuf_iterator<char>());
  text.clear();
  for (size_t i = 0; i < raw.size() && text.size() < 65360; ++i) {
    if (raw[i] == '\r') {
      if (i + 1 < raw.size() && raw[i + 1] == '\n') continue;
      text += ' ';
    } else {
      text += raw[i];
    }
  }
  size_t eof = text.find('\x1a');
  if (eof != std::string::npos) text.resize(eof);
  if (text.size() >= 65360) return false;
  size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: unitxref_reference MASK\n");
    return 2;
  }
  std::string mask = argv[1];
  size_t start = pc::MaskNameStart(mask);
  std::string directory = start == 0 ? "." : mask.substr(0, start);
  std::string part = mask.substr(start);

  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    std::string name = entry.path().filename().string();
    if (name[0] == '.' || !entry.is_regular_file()) continue;
    if (pc::WildcardMatch(part, name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());

  TestPc pc(25, 80, size_t{1} << 28);
  ref::Store store;
  for (const std::string& name : names) {
    fs::path path = fs::path(directory) / name;
    if (fs::file_size(path) > 65535) continue;
    std::string text;
    if (!LoadText(path, text)) {
      std::fprintf(stderr, "%s: ERROR: 1026\n", name.c_str());
      return 1;
    }
    WorkScope scope;
    std::string upper = ref::UpperCase(text);
    TokenList tokens = model::Tokenize(upper);
    ref::ScanSource(store, name, tokens);
  }
  if (store.records.empty()) return 1;
  SelectOutput(Device::stdout_);
  WriteString(std::string("\n").append(kBannerText).append("\n\n"));
  ref::WriteReport(store);
  FlushOutput(Device::stdout_);
  std::fwrite(pc.machine.stdout_bytes.data(), 1, pc.machine.stdout_bytes.size(),
              stdout);
  return 0;
}
