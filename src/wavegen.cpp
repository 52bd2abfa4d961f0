// wavegen: starts a steady sine wave on the built-in signal generator of a
// 2000A-series oscilloscope, holds it five seconds, closes the unit.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "generator_control.hpp"

namespace {

constexpr unsigned hold_seconds = 5;

int usage()
{
    (void)std::fputs("Usage:\n\twavegen freq ampl\n", stdout);
    return 1;
}

// Leading white space, an optional sign, then digits up to the first
// non-digit; no digits give 0. Values past the 32-bit range saturate.
std::int32_t to_int32(const char *argument)
{
    const long value = std::strtol(argument, nullptr, 10);
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    if (value < INT32_MIN) {
        return INT32_MIN;
    }
    return static_cast<std::int32_t>(value);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3) {
        return usage();
    }
    const std::int32_t freq = to_int32(argv[1]);
    const std::int32_t ampl = to_int32(argv[2]);

    (void)std::printf("Found freq, ample = %d %d\n", freq, ampl);
    // A signal during the hold ends the process without flushing stdio;
    // the echo line must not die in the buffer of a redirected stdout.
    (void)std::fflush(stdout);

    const open_result opened = open_unit();
    if (opened.status != 0) {
        (void)std::printf("Failed to open picoscope with %d\n", opened.status);
        return 1;
    }

    const driver_status started = start_sine(opened.handle, freq, ampl);
    if (started != 0) {
        (void)std::printf("Failed to configure signal generator with %d\n", started);
        close_unit(opened.handle);
        return 1;
    }

    // One wait. No signal handler is installed, by design: a signal either
    // ends the process here, leaving the unit open, or leaves the wait
    // alone, so its result tells nothing.
    (void)sleep(hold_seconds);
    close_unit(opened.handle);
    (void)std::puts("Done");
    return 0;
}
