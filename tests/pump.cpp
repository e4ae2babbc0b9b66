// SPDX-License-Identifier: MIT
// Feeds a program's standard input while reading its output, waiting with SIGCHLD.
#include "pump.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <time.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

// Once more than such a pipe has come in small pieces, the reader sleeps this long before it
// looks again, so that the next piece is larger.
constexpr std::chrono::microseconds gatherTime(250);

} // namespace

// A handler that does nothing: SIGCHLD only has to interrupt the harness's waits. Declared with
// C linkage, as a signal handler must be.
extern "C" {
static void noteChildSignal(int /*signal*/) {}
}

ChildSignals::ChildSignals() {
  sigset_t childSignal;
  sigemptyset(&childSignal);
  sigaddset(&childSignal, SIGCHLD);
  sigprocmask(SIG_BLOCK, &childSignal, &outside_);
  waiting_ = outside_;
  sigdelset(&waiting_, SIGCHLD);
  struct sigaction noting = {};
  noting.sa_handler = noteChildSignal;
  sigemptyset(&noting.sa_mask);
  noting.sa_flags = SA_RESTART;
  sigaction(SIGCHLD, &noting, &previous_);
}

ChildSignals::~ChildSignals() {
  sigaction(SIGCHLD, &previous_, nullptr);
  sigprocmask(SIG_SETMASK, &outside_, nullptr);
}

int ChildSignals::wait(pollfd *watched, std::size_t count,
                       std::chrono::microseconds timeout) const {
  timeout = std::min<std::chrono::microseconds>(timeout, std::chrono::milliseconds(100));
  const timespec time{static_cast<time_t>(timeout.count() / 1000000),
                      static_cast<long>(timeout.count() % 1000000 * 1000)};
  return ppoll(watched, count, &time, &waiting_);
}

bool feedAndCollect(const Invocation &invocation, Streams &streams, Child &child,
                    const ChildSignals &signals, long long deadline, Outcome &outcome) {
  const std::string noInput;
  const std::string &input = invocation.input ? *invocation.input : noInput;
  std::size_t written = 0;
  std::size_t outputBytes = 0;
  if (streams.toChild.get() >= 0) {
    fcntl(streams.toChild.get(), F_SETFL, O_NONBLOCK);
    if (input.empty()) {
      streams.toChild = -1;
    }
  }
  // As much as a widened pipe holds: one read takes all that came since the last.
  std::vector<char> buffer(widePipeSize);
  bool letGather = false;
  while (streams.toChild.get() >= 0 || streams.fromOutput.get() >= 0 ||
         streams.fromError.get() >= 0) {
    const long long left = deadline - millisecondsNow();
    if (left <= 0) {
      return false;
    }
    if (letGather) {
      // Much output, in small pieces: a reader that waits on the pipe would wake for each,
      // and the program with it. Sleeping a little lets a larger piece gather.
      letGather = false;
      const auto nap =
          std::min<std::chrono::microseconds>(std::chrono::milliseconds(left), gatherTime);
      if (signals.wait(nullptr, 0, nap) < 0 && errno == EINTR) {
        std::ignore = child.ended(); // the signal is taken: no later wait would see it
      }
    }
    std::array<pollfd, 3> watched = {pollfd{streams.toChild.get(), POLLOUT, 0},
                                     pollfd{streams.fromOutput.get(), POLLIN, 0},
                                     pollfd{streams.fromError.get(), POLLIN, 0}};
    const int ready = signals.wait(watched.data(), watched.size(), std::chrono::milliseconds(left));
    if (ready < 0 && errno != EINTR) {
      fail("ppoll");
    }
    if (ready <= 0) {
      std::ignore = child.ended(); // the signal, or its time, came: a traced program may stop
      continue;
    }
    if (streams.toChild.get() >= 0 && watched[0].revents != 0) {
      const ssize_t count =
          write(streams.toChild.get(), input.data() + written, input.size() - written);
      if (count > 0) {
        written += static_cast<std::size_t>(count);
      }
      if (written == input.size() || (count < 0 && errno != EAGAIN && errno != EINTR)) {
        streams.toChild = -1; // all written, or the program no longer reads
      }
    }
    for (auto [index, from, text] : {std::tuple{1, &streams.fromOutput, &outcome.out},
                                     std::tuple{2, &streams.fromError, &outcome.err}}) {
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
          letGather = outputBytes > widePipeSize && piece.size() < widePipeSize / 4;
        }
      } else if (count == 0 || errno != EINTR) {
        *from = -1;
      }
    }
    if (invocation.stopReadingAfter != 0 && outputBytes >= invocation.stopReadingAfter) {
      streams.fromOutput = -1;
    }
  }
  return true;
}
