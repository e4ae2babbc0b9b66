// SPDX-License-Identifier: MIT
// What the harness's own files share: a descriptor that closes itself, pipes, and failures that
// say which call failed and why.
#pragma once

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

// Throws with the call that failed and errno's reason.
[[noreturn]] inline void fail(const std::string &what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

inline void makePipe(std::array<int, 2> &ends, int flags = 0) {
  if (pipe2(ends.data(), O_CLOEXEC | flags) != 0) {
    fail("pipe2");
  }
}

// A pipe that carries much holds 1 MiB, the most that the kernel grants a user by default,
// instead of 64 KiB: its two ends then take turns sixteen times less often, which is what a
// loaded machine makes slow. Where the kernel refuses, the pipe keeps its size.
inline constexpr int widePipeSize = 1 << 20;

inline void widen(int pipeEnd) {
  fcntl(pipeEnd, F_SETPIPE_SZ, widePipeSize);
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
