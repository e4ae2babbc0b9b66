// The last step of every program that writes: output that was lost must not end as success.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>

// Flushes standard output and gives the exit status: 0, or 1 after a line on standard error
// saying why the first failed write failed. A caller that noticed a failed write passes the
// errno it saw then, before later calls could change it; 0 means it did not look.
inline int finishOutput(const char *programName, int errnoOfFirstFailure = 0) {
  int cause = errnoOfFirstFailure;
  const bool failedBefore = std::ferror(stdout) != 0;
  if (failedBefore && cause == 0) {
    cause = errno;
  }
  errno = 0;
  const bool flushFailed = std::fflush(stdout) != 0;
  if (!failedBefore && !flushFailed) {
    return 0;
  }
  if (cause == 0) {
    cause = errno;
  }
  if (cause == 0) {
    std::fprintf(stderr, "%s: write error\n", programName);
  } else {
    std::fprintf(stderr, "%s: write error: %s\n", programName, std::strerror(cause));
  }
  return 1;
}
