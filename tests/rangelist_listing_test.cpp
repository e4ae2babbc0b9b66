// SPDX-License-Identifier: MIT
// rangelist: every byte of the listing of wide ranges, the widest included, against a walk over
// every integer, compared through a digest of the stream as it comes.
#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "harness.h"

namespace {

// A 64-bit digest of a byte stream, the same however the stream comes cut into pieces: four
// lanes take the stream's 8-byte words in turn, each word multiplied into its lane and
// rotated, as xxHash64 does; the lanes, the tail and the length are mixed at the end. The
// lanes stay in local variables over each piece: the sanitized build checks every access to
// memory, and a load of the input is then the only one left.
class Digest {
public:
  void add(std::string_view bytes) {
    length_ += bytes.size();
    if (pendingLength_ != 0) {
      const std::size_t taken = std::min(bytes.size(), sizeof pending_ - pendingLength_);
      std::memcpy(pending_ + pendingLength_, bytes.data(), taken);
      pendingLength_ += taken;
      bytes.remove_prefix(taken);
      if (pendingLength_ < sizeof pending_) {
        return;
      }
      addStripes({pending_, sizeof pending_});
      pendingLength_ = 0;
    }
    const std::size_t wholeStripes = bytes.size() / sizeof pending_ * sizeof pending_;
    addStripes(bytes.substr(0, wholeStripes));
    bytes.remove_prefix(wholeStripes);
    std::memcpy(pending_, bytes.data(), bytes.size());
    pendingLength_ = bytes.size();
  }

  [[nodiscard]] std::uint64_t value() const {
    std::uint64_t hash = std::rotl(lanes_[0], 1) + std::rotl(lanes_[1], 7) +
                         std::rotl(lanes_[2], 12) + std::rotl(lanes_[3], 18);
    hash ^= length_ * prime1;
    for (std::size_t at = 0; at < pendingLength_; ++at) {
      hash = std::rotl(hash ^ (static_cast<unsigned char>(pending_[at]) * prime2), 11) * prime1;
    }
    hash ^= hash >> 33;
    hash *= prime2;
    hash ^= hash >> 29;
    return hash;
  }

private:
  static constexpr std::uint64_t prime1 = 0x9E3779B185EBCA87ULL;
  static constexpr std::uint64_t prime2 = 0xC2B2AE3D27D4EB4FULL;

  static std::uint64_t word(const char *at) {
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, at, sizeof bytes);
    return bytes;
  }

  static std::uint64_t mixed(std::uint64_t lane, const char *at) {
    return std::rotl(lane + word(at) * prime2, 31) * prime1;
  }

  // Takes the stripes of 32 bytes that `stripes` holds, whole.
  void addStripes(std::string_view stripes) {
    std::uint64_t lane0 = lanes_[0];
    std::uint64_t lane1 = lanes_[1];
    std::uint64_t lane2 = lanes_[2];
    std::uint64_t lane3 = lanes_[3];
    const char *at = stripes.data();
    for (const char *const end = at + stripes.size(); at != end; at += sizeof pending_) {
      lane0 = mixed(lane0, at);
      lane1 = mixed(lane1, at + 8);
      lane2 = mixed(lane2, at + 16);
      lane3 = mixed(lane3, at + 24);
    }
    lanes_[0] = lane0;
    lanes_[1] = lane1;
    lanes_[2] = lane2;
    lanes_[3] = lane3;
  }

  std::uint64_t lanes_[4] = {prime1 + prime2, prime2, 0, 0 - prime1};
  char pending_[32] = {};
  std::size_t pendingLength_ = 0;
  std::uint64_t length_ = 0;
};

// The digest of rangelist's whole output for the ends, from a walk that visits every integer
// and writes each multiple of seven on its own.
std::uint64_t referenceDigest(std::int64_t lowerEnd, std::int64_t upperEnd) {
  Digest digest;
  digest.add(rangelistPrompts + "inputs: " + std::to_string(lowerEnd) + " " +
             std::to_string(upperEnd) + "\n");
  walkReferenceListing(lowerEnd, upperEnd, [&](std::string_view piece) { digest.add(piece); });
  return digest.value();
}

