// rangelist: lists the multiples of seven between two typed ends, both ends included.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "streamcheck.h"

namespace {

// The walk writes the multiples of seven a block at a time wherever a whole block lies in the
// range. A block is the 10000 integers of one sign whose magnitudes share every decimal digit
// but the last four, their prefix. Which last four digits its multiples have depends only on
// the prefix modulo 7, so a block's text is one of seven patterns per sign with the prefix
// written into every entry. Successive blocks of one pattern have prefixes 7 apart, which
// differ in their last digit or two: the walk keeps one text per pattern and sign and
// rewrites only the digits that changed, so its cost follows the output, not the range.
constexpr std::int64_t blockSize = 10000;
constexpr int lastDigits = 4;
constexpr int maxEntries = 1429;   // multiples of seven among 10000 consecutive integers
constexpr int maxPrefixDigits = 6; // 214748, the largest prefix of a whole block of Integers
constexpr int maxEntryLength = 1 + maxPrefixDigits + lastDigits + 1; // sign, digits, blank
constexpr int patterns = 7;

struct BlockText {
  char prefix[maxPrefixDigits];
  int prefixLength = 0; // 0 until the text is first made
  int entryLength = 0;
  std::size_t length = 0; // bytes of text in use
  char text[maxEntries * maxEntryLength];
};

std::int64_t firstMultipleFrom(std::int64_t value) {
  const std::int64_t remainder = ((value % 7) + 7) % 7;
  return remainder == 0 ? value : value + 7 - remainder;
}

void writeMultiple(std::int64_t multiple) {
  char text[24];
  char *end = std::to_chars(text, text + sizeof text - 1, multiple).ptr;
  *end++ = ' ';
  std::fwrite(text, 1, static_cast<std::size_t>(end - text), stdout);
}

// Writes every entry of the block: sign, prefix, last four digits, blank. The entries run in
// ascending order of value, so downwards in magnitude for a negative block.
void makeBlockText(BlockText &block, bool negative, std::int64_t prefix) {
  const int signLength = negative ? 1 : 0;
  block.entryLength = signLength + block.prefixLength + lastDigits + 1;
  const std::int64_t blockStart = prefix * blockSize;
  std::int64_t lastFour =
      negative ? blockSize - 1 - (blockStart + blockSize - 1) % 7 : (7 - blockStart % 7) % 7;
  const std::int64_t step = negative ? -7 : 7;
  char *entry = block.text;
  for (; lastFour >= 0 && lastFour < blockSize; lastFour += step, entry += block.entryLength) {
    char *digit = entry;
    if (negative) {
      *digit++ = '-';
    }
    for (int i = 0; i < block.prefixLength; ++i) {
      *digit++ = block.prefix[i];
    }
    for (std::int64_t scale = blockSize / 10; scale > 0; scale /= 10) {
      *digit++ = static_cast<char>('0' + lastFour / scale % 10);
    }
    *digit = ' ';
  }
  block.length = static_cast<std::size_t>(entry - block.text);
}

// Brings the block's text to `prefix`, rewriting in each entry only the digits that changed.
void fillBlockText(BlockText &block, bool negative, std::int64_t prefix) {
  char digits[maxPrefixDigits];
  const int length =
      static_cast<int>(std::to_chars(digits, digits + maxPrefixDigits, prefix).ptr - digits);
  if (length != block.prefixLength) {
    block.prefixLength = length;
    std::memcpy(block.prefix, digits, static_cast<std::size_t>(length));
    makeBlockText(block, negative, prefix);
    return;
  }
  int firstChanged = 0;
  while (firstChanged < length && digits[firstChanged] == block.prefix[firstChanged]) {
    ++firstChanged;
  }
  // One changed digit at a time across all entries: a few strided stores per entry.
  char *const firstDigits = block.text + (negative ? 1 : 0);
  const char *const end = block.text + block.length;
  for (int at = firstChanged; at < length; ++at) {
    for (char *digit = firstDigits + at; digit < end; digit += block.entryLength) {
      *digit = digits[at];
    }
  }
  std::memcpy(block.prefix, digits, static_cast<std::size_t>(length));
}

// Lists the multiples of seven from lowerEnd to upperEnd, each followed by a blank, and ends
// the line. Stops at the first failed write and gives its errno; 0 when every write worked.
int listMultiplesOfSeven(std::int64_t lowerEnd, std::int64_t upperEnd) {
  BlockText blocks[2 * patterns];
  for (std::int64_t multiple = firstMultipleFrom(lowerEnd); multiple <= upperEnd;) {
    const bool negative = multiple < 0;
    const std::int64_t prefix = (negative ? -multiple : multiple) / blockSize;
    const std::int64_t nearZero = negative ? -prefix * blockSize : prefix * blockSize;
    const std::int64_t blockFirst = negative ? nearZero - (blockSize - 1) : nearZero;
    const std::int64_t blockLast = blockFirst + blockSize - 1;
    // Below 10000 the magnitudes differ in length, and a block cut by an end is partial:
    // those multiples are written one by one.
    if (prefix > 0 && lowerEnd <= blockFirst && blockLast <= upperEnd) {
      BlockText &block = blocks[(negative ? patterns : 0) + prefix % patterns];
      fillBlockText(block, negative, prefix);
      std::fwrite(block.text, 1, block.length, stdout);
      multiple = firstMultipleFrom(blockLast + 1);
    } else {
      writeMultiple(multiple);
      multiple += 7;
    }
    if (std::ferror(stdout) != 0) {
      return errno;
    }
  }
  std::putchar('\n');
  return 0;
}

} // namespace

int main() {
  std::puts("input lower end:");
  std::fflush(stdin); // cppcheck-suppress fflushOnInputStream ; defined here, discards nothing
  int lowerEnd = 0;
  std::scanf("%d", &lowerEnd);
  StreamErrnos errnos;
  keepReadErrno(errnos);
  std::puts("input upper end:");
  std::fflush(stdin); // cppcheck-suppress fflushOnInputStream ; defined here, discards nothing
  int upperEnd = 0;
  std::scanf("%d", &upperEnd);
  keepReadErrno(errnos);
  std::printf("inputs: %d %d\n", lowerEnd, upperEnd);

  if (lowerEnd <= upperEnd) {
    errnos.write = listMultiplesOfSeven(lowerEnd, upperEnd);
  }
  return finishStreams("rangelist", errnos);
}
