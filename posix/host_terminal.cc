// Terminal settings and signals. Everything the signal handlers touch is in
// plain globals and they call only async-signal-safe functions.
#include "posix/host_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "services/vectors.h"

namespace pc {

volatile sig_atomic_t g_continued = 0;
volatile sig_atomic_t g_resized = 0;

namespace {

int g_fd = -1;
struct termios g_saved;
struct termios g_raw;
volatile sig_atomic_t g_raw_active = 0;
volatile sig_atomic_t g_cursor_hidden = 0;
volatile sig_atomic_t g_line_start = 1;
volatile sig_atomic_t g_break_count = 0;
volatile sig_atomic_t g_stops = 0;
pthread_t g_program_thread;  // the thread that installed the handlers
int g_wake[2] = {-1, -1};  // written by the SIGINT handler to end a wait

constexpr char kReset[] = "\x1b[0m\x1b[?25h";
constexpr char kHideCursor[] = "\x1b[?25l";

void RawWrite(const char* text, size_t size) {
  while (size > 0) {
    ssize_t n = write(g_fd, text, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    size -= static_cast<size_t>(n);
  }
}

// Async-signal-safe hand-back of the terminal. SIGTTOU is blocked meanwhile:
// the shell may have taken the terminal back already (a job of several
// processes counts as stopped once another of them stopped), and the
// hand-back must not stop the program before its own stop.
void SafeRestore() {
  if (g_fd < 0 || !g_raw_active) return;
  int saved_errno = errno;
  sigset_t ttou, old;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &old);
  if (!g_line_start) {
    RawWrite("\r\n", 2);
    g_line_start = 1;
  }
  RawWrite(kReset, sizeof kReset - 1);
  tcsetattr(g_fd, TCSANOW, &g_saved);
  g_raw_active = 0;
  sigprocmask(SIG_SETMASK, &old, nullptr);
  errno = saved_errno;
}

// Ends a wait for the terminal: a break, a continue or a new size came.
void Wake() {
  if (g_wake[1] < 0) return;
  int saved_errno = errno;
  char b = 1;
  ssize_t ignored = write(g_wake[1], &b, 1);
  (void)ignored;
  errno = saved_errno;
}

// Raw mode again after a stop, when the program is in the foreground (a
// background process changing the terminal would be stopped for it).
void SafeResume() {
  if (g_fd < 0 || g_raw_active) return;
  int saved_errno = errno;
  if (tcgetpgrp(g_fd) == getpgrp()) {
    tcsetattr(g_fd, TCSANOW, &g_raw);
    g_raw_active = 1;
    if (g_cursor_hidden) RawWrite(kHideCursor, sizeof kHideCursor - 1);
    g_continued = 1;
    Wake();
  }
  errno = saved_errno;
}

void OnBreak(int) {
  NoteBreak();
  g_break_count = g_break_count + 1;
  Wake();
}

void OnResize(int) {
  g_resized = 1;
  Wake();
}

void OnEnd(int signal_number) {
  SafeRestore();
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
  // Blocked while this handler runs: delivered, with its default action,
  // as soon as the handler returns.
  raise(signal_number);
}

// The stop is taken on the program's own thread, where DrawUnlessStopped
// holds it off while it writes: a worker thread that the signal reached
// hands it on.
void OnStop(int) {
  if (!pthread_equal(pthread_self(), g_program_thread)) {
    int saved_errno = errno;
    pthread_kill(g_program_thread, SIGTSTP);
    errno = saved_errno;
    return;
  }
  g_stops = g_stops + 1;
  SafeRestore();
  raise(SIGSTOP);
  SafeResume();
}

void OnContinue(int) { SafeResume(); }

void Handle(int signal_number, void (*handler)(int), int flags) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

void OpenTerminal(HostTerminal& terminal) {
  terminal.fd = -1;
  int fd;
  do {
    fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return;
  if (tcgetattr(fd, &g_saved) != 0) {
    close(fd);
    return;
  }
  g_raw = g_saved;
  g_raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  g_raw.c_lflag |= ISIG;
  g_raw.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR |
                                          ISTRIP);
  g_raw.c_cc[VMIN] = 1;
  g_raw.c_cc[VTIME] = 0;
  terminal.erase = g_saved.c_cc[VERASE];
  if (terminal.erase == 0 || terminal.erase == _POSIX_VDISABLE) {
    terminal.erase = 0x7F;
  }
  TerminalSize(fd, terminal.rows, terminal.columns);
  g_fd = fd;
  terminal.fd = fd;
  if (tcsetattr(fd, TCSANOW, &g_raw) == 0) g_raw_active = 1;
}

void InstallSignalHandlers() {
  g_program_thread = pthread_self();
  if (g_wake[0] < 0 && pipe2(g_wake, O_NONBLOCK | O_CLOEXEC) != 0) {
    g_wake[0] = g_wake[1] = -1;
  }
  Handle(SIGINT, OnBreak, SA_RESTART);
  Handle(SIGPIPE, SIG_IGN, 0);
  if (g_fd < 0) return;  // nothing to hand back: default endings are right
  Handle(SIGTERM, OnEnd, 0);
  Handle(SIGHUP, OnEnd, 0);
  Handle(SIGQUIT, OnEnd, 0);
  Handle(SIGTSTP, OnStop, SA_RESTART);
  Handle(SIGCONT, OnContinue, SA_RESTART);
  Handle(SIGWINCH, OnResize, SA_RESTART);
}

void RestoreTerminal() {
  // Block the stop and continue handlers so they cannot raw the terminal
  // again behind our back.
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGTSTP);
  sigaddset(&block, SIGCONT);
  sigprocmask(SIG_BLOCK, &block, &old);
  // Keys typed but not taken stay behind with the program: they never
  // reach the shell.
  if (g_fd >= 0 && g_raw_active) tcflush(g_fd, TCIFLUSH);
  SafeRestore();
  if (g_fd >= 0) {
    Handle(SIGTSTP, SIG_DFL, 0);
    Handle(SIGCONT, SIG_DFL, 0);
    Handle(SIGTERM, SIG_DFL, 0);
    Handle(SIGHUP, SIG_DFL, 0);
    Handle(SIGQUIT, SIG_DFL, 0);
    Handle(SIGWINCH, SIG_DFL, 0);
  }
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

void EndBySignal(int signal_number) {
  Handle(signal_number, SIG_DFL, 0);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal_number);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(signal_number);
  _exit(128 + signal_number);  // should the signal not end the process
}

void NoteCursorHidden(bool hidden) { g_cursor_hidden = hidden ? 1 : 0; }
void NoteLineStart(bool at_start) { g_line_start = at_start ? 1 : 0; }

int WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      struct pollfd p = {fd, POLLOUT, 0};
      poll(&p, 1, -1);
      continue;
    }
    if (n < 0) return errno;
    if (n == 0) return EIO;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return 0;
}