struct ListingCase {
  std::string name;
  std::int64_t lowerEnd;
  std::int64_t upperEnd;
  std::size_t stackLimitKiB = 1024;
  std::size_t environmentKiB = 0; // of padding, after the harness's own few variables
};

// Four variables of `kib` / 4 KiB each: execve takes no single text of 128 KiB or more, and lets
// them all take at least 128 KiB, whatever the stack limit (a quarter of it, up to 6 MiB, where
// that is more).
std::vector<std::string> padding(std::size_t kib) {
  std::vector<std::string> environment;
  for (char name = 'A'; kib != 0 && name < 'A' + 4; ++name) {
    environment.push_back(std::string(1, name) + "=" + std::string(kib * 1024 / 4 - 3, 'x'));
  }
  return environment;
}

// Past the bulk of the listing, the sanitizers and a loaded machine may slow the widest listing
// on a small stack down many times over: the budget leaves room for that.
constexpr int listingTimeoutSeconds = 900;

// The digest of rangelist's output for the ends, under the row's stack limit.
std::uint64_t programDigest(const ListingCase &row, std::uint64_t &bytes) {
  Digest digest;
  bytes = 0;
  const Outcome outcome =
      run({.program = programPath("rangelist"),
           .environment = padding(row.environmentKiB),
           .input = std::to_string(row.lowerEnd) + "\n" + std::to_string(row.upperEnd) + "\n",
           .onOutput =
               [&](std::string_view piece) {
                 digest.add(piece);
                 bytes += piece.size();
               },
           .stackLimitKiB = row.stackLimitKiB,
           .timeoutSeconds = listingTimeoutSeconds});
  EXPECT_TRUE(outcome.exited() && outcome.exitCode() == 0 && outcome.err.empty())
      << outcome.describe();
  return digest.value();
}

// A listing of more than a few numbers goes out from deep in the walk, where AddressSanitizer's
// own frames and the lazily bound calls of its library at times overflow a 16 KiB stack (one
// run in seven from -1000003 to 1000019): such rows are left to the other builds.
bool deepOnASmallStack(const ListingCase &row) {
  return row.stackLimitKiB < 64 && row.upperEnd - row.lowerEnd > 1000;
}
constexpr const char *tooSmallWhenSanitized =
    "AddressSanitizer at times needs more than a 16 KiB stack of its own";

class RangelistListing : public testing::TestWithParam<ListingCase> {};

TEST_P(RangelistListing, MatchesAWalkOverEveryIntegerByteForByte) {
  const ListingCase &row = GetParam();
  if (addressSanitized && deepOnASmallStack(row)) {
    GTEST_SKIP() << tooSmallWhenSanitized;
  }
  std::uint64_t bytes = 0;
  EXPECT_EQ(programDigest(row, bytes), referenceDigest(row.lowerEnd, row.upperEnd))
      << bytes << " bytes";
}

constexpr std::int64_t largest = 2147483647;
constexpr std::int64_t smallest = -2147483648;

