// The include lookup: the candidates in the compiler's order, each asked of
// the caller until one is there.
#include "scan/include_lookup.h"

#include "config/ascii_text.h"
#include "scan/source_paths.h"

namespace {

// LookUpInclude turns holder and name into one written form, then runs three nested loops over
// extension, directory and letter case. Each joined path is put in plain form and given to the
// callback, and the first one accepted is returned, so the nesting of the loops is the search
// order. PlainDirectories prepares the include path for joining by plain concatenation.
bool Absolute(std::string_view path) { return !path.empty() && path[0] == '/'; }

std::string_view Stem(std::string_view base) {
  size_t dot = base.rfind('.');
  return dot == std::string_view::npos ? base : base.substr(0, dot);
}

}  // namespace

std::vector<std::string> PlainDirectories(
    const std::vector<std::string>& given) {
  std::vector<std::string> plain;
  for (const std::string& directory : given) {
    plain.push_back(NormalPath(directory));
    // An empty directory stays empty: a slash added to it would make it the root.
    if (!plain.back().empty() && plain.back().back() != '/') {
      plain.back() += '/';
    }
  }
  return plain;
}

std::optional<std::string> LookUpInclude(std::string_view holder,
                                         std::string_view name,
                                         const IncludePlaces& places,
                                         const IncludeThere& there) {
  std::string written = NormalPath(name);
  std::string_view base = BasePart(written);
  // With holder src/Unit1.pas, "*.inc" becomes "Unit1.inc". The name's own directory part is kept,
  // and anything between the star and the last dot is dropped.
  if (!base.empty() && base[0] == '*') {
    size_t dot = base.rfind('.');
    std::string_view extension =
        dot == std::string_view::npos ? std::string_view() : base.substr(dot);
    written = std::string(DirectoryPart(written)) +
              std::string(Stem(BasePart(holder))) + std::string(extension);
  }
  static constexpr std::string_view kExtensions[] = {"", ".inc", ".pp",
                                                     ".pas"};
  // Only the file part is searched for a dot, so one in a directory name does not stop the
  // extensions from being tried.
  size_t extensions =
      BasePart(written).find('.') == std::string_view::npos ? 4 : 1;
  bool absolute = Absolute(written);
  // The two extra places are the holder's directory, at index 0, and the first directory, at the
  // last index.
  size_t directories = absolute ? 1 : places.include_path.size() + 2;
  auto directory = [&](size_t at) -> std::string_view {
    if (absolute) return {};
    if (at == 0) return DirectoryPart(holder);
    if (at <= places.include_path.size()) return places.include_path[at - 1];
    return places.first_directory;
  };
  std::string candidate, lower, full;
  for (size_t extension = 0; extension < extensions; ++extension) {
    candidate = written;
    candidate += kExtensions[extension];
    lower = AsciiLower(candidate);
    for (size_t at = 0; at < directories; ++at) {
      for (int variant = 0; variant < 2; ++variant) {
        // A candidate already in lower case would ask for the same path twice.
        if (variant == 1 && lower == candidate) continue;
        full.assign(directory(at));
        full += variant == 0 ? candidate : lower;
        full = NormalPath(full);
        if (there(full)) return full;
      }
    }
  }
  return std::nullopt;
}
