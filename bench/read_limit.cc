// The read limit of a set of files: every file opened, read whole and
// closed, the files shared out among threads that each take the next one,
// and nothing else done with the bytes. What no reader of those files can
// beat on this machine, for the benchmark to set unitxref against.
//
//   unitxref_read_limit THREADS LIST   (LIST: one path a line)
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s THREADS LIST\n", argv[0]);
    return 2;
  }
  int threads = std::max(1, std::atoi(argv[1]));
  std::vector<std::string> paths;
  std::ifstream list(argv[2]);
  for (std::string line; std::getline(list, line);) {
    if (!line.empty()) paths.push_back(line);
  }
  std::atomic<size_t> next{0};
  std::atomic<unsigned long long> bytes{0};
  auto reader = [&] {
    std::vector<char> buffer(1 << 20);
    unsigned long long got = 0;
    for (size_t i; (i = next.fetch_add(1)) < paths.size();) {
      int fd = open(paths[i].c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) continue;
      ssize_t n;
      while ((n = read(fd, buffer.data(), buffer.size())) > 0) got += n;
      close(fd);
    }
    bytes += got;
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) pool.emplace_back(reader);
  reader();
  for (std::thread& t : pool) t.join();
  std::printf("%zu files, %llu bytes\n", paths.size(), bytes.load());
  return 0;
}
