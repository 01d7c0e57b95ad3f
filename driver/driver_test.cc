// Whole runs of the program on the scripted PC: the order of the messages,
// the devices they reach and the exit statuses of every ending.
#include "driver/driver.h"

#include <gtest/gtest.h>

#include <string>

#include "driver/error_guard.h"
#include "driver/fatal_diagnostic.h"
#include "platform/pc_keys.h"
#include "runtime/errors.h"
#include "runtime/screen.h"
#include "tests/test_pc.h"

namespace {

// Runs the whole program against a scripted machine and compares what a user or a calling shell
// would see. A test fills a fresh TestPc with arguments, files, keys and faults, calls Run() for
// the exit status, then looks at the screen and the standard output bytes separately. Scripting
// has to come before Run(), since that one call goes from startup to the program's end. Without
// arguments the program asks for a mask, so such tests feed the prompt through the keys.
constexpr uint16_t kEnter = pc::kKeyEnter, kEsc = pc::kKeyEscape,
                   kBreak = pc::kScriptedBreak;

std::string Banner() { return std::string(kBannerText); }

// The screen rows from the first one, trailing empty rows dropped.
std::string ScreenOf(const TestPc& pc) { return pc.machine.Screen(); }

// An empty line makes GetFileMasks return no masks, and ProgramMain then calls Terminate with its
// default status of 1.
TEST(Driver, EmptyPromptLineTerminates) {
  TestPc pc;
  pc.machine.keys = {kEnter};
  EXPECT_EQ(pc.Run(), 1);
  // The prompt is written with a blank after its colon, but the expected row ends at the colon:
  // blanks at a row's end are not part of the screen text.
  EXPECT_EQ(ScreenOf(pc), "\n" + Banner() +
                              "\nMay be redirected to a file with unitxref > "
                              "filename.\n\nPress ENTER to abort.\n"
                              "File Mask to Scan:\nTerminated.");
  EXPECT_EQ(pc.machine.stdout_bytes, "");
}

TEST(Driver, EscTerminatesOnThePromptRow) {
  TestPc pc;
  pc.machine.keys = {'A', kEsc};
  EXPECT_EQ(pc.Run(), 1);
  // Rows count from 0: an empty row, the banner, the redirect hint, an empty row, the ENTER hint,
  // then the prompt on row 5. Esc does not move to a new line, so the message follows the typed A
  // directly.
  EXPECT_EQ(pc.machine.Row(5), "File Mask to Scan: ATerminated.");
}

TEST(Driver, NoKeyboardMeansNoMask) {
  TestPc pc;
  pc.machine.keyboard = false;
  EXPECT_EQ(pc.Run(), 1);
  EXPECT_NE(ScreenOf(pc).find("Terminated."), std::string::npos);
}

TEST(Driver, OneMaskIsScannedAsEver) {
  TestPc pc;
  pc.machine.arguments = {"SRC/*.PAS"};
  pc.AddFile("SRC/MAIN.PAS", "program Main; uses Crt, MyUnit; begin end.");
  pc.AddFile("OTHER/X.PAS", "uses Other;");
  EXPECT_EQ(pc.Run(), 0);
  // Standard output gets CR LF for each LF written, while the screen text below keeps plain LF.
  // CRT is missing from the report because standard units are not recorded, and OTHER/X.PAS
  // because the mask does not match it.
  EXPECT_EQ(pc.machine.stdout_bytes,
            "\r\n" + Banner() + "\r\n\r\nMYUNIT       used by: MAIN.PAS \r\n");
  EXPECT_EQ(ScreenOf(pc),
            "\n" + Banner() +
                "\nMay be redirected to a file with unitxref > filename.\n\n"
                "Scanning files \"SRC/*.PAS\"\n"
                "Please Wait.  Any Key Aborts.\n"
                "Reading MAIN.PAS           42 bytes\n"
                "Report Completed.");
}

// Every argument is one mask, blanks and all; masks in different
// directories name their files with the directory in front.
TEST(Driver, EachArgumentIsAMask) {
  TestPc pc;
  // The third mask matches MAIN.PAS a second time, yet the report must name that file only once
  // under MYUNIT.
  pc.machine.arguments = {"MY SRC/*.PAS", "OTHER/*.PAS", "MY SRC/M*.PAS"};
  pc.AddFile("MY SRC/MAIN.PAS", "program Main; uses Crt, MyUnit; begin end.");
  pc.AddFile("OTHER/X.PAS", "uses MyUnit, Other;");
  EXPECT_EQ(pc.Run(), 0);
  EXPECT_EQ(pc.machine.stdout_bytes,
            "\r\n" + Banner() +
                "\r\n\r\nMYUNIT       used by: MY SRC/MAIN.PAS OTHER/X.PAS \r\n"
                "OTHER        used by: OTHER/X.PAS \r\n");
  EXPECT_NE(ScreenOf(pc).find(
                "Scanning files \"MY SRC/*.PAS OTHER/*.PAS MY SRC/M*.PAS\""),
            std::string::npos);
}

TEST(Driver, MaskTypedAtThePromptKeepsItsBlanks) {
  TestPc pc;
  for (uint16_t k : {' ', ' ', '*', '.', 'P'}) pc.machine.keys.push_back(k);
  pc.machine.keys.push_back(kEnter);
  // The status is 1 because no file matches the mask; the test is about the two leading blanks,
  // which must still be there in the scan notice.
  EXPECT_EQ(pc.Run(), 1);
  EXPECT_NE(ScreenOf(pc).find("Scanning files \"  *.P\""), std::string::npos);
}

TEST(Driver, NothingRecordedTerminatesAfterTheProgressLine) {
  struct Case {
    const char* name;
    std::string content;
  } cases[] = {{"nothing matches", ""},
               {"standard units only", "uses Crt, Dos, Printer;"},
               {"too large", std::string(65536, ' ') }};
  for (const Case& c : cases) {
    TestPc pc;
    pc.machine.arguments = {"*.PAS"};
    // Empty content stands for the case without a match: the only file then has an extension that
    // the mask leaves out.
    if (c.content.empty()) {
      pc.AddFile("A.TXT", "uses X;");
    } else {
      pc.AddFile("A.PAS", c.content);
    }
    EXPECT_EQ(pc.Run(), 1) << c.name;
    EXPECT_EQ(pc.machine.stdout_bytes, "") << c.name;
    std::string screen = ScreenOf(pc);
    // A byte count appears only for a file that was read. The file of 65536 bytes is one over the
    // limit of 65535, so its row stays at "Reading", just as when nothing matches.
    std::string tail = c.content.size() > 65535 || c.content.empty()
                           ? "Reading\nTerminated."
                           : "bytes\nTerminated.";
    EXPECT_EQ(screen.substr(screen.size() - tail.size()), tail) << c.name;
  }
}

TEST(Driver, ErrorsInsideTheScanAreReportedAndTerminate) {
  struct Case {
    const char* name;
    std::string message;
  } cases[] = {{"vanished", "ERROR: Impossible to Open File."},
               {"too long", "ERROR: 1026"},
               {"store full", "ERROR: 1007"}};
  for (const Case& c : cases) {
    TestPc pc;
    pc.machine.arguments = {"*.PAS"};
    pc.AddFile("A.PAS", "uses Early;");
    std::string name = c.name;
    if (name == "vanished") {
      pc.AddFile("B.PAS", "uses X;");
      pc.machine.files["B.PAS"].vanished = true;
    } else if (name == "too long") {
      // At 65535 bytes the file is within the size limit, so it is the content of nothing but line
      // feeds that leads to error 1026. FileWithCrLfPairsFitsTheBuffer is the counterpart, with
      // the same size and no error.
      pc.AddFile("B.PAS", std::string(65535, '\n'));
    } else {
      // Many small files, so that the long-lived area is what runs out.
      for (int f = 0; f < 60; ++f) {
        // File and unit number together make each name distinct: 60 files of 400 names give 24000
        // names to store. Repeated names would not fill the store in the same way.
        std::string clause = "uses F" + std::to_string(f) + "U0";
        for (int i = 1; i < 400; ++i) {
          clause += ",F" + std::to_string(f) + "U" + std::to_string(i);
        }
        pc.AddFile("B" + std::to_string(100 + f) + ".PAS", clause + ";");
      }
      // 400000 bytes for 24000 names is less than 17 bytes a name, too little for the store. A
      // change in how names are stored may call for another size here.
      pc.machine.memory_size = 400000;
    }
    EXPECT_EQ(pc.Run(), 1) << name;
    std::string screen = ScreenOf(pc);
    EXPECT_NE(screen.find("Reading B"), std::string::npos) << name;
    std::string tail = "\n" + c.message + "\nTerminated.";
    // Guards the subtraction in the next check: with a screen shorter than the tail it would wrap
    // around and substr would throw.
    ASSERT_GE(screen.size(), tail.size());
    EXPECT_EQ(screen.substr(screen.size() - tail.size()), tail) << name;
    // A.PAS was recorded before the error, but an error inside ErrorGuard ends the run before the
    // report, so nothing of it may come out.
    EXPECT_EQ(pc.machine.stdout_bytes, "") << name;
  }
}

TEST(Driver, FileWithCrLfPairsFitsTheBuffer) {
  TestPc pc;
  pc.machine.arguments = {"*.PAS"};
  std::string text = "uses Big;";
  while (text.size() < 65535 - 200 * 2) text += ' ';
  // Blanks fill the text up to 65135 bytes, and 200 pairs of two bytes bring it to exactly 65535,
  // the largest size accepted.
  for (int i = 0; i < 200; ++i) text += "\r\n";
  ASSERT_EQ(text.size(), 65535u);
  pc.AddFile("A.PAS", text);
  EXPECT_EQ(pc.Run(), 0);
  EXPECT_NE(pc.machine.stdout_bytes.find("BIG"), std::string::npos);
}

// A name that holds an LF or a CR stays on its line: on the screen each of
// its bytes is a cell (shown as its glyph); on a console standard output
// takes such a name apart, in raw mode, so that its bytes show as glyphs
// there too. Into a file the report is what it always was.
TEST(Driver, NamesWithLineEndsStayOnTheirLines) {
  for (bool console : {false, true}) {
    TestPc pc;
    pc.machine.arguments = {"*.PAS"};
    pc.machine.stdout_console = console;
    pc.AddFile("A\nB.PAS", "uses X;");
    pc.AddFile("C\rD.PAS", "uses X;");
    EXPECT_EQ(pc.Run(), 0);
    // Both files use row 6, the second progress line replacing the first. A CR or LF in the name
    // that moved the cursor would break this and push the closing message off row 7.
    EXPECT_EQ(pc.machine.Row(6), "Reading C\rD.PAS             7 bytes");
    EXPECT_EQ(pc.machine.Row(7), "Report Completed.");
    std::string head = "\r\n" + Banner() + "\r\n\r\nX            used by: ";
    if (console) {
      EXPECT_EQ(pc.machine.stdout_bytes, head + "A\nB.PAS C\rD.PAS \r\n");
      EXPECT_EQ(pc.machine.stdout_raw_writes,
                (std::vector<std::string>{"A\nB.PAS", "C\rD.PAS"}));
    } else {
      // In a file the name gets the same translation as other text: its LF becomes CR LF, and its
      // CR comes out as a blank.
      EXPECT_EQ(pc.machine.stdout_bytes, head + "A\r\nB.PAS C D.PAS \r\n");
      EXPECT_TRUE(pc.machine.stdout_raw_writes.empty());
    }
  }
}

TEST(Driver, KeyStopsTheScanOnceSomethingIsRecorded) {
  TestPc pc;
  pc.machine.arguments = {"*.PAS"};
  pc.AddFile("A.PAS", "uses Crt;");  // records nothing: the scan goes on
  pc.AddFile("B.PAS", "uses X, Y;");
  pc.AddFile("C.PAS", "uses Z;");
  // The key waits from the start, but the scan heeds it only once the store holds a pair. A.PAS
  // gives none, B.PAS gives X and Y, so the scan stops before C.PAS.
  pc.machine.keys = {'k'};
  EXPECT_EQ(pc.Run(), 0);
  // One entry, since the key is still waiting during the report.
  EXPECT_EQ(pc.machine.stdout_bytes,
            "\r\n" + Banner() + "\r\n\r\nX            used by: B.PAS \r\n");
  // No newline after the progress entry: the message continues the row.
  EXPECT_NE(ScreenOf(pc).find("Reading B.PAS              10 bytesReport "
                              "Completed."),
            std::string::npos);
}

TEST(Driver, BreakDuringTheScanIsErrorZero) {
  TestPc pc;
  pc.machine.arguments = {"*.PAS"};
  pc.AddFile("A.PAS", "uses X;");
  pc.AddFile("B.PAS", "uses Y;");
  // The break falls inside ErrorGuard, so it comes back as a RunError with code 0 and takes the
  // usual path through ReportError and Terminate. X from A.PAS is already recorded by then, but is
  // not reported.
  pc.machine.break_at_search = 2;  // while looking for the second file
  EXPECT_EQ(pc.Run(), 1);
  std::string screen = ScreenOf(pc);
  std::string tail = "\nERROR: 0\nTerminated.";
  EXPECT_EQ(screen.substr(screen.size() - tail.size()), tail);
}

TEST(Driver, BreakWhileAFileIsReadEndsTheScanAfterTheRead) {
  TestPc pc;
  pc.machine.arguments = {"*.PAS"};
  pc.AddFile("A.PAS", "uses X;");
  pc.AddFile("B.PAS", "uses Y;");
  pc.machine.files["A.PAS"].break_in_read = true;
  EXPECT_EQ(pc.Run(), 1);
  std::string screen = ScreenOf(pc);
  // The byte count shows that the read was completed before the break took effect.
  std::string tail = "Reading A.PAS               7 bytes\nERROR: 0\nTerminated.";
  EXPECT_EQ(screen.substr(screen.size() - tail.size()), tail);
}

TEST(Driver, BreakAtTheDeviceErrorPromptEndsTheScanAfterTheAnswer) {
  TestPc pc;
  pc.machine.arguments = {"*.PAS"};
  pc.AddFile("A.PAS", "uses X;");
  pc.machine.files["A.PAS"].read_errors = 1;
  // The break is taken first: DeviceErrorPrompt gets 0 from TakeKey and asks on without a beep,
  // then takes the 'r'. Only after the retry does the break end the scan.
  pc.machine.timed_keys.emplace(1 << 30, kBreak);
  pc.machine.timed_keys.emplace(1 << 30, 'r');
  EXPECT_EQ(pc.Run(), 1);
  std::string screen = ScreenOf(pc);
  // The first line end comes from the prompt's echo of the answer, the second from the error
  // message, hence the empty row.
  std::string tail = "(r/c/i): r\n\nERROR: 0\nTerminated.";
  EXPECT_EQ(screen.substr(screen.size() - tail.size()), tail) << screen;
  EXPECT_EQ(pc.machine.bells, 0);  // a break is no wrong answer
}

TEST(Driver, BreakAtThePromptEndsSilentlyAsInterrupted) {
  TestPc pc;
  pc.machine.keys = {'A', kBreak};
  // The prompt is read before ErrorGuard is entered, so a break here is not turned into "ERROR: 0"
  // and the run ends with the status for a break.
  EXPECT_EQ(pc.Run(), pc::kStatusEndedByBreak);
  EXPECT_EQ(ScreenOf(pc).find("Terminated."), std::string::npos);
}

TEST(Driver, BreakDuringTheReportEndsSilentlyAsInterrupted) {
  auto setup = [](TestPc& pc) {
    pc.machine.arguments = {"*.PAS"};
    std::string clause = "uses U0";
    for (int i = 1; i < 60; ++i) clause += ",U" + std::to_string(i);
    pc.AddFile("A.PAS", clause + ";");
  };
  TestPc first;
  setup(first);
  ASSERT_EQ(first.Run(), 0);
  // Two runs with the same setup poll equally often, so the count from a complete run tells where
  // the second one can be broken off.
  long total = first.machine.idle_calls;

  TestPc pc;
  setup(pc);
  // Counting back from the end lands in the report only while its last part makes at least 30
  // polls; the 60 units are there to make it long enough.
  pc.machine.break_at_idle = total - 30;  // within the report's polls
  EXPECT_EQ(pc.Run(), pc::kStatusEndedByBreak);
  EXPECT_EQ(ScreenOf(pc).find("Report Completed."), std::string::npos);
  EXPECT_EQ(ScreenOf(pc).find("Terminated."), std::string::npos);
  EXPECT_NE(pc.machine.stdout_bytes.find("U0 "), std::string::npos);
}

TEST(Driver, FullStandardOutputEndsThroughTheDiagnostic) {
  TestPc pc;
  pc.machine.arguments = {"*.PAS"};
  pc.AddFile("A.PAS", "uses X;");
  pc.machine.stdout_capacity = 10;
  pc.machine.keys = {' '};
  // An exit status holds one byte: 2001 less 7 times 256 is 209, the number other tests here write
  // out.
  EXPECT_EQ(pc.Run(), 2001 % 256);
  std::string screen = ScreenOf(pc);
  EXPECT_EQ(screen.find("Report Completed."), std::string::npos);
  EXPECT_NE(screen.find("run-time error 2001"), std::string::npos);
  EXPECT_NE(screen.find("Press the SPACE bar"), std::string::npos);
  EXPECT_EQ(pc.machine.stdout_bytes.size(), 10u);
  EXPECT_TRUE(pc.machine.keys.empty());  // the diagnostic waited for the key
}

TEST(Driver, DeviceErrorOnReadIsPutToTheUser) {
  struct Case {
    std::vector<uint16_t> answers;
    bool recorded;
    int beeps;
  } cases[] = {{{'r'}, true, 0},
               {{'x', 'R'}, true, 1},
               {{'c'}, false, 0},
               {{'i'}, false, 0}};
  for (const Case& c : cases) {
    TestPc pc;
    pc.machine.arguments = {"*.PAS"};
    pc.AddFile("A.PAS", "uses X;");
    // Only the first read fails, so a retry succeeds and X is recorded. After Cancel or Ignore
    // nothing is recorded, which is why those runs end with 1.
    pc.machine.files["A.PAS"].read_errors = 1;
    for (uint16_t k : c.answers) pc.machine.timed_keys.emplace(1 << 30, k);
    EXPECT_EQ(pc.Run(), c.recorded ? 0 : 1);
    std::string screen = ScreenOf(pc);
    EXPECT_NE(screen.find("Disk read error on drive C:\nGeneral failure of "
                          "the drive.\nRetry, Cancel or Ignore (r/c/i): "),
              std::string::npos)
        << screen;
    EXPECT_EQ(pc.machine.bells, c.beeps);
  }
}

TEST(Driver, DeviceErrorOnWriteIsPutToTheUser) {
  struct Case {
    uint16_t answer;
    int status;
    bool report_kept;
  } cases[] = {{'r', 0, true}, {'i', 0, false}, {'c', 209, false}};
  for (const Case& c : cases) {
    TestPc pc;
    pc.machine.arguments = {"*.PAS"};
    pc.AddFile("A.PAS", "uses X;");
    pc.machine.stdout_write_errors = 1;
    pc.machine.timed_keys.emplace(1 << 30, c.answer);
    // Only the 'c' case gets as far as the diagnostic and its wait for the space bar; 'r' and 'i'
    // finish normally.
    pc.machine.timed_keys.emplace(1 << 30, ' ');  // for the diagnostic
    EXPECT_EQ(pc.Run(), c.status) << char(c.answer);
    std::string screen = ScreenOf(pc);
    EXPECT_NE(screen.find("General failure on device 'STDOUT'\n"
                          "Retry, Cancel or Ignore (r/c/i): "),
              std::string::npos)
        << screen;
    // Ignore loses the failed write but lets the run go on, so it ends with status 0 and "Report
    // Completed." although the entry is missing.
    EXPECT_EQ(pc.machine.stdout_bytes.find("X            used by: A.PAS") !=
                  std::string::npos,
              c.report_kept);
    EXPECT_EQ(screen.find("Report Completed.") != std::string::npos,
              c.status == 0);
  }
}

TEST(Driver, DiagnosticTakesItsTextFromTheMessageFile) {
  // Looked for in the current directory, then in the installed data
  // directory, then beside the program.
  struct Case {
    const char* here;
    const char* shared;
    const char* beside;
    // The cases also fix how a line is matched: a blank or a tab may follow the number, other
    // numbers are passed over, and 20011 must not be taken for 2001.
    const char* message;
  } cases[] = {
      {"2001 Disk full or pipe closed\r\n", "2001 Shared\n", nullptr,
       "Message: Disk full or pipe closed"},
      {nullptr, "1 x\n2001\tWrite failed\n", "2001 Beside\n",
       "Message: Write failed"},
      {nullptr, nullptr, "2001 Beside\n", "Message: Beside"},
      {"20011 Not this one\n", nullptr, nullptr, "Message: No error messages"},
      {nullptr, nullptr, nullptr, "Message: No error messages"},
  };
  for (const Case& c : cases) {
    TestPc pc;
    pc.machine.arguments = {"*.PAS"};
    pc.machine.program_directory = "/opt/bin/";
    pc.AddFile("A.PAS", "uses X;");
    if (c.here) pc.AddFile("unitxref.msg", c.here);
    if (c.shared) {
      pc.AddFile("/opt/bin/" + std::string(kMessageDirectoryFromProgram) +
                     "unitxref.msg",
                 c.shared);
    }
    if (c.beside) pc.AddFile("/opt/bin/unitxref.msg", c.beside);
    // With no room at all the first byte of the report fails, which brings up error 2001 in each
    // case.
    pc.machine.stdout_capacity = 0;
    pc.machine.keys = {' '};
    EXPECT_EQ(pc.Run(), 209);
    std::string screen = ScreenOf(pc);
    EXPECT_NE(screen.find(c.message), std::string::npos) << screen;
    // The bottom row holds the prompt in the bright attribute.
    EXPECT_EQ(pc.machine.Row(24), "Press the SPACE bar");
    // Cells are numbered row by row, 80 to a row, so 24 * 80 = 1920 is the first cell of the
    // bottom row.
    EXPECT_EQ(pc.machine.cell_attrs[24 * 80], kBrightAttribute);
    EXPECT_NE(pc.machine.Row(23).find("Message:"), std::string::npos);
    // The heading names where the error arose; it wraps on 80 columns.
    std::string heading = pc.machine.Row(21) + pc.machine.Row(22);
    EXPECT_NE(heading.find("run-time error 2001  Module: driver/driver.cc  "
                           "Include file: runtime/devices.cc  Pos: "),
              std::string::npos)
        << heading;
  }
}

TEST(Driver, MemoryFailuresOutsideTheScanGiveTheShortHeading) {
  for (ErrorCode code : {kErrorWorkMemory, kErrorLastingMemory, kErrorStack}) {
    TestPc pc;
    pc.machine.keys = {' '};
    try {
      // Raised directly, without Run(), so no ErrorGuard is there to catch it. The program's end
      // arrives as a ProgramEnded exception carrying the code's low byte; a code of 1007 would
      // give 239.
      RaiseError(code);
    } catch (const pc::ProgramEnded& end) {
      EXPECT_EQ(end.status, code % 256);
    }
    EXPECT_EQ(pc.machine.Row(22), "unitxref run-time error " + std::to_string(code));
    EXPECT_EQ(pc.machine.Row(23).substr(0, 8), "Message:");
  }
}

TEST(Driver, StartupFailureWritesTheDosMessage) {
  TestPc pc;
  // ReserveMemoryBlock returns null and ProgramMain goes to StartupFailure before StartRun has set
  // up the console. The message therefore goes to standard output, and the screen stays empty.
  pc.machine.memory_fails = true;
  EXPECT_EQ(pc.Run(), 1);
  EXPECT_EQ(pc.machine.stdout_bytes, "\r\n\r\nInsufficient memory\r\n");
  EXPECT_EQ(ScreenOf(pc), "");
}

}  // namespace