// Ends off every multiple of seven and off every group, across each change of prefix length, of
// sign, and up to either end of the Integer range. The listing is made of blocks of four last
// digits where the stack holds their text for certain, from a limit of 6406 KiB, and of two
// below that, down to the smallest stack on which the programs start: the same bytes.
const ListingCase listingCases[] = {
    {"AcrossZero", -100000003, 100000019},
    {"NineDigitsToTen", 999000001, 1001000006},
    {"MinusTenDigitsToNine", -1000999994, -999000002},
    {"UpToTheLargest", 2000000003, largest},
    {"FromTheSmallest", smallest, -2000000011},
    {"OneToThirtyOn16KiB", 1, 30, 16},
    {"OneToThirtyOn64KiB", 1, 30, 64},
    {"AcrossZeroOn16KiB", -1000003, 1000019, 16},
    {"AcrossZeroOn64KiB", -1000003, 1000019, 64},
    {"NineDigitsToTenOn64KiB", 999000001, 1001000006, 64},
    {"AcrossZeroOn252KiB", -1000003, 1000019, 252},
    {"AcrossZeroOn256KiB", -1000003, 1000019, 256},
    {"AcrossZeroOn256KiBWith124KiBOfEnvironment", -1000003, 1000019, 256, 124},
    {"AcrossZeroOn389KiB", -1000003, 1000019, 389},
    {"AcrossZeroOn390KiBWith124KiBOfEnvironment", -1000003, 1000019, 390, 124},
    {"AcrossZeroOn1MiBWith124KiBOfEnvironment", -1000003, 1000019, 1024, 124},
    // The text of four last digits on the smallest stack that takes it.
    {"AcrossZeroOn6406KiBWith124KiBOfEnvironment", -1000003, 1000019, 6406, 124},
};

INSTANTIATE_TEST_SUITE_P(Ranges, RangelistListing, testing::ValuesIn(listingCases), RowName());

struct WalkCase {
  std::string name;
  std::size_t stackLimitKiB;
  int blockDigits; // of the text that the listing is made of: 2 or 4
  std::size_t environmentKiB = 0;
  // Started by the dynamic loader as a command, or with no environment at all and arguments
  // that take much: the stack left below main differs, and the text must still fit it.
  bool byTheLoader = false;
  bool noEnvironment = false;
  std::size_t argumentsKiB = 0;
};

class WalkForTheStack : public testing::TestWithParam<WalkCase> {};

// A text of four last digits, 117 KiB, goes out in two write calls, of 4 KiB and of the rest; the
// text of two, 1.2 KiB, through the stream's buffer of 4 KiB: the kernel's count of write calls
// tells which text the listing was made of.
TEST_P(WalkForTheStack, MakesTheListingOfTheWidestTextThatTheStackHolds) {
  const WalkCase &row = GetParam();
  const std::string rangelist = programPath("rangelist");
  const std::string loader = row.byTheLoader ? interpreterOf(rangelist) : "";
  ASSERT_TRUE(!row.byTheLoader || !loader.empty()) << rangelist << " names no dynamic loader";
  std::vector<std::string> args = padding(row.argumentsKiB);
  if (row.byTheLoader) {
    args.insert(args.begin(), rangelist);
  }
  const Outcome outcome = run({.program = row.byTheLoader ? loader : rangelist,
                               .args = args,
                               .environment = padding(row.environmentKiB),
                               .noEnvironment = row.noEnvironment,
                               .input = "0 7000000\n",
                               .stackLimitKiB = row.stackLimitKiB,
                               .timeoutSeconds = 120,
                               .countWrites = true});
  ASSERT_TRUE(outcome.exited() && outcome.exitCode() == 0 && outcome.err.empty())
      << outcome.describe();
  ASSERT_EQ(outcome.out, rangelistPrompts + "inputs: 0 7000000\n" + referenceListing(0, 7000000));
  if (outcome.writeCalls < 0) {
    GTEST_SKIP() << Outcome::writeCallsUnknown;
  }
  const auto fewWrites = static_cast<long long>(outcome.out.size() / 8192);
  if (row.blockDigits == 4) {
    EXPECT_LT(outcome.writeCalls, fewWrites);
  } else {
    EXPECT_GT(outcome.writeCalls, fewWrites);
  }
}

