// Parsing a project file's XML with pugixml (errors by line, from the
// offset it reports), expanding macros and splitting lists.
#include "config/project_text.h"

#include "config/ascii_text.h"

// Parses the XML and turns the text found in it into lists and paths. ParseXml has to fill an
// XmlText first, because NodeLine counts lines in the text kept there. AddPaths joins the other
// steps: SplitList cuts the list, ExpandMacros fills in an entry and SlashPath turns its slashes,
// and the entry ends as a path or as a warning. Errors and warnings are appended to the caller's
// vectors, so earlier ones stay.
bool ParseXml(std::string_view text, std::string_view file_name,
              std::string_view root, XmlText& xml,
              std::vector<ConfigError>& errors) {
  // Only a view is kept, so the caller's text must outlive `xml`. It is set before the root is
  // checked because NodeLine needs it there.
  xml.text = text;
  pugi::xml_parse_result result =
      xml.document.load_buffer(text.data(), text.size(),
                               pugi::parse_default, pugi::encoding_auto);
  if (!result) {
    errors.push_back({std::string(file_name),
                      LineAtOffset(text, static_cast<size_t>(result.offset)),
                      std::string("malformed XML: ") + result.description()});
    return false;
  }
  pugi::xml_node top = xml.document.document_element();
  if (std::string_view(top.name()) != root) {
    errors.push_back({std::string(file_name), NodeLine(xml, top),
                      "the root element is <" + std::string(top.name()) +
                          ">, not <" + std::string(root) + ">"});
    return false;
  }
  return true;
}

uint32_t NodeLine(const XmlText& xml, const pugi::xml_node& node) {
  ptrdiff_t offset = node.offset_debug();
  // pugixml gives a negative offset when it has none for the node; 0 then stands for no line, as
  // real lines count from 1.
  return offset < 0 ? 0 : LineAtOffset(xml.text, static_cast<size_t>(offset));
}

std::string ExpandMacros(std::string_view text, const MacroLookup& lookup,
                         std::vector<std::string>* unknown) {
  std::string expanded;
  size_t i = 0;
  while (i < text.size()) {
    size_t start = text.find("$(", i);
    size_t close =
        start == std::string_view::npos ? start : text.find(')', start + 2);
    // Either no macro is left or a "$(" is never closed; the rest is copied as it stands.
    if (close == std::string_view::npos) {
      expanded += text.substr(i);
      break;
    }
    expanded += text.substr(i, start - i);
    // In "a$(X)b" `start` is 1 and `close` is 4, so the name is the one character at 3.
    std::string_view name = text.substr(start + 2, close - start - 2);
    if (std::optional<std::string> value = lookup(name)) {
      expanded += *value;
    } else {
      expanded += text.substr(start, close + 1 - start);
      if (unknown != nullptr) unknown->emplace_back(name);
    }
    // The scan goes on behind the ")", so a value that itself holds "$(" is not expanded again and
    // cannot loop.
    i = close + 1;
  }
  return expanded;
}

std::vector<std::string> SplitList(std::string_view text) {
  std::vector<std::string> entries;
  while (!text.empty()) {
    size_t end = text.find(';');
    std::string_view entry = text.substr(0, end);
    // With no ";" left the entry was the whole rest, and emptying the text ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    entry = TrimBlanks(entry);
    if (!entry.empty()) entries.emplace_back(entry);
  }
  return entries;
}

std::string SlashPath(std::string_view path) {
  std::string slashed(path);
  for (char& c : slashed) {
    if (c == '\\') c = '/';
  }
  return slashed;
}

void AddPaths(std::string_view list, const MacroLookup& lookup,
              std::string_view what, std::string_view file_name,
              uint32_t line, std::vector<std::string>& paths,
              std::vector<ConfigError>& warnings) {
  // The list is split before macros are expanded, so an unknown macro costs only its own entry:
  // "$(BDS)\lib;src" still gives "src".
  for (const std::string& entry : SplitList(list)) {
    std::vector<std::string> unknown;
    // Slashes are turned last, so that backslashes from a macro's value are turned too.
    std::string path = SlashPath(ExpandMacros(entry, lookup, &unknown));
    if (unknown.empty()) {
      paths.push_back(path);
      continue;
    }
    // An entry with several unknown macros gets one warning, which names the first.
    warnings.push_back({std::string(file_name), line,
                        "$(" + unknown[0] + ") is not known here: the " +
                            std::string(what) + " \"" + SlashPath(entry) +
                            "\" is left out"});
  }
}
