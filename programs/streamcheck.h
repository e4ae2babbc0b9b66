// SPDX-License-Identifier: MIT
// The last step of every program that reads or writes: input that could not be read and output
// that could not be written must not end as success.
//
// Start-up gate: bench/startup counts the instructions of each program outside main, and
// .ci/startup fails where one takes more than 1.10 times those of a plain C program that prints
// a line. Every function that a program imports from the C library is bound at start-up and
// costs some hundreds of those instructions, 0.005 to 0.015 of the ratio; rangelist, at 1.095,
// has room for none more. So nothing here may import a function that the programs do not call
// already: no wrapper of scanf or printf (vscanf and vprintf would be imports of their own), no
// fprintf to standard error, and in rangelist no putchar beside its puts. A call that replaces
// one already imported costs nothing more: fclose here replaces the fflush of standard output.
// And ferror_unlocked, which glibc's header makes inline in an optimized build, imports nothing
// where ferror would (the programs have one thread): that leaves rangelist, which flushes
// standard input too and so imports fclose beside fflush, its fcntl that grows a pipe.
//
// The bookkeeping: each program declares one Failures first in main, hands it what each read
// and each write returned, and ends with finishStreams. The reason of a failure is errno right
// after the call that failed, and is kept there, since later calls may change errno.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <unistd.h>

// The errno of the first failed read of standard input and of the first failed write to
// standard output, as the calls gave them; 0 where none failed.
struct Failures {
  int read = 0;
  int write = 0;

  // Takes the reason of a failed write, or 0 where the write worked; the first reason stays.
  void wroteWith(int reason) {
    if (write == 0) {
      write = reason;
    }
  }

  // Takes what a write to standard output returned (puts, printf: negative where it failed),
  // right after it. Then clears errno, so that an ENOMEM of the next read is that read's own:
  // glibc leaves one where it gets no buffer for standard output, and writes without it.
  void wrote(int result) {
    wroteWith(result < 0 ? errno : 0);
    errno = 0;
  }

  // Takes what scanf returned, right after it, errno having been cleared since the last write.
  // The end of input and text that is no number are no error: a read failed when it set the
  // stream's error indicator, and errno tells why. And glibc's scanf gives up on a token too
  // long for the memory that it can get by returning EOF with ENOMEM, without marking the
  // stream, whether the token ended at a blank or ran to the end of the input: that read
  // failed too.
  void scanned(int assigned) {
    if (read == 0 && (ferror_unlocked(stdin) != 0 || (assigned == EOF && errno == ENOMEM))) {
      read = errno;
    }
  }

  // Call right after fgets. It failed where it set the stream's error indicator, whether or
  // not it gave a line: glibc's fgets gives back what it read before an EAGAIN.
  void gotLine() {
    if (read == 0 && ferror_unlocked(stdin) != 0) {
      read = errno;
    }
  }
};

// Call first in a program that reads with scanf. glibc takes the buffer of standard input from
// the heap at the first read and, when it gets none, reads a byte at a time with ENOMEM left in
// errno. Taken here, before the errno that the reads are judged by is cleared, the buffer
// leaves scanf as the only source of an ENOMEM: a token too long for the memory it can get.
// When no buffer can be had, the stream is made unbuffered, so that no read asks again. A
// buffer also leaves the byte after the last number read to the next reader of a shared input:
// glibc gives back what its buffer held beyond it at the exit.
inline void bufferStandardInput() {
  if (std::setvbuf(stdin, nullptr, _IOFBF, BUFSIZ) != 0) {
    std::setvbuf(stdin, nullptr, _IONBF, 0);
  }
  errno = 0;
}

// Copies `text` to `at`, up to `end`; gives where the copy ends.
inline char *appendText(char *at, const char *end, const char *text) {
  for (; *text != '\0' && at < end; ++text) {
    *at++ = *text;
  }
  return at;
}

// One line on standard error: "NAME: read error: REASON". Every failed read or write sets
// errno, so there is always a reason. The line is made here and goes out with one write call:
// fprintf to the unbuffered standard error would format it through a buffer of 8 KiB on the
// stack, more than a 16 KiB stack has left.
inline void reportStreamError(const char *programName, const char *what, int cause) {
  char line[160] = {};
  const char *const end = line + sizeof line - 1; // keeps room for the newline
  char *at = appendText(line, end, programName);
  at = appendText(at, end, ": ");
  at = appendText(at, end, what);
  at = appendText(at, end, " error: ");
  at = appendText(at, end, std::strerror(cause));
  *at++ = '\n';
  std::ignore = write(STDERR_FILENO, line, static_cast<std::size_t>(at - line));
}

// Closes standard output, the last step of output, and gives the exit status: 0, or 1 after
// saying on standard error that standard input had a read error and, on the line after, why the
// first failed write failed. fclose writes what the buffer still holds, then closes the
// descriptor: some file systems (NFS, FUSE) report a failed write only there.
inline int finishStreams(const char *programName, Failures failures) {
  const bool failedBefore = failures.write != 0 || ferror_unlocked(stdout) != 0;
  errno = 0;
  const bool closeFailed = std::fclose(stdout) != 0;
  const int writeCause = failures.write != 0 ? failures.write : errno;
  const bool readFailed = failures.read != 0;
  if (readFailed) {
    reportStreamError(programName, "read", failures.read);
  }
  if (failedBefore || closeFailed) {
    reportStreamError(programName, "write", writeCause);
  }
  return readFailed || failedBefore || closeFailed ? 1 : 0;
}
