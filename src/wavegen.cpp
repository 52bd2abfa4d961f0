// SPDX-FileCopyrightText: 2026 The wavegen developers
// SPDX-License-Identifier: MIT

// wavegen: starts a steady sine wave on the built-in signal generator of a
// 2000A-series oscilloscope, holds it five seconds, closes the unit.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "generator_control.hpp"

namespace {

constexpr unsigned hold_seconds = WAVEGEN_HOLD_SECONDS; // the build names it

// A standard stream left closed by the caller would lend its number to the
// next file opened, the driver's own files among them, and our lines would
// land there. /dev/null takes its place, as OpenSSH and the C library for
// set-user-ID programs do.
void keep_standard_streams_open()
{
    for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
        // F_GETFD fails on a closed number only. The lower numbers are
        // open, so open() returns this one.
        if (fcntl(stream, F_GETFD) == -1) {
            (void)open("/dev/null", O_RDWR);
        }
    }
}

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
    keep_standard_streams_open();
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
        // Closed before the line is written: a write to a pipe whose reader
        // has gone raises SIGPIPE, which must not leave the unit open.
        close_unit(opened.handle);
        (void)std::printf("Failed to configure signal generator with %d\n", started);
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
