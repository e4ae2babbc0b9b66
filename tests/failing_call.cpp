// SPDX-License-Identifier: MIT
// failing_call CALL DESCRIPTOR NTH ERRNO PROGRAM [ARGUMENT...]: runs PROGRAM, traced, and makes
// its NTH system call CALL (read, write or close) on DESCRIPTOR fail with the error number ERRNO,
// without making it; every other call is made as it comes. It ends as the program ends: with its
// status, or by its signal. Where the program cannot be traced it runs nothing, says why on
// standard error and exits with 77.
//
// The failures that a file system reports at one call alone, such as a close that fails with
// EIO on NFS or FUSE, or a write that fails once with EAGAIN, are made this way for the tests:
// in the kernel's answer, not in the C library, so that the program meets them as it would.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define ADDRESS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ADDRESS_SANITIZED 1
#endif
#endif

namespace {

constexpr int cannotTrace = 77;

[[noreturn]] void giveUp(const char *why) {
  std::fprintf(stderr, "failing_call: %s: %s\n", why, std::strerror(errno));
  std::exit(cannotTrace);
}

long callNumber(std::string_view name) {
  if (name == "read") {
    return SYS_read;
  }
  if (name == "write") {
    return SYS_write;
  }
  if (name == "close") {
    return SYS_close;
  }
  return -1;
}

// Ends this process as the program ended.
[[noreturn]] void endAs(int status) {
  if (WIFSIGNALED(status)) {
    std::signal(WTERMSIG(status), SIG_DFL);
    raise(WTERMSIG(status));
  }
  std::exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

} // namespace

// cppcheck-suppress constParameter ; main takes its arguments in the form the language gives
int main(int argc, char *argv[]) {
  if (argc < 6 || callNumber(argv[1]) < 0) {
    std::fputs("usage: failing_call read|write|close DESCRIPTOR NTH ERRNO PROGRAM [ARG...]\n",
               stderr);
    return 2;
  }
#if !defined(__x86_64__)
  errno = ENOSYS;
  giveUp("a call is made to fail on x86-64 alone");
#else
  const long call = callNumber(argv[1]);
  const unsigned long long descriptor = std::strtoull(argv[2], nullptr, 10);
  const long nth = std::strtol(argv[3], nullptr, 10);
  const long long error = std::strtoll(argv[4], nullptr, 10);

  const pid_t child = fork();
  if (child < 0) {
    giveUp("fork");
  }
  if (child == 0) {
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
      giveUp("ptrace(PTRACE_TRACEME)");
    }
#if defined(ADDRESS_SANITIZED)
    // LeakSanitizer stops the threads of the ended program with ptrace, which fails in a
    // program that is traced already.
    for (const char *name : {"ASAN_OPTIONS", "LSAN_OPTIONS"}) {
      const char *const now = std::getenv(name);
      char setting[4096];
      std::snprintf(setting, sizeof setting, "%s%sdetect_leaks=0", now != nullptr ? now : "",
                    now != nullptr && *now != '\0' ? ":" : "");
      setenv(name, setting, 1);
    }
#endif
    raise(SIGSTOP); // for the tracer to set its options before execve
    // cppcheck-suppress unreachableCode ; raise returns once the tracer lets the child go on
    execv(argv[5], argv + 5);
    std::fprintf(stderr, "failing_call: %s: %s\n", argv[5], std::strerror(errno));
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) {
    endAs(status); // the child could not be traced, and said why
  }
  if (ptrace(PTRACE_SETOPTIONS, child, nullptr,
             PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL) != 0) {
    giveUp("ptrace(PTRACE_SETOPTIONS)");
  }
  long seen = 0;
  bool inCall = false;  // the stops of a system call come in pairs: at its entry, at its exit
  bool failing = false; // between the entry and the exit of the call that is made to fail
  int signal = 0;
  for (;;) {
    if (ptrace(PTRACE_SYSCALL, child, nullptr, signal) != 0) {
      giveUp("ptrace(PTRACE_SYSCALL)");
    }
    signal = 0;
    if (waitpid(child, &status, 0) != child) {
      giveUp("waitpid");
    }
    if (!WIFSTOPPED(status)) {
      endAs(status);
    }
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) { // a signal for the program, or its execve
      signal = (status >> 16) == 0 && WSTOPSIG(status) != SIGTRAP ? WSTOPSIG(status) : 0;
      continue;
    }
    inCall = !inCall;
    user_regs_struct registers{};
    if (ptrace(PTRACE_GETREGS, child, nullptr, &registers) != 0) {
      giveUp("ptrace(PTRACE_GETREGS)");
    }
    if (failing) { // its exit: the call, never made, gives the error
      registers.rax = static_cast<unsigned long long>(-error);
      failing = false;
    } else if (inCall && static_cast<long>(registers.orig_rax) == call &&
               registers.rdi == descriptor && ++seen == nth) { // its entry: no call is made
      registers.orig_rax = static_cast<unsigned long long>(-1);
      failing = true;
    } else {
      continue;
    }
    if (ptrace(PTRACE_SETREGS, child, nullptr, &registers) != 0) {
      giveUp("ptrace(PTRACE_SETREGS)");
    }
  }
#endif
}
