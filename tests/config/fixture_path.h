// Where the tests of config/ find their fixtures (tests/config/, given by
// the build), and reading one whole.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

inline std::string ConfigFixturePath(std::string_view name) {
  std::string path = std::string(UNITXREF_CONFIG_FIXTURES) + "/" +
                     std::string(name);
#ifdef _WIN32
  path = "Z:" + path;  // Wine's drive for the Linux file system
#endif
  return path;
}

inline std::string ReadConfigFixture(std::string_view name) {
  std::ifstream file(ConfigFixturePath(name), std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}
