// Plain paths, by segments.
#include "scan/source_paths.h"

#include <vector>

namespace {

// Paths are handled here as text alone, without asking the file system. Segments cuts at each "/"
// and keeps empty pieces, so "/a/" gives "", "a" and "". NormalPath drops the empty ones, while
// RelativePath relies on them to tell a final separator. The pieces are views, so the string they
// were cut from must outlive them.
std::vector<std::string_view> Segments(std::string_view path) {
  std::vector<std::string_view> segments;
  size_t at = 0;
  while (at <= path.size()) {
    size_t slash = path.find('/', at);
    if (slash == std::string_view::npos) slash = path.size();
    segments.push_back(path.substr(at, slash - at));
    at = slash + 1;
  }
  return segments;
}

// Whether `path` is plain already: "/" its only separator, and no segment
// empty (but a leading one, for the root), "." or "..".
bool Plain(std::string_view path) {
  if (path.find('\\') != std::string_view::npos) return false;
  size_t at = !path.empty() && path[0] == '/' ? 1 : 0;
  while (at < path.size()) {
    size_t slash = path.find('/', at);
    if (slash == std::string_view::npos) slash = path.size();
    std::string_view segment = path.substr(at, slash - at);
    if (segment == "." || segment == "..") return false;
    if (segment.empty() && slash < path.size()) return false;
    at = slash + 1;
  }
  return true;
}

}  // namespace

std::string NormalPath(std::string_view written) {
  if (Plain(written)) return std::string(written);
  std::string path(written);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  bool absolute = !path.empty() && path[0] == '/';
  // Worked out before the segments go, since "a/b/.." ends in no separator yet still names a
  // directory and becomes "a/".
  bool directory = !path.empty() && (path.back() == '/' ||
                                     path.ends_with("/.") || path == "." ||
                                     path.ends_with("/..") || path == "..");
  std::vector<std::string_view> kept;
  for (std::string_view segment : Segments(path)) {
    if (segment.empty() || segment == ".") continue;
    // Only a real name is cancelled: "a/../../b" becomes "../b", and a leading ".." stays for the
    // next one to follow.
    if (segment == ".." && !kept.empty() && kept.back() != "..") {
      kept.pop_back();
      continue;
    }
    // Above the root there is only the root.
    if (segment == ".." && absolute && kept.empty()) continue;
    kept.push_back(segment);
  }
  std::string plain = absolute ? "/" : "";
  for (size_t at = 0; at < kept.size(); ++at) {
    if (at > 0) plain += '/';
    plain += kept[at];
  }
  // With nothing kept, a relative "a/.." stays empty, as a lone "/" would mean the root.
  if (directory && !kept.empty()) plain += '/';
  return plain;
}

std::string_view DirectoryPart(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view()
                                         : path.substr(0, slash + 1);
}

std::string_view BasePart(std::string_view path) {
  return path.substr(DirectoryPart(path).size());
}

std::string RelativePath(std::string_view directory, std::string_view path) {
  // `directory` must be empty or end in "/": "src" would also match "src2/x" and leave "2/x".
  if (path.starts_with(directory)) return std::string(path.substr(directory.size()));
  bool absolute = !directory.empty() && directory[0] == '/';
  if (absolute != (!path.empty() && path[0] == '/')) return std::string(path);
  std::vector<std::string_view> from = Segments(directory);
  from.pop_back();  // after the final "/"
  std::vector<std::string_view> to = Segments(path);
  size_t common = 0;
  // The last segment of `path` is never counted as common, so its name stays in the result. From
  // "a/b/" to "a/c/x", one segment is shared, giving "../c/x".
  while (common < from.size() && common + 1 < to.size() &&
         from[common] == to[common]) {
    ++common;
  }
  std::string relative;
  for (size_t at = common; at < from.size(); ++at) {
    // The way back down from a ".." needs a directory name that the text does not hold.
    if (from[at] == "..") return std::string(path);
    relative += "../";
  }
  for (size_t at = common; at < to.size(); ++at) {
    relative += to[at];
    if (at + 1 < to.size()) relative += '/';
  }
  return relative;
}
