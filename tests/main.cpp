// SPDX-License-Identifier: MIT
// The tests' main: a test process that ctest started ends with ctest, whatever it is called, and
// with it every program that it started.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace {

// Each of the standard descriptors that the test process started without gets /dev/null, so
// that the first descriptors that the tests open do not take their numbers: GoogleTest's
// report would go into them.
void openMissingStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
      const int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
      if (opened >= 0 && opened != fd) {
        close(opened);
      }
    }
  }
}

// Says on standard error that the process that started this one has ended, and ends this one,
// and with it every program that the tests started: the keeper of each program's process group
// kills the group once the test process is gone.
[[noreturn]] void endWithoutParent(const std::string &why) {
  std::ignore = write(STDERR_FILENO, why.data(), why.size());
  _exit(EXIT_FAILURE);
}

// Watches the process that started this one, as it was when this one started, whatever its
// name and process ID, and ends this process once that one has ended. Linux's
// PR_SET_PDEATHSIG would not do: it takes the parent to be the thread that forked, so a test
// binary started by a thread that ends before it (as an IDE's test runner or a Python thread
// may start it) would be killed with that thread.
//
// A pidfd of the parent, a thread-group leader, becomes readable once the whole parent
// process has ended; getppid() is asked again after the pidfd is taken, since the parent may
// have ended in between, and its process ID have gone to another. Where no pidfd can be had
// (Linux before 5.3, or a seccomp filter that forbids it), the watch asks getppid() ten times a
// second instead. Once the parent has ended, this process has another parent: the process that
// adopts orphans.
void watchParent(const char *self) {
  const pid_t parent = getppid();
  if (parent == 0) {
    // The first process of a PID namespace: its parent is outside the namespace, where no
    // process ID names it, so only the kernel's death signal can tell of its end.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    return;
  }
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, parent, 0));
  const std::string why = std::string(self) +
                          ": ending the tests: the process that started them, process " +
                          std::to_string(parent) + ", has ended\n";
  if (getppid() != parent) {
    endWithoutParent(why);
  }
  // The watching thread takes no signal: SIGCHLD, which the harness waits for in the thread
  // that runs the tests, must reach that thread.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  std::thread([parent, pidfd, why] {
    pollfd watched{pidfd, POLLIN, 0};
    while (getppid() == parent && watched.revents == 0) {
      if (pidfd >= 0) {
        poll(&watched, 1, -1);
      } else {
        poll(nullptr, 0, 100);
      }
    }
    endWithoutParent(why);
  }).detach();
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

// ctest starts every test process with this variable set, as the build's test list says. A test
// process started otherwise, by hand, by nohup or by an IDE, is never ended by the watch.
constexpr const char *startedByCtest = "CONVERSIONS_STARTED_BY_CTEST";

} // namespace

int main(int argc, char **argv) {
  openMissingStandardDescriptors();
  if (std::getenv(startedByCtest) != nullptr) {
    watchParent(argv[0]);
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
