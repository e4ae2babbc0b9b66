// Starts a program with a fixed environment in a process group of its own, feeds its standard
// input while reading its output, so that neither side can block the other, and waits for it.
#include "harness.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <tuple>
#include <unistd.h>
#include <utility>

#include "program_paths.h"

namespace {

[[noreturn]] void fail(const std::string &what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

void makePipe(std::array<int, 2> &ends, int flags = 0) {
  if (pipe2(ends.data(), O_CLOEXEC | flags) != 0) {
    fail("pipe2");
  }
}

// A descriptor that the harness holds and closes when it goes out of scope.
class Descriptor {
public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor &) = delete;
  Descriptor &operator=(const Descriptor &) = delete;
  ~Descriptor() { reset(); }
  Descriptor &operator=(int fd) {
    reset();
    fd_ = fd;
    return *this;
  }
  [[nodiscard]] int get() const { return fd_; }

private:
  void reset() {
    if (fd_ >= 0) {
      close(fd_);
      fd_ = -1;
    }
  }

  int fd_ = -1;
};

// The standard streams of the child, as the harness sets them up (-1: closed).
struct ChildStreams {
  int input = -1;
  int output = -1;
  int error = -1;
};

// Ends a process group if the test process dies before it has reaped the group's leader. The
// leader ends with its parent (PR_SET_PDEATHSIG), but the processes that it started would run
// on: a process of its own, started before the leader, reads the group's number from a pipe
// whose only writer is the test process, and kills the group when the pipe closes without a
// further word.
class GroupKeeper {
public:
  GroupKeeper() {
    std::array<int, 2> ends = {-1, -1};
    makePipe(ends);
    pid_ = fork();
    if (pid_ < 0) {
      fail("fork");
    }
    if (pid_ == 0) {
      // Only async-signal-safe calls. The keeper holds nothing but the pipe's read end, so that
      // the program still sees the end of its input and output, and outlives an interrupt
      // typed at the terminal, which it would otherwise share with the test process.
      close_range(0, static_cast<unsigned int>(ends[0]) - 1, 0);
      close_range(static_cast<unsigned int>(ends[0]) + 1, ~0U, 0);
      for (const int terminalSignal : {SIGHUP, SIGINT, SIGQUIT}) {
        signal(terminalSignal, SIG_IGN);
      }
      pid_t group = 0;
      char word = 0;
      if (readWhole(ends[0], &group, sizeof group) && !readWhole(ends[0], &word, 1)) {
        kill(-group, SIGKILL);
      }
      _exit(0);
    }
    close(ends[0]);
    lifeline_ = ends[1];
  }
  GroupKeeper(const GroupKeeper &) = delete;
  GroupKeeper &operator=(const GroupKeeper &) = delete;
  ~GroupKeeper() { dismiss(); }

  // A keeper that cannot be told has died already, and the group goes unguarded.
  void guard(pid_t group) const { std::ignore = write(lifeline_.get(), &group, sizeof group); }

  // Called once the group has been killed, while its leader is not yet reaped, so that the
  // group's number cannot yet belong to anyone else.
  void dismiss() {
    if (pid_ > 0) {
      const char word = 0;
      std::ignore = write(lifeline_.get(), &word, 1);
      lifeline_ = -1;
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }

private:
  // Whether all `size` bytes came; false at the end of the pipe. Async-signal-safe.
  static bool readWhole(int fd, void *into, std::size_t size) {
    ssize_t count = 0;
    while ((count = read(fd, into, size)) < 0 && errno == EINTR) {
    }
    return count == static_cast<ssize_t>(size); // a pipe passes so few bytes whole
  }

  pid_t pid_ = -1;
  Descriptor lifeline_;
};

// The started program: killed with its whole process group and reaped unless it was waited
// for, whatever way the test leaves.
class Child {
public:
  Child(const Invocation &invocation, char *const argv[], char *const envp[],
        const ChildStreams &streams)
      : pid_(start(invocation, argv, envp, streams)) {
    keeper_.guard(pid_);
  }
  Child(const Child &) = delete;
  Child &operator=(const Child &) = delete;
  ~Child() {
    if (!reaped_) {
      killGroup();
      keeper_.dismiss();
      waitpid(pid_, nullptr, 0);
    }
  }

  [[nodiscard]] pid_t pid() const { return pid_; }

  void killGroup() const { kill(-pid_, SIGKILL); }

  // True once the child has ended; it stays a zombie, so that its counters can still be read.
  [[nodiscard]] bool ended() const {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid_;
  }

  // The write system calls that the ended child made, from the kernel's accounting.
  [[nodiscard]] long long writeCalls() const {
    const std::string io = procText("io");
    const std::size_t at = io.find("syscw: ");
    return at == std::string::npos ? -1 : std::stoll(io.substr(at + 7));
  }

