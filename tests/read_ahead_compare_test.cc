// Whole runs with files read ahead by the PC's workers against the same
// runs file by file: on generated directories, with a key, a Ctrl-C or too
// little memory at every point of the scan, and faults in files, every
// ending, screen, report and exit status must be the same. The workers run
// inline (the same run every time) and, in some cases, as real threads.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/pc_keys.h"
#include "tests/test_pc.h"

namespace {

// A directory of source files: units with uses clauses and includes,
// comments, strings and conditional regions, some files over the size
// limit, and one that fills the read buffer when `with_overflow`.
struct Directory {
  std::vector<std::pair<std::string, std::string>> files;
};

Directory Generate(unsigned seed, int count) {
  std::mt19937 random(seed);
  auto below = [&](int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(random);
  };
  Directory d;
  for (int i = 0; i < count; ++i) {
    std::string text = "unit U" + std::to_string(i) + ";\r\ninterface\r\nuses ";
    int uses = 1 + below(6);
    for (int u = 0; u < uses; ++u) {
      if (u > 0) text += ", ";
      text += "Lib" + std::to_string(below(40));
    }
    text += ";\r\n{$I common.inc} // line\r\n";
    for (int n = below(50); n > 0; --n) {
      switch (below(5)) {
        case 0: text += "{ comment uses Hidden; }\r\n"; break;
        case 1: text += "s := 'it''s uses Q;';\r\n"; break;
        case 2: text += "{$IFDEF X} uses Cond; {$ENDIF}\r\n"; break;
        case 3: text += "(* uses Star *)\r\n"; break;
        default: text += "procedure P; begin X := X + 1 end;\r\n"; break;
      }
    }
    if (below(10) == 0) text += std::string(70000, ' ');  // over the limit
    char name[16];
    std::snprintf(name, sizeof name, "F%03d.PAS", i);
    d.files.emplace_back(std::string("src/") + name, text);
  }
  return d;
}

struct Outcome {
  int status;
  std::string out, err, screen;
  long polls;
  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  return os << "status " << o.status << ", " << o.out.size()
            << " bytes out, screen:\n"
            << o.screen;
}

// The settings of one run, besides the read-ahead.
struct Settings {
  std::vector<std::string> arguments = {"src/*.PAS"};
  size_t memory = 1 << 22;
  long key_at = -1;    // a key pressed at this poll
  long break_at = -1;  // Ctrl-C at this poll
  std::function<void(pc::ScriptedMachine&)> fault;
};

Outcome RunWith(const Directory& d, const Settings& run, size_t workers,
                bool threads) {
  TestPc pc(25, 80, run.memory);
  for (const auto& [path, text] : d.files) pc.AddFile(path, text);
  pc.machine.arguments = run.arguments;
  pc.machine.keyboard = true;
  pc.machine.read_ahead_workers = workers;
  pc.machine.read_ahead_threads = threads;
  if (run.key_at >= 0) pc.machine.timed_keys.emplace(run.key_at, 'k');
  pc.machine.break_at_idle = run.break_at;
  // The keys a diagnostic or a device-error prompt waits for.
  pc.machine.timed_keys.emplace(1 << 30, 'c');
  pc.machine.timed_keys.emplace(1 << 30, ' ');
  if (run.fault) run.fault(pc.machine);
  Outcome o;
  o.status = pc.Run();
  o.out = pc.machine.stdout_bytes;
  o.err = pc.machine.stderr_bytes;
  o.screen = pc.machine.Screen();
  o.polls = pc.machine.idle_calls;
  return o;
}

// The run file by file, and with workers inline and as threads: all the
// same.
void ExpectSame(const Directory& d, const Settings& run) {
  Outcome alone = RunWith(d, run, 0, false);
  EXPECT_EQ(RunWith(d, run, 3, false), alone);
  EXPECT_EQ(RunWith(d, run, 4, true), alone);
}

// The number of polls of a whole run, the range the keys and breaks come
// from.
long Polls(const Directory& d, const Settings& run) {
  return RunWith(d, run, 0, false).polls;
}

TEST(ReadAheadCompare, PlainRunsInBothReadingsAndForms) {
  Directory d = Generate(1, 60);
  for (std::vector<std::string> arguments :
       {std::vector<std::string>{"src/*.PAS"},
        {"--modern", "src/*.PAS"},
        {"--format=json", "src/*.PAS"},
        {"--modern", "--format=dot", "-r", "*.PAS"}}) {
    Settings run;
    run.arguments = arguments;
    SCOPED_TRACE(arguments[0]);
    ExpectSame(d, run);
  }
}

// A configuration follows each file's includes: the workers read ahead
// with the lookups made so far, and what they missed is looked up before
// the next turn; the report is the same as file by file.
TEST(ReadAheadCompare, ConfiguredRunsFollowingIncludes) {
  Directory d = Generate(2, 60);
  d.files.emplace_back("src/common.inc", "{$IFDEF X}{$I deeper}{$ENDIF}");
  d.files.emplace_back("src/deeper.inc", "uses Deep; {$I deeper.inc}");
  for (std::vector<std::string> arguments :
       {std::vector<std::string>{"-dX", "src/*.PAS"},
        {"--target=linux-x86_64", "--format=json", "src/*.PAS"}}) {
    Settings run;
    run.arguments = arguments;
    SCOPED_TRACE(arguments[0]);
    ExpectSame(d, run);
  }
}

TEST(ReadAheadCompare, AKeyAtEveryPoint) {
  Directory d = Generate(2, 25);
  Settings run;
  long polls = Polls(d, run);
  for (long at = 0; at < polls; at += 3) {
    run.key_at = at;
    SCOPED_TRACE("key at poll " + std::to_string(at));
    ExpectSame(d, run);
  }
}

TEST(ReadAheadCompare, ABreakAtEveryPoint) {
  Directory d = Generate(3, 25);
  Settings run;
  long polls = Polls(d, run);
  for (long at = 1; at < polls; at += 3) {
    run.break_at = at;
    SCOPED_TRACE("break at poll " + std::to_string(at));
    ExpectSame(d, run);
  }
  // And in the modern reading.
  run.arguments = {"--modern", "src/*.PAS"};
  polls = Polls(d, run);
  for (long at = 1; at < polls; at += 7) {
    run.break_at = at;
    SCOPED_TRACE("modern, break at poll " + std::to_string(at));
    ExpectSame(d, run);
  }
}

// The memory runs out at some file, for the working area or the long-lived
// one: the error, and the file it comes at, are the same.
TEST(ReadAheadCompare, MemoryRunningOutAtEveryFile) {
  Directory d = Generate(4, 40);
  for (size_t memory = 20000; memory < 140000; memory += 1700) {
    Settings run;
    run.memory = memory;
    SCOPED_TRACE("memory " + std::to_string(memory));
    ExpectSame(d, run);
    run.arguments = {"--modern", "src/*.PAS"};
    ExpectSame(d, run);
  }
}

// Faults in a file at every place of the search: gone, unreadable, a read
// that fails (the device-error prompt, answered Cancel), a text that fills
// the read buffer.
TEST(ReadAheadCompare, FaultsAtEveryFile) {
  Directory d = Generate(5, 12);
  for (size_t at = 0; at < d.files.size(); ++at) {
    std::string path = d.files[at].first;
    SCOPED_TRACE(path);
    std::vector<std::function<void(pc::ScriptedMachine&)>> faults = {
        [&](pc::ScriptedMachine& m) { m.files[path].vanished = true; },
        [&](pc::ScriptedMachine& m) { m.files[path].unreadable = true; },
        [&](pc::ScriptedMachine& m) { m.files[path].read_errors = 1; },
        [&](pc::ScriptedMachine& m) {
          m.files[path].content = "uses Big;\n" + std::string(65525, '\n');
        },
        // The worker's copy of the file runs out of memory.
        [&](pc::ScriptedMachine& m) {
          m.files[path].read_ahead_out_of_memory = true;
        },
    };
    for (const auto& fault : faults) {
      Settings run;
      run.fault = fault;
      ExpectSame(d, run);
      run.arguments = {"--modern", "src/*.PAS"};
      ExpectSame(d, run);
    }
  }
}

// Directories that cannot be listed, at every place of a tree: each is
// named where its files would have come, with the workers as without.
TEST(ReadAheadCompare, DirectoriesThatCannotBeListed) {
  Directory d = Generate(8, 24);
  for (size_t i = 0; i < d.files.size(); ++i) {
    d.files[i].first.insert(4, "d" + std::to_string(i % 6) + "/");
  }
  for (int at = 0; at < 6; ++at) {
    for (std::vector<std::string> arguments :
         {std::vector<std::string>{"-r", "src/*.PAS"},
          {"--modern", "-r", "src/*.PAS"}}) {
      Settings run;
      run.arguments = arguments;
      run.fault = [at](pc::ScriptedMachine& m) {
        m.directory_errors["src/d" + std::to_string(at) + "/"] =
            at % 2 == 0 ? pc::kDosAccessDenied : pc::kDosTooManyOpenFiles;
      };
      SCOPED_TRACE(std::to_string(at) + " " + arguments[0]);
      ExpectSame(d, run);
    }
  }
}

// Threads the system cannot make (a limit of processes, no memory for a
// stack): with fewer workers than wanted, or none, the run is the one on
// fewer cores.
TEST(ReadAheadCompare, ThreadsThatCannotBeMade) {
  Directory d = Generate(6, 30);
  for (int threads : {0, 1}) {
    for (std::vector<std::string> arguments :
         {std::vector<std::string>{"src/*.PAS"}, {"--modern", "src/*.PAS"}}) {
      Settings run;
      run.arguments = arguments;
      run.fault = [threads](pc::ScriptedMachine& m) {
        m.threads_that_start = threads;
      };
      SCOPED_TRACE(std::to_string(threads) + " threads, " + arguments[0]);
      ExpectSame(d, run);
    }
  }
}

// Files that grew after the search listed them: a worker reads no more of
// each than the search told and one byte, which is what the read-ahead's
// budget was charged, and a file that grew is read in its turn.
TEST(ReadAheadCompare, FilesThatGrewAreChargedWhatIsRead) {
  Directory d = Generate(7, 20);
  for (auto& [path, text] : d.files) text += std::string(100000, ' ');
  for (std::vector<std::string> arguments :
       {std::vector<std::string>{"src/*.PAS"}, {"--modern", "src/*.PAS"}}) {
    Settings run;
    run.arguments = arguments;
    run.fault = [](pc::ScriptedMachine& m) {
      for (auto& [path, file] : m.files) file.reported_size = 1000;
    };
    SCOPED_TRACE(arguments[0]);
    ExpectSame(d, run);
    TestPc pc;
    for (const auto& [path, text] : d.files) pc.AddFile(path, text);
    pc.machine.arguments = arguments;
    pc.machine.read_ahead_workers = 3;
    run.fault(pc.machine);
    pc.Run();
    EXPECT_GT(pc.machine.read_aheads, 0);
    EXPECT_EQ(pc.machine.largest_read_ahead, 1001u);
  }
}

}  // namespace
