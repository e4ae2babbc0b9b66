// SPDX-License-Identifier: MIT
// Counting a program's write calls by tracing it.
#include "write_count.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <sys/ptrace.h>
#include <sys/wait.h>

#include "project.h"
#include "streams.h"

namespace {

// ptrace takes its data as a pointer, even where the data is a number.
long trace(__ptrace_request request, pid_t pid, std::uintptr_t data = 0) {
  return ptrace(request, pid, nullptr,
                reinterpret_cast<void *>(data)); // NOLINT(performance-no-int-to-ptr)
}

} // namespace

void WriteCounter::seize(pid_t pid) {
  pid_ = pid;
  traced_ = trace(PTRACE_SEIZE, pid_, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL) == 0;
}

void WriteCounter::goOn(int status) {
  if (!WIFSTOPPED(status)) {
    return;
  }
  const int event = status >> 16;
  const int signal = WSTOPSIG(status);
  if (event == PTRACE_EVENT_EXIT) {
    const std::string io = fileText("/proc/" + std::to_string(pid_) + "/io");
    const std::size_t at = io.find("syscw: ");
    writeCalls_ = at == std::string::npos ? -1 : std::stoll(io.substr(at + 7));
    trace(PTRACE_CONT, pid_);
  } else if (event == PTRACE_EVENT_STOP &&
             (signal == SIGSTOP || signal == SIGTSTP || signal == SIGTTIN || signal == SIGTTOU)) {
    trace(PTRACE_LISTEN, pid_);
  } else {
    trace(PTRACE_CONT, pid_, event == 0 ? static_cast<std::uintptr_t>(signal) : 0);
  }
}

void WriteCounter::letGo() const {
  trace(PTRACE_CONT, pid_);
}

void withoutLeakDetection(std::vector<std::string> &environment) {
  if (!addressSanitized) {
    return;
  }
  for (const std::string name : {"ASAN_OPTIONS", "LSAN_OPTIONS"}) {
    const auto setting =
        std::find_if(environment.begin(), environment.end(),
                     [&](const std::string &entry) { return entry.starts_with(name + "="); });
    if (setting == environment.end()) {
      environment.push_back(name + "=detect_leaks=0");
    } else {
      *setting += ":detect_leaks=0";
    }
  }
}
