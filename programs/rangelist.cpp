// SPDX-License-Identifier: MIT
// rangelist: lists the multiples of seven between two typed ends, both ends included.
//
// It writes, byte for byte, what the plain C listing docs/listings/rangelist.c writes: both ends
// read with scanf, then printf for each multiple. main reads and echoes the ends; the plain loop
// right after it, listEachInteger, defines the bytes of the listing; the rest writes the same
// bytes faster. For a range of 700 integers or more, most bytes come from to_chars and copies,
// not from printf: the text of a group of integers is made once, and from one group to the next
// only the digits that change are stepped and copied, so the cost follows the output, not one
// printf call for each multiple.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "streamcheck.h"

namespace {

// A block is the 10^width integers of one sign whose magnitudes share every decimal digit but
// the last `width`, their prefix; a group is the seven blocks whose prefixes run from 7g to
// 7g + 6: 7 * 10^width integers, exactly 10^width of them multiples of seven. Which last digits
// a block's multiples have depends only on its prefix modulo 7, so all groups of one sign and
// prefix length share one text but for the prefixes: adding 7 to each block's prefix brings a
// group's text to the next group's.
constexpr int groupBlocks = 7;

constexpr std::int64_t tenToThe(int power) {
  return power == 0 ? 1 : 10 * tenToThe(power - 1);
}

template <int width> struct GroupText {
  static constexpr std::int64_t blockSize = tenToThe(width);
  static constexpr std::int64_t groupSize = groupBlocks * blockSize;

  bool negative = false;
  int prefixLength = 0;
  std::size_t entryLength = 0;        // sign, prefix, last digits, blank
  std::size_t blockEnds[groupBlocks]; // where each block's entries end, in ascending order
  char bytes[static_cast<std::size_t>(blockSize) * 12]; // 10^width entries of up to 12 bytes
};

// Each gives the errno of the write that failed, or 0 where all was written.
[[nodiscard]] int listEachInteger(int first, int last);
[[nodiscard]] int listMultiplesOfSeven(int lowerEnd, int upperEnd);
bool stackHolds(std::size_t size);
void growPipe();
// Never inlined, so that a text lives in its own frame alone: Clang, which takes the attribute
// from the first declaration, inlined the widest text into main, beyond a 16 KiB stack.
template <int width>
[[nodiscard, gnu::noinline]] int listInGroups(std::int64_t first, std::int64_t last);
template <int width> bool makeGroupText(GroupText<width> &text, std::int64_t groupFirst);
template <int width> bool stepGroupText(GroupText<width> &text);
int stepBySeven(char *digits, int length, bool down);

} // namespace

int main() {
  Failures failures;
  bufferStandardInput();
  failures.wrote(std::puts("input lower end:"));
  std::fflush(stdin); // cppcheck-suppress fflushOnInputStream ; defined here, discards nothing
  int lowerEnd = 0;
  failures.scanned(std::scanf("%d", &lowerEnd));
  failures.wrote(std::puts("input upper end:"));
  std::fflush(stdin); // cppcheck-suppress fflushOnInputStream ; defined here, discards nothing
  int upperEnd = 0;
  failures.scanned(std::scanf("%d", &upperEnd));
  failures.wrote(std::printf("inputs: %d %d\n", lowerEnd, upperEnd));

  if (lowerEnd <= upperEnd) {
    failures.wroteWith(listMultiplesOfSeven(lowerEnd, upperEnd));
  }
  return finishStreams("rangelist", failures);
}