int ReadTerminal(int fd, int timeout_ms, std::string& out) {
  struct pollfd p[2] = {{fd, POLLIN, 0}, {g_wake[0], POLLIN, 0}};
  int count = g_wake[0] >= 0 ? 2 : 1;
  int ready = poll(p, static_cast<nfds_t>(count), timeout_ms);
  if (ready <= 0) return 0;
  if (count == 2 && (p[1].revents & POLLIN)) {
    char drain[16];
    while (read(g_wake[0], drain, sizeof drain) > 0) {
    }
  }
  if (p[0].revents & POLLNVAL) return -1;
  if ((p[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) return 0;
  char buffer[256];
  ssize_t n;
  do {
    n = read(fd, buffer, sizeof buffer);
  } while (n < 0 && errno == EINTR);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
  if (n <= 0) return -1;
  out.append(buffer, static_cast<size_t>(n));
  return 1;
}

long BreakCount() { return g_break_count; }

long StopCount() { return g_stops; }

bool DrawUnlessStopped(int fd, const char* data, size_t size,
                       long stops_seen) {
  sigset_t stop, old;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  pthread_sigmask(SIG_BLOCK, &stop, &old);
  bool draw = g_stops == stops_seen;
  if (draw) WriteAll(fd, data, size);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return draw;
}

bool TerminalSize(int fd, int& rows, int& columns) {
  struct winsize size;
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    return false;
  }
  rows = size.ws_row;
  columns = size.ws_col;
  return true;
}

bool IsControllingTerminal(int fd) {
  if (!isatty(fd)) return false;
  pid_t session = tcgetsid(fd);
  return session >= 0 && session == getsid(0);
}

}  // namespace pc
