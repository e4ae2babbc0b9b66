// In a terminal each prompt must show before the read that it asks for.
#include <cerrno>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "harness.h"

namespace {

// A program whose standard streams are all the slave side of a pseudo-terminal.
class TerminalSession {
public:
  explicit TerminalSession(const std::string &program, const std::vector<std::string> &args = {}) {
    int slave = -1;
    if (openpty(&master_, &slave, nullptr, nullptr, nullptr) != 0) {
      throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
    }
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    const std::vector<char *> argv = nullTerminated(words);
    std::vector<std::string> environment = fixedEnvironment();
    const std::vector<char *> envp = nullTerminated(environment);
    const pid_t parent = getpid();
    child_ = fork();
    if (child_ == 0) {
      setsid(); // a session and process group of its own, with the terminal as its terminal
      endWithParent(parent);
      dup2(slave, STDIN_FILENO);
      dup2(slave, STDOUT_FILENO);
      dup2(slave, STDERR_FILENO);
      close(slave);
      close(master_);
      std::signal(SIGPIPE, SIG_DFL);
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    close(slave);
  }
  TerminalSession(const TerminalSession &) = delete;
  TerminalSession &operator=(const TerminalSession &) = delete;
  ~TerminalSession() {
    close(master_);
    if (child_ > 0 && !waited_) {
      kill(-child_, SIGKILL);
      kill(child_, SIGKILL); // in case it ended before its setsid
      waitpid(child_, nullptr, 0);
    }
  }

  // Reads until `wanted` has appeared or `milliseconds` have passed; true if it appeared.
  bool readUntil(const std::string &wanted, int milliseconds) {
    for (int waited = 0; screen_.find(wanted) == std::string::npos && waited < milliseconds;
         waited += 10) {
      pollfd watched{master_, POLLIN, 0};
      if (poll(&watched, 1, 10) > 0) {
        char buffer[4096];
        const ssize_t count = read(master_, buffer, sizeof buffer);
        if (count <= 0) {
          break; // the program ended and closed the terminal
        }
        screen_.append(buffer, static_cast<std::size_t>(count));
      }
    }
    return screen_.find(wanted) != std::string::npos;
  }

  void type(const std::string &text) const {
    ASSERT_EQ(write(master_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

  // The exit status once the program has ended, or -1 if it is still running after
  // `milliseconds` (waiting for input, say) or was killed.
  int exitStatus(int milliseconds = 5000) {
    int status = 0;
    for (int waited = 0; waited <= milliseconds; waited += 10) {
      if (waitpid(child_, &status, WNOHANG) == child_) {
        waited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      usleep(10000);
    }
    return -1;
  }

  [[nodiscard]] const std::string &screen() const { return screen_; }

private:
  int master_ = -1;
  pid_t child_ = -1;
  bool waited_ = false;
  std::string screen_;
};

TEST(Terminal, RangelistShowsEachPromptBeforeItsRead) {
  TerminalSession session(programPath("rangelist"));
  ASSERT_TRUE(session.readUntil("input lower end:\r\n", 5000)) << visible(session.screen());
  EXPECT_FALSE(session.readUntil("input upper end:", 300))
      << "second prompt before the first read: " << visible(session.screen());
  session.type("1\n");
  ASSERT_TRUE(session.readUntil("input upper end:\r\n", 5000)) << visible(session.screen());
  EXPECT_FALSE(session.readUntil("inputs:", 300)) << visible(session.screen());
  session.type("30\n");
  EXPECT_TRUE(session.readUntil("inputs: 1 30\r\n7 14 21 28 \r\n", 5000))
      << visible(session.screen());
  EXPECT_EQ(session.exitStatus(), 0);
}

struct SilentCase {
  std::string name; // the program
  std::vector<std::string> args;
  std::string lastLine;
  int status;
};

class TerminalNoRead : public testing::TestWithParam<SilentCase> {};

TEST_P(TerminalNoRead, EndsWithoutWaitingForInput) {
  const SilentCase &row = GetParam();
  TerminalSession session(programPath(row.name), row.args);
  EXPECT_TRUE(session.readUntil(row.lastLine, 5000)) << visible(session.screen());
  EXPECT_EQ(session.exitStatus(), row.status) << visible(session.screen());
}

const SilentCase silentCases[] = {
    {"locview", {}, "Adress of whatever *x is is aaaa\r\n", 0},
    {"exitarg", {}, "No argument given.\r\n", 255},
    {"wrapshow", {}, "4294967295\r\n", 0},
    {"redefinition", {}, "2\r\n", 0},
    {"truthnorm", {}, "1\r\n", 0},
};

INSTANTIATE_TEST_SUITE_P(Programs, TerminalNoRead, testing::ValuesIn(silentCases), RowName());

TEST(Terminal, ExitargWithAnArgumentWritesNothing) {
  TerminalSession session(programPath("exitarg"), {"300"});
  EXPECT_EQ(session.exitStatus(), 44);
  EXPECT_FALSE(session.readUntil("\n", 100)) << visible(session.screen());
}

} // namespace
