// SPDX-License-Identifier: MIT
// The fixtures of a program's standard streams, and its limits.
#include "streams.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <stdexcept>
#include <string>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <termios.h>
#include <tuple>
#include <unistd.h>

#include "process.h"

namespace {

// A regular file, in memory, that holds `content`, open for reading at its start.
int inputFile(const std::string &content) {
  const int fd = memfd_create("input", MFD_CLOEXEC);
  if (fd < 0) {
    fail("memfd_create");
  }
  for (std::size_t written = 0; written < content.size();) {
    const ssize_t count = write(fd, content.data() + written, content.size() - written);
    if (count < 0) {
      close(fd);
      fail("writing the input file");
    }
    written += static_cast<std::size_t>(count);
  }
  lseek(fd, 0, SEEK_SET);
  return fd;
}

// A memory file sealed against writing: every write fails with EPERM.
int writeSealedFile() {
  const int fd = memfd_create("sealed", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) {
    fail("memfd_create");
  }
  if (fcntl(fd, F_ADD_SEALS, F_SEAL_WRITE) != 0) {
    const int error = errno;
    close(fd);
    errno = error;
    fail("sealing a memory file against writing");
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

// A terminal, as the slave side of a new pseudo-terminal, with `input` typed ahead before the
// program starts, so that no read of it can wait for it. The terminal's line discipline takes
// it in on its own time, so wait until all of it can be read (whole lines: the terminal is in
// canonical mode). `master` receives the other side.
int typedAheadTerminal(const std::string &input, Descriptor &master) {
  const int slave = terminal(master);
  if (write(master.get(), input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
    const int error = errno;
    close(slave);
    errno = error;
    fail("typing on the terminal");
  }
  for (int waited = 0, readable = 0;
       ioctl(slave, FIONREAD, &readable) == 0 &&
       static_cast<std::size_t>(readable) < input.size() && waited < 5000;
       ++waited) {
    usleep(1000);
  }
  return slave;
}

// A terminal whose output processing is off, so that it shows what is written as written.
// `master` receives the other side.
int plainTerminal(Descriptor &master) {
  const int slave = terminal(master);
  termios settings{};
  const bool gotSettings = tcgetattr(slave, &settings) == 0;
  settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  if (!gotSettings || tcsetattr(slave, TCSANOW, &settings) != 0) {
    close(slave);
    fail("turning the terminal's output processing off");
  }
  return slave;
}

// Such a terminal whose output is stopped, as by Ctrl-S, and whose file status is non-blocking:
// each write to it fails with EAGAIN until its output resumes.
int stoppedTerminal(Descriptor &master) {
  const int slave = plainTerminal(master);
  const int status = fcntl(slave, F_GETFL);
  if (status < 0 || fcntl(slave, F_SETFL, status | O_NONBLOCK) != 0 || tcflow(slave, TCOOFF) != 0) {
    close(slave);
    fail("stopping the terminal's output");
  }
  return slave;
}

// Standard input, one fixture a case; none when `input` is nullopt: descriptor 0 is closed.
void setUpInput(const Invocation &invocation, Streams &streams) {
  if (!invocation.input) {
    return;
  }
  const std::string &input = *invocation.input;
  std::array<int, 2> ends = {-1, -1};
  switch (invocation.inputFrom) {
  case InputFrom::pipe:
    makePipe(ends);
    if (input.size() > 65536) {
      widen(ends[1]);
    }
    streams.childInput = ends[0];
    streams.toChild = ends[1];
    break;
  case InputFrom::file:
    streams.childInput = inputFile(input);
    break;
  case InputFrom::directory:
    streams.childInput = openOrFail("/", O_RDONLY | O_DIRECTORY);
    break;
  case InputFrom::emptyNonBlockingPipe:
    makePipe(ends, O_NONBLOCK);
    streams.childInput = ends[0];
    streams.heldOpen = ends[1];
    break;
  case InputFrom::hangingUpTerminal:
    streams.childInput = typedAheadTerminal(input, streams.hangsUpOnRead);
    break;
  }
}

// Standard output, one fixture a case; standard error always goes to a pipe.
void setUpOutput(const Invocation &invocation, Streams &streams) {
  std::array<int, 2> ends = {-1, -1};
  switch (invocation.output) {
  case OutputTo::capture:
  case OutputTo::brokenPipe:
    makePipe(ends);
    streams.fromOutput = ends[0];
    streams.childOutput = ends[1];
    if (invocation.output == OutputTo::brokenPipe) {
      streams.fromOutput = -1;
    } else {
      widen(ends[0]);
    }
    break;
  case OutputTo::devNull:
    streams.childOutput = openOrFail("/dev/null", O_WRONLY);
    break;
  case OutputTo::devFull:
    streams.childOutput = openOrFail("/dev/full", O_WRONLY);
    break;
  case OutputTo::closed:
    break;
  case OutputTo::writeSealedFile:
    streams.childOutput = writeSealedFile();
    break;
  case OutputTo::hungUpTerminal: {
    Descriptor master; // closed at once: the terminal hangs up before the program starts
    streams.childOutput = terminal(master);
    break;
  }
  case OutputTo::terminal:
    streams.childOutput = plainTerminal(streams.fromOutput);
    break;
  case OutputTo::stoppedTerminal:
  case OutputTo::stoppedTerminalUntilRead: {
    streams.childOutput = stoppedTerminal(streams.fromOutput);
    if (invocation.output == OutputTo::stoppedTerminalUntilRead) {
      streams.resumesOnRead = fcntl(streams.childOutput.get(), F_DUPFD_CLOEXEC, 0);
    }
    break;
  }
  }
  makePipe(ends);
  streams.fromError = ends[0];
  streams.childError = ends[1];
}

} // namespace

bool Streams::changeOnRead() const {
  return hangsUpOnRead.get() >= 0 || resumesOnRead.get() >= 0;
}

void Streams::programWaitsOnInput() {
  hangsUpOnRead = -1;
  if (resumesOnRead.get() >= 0) {
    tcflow(resumesOnRead.get(), TCOON);
    resumesOnRead = -1;
  }
}

void setUpStreams(const Invocation &invocation, Streams &streams) {
  setUpInput(invocation, streams);
  setUpOutput(invocation, streams);
}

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

void checkStackLimit(const Invocation &invocation) {
  rlimit limit{};
  if (invocation.stackLimitKiB == unlimitedStack && getrlimit(RLIMIT_STACK, &limit) == 0 &&
      limit.rlim_max != RLIM_INFINITY) {
    throw std::runtime_error("an unlimited stack was asked for, but the stack's hard limit is " +
                             std::to_string(limit.rlim_max / 1024) + " KiB");
  }
}

int applyLimits(const Invocation &invocation) {
  const std::tuple<int, std::size_t> limits[] = {{RLIMIT_STACK, invocation.stackLimitKiB},
                                                 {RLIMIT_AS, invocation.addressSpaceLimitKiB}};
  for (const auto &[resource, kib] : limits) {
    const rlimit limit = kib == unlimitedStack ? rlimit{RLIM_INFINITY, RLIM_INFINITY}
                                               : rlimit{kib * 1024, kib * 1024};
    if (kib != 0 && setrlimit(resource, &limit) != 0) {
      return resource;
    }
  }
  return -1;
}