  // Whether the child is blocked reading its standard input, as the kernel reports its system
  // call: read (0) on descriptor 0.
  [[nodiscard]] bool waitsOnInput() const { return procText("syscall").starts_with("0 0x0 "); }

  // Ends whatever is left of the child's process group, then collects its status.
  int reap() {
    killGroup();
    keeper_.dismiss();
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0) {
      if (errno != EINTR) {
        fail("waitpid");
      }
    }
    reaped_ = true;
    return status;
  }

private:
  // Forks and starts the program in a process group of its own; gives its process ID.
  static pid_t start(const Invocation &invocation, char *const argv[], char *const envp[],
                     const ChildStreams &streams) {
    const pid_t parent = getpid();
    const pid_t started = fork();
    if (started < 0) {
      fail("fork");
    }
    if (started == 0) {
      // Only async-signal-safe calls from here to execve.
      setpgid(0, 0);
      endWithParent(parent);
      const std::pair<int, int> moves[] = {{streams.input, STDIN_FILENO},
                                           {streams.output, STDOUT_FILENO},
                                           {streams.error, STDERR_FILENO}};
      for (const auto &[from, to] : moves) {
        if (from < 0) {
          close(to);
        } else if (dup2(from, to) < 0) {
          _exit(126);
        }
      }
      // The harness ignores SIGPIPE; the program inherits that only when asked to.
      signal(SIGPIPE, invocation.ignoreSigpipe ? SIG_IGN : SIG_DFL);
      const std::pair<int, std::size_t> limits[] = {{RLIMIT_STACK, invocation.stackLimitKiB},
                                                    {RLIMIT_AS, invocation.addressSpaceLimitKiB}};
      for (const auto &[resource, kib] : limits) {
        const rlimit limit{kib * 1024, kib * 1024};
        if (kib != 0 && setrlimit(resource, &limit) != 0) {
          _exit(126);
        }
      }
      execve(argv[0], argv, envp);
      _exit(127);
    }
    // Also from the parent's side, so that a kill on timeout cannot come before the child's
    // own setpgid.
    setpgid(started, started);
    return started;
  }

  // The text of the kernel's file `name` about the child, empty if it cannot be read.
  [[nodiscard]] std::string procText(const char *name) const {
    std::string text;
    std::FILE *file = std::fopen(("/proc/" + std::to_string(pid_) + "/" + name).c_str(), "re");
    if (file != nullptr) {
      char buffer[512];
      for (std::size_t count = 0; (count = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
        text.append(buffer, count);
      }
      std::fclose(file);
    }
    return text;
  }

  GroupKeeper keeper_; // started first, so that it can never miss the program
  pid_t pid_ = -1;
  bool reaped_ = false;
};

// An unlinked temporary file that holds `content`, open for reading at its start.
int inputFile(const std::string &content) {
  std::FILE *file = std::tmpfile();
  if (file == nullptr || std::fwrite(content.data(), 1, content.size(), file) != content.size() ||
      std::fflush(file) != 0) {
    fail("tmpfile");
  }
  const int fd = fcntl(fileno(file), F_DUPFD_CLOEXEC, 0);
  std::fclose(file);
  lseek(fd, 0, SEEK_SET);
  return fd;
}

// A memory file sealed against writing: every write fails with EPERM.
int writeSealedFile() {
  const int fd = memfd_create("sealed", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0 || fcntl(fd, F_ADD_SEALS, F_SEAL_WRITE) != 0) {
    fail("memfd_create");
  }
  return fd;
}

int openOrFail(const char *path, int flags) {
  const int fd = open(path, flags | O_CLOEXEC);
  if (fd < 0) {
    fail(std::string("open ") + path);
  }
  return fd;
}

// The slave side of a new pseudo-terminal; `master` receives the other side.
int terminal(Descriptor &master) {
  int masterFd = -1;
  int slaveFd = -1;
  if (openpty(&masterFd, &slaveFd, nullptr, nullptr, nullptr) != 0) {
    fail("openpty");
  }
  fcntl(masterFd, F_SETFD, FD_CLOEXEC);
  fcntl(slaveFd, F_SETFD, FD_CLOEXEC);
  master = masterFd;
  return slaveFd;
}

long long millisecondsNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

void endWithParent(pid_t parent) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) {
    _exit(126); // the parent died before the signal was set up
  }
}

// Only the sanitizers' settings pass from the caller's environment to the program.
std::vector<std::string> fixedEnvironment() {
  std::vector<std::string> environment = {"LC_ALL=C", "PATH=/usr/bin:/bin"};
  for (const char *name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char *value = std::getenv(name)) {
      environment.push_back(std::string(name) + "=" + value);
    }
  }
  return environment;
}

