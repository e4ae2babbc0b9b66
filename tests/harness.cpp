// Starts a program with a fixed environment, feeds its standard input while reading its
// output, so that neither side can block the other, and waits for it.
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
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <utility>

#include "program_paths.h"

namespace {

[[noreturn]] void fail(const std::string &what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

void makePipe(std::array<int, 2> &ends) {
  if (pipe2(ends.data(), O_CLOEXEC) != 0) {
    fail("pipe2");
  }
}

void closeIfOpen(int &fd) {
  if (fd >= 0) {
    close(fd);
    fd = -1;
  }
}

// Starts the program with its standard streams on the given descriptors (-1: closed).
pid_t spawn(const Invocation &invocation, char *const argv[], char *const envp[], int inputFd,
            int outputFd, int errorFd) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  const std::pair<int, int> streams[] = {
      {inputFd, STDIN_FILENO}, {outputFd, STDOUT_FILENO}, {errorFd, STDERR_FILENO}};
  for (const auto &[from, to] : streams) {
    if (from >= 0) {
      posix_spawn_file_actions_adddup2(&actions, from, to);
    } else {
      posix_spawn_file_actions_addclose(&actions, to);
    }
  }
  // The harness ignores SIGPIPE; the program inherits that only when asked to.
  sigset_t defaults;
  sigemptyset(&defaults);
  if (!invocation.ignoreSigpipe) {
    sigaddset(&defaults, SIGPIPE);
  }
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t child = -1;
  const int error = posix_spawn(&child, argv[0], &actions, &attributes, argv, envp);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    errno = error;
    fail("posix_spawn " + invocation.program);
  }
  return child;
}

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

long long millisecondsNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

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
  std::transform(texts.begin(), texts.end(), pointers.begin(),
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

  std::array<int, 2> inputPipe = {-1, -1};
  std::array<int, 2> outputPipe = {-1, -1};
  std::array<int, 2> errorPipe = {-1, -1};
  if (invocation.input && invocation.inputFromFile) {
    inputPipe[0] = inputFile(*invocation.input);
  } else if (invocation.input) {
    makePipe(inputPipe);
  }
  int childOutput = -1;
  switch (invocation.output) {
  case OutputTo::capture:
  case OutputTo::brokenPipe:
    makePipe(outputPipe);
    childOutput = outputPipe[1];
    break;
  case OutputTo::devFull:
    childOutput = open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (childOutput < 0) {
      fail("open /dev/full");
    }
    break;
  case OutputTo::closed:
    break;
  }
  if (invocation.output == OutputTo::brokenPipe) {
    closeIfOpen(outputPipe[0]);
  }
  makePipe(errorPipe);

  const pid_t child =
      spawn(invocation, argv.data(), envp.data(), inputPipe[0], childOutput, errorPipe[1]);
  closeIfOpen(inputPipe[0]);
  closeIfOpen(errorPipe[1]);
  closeIfOpen(childOutput); // the write end of the output pipe, or /dev/full

  Outcome outcome;
  const std::string noInput;
  const std::string &input = invocation.input ? *invocation.input : noInput;
  std::size_t written = 0;
  int &toChild = inputPipe[1];
  int &fromOutput = outputPipe[0];
  int &fromError = errorPipe[0];
  if (toChild >= 0) {
    fcntl(toChild, F_SETFL, O_NONBLOCK);
    if (input.empty()) {
      closeIfOpen(toChild);
    }
  }

  const long long deadline = millisecondsNow() + invocation.timeoutSeconds * 1000LL;
  std::vector<char> buffer(1 << 16);
  while (toChild >= 0 || fromOutput >= 0 || fromError >= 0) {
    const long long left = deadline - millisecondsNow();
    if (left <= 0) {
      outcome.timedOut = true;
      kill(child, SIGKILL);
      break;
    }
    std::array<pollfd, 3> watched = {pollfd{toChild, POLLOUT, 0}, pollfd{fromOutput, POLLIN, 0},
                                     pollfd{fromError, POLLIN, 0}};
    if (poll(watched.data(), watched.size(), static_cast<int>(std::min(left, 1000LL))) < 0) {
      if (errno == EINTR) {
        continue;
      }
      fail("poll");
    }
    if (toChild >= 0 && watched[0].revents != 0) {
      const ssize_t count = write(toChild, input.data() + written, input.size() - written);
      if (count > 0) {
        written += static_cast<std::size_t>(count);
      }
      if (written == input.size() || (count < 0 && errno != EAGAIN && errno != EINTR)) {
        closeIfOpen(toChild); // all written, or the program no longer reads
      }
    }
    for (auto [index, fd, text] :
         {std::tuple{1, &fromOutput, &outcome.out}, std::tuple{2, &fromError, &outcome.err}}) {
      if (*fd < 0 || watched[static_cast<std::size_t>(index)].revents == 0) {
        continue;
      }
      const ssize_t count = read(*fd, buffer.data(), buffer.size());
      if (count > 0) {
        text->append(buffer.data(), static_cast<std::size_t>(count));
      } else if (count == 0 || errno != EINTR) {
        closeIfOpen(*fd);
      }
    }
    if (invocation.stopReadingAfter != 0 && outcome.out.size() >= invocation.stopReadingAfter) {
      closeIfOpen(fromOutput);
    }
  }
  closeIfOpen(toChild);
  closeIfOpen(fromOutput);
  closeIfOpen(fromError);
  while (waitpid(child, &outcome.waitStatus, 0) < 0) {
    if (errno != EINTR) {
      fail("waitpid");
    }
  }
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
