// SPDX-FileCopyrightText: 2026 The wavegen developers
// SPDX-License-Identifier: MIT

// What wavegen-sim adds to wavegen's own code and the simulated driver:
// the hold that the simulation's setting shortens, and a refusal to run
// with privileges that its caller lacks.
#include "simulated_driver.hpp"

#include <cstdint>
#include <cstring>
#include <elf.h>
#include <signal.h> // NOLINT(modernize-deprecated-headers): signal masks are POSIX's, not in <csignal>
#include <sys/auxv.h>
#include <time.h> // NOLINT(modernize-deprecated-headers): nanosleep is POSIX's, not in <ctime>
#include <unistd.h>

namespace {

using signal_set = sigset_t; // NOLINT(misc-include-cleaner): <signal.h> has it

// Set-user-ID, set-group-ID or with a file capability that gives it other
// rights than its caller's (the loader's secure mode, whoever the caller
// is), wavegen-sim would append its call log, a path that the caller
// names, with those rights. It refuses before wavegen's code runs, in one
// line and with status 127, and so writes nothing else anywhere.
[[gnu::constructor]] void refuse_in_secure_mode()
{
    if (getauxval(AT_SECURE) == 0) {
        return;
    }
    constexpr const char *refusal = "wavegen-sim: refuses to run with other rights than its caller's, "
                                    "set-user-ID, set-group-ID or by a file capability, as it would write "
                                    "where its caller names with them\n";
    // A standard error that no one reads loses the line, not the status.
    signal_set pipe_signal{};
    (void)sigemptyset(&pipe_signal);
    (void)sigaddset(&pipe_signal, SIGPIPE);
    (void)sigprocmask(SIG_BLOCK, &pipe_signal, nullptr);
    const bool told = write(STDERR_FILENO, refusal, std::strlen(refusal)) >= 0;
    (void)told;
    _exit(127); // NOLINT(readability-magic-numbers): the status of a program that cannot run, as the shell's
}

} // namespace

// wavegen's one wait, through the linker's --wrap=sleep: the simulation's
// hold where one is set, else the program's own. A signal ends either
// wait alike.
// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): the names --wrap gives
extern "C" unsigned __real_sleep(unsigned seconds);

extern "C" unsigned __wrap_sleep(unsigned seconds)
{
    const std::int32_t hold_ms = simulated_driver::hold_milliseconds();
    if (hold_ms < 0) {
        return __real_sleep(seconds);
    }
    constexpr std::int32_t ms_per_second = 1000;
    constexpr long ns_per_ms = 1000000;
    const timespec hold{.tv_sec = hold_ms / ms_per_second, .tv_nsec = (hold_ms % ms_per_second) * ns_per_ms};
    (void)nanosleep(&hold, nullptr);
    return 0;
}
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