// The pointers to each text, then a null pointer, as execve takes them.
std::vector<char *> nullTerminated(std::vector<std::string> &texts) {
  std::vector<char *> pointers(texts.size() + 1, nullptr);
  // execve takes pointers to characters that it may change, so the texts are not const.
  std::transform(texts.begin(), texts.end(), pointers.begin(),
                 // cppcheck-suppress constParameterReference
                 [](std::string &text) { return text.data(); });
  return pointers;
}

bool Outcome::exited() const {
  return !timedOut && WIFEXITED(waitStatus);
}

int Outcome::exitCode() const {
  return exited() ? WEXITSTATUS(waitStatus) : -1;
}

int Outcome::signal() const {
  return !timedOut && WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus) : 0;
}

std::string Outcome::describe() const {
  std::string text;
  if (timedOut) {
    text = "timed out";
  } else if (exited()) {
    text = "exit status " + std::to_string(exitCode());
  } else {
    text = "killed by signal " + std::to_string(signal());
  }
  return text + "\nstdout: " + visible(out.substr(0, 2000)) + "\nstderr: " + visible(err);
}

Outcome run(const Invocation &invocation) {
  // Writing to a program that has stopped reading must fail, not end the test.
  std::signal(SIGPIPE, SIG_IGN);

  std::vector<std::string> words = {invocation.program};
  words.insert(words.end(), invocation.args.begin(), invocation.args.end());
  std::vector<char *> argv = nullTerminated(words);
  std::vector<std::string> environment = fixedEnvironment();
  std::vector<char *> envp = nullTerminated(environment);

  // The child's ends, closed here once it has started, and the harness's own ends.
  Descriptor childInput;
  Descriptor childOutput;
  Descriptor childError;
  Descriptor toChild;
  Descriptor fromOutput;
  Descriptor fromError;
  Descriptor heldOpen; // the empty pipe's write end, or the terminal's master, until the end
  const std::string noInput;
  const std::string &input = invocation.input ? *invocation.input : noInput;
  if (invocation.input) {
    std::array<int, 2> ends = {-1, -1};
    switch (invocation.inputFrom) {
    case InputFrom::pipe:
      makePipe(ends);
      childInput = ends[0];
      toChild = ends[1];
      break;
    case InputFrom::file:
      childInput = inputFile(input);
      break;
    case InputFrom::directory:
      childInput = openOrFail("/", O_RDONLY | O_DIRECTORY);
      break;
    case InputFrom::emptyNonBlockingPipe:
      makePipe(ends, O_NONBLOCK);
      childInput = ends[0];
      heldOpen = ends[1];
      break;
    case InputFrom::hangingUpTerminal:
      childInput = terminal(heldOpen);
      // Typed ahead, before the program starts, so that no read of it can wait for it: the
      // terminal's line discipline takes it in on its own time, so wait until all of it can be
      // read (whole lines: this is a terminal in canonical mode).
      if (write(heldOpen.get(), input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
        fail("typing on the terminal");
      }
      for (int waited = 0, readable = 0;
           ioctl(childInput.get(), FIONREAD, &readable) == 0 &&
           static_cast<std::size_t>(readable) < input.size() && waited < 5000;
           ++waited) {
        usleep(1000);
      }
      break;
    }
  }
  std::array<int, 2> ends = {-1, -1};
  switch (invocation.output) {
  case OutputTo::capture:
  case OutputTo::brokenPipe:
    makePipe(ends);
    fromOutput = ends[0];
    childOutput = ends[1];
    break;
  case OutputTo::devFull:
    childOutput = openOrFail("/dev/full", O_WRONLY);
    break;
  case OutputTo::closed:
    break;
  case OutputTo::writeSealedFile:
    childOutput = writeSealedFile();
    break;
  case OutputTo::hungUpTerminal: {
    Descriptor master; // closed at once: the terminal hangs up before the program starts
    childOutput = terminal(master);
    break;
  }
  }
  if (invocation.output == OutputTo::brokenPipe) {
    fromOutput = -1;
  }
  makePipe(ends);
  fromError = ends[0];
  childError = ends[1];

  Child child(invocation, argv.data(), envp.data(),
              {childInput.get(), childOutput.get(), childError.get()});
  childInput = -1;
  childOutput = -1;
  childError = -1;

  Outcome outcome;
  const long long deadline = millisecondsNow() + invocation.timeoutSeconds * 1000LL;
  if (invocation.input && invocation.inputFrom == InputFrom::hangingUpTerminal) {
    // The terminal hangs up once the program waits for more than was typed ahead.
    while (!child.waitsOnInput() && !child.ended() && millisecondsNow() < deadline) {
      usleep(1000);
    }
    heldOpen = -1;
  }

  std::size_t written = 0;
  std::size_t outputBytes = 0;
  if (toChild.get() >= 0) {
    fcntl(toChild.get(), F_SETFL, O_NONBLOCK);
    if (input.empty()) {
      toChild = -1;
    }
  }
  std::vector<char> buffer(1 << 16);
  while (toChild.get() >= 0 || fromOutput.get() >= 0 || fromError.get() >= 0) {
    const long long left = deadline - millisecondsNow();
    if (left <= 0) {
      outcome.timedOut = true;
      break;
    }
    std::array<pollfd, 3> watched = {pollfd{toChild.get(), POLLOUT, 0},
                                     pollfd{fromOutput.get(), POLLIN, 0},
                                     pollfd{fromError.get(), POLLIN, 0}};
    if (poll(watched.data(), watched.size(), static_cast<int>(std::min(left, 1000LL))) < 0) {
      if (errno == EINTR) {
        continue;
      }
      fail("poll");
    }
    if (toChild.get() >= 0 && watched[0].revents != 0) {
      const ssize_t count = write(toChild.get(), input.data() + written, input.size() - written);
      if (count > 0) {
        written += static_cast<std::size_t>(count);
      }
      if (written == input.size() || (count < 0 && errno != EAGAIN && errno != EINTR)) {
        toChild = -1; // all written, or the program no longer reads
      }
    }
    for (auto [index, from, text] :
         {std::tuple{1, &fromOutput, &outcome.out}, std::tuple{2, &fromError, &outcome.err}}) {
      if (from->get() < 0 || watched[static_cast<std::size_t>(index)].revents == 0) {
        continue;
      }
      const ssize_t count = read(from->get(), buffer.data(), buffer.size());
      if (count > 0) {
        const std::string_view piece(buffer.data(), static_cast<std::size_t>(count));
        if (index == 1 && invocation.onOutput) {
          invocation.onOutput(piece);
        } else {
          text->append(piece);
        }
        if (index == 1) {
          outputBytes += piece.size();
        }
      } else if (count == 0 || errno != EINTR) {
        *from = -1;
      }
    }
    if (invocation.stopReadingAfter != 0 && outputBytes >= invocation.stopReadingAfter) {
      fromOutput = -1;
    }
  }
  // The streams are closed, but the program may still run: wait for it up to the deadline.
  while (!outcome.timedOut && !child.ended()) {
    if (millisecondsNow() >= deadline) {
      outcome.timedOut = true;
    } else {
      usleep(1000);
    }
  }
  if (outcome.timedOut) {
    child.killGroup();
  } else {
    outcome.writeCalls = child.writeCalls();
  }
  outcome.waitStatus = child.reap();
  return outcome;
}

std::string programPath(const std::string &name) {
  const auto *entry = std::find_if(std::begin(programPaths), std::end(programPaths),
                                   [&](const ProgramPath &path) { return name == path.name; });
  if (entry == std::end(programPaths)) {
    throw std::invalid_argument("no program named " + name);
  }
  return entry->path;
}

std::vector<std::string> programNames() {
  std::vector<std::string> names(std::size(programPaths));
  std::transform(std::begin(programPaths), std::end(programPaths), names.begin(),
                 [](const ProgramPath &program) { return program.name; });
  return names;
}

std::string sourcePath(const std::string &relative) {
  return std::string(sourceDirectory) + "/" + relative;
}

std::string visible(const std::string &text) {
  std::string shown = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      shown += "\\n";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (c == '"' || c == '\\') {
      shown += '\\';
      shown += c;
    } else if (byte < 0x20 || byte >= 0x7f) {
      std::array<char, 8> code{};
      std::snprintf(code.data(), code.size(), "\\x%02x", byte);
      shown += code.data();
    } else {
      shown += c;
    }
  }
  return shown + "\"";
}

Outcome runWithInput(const std::string &name, // NOLINT(bugprone-easily-swappable-parameters)
                     const std::string &input) {
  Invocation invocation;
  invocation.program = programPath(name);
  invocation.input = input;
  return run(invocation);
}

testing::AssertionResult endedWith(const Outcome &outcome, const std::string &expectedOut,
                                   int expectedStatus) {
  if (outcome.exited() && outcome.exitCode() == expectedStatus && outcome.out == expectedOut &&
      outcome.err.empty()) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure()
         << "wanted exit status " << expectedStatus << ", stdout " << visible(expectedOut)
         << " and empty stderr\ngot " << outcome.describe();
}

std::string referenceListing(std::int64_t lowerEnd, std::int64_t upperEnd) {
  std::string listing;
  if (lowerEnd > upperEnd) {
    return listing;
  }
  for (std::int64_t current = lowerEnd; current <= upperEnd; ++current) {
    if (current % 7 == 0) {
      listing += std::to_string(current) + ' ';
    }
  }
  return listing + '\n';
}