// The text of four last digits where the stack holds it for certain, whatever lies above main
// and however the limit has changed since the program started: from a limit of 6406 KiB on, and
// on the usual 8 MiB. Below that, whatever the arguments and the environment, two.
const WalkCase walkCases[] = {
    {.name = "TwoDigitsOn176KiB", .stackLimitKiB = 176, .blockDigits = 2},
    {.name = "TwoDigitsOn389KiB", .stackLimitKiB = 389, .blockDigits = 2},
    {.name = "TwoDigitsOn390KiB", .stackLimitKiB = 390, .blockDigits = 2},
    {.name = "TwoDigitsOn390KiBWith124KiBOfEnvironment",
     .stackLimitKiB = 390,
     .blockDigits = 2,
     .environmentKiB = 124},
    {.name = "TwoDigitsOn4MiB", .stackLimitKiB = 4096, .blockDigits = 2},
    {.name = "TwoDigitsOn6405KiB", .stackLimitKiB = 6405, .blockDigits = 2},
    {.name = "FourDigitsOn6406KiB", .stackLimitKiB = 6406, .blockDigits = 4},
    {.name = "FourDigitsOn6406KiBWith124KiBOfEnvironment",
     .stackLimitKiB = 6406,
     .blockDigits = 4,
     .environmentKiB = 124},
    {.name = "FourDigitsOn8MiB", .stackLimitKiB = 8192, .blockDigits = 4},
    {.name = "FourDigitsOnAnUnlimitedStack", .stackLimitKiB = unlimitedStack, .blockDigits = 4},
    {.name = "FourDigitsOnAnUnlimitedStackWith124KiBOfEnvironment",
     .stackLimitKiB = unlimitedStack,
     .blockDigits = 4,
     .environmentKiB = 124},
    {.name = "ByTheLoaderTwoDigitsOn224KiBWith120KiBOfEnvironment",
     .stackLimitKiB = 224,
     .blockDigits = 2,
     .environmentKiB = 120,
     .byTheLoader = true},
    {.name = "ByTheLoaderTwoDigitsOn1MiBWith120KiBOfEnvironment",
     .stackLimitKiB = 1024,
     .blockDigits = 2,
     .environmentKiB = 120,
     .byTheLoader = true},
    {.name = "ByTheLoaderFourDigitsOn8MiBWith120KiBOfEnvironment",
     .stackLimitKiB = 8192,
     .blockDigits = 4,
     .environmentKiB = 120,
     .byTheLoader = true},
    {.name = "TwoDigitsOn240KiBWith118KiBOfArgumentsAndNoEnvironment",
     .stackLimitKiB = 240,
     .blockDigits = 2,
     .noEnvironment = true,
     .argumentsKiB = 118},
    {.name = "TwoDigitsOn1MiBWith118KiBOfArgumentsAndNoEnvironment",
     .stackLimitKiB = 1024,
     .blockDigits = 2,
     .noEnvironment = true,
     .argumentsKiB = 118},
    {.name = "FourDigitsOn8MiBWith118KiBOfArgumentsAndNoEnvironment",
     .stackLimitKiB = 8192,
     .blockDigits = 4,
     .noEnvironment = true,
     .argumentsKiB = 118},
};

INSTANTIATE_TEST_SUITE_P(Rangelist, WalkForTheStack, testing::ValuesIn(walkCases), RowName());

// The digest of the widest range's 6738557454 bytes of output: referenceDigest(smallest,
// largest), which the disabled test below recomputes in about eight seconds. (cksum gives the same
// output "1757153946 6738557454", as bench/run checks against the printf walk.)
constexpr std::uint64_t widestDigest = 4366686321759462455ULL;
constexpr std::uint64_t widestBytes = 6738557454;

class WidestListing : public testing::TestWithParam<std::size_t> {};

TEST_P(WidestListing, MatchesItsReferenceDigest) {
  const ListingCase widest = {"Widest", smallest, largest, GetParam()};
  if (addressSanitized && deepOnASmallStack(widest)) {
    GTEST_SKIP() << tooSmallWhenSanitized;
  }
  std::uint64_t bytes = 0;
  EXPECT_EQ(programDigest(widest, bytes), widestDigest);
  EXPECT_EQ(bytes, widestBytes);
}

// Made of blocks of two last digits on each of these limits.
INSTANTIATE_TEST_SUITE_P(StackLimits, WidestListing, testing::Values(16, 64, 1024),
                         [](const testing::TestParamInfo<std::size_t> &info) {
                           return std::to_string(info.param) + "KiB";
                         });