namespace {

// Every integer from `first` to `last`, each multiple of seven written with printf and a blank:
// the bytes that the walk below must write. The walk comes here for what it has no text for: a
// range shorter than a group, the integers at a range's ends, and the groups whose numbers differ
// in length.
int listEachInteger(int first, int last) {
  for (int current = first;; ++current) {
    if (current % 7 == 0 && std::printf("%d ", current) < 0) {
      return errno;
    }
    if (current == last) {
      return 0;
    }
  }
}

// The text of four last digits, 117 KiB, lists 70000 integers at a time, and fwrite hands it to
// the kernel with two write calls: the stream's buffer of 4 KiB, filled, then the whole 4 KiB
// blocks of the rest; the last bytes wait in the buffer. The text of two, 1.2 KiB, fits any stack
// that the program starts on, and goes out through the buffer 4 KiB at a time. Only a range of a
// group's length or more can hold a whole group of four.
int listMultiplesOfSeven(int lowerEnd, int upperEnd) {
  if (std::int64_t{upperEnd} - lowerEnd + 1 >= GroupText<4>::groupSize &&
      stackHolds(sizeof(GroupText<4>))) {
    growPipe();
    return listInGroups<4>(lowerEnd, upperEnd);
  }
  return listInGroups<2>(lowerEnd, upperEnd);
}

// Whether the stack holds `size` bytes below main for certain, however its limit has changed
// since the program started. The limit is the stack's whole size, and above main lies what
// execve laid out under the limit in force then, which may have been larger.
bool stackHolds(std::size_t size) {
  constexpr rlim_t kib = 1024;
  // The arguments and the environment with their pointers: execve lets them take a quarter of
  // the limit in force then, but never more than 6 MiB (three quarters of the usual 8 MiB),
  // whatever that limit was.
  constexpr rlim_t argumentsAndEnvironment = 6 * kib * kib;
  constexpr rlim_t startFrames = 16 * kib; // the file name, the auxiliary vector, the first frames
  // The gap that places the stack at random, up to 8 KiB, or a page of up to 64 KiB.
  constexpr rlim_t randomGap = 64 * kib;
  constexpr rlim_t callsBelow = 64 * kib; // below the text, a sanitizer's larger frames included
  rlimit stack{};
  return getrlimit(RLIMIT_STACK, &stack) == 0 &&
         (stack.rlim_cur == RLIM_INFINITY ||
          stack.rlim_cur >= argumentsAndEnvironment + startFrames + randomGap + size + callsBelow);
}

// A pipe holds 64 KiB unless it is made larger, and a write of more makes writer and reader take
// turns. A pipe that holds two texts of four last digits lets the reader take one while the next
// is written. Only a pipe has a size to get; one that may not grow stays as it is.
void growPipe() {
  constexpr int twoTexts = 256 * 1024;
  if (const int size = fcntl(STDOUT_FILENO, F_GETPIPE_SZ); size >= 0 && size < twoTexts) {
    fcntl(STDOUT_FILENO, F_SETPIPE_SZ, twoTexts);
  }
}

// Lists the multiples of seven from `first` to `last` and ends the line: each group that lies
// whole in the range and has a text, with one fwrite, the rest integer by integer. Stops at the
// first failed write. The text lives in this frame alone: inlined into its caller, the wider
// text would take its room on every stack.
template <int width> [[gnu::noinline]] int listInGroups(std::int64_t first, std::int64_t last) {
  constexpr std::int64_t groupSize = GroupText<width>::groupSize;
  GroupText<width> text;
  for (std::int64_t current = first; current <= last;) {
    const std::int64_t group = (current < 0 ? -current : current) / groupSize;
    const std::int64_t groupFirst = current < 0 ? 1 - (group + 1) * groupSize : group * groupSize;
    std::int64_t groupLast = groupFirst + groupSize - 1;
    if (groupFirst != current || groupLast > last || !makeGroupText(text, groupFirst)) {
      const std::int64_t upTo = std::min(groupLast, last);
      if (const int reason = listEachInteger(static_cast<int>(current), static_cast<int>(upTo));
          reason != 0) {
        return reason;
      }
      current = upTo + 1;
      continue;
    }
    do { // the groups up to the next change of prefix length, or to the range's end
      const std::size_t length = text.blockEnds[groupBlocks - 1];
      if (std::fwrite(text.bytes, 1, length, stdout) != length) {
        return errno;
      }
      current = groupLast + 1;
      groupLast += groupSize;
    } while (groupLast <= last && stepGroupText(text));
  }
  // The newline that ends the listing: putchar would cost one import more.
  return std::puts("") < 0 ? errno : 0;
}

// Writes the entries of the group that begins at `groupFirst`, in ascending order. False where
// they differ in length, as where the prefixes do: prefix 0 stands for magnitudes of every
// length below 10^width, and the prefixes of a group may cross a power of ten. So the groups of
// prefixes 0 to 6 and 7 to 13 get no text, and every text has prefixes of two digits or more.
template <int width> bool makeGroupText(GroupText<width> &text, std::int64_t groupFirst) {
  char *entry = text.bytes;
  for (std::int64_t value = groupFirst + (7 - groupFirst % 7) % 7;
       value < groupFirst + GroupText<width>::groupSize; value += 7) {
    char *const start = entry;
    entry = std::to_chars(entry, text.bytes + sizeof text.bytes - 1, value).ptr; // and a blank
    *entry++ = ' ';
    if (start == text.bytes) {
      text.entryLength = static_cast<std::size_t>(entry - start);
    } else if (static_cast<std::size_t>(entry - start) != text.entryLength) {
      return false;
    }
    text.blockEnds[(value - groupFirst) / GroupText<width>::blockSize] =
        static_cast<std::size_t>(entry - text.bytes);
  }
  text.negative = groupFirst < 0;
  text.prefixLength = static_cast<int>(text.entryLength) - (text.negative ? 1 : 0) - width - 1;
  return true;
}

// Brings the text to the next group in ascending order: each block's prefix, which its first
// entry holds, 7 further from zero for a positive group and 7 nearer for a negative one, and the
// digits that changed copied to the block's other entries. False where the prefixes change
// length; the text is then to be made anew.
template <int width> bool stepGroupText(GroupText<width> &text) {
  const int length = text.prefixLength;
  const std::size_t stride = text.entryLength; // local, not read again after each store
  const bool down = text.negative;
  std::size_t blockStart = 0;
  for (const std::size_t blockEnd : text.blockEnds) {
    char *const prefix = text.bytes + blockStart + (down ? 1 : 0);
    const int changed = stepBySeven(prefix, length, down);
    if (changed < 0) {
      return false;
    }
    const char *const end = text.bytes + blockEnd;
    // One copy of two bytes an entry: of two stores, GCC would make a memset for a stride of 1,
    // an import more at start-up.
    const char pair[2] = {prefix[length - 2], prefix[length - 1]};
    for (char *at = prefix + stride + length - 2; at < end; at += stride) {
      std::copy_n(pair, 2, at);
    }
    for (int place = changed; place < length - 2; ++place) {
      for (char *at = prefix + stride + place; at < end; at += stride) {
        *at = prefix[place];
      }
    }
    blockStart = blockEnd;
  }
  return true;
}

// Adds 7 to the decimal number of `length` digits at `digits`, two or more, or takes 7 from it,
// with carry; gives the place of the highest digit that changed, or -1 where the count of digits
// changes. The last two digits are stepped as one number, so that a step across a ten needs no
// carry of its own.
int stepBySeven(char *digits, int length, bool down) {
  int lastTwo = (digits[length - 2] - '0') * 10 + digits[length - 1] - '0' + (down ? -7 : 7);
  int place = length - 2;
  if (lastTwo < 0 || lastTwo > 99) { // a carry into the digits before them
    lastTwo += down ? 100 : -100;
    for (--place; place >= 0 && digits[place] == (down ? '0' : '9'); --place) {
      digits[place] = down ? '9' : '0';
    }
    if (place < 0) {
      return -1;
    }
    digits[place] = static_cast<char>(digits[place] + (down ? -1 : 1));
  }
  digits[length - 2] = static_cast<char>('0' + lastTwo / 10);
  digits[length - 1] = static_cast<char>('0' + lastTwo % 10);
  return digits[0] == '0' ? -1 : place;
}

} // namespace