// The child of the test process that runs `name`; 0 while there is none.
pid_t childRunning(const std::string &name) {
  std::istringstream children(
      fileText("/proc/self/task/" + std::to_string(getpid()) + "/children"));
  for (pid_t child = 0; children >> child;) {
    if (fileText("/proc/" + std::to_string(child) + "/comm") == name + "\n") {
      return child;
    }
  }
  return 0;
}

// A stop signal cuts a write into a full pipe short, and the walk must write the rest. While
// the test reads slowly, so that the pipe fills, a thread of its own stops and continues
// rangelist over and over, through a pidfd, which cannot reach another process that takes its
// number once it has ended.
TEST(RangelistListing, WritesEveryByteWhileStoppedAndContinued) {
  constexpr std::int64_t upperEnd = 70000000;
  std::atomic<bool> done = false;
  std::atomic<int> stops = 0;
  std::thread signaller([&] {
    int pidfd = -1;
    while (!done && pidfd < 0) {
      if (const pid_t child = childRunning("rangelist"); child != 0) {
        pidfd = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
      }
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    for (; !done && pidfd >= 0; std::this_thread::sleep_for(std::chrono::microseconds(100))) {
      if (syscall(SYS_pidfd_send_signal, pidfd, SIGSTOP, nullptr, 0) == 0) {
        ++stops;
      }
      syscall(SYS_pidfd_send_signal, pidfd, SIGCONT, nullptr, 0);
    }
    if (pidfd >= 0) {
      close(pidfd);
    }
  });
  Digest digest;
  std::uint64_t bytes = 0;
  const Outcome outcome = run({.program = programPath("rangelist"),
                               .input = "0\n" + std::to_string(upperEnd) + "\n",
                               .onOutput =
                                   [&](std::string_view piece) {
                                     digest.add(piece);
                                     bytes += piece.size();
                                     std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                   },
                               .stackLimitKiB = 8192,
                               .timeoutSeconds = listingTimeoutSeconds});
  done = true;
  signaller.join();
  EXPECT_TRUE(outcome.exited() && outcome.exitCode() == 0 && outcome.err.empty())
      << outcome.describe();
  EXPECT_EQ(digest.value(), referenceDigest(0, upperEnd)) << bytes << " bytes";
  EXPECT_GT(stops.load(), 0) << "rangelist was never stopped";
}

// Each text of four last digits goes out with two write calls, of the stream's 4 KiB and of the
// rest: the widest listing takes at most a quarter more calls than bare writes of 64 KiB, a
// pipe's capacity, would for its bytes (bench/write_floor), where blocks of two would take over
// sixteen times as many.
TEST(RangelistWriteCalls, WidestListingTakesAtMostAQuarterMoreThanBareWritesOf64KiB) {
  const Outcome outcome =
      run({.program = programPath("rangelist"),
           .input = std::to_string(smallest) + "\n" + std::to_string(largest) + "\n",
           .output = OutputTo::devNull,
           .stackLimitKiB = 8192,
           .timeoutSeconds = listingTimeoutSeconds,
           .countWrites = true});
  ASSERT_TRUE(outcome.exited() && outcome.exitCode() == 0 && outcome.err.empty())
      << outcome.describe();
  if (outcome.writeCalls < 0) {
    GTEST_SKIP() << Outcome::writeCallsUnknown;
  }
  constexpr long long bareWrites = (widestBytes + 65535) / 65536;
  EXPECT_LE(outcome.writeCalls * 4, bareWrites * 5)
      << outcome.writeCalls << " write calls, where bare writes of 64 KiB take " << bareWrites;
}

// Disabled, so that ctest lists it but never runs it: it only recomputes by hand the constant
// widestDigest above, from a walk over every integer of the widest range, which takes seconds
// and gives the same digest every time, since the listing does not change (docs/testing.md).
TEST(RangelistListing, DISABLED_WidestReferenceDigest) {
  EXPECT_EQ(referenceDigest(smallest, largest), widestDigest);
}

} // namespace
