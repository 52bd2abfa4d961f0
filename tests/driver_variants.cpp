// SPDX-FileCopyrightText: 2026 The wavegen developers
// SPDX-License-Identifier: MIT

// Drivers that misbehave as real ones may: the simulated driver, with one
// call renamed to simulated_call by the build and defined here in its
// place. The definition that the build names is compiled:
//   ENDS_IN_OPEN   the process dies inside ps2000aOpenUnit, after the call
//                  was made and recorded, as a driver's crash would end it;
//   ENDS_IN_CLOSE  the same inside ps2000aCloseUnit;
//   HOLDS_ITS_LOG  ps2000aOpenUnit first opens the call log and keeps it
//                  open, as a driver keeps its device and log files, so
//                  the log takes the lowest free file number;
//   STANDS_IN_FOR_VENDOR  a driver that is not the simulated driver: loading
//                  it appends "loaded" to the file that VENDOR_DRIVER_RECORD
//                  names, and ps2000aOpenUnit appends its name and finds
//                  no unit. The tests put it where the loader would look
//                  for the vendor's driver: wavegen-sim must never load
//                  it, but where its caller preloads it, nor call it; the
//                  tests of the loader's answers load it on purpose.
#include "simulated_driver.hpp"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#if defined(ENDS_IN_OPEN) || defined(HOLDS_ITS_LOG)
#undef ps2000aOpenUnit
extern "C" ps2000a_status ps2000aOpenUnit(int16_t *handle, const char *serial)
{
#ifdef HOLDS_ITS_LOG
    (void)open(std::getenv(simulated_driver::call_log_variable), O_WRONLY | O_APPEND | O_CREAT, 0644);
#endif
    const ps2000a_status status = simulated_call(handle, serial);
#ifdef ENDS_IN_OPEN
    (void)raise(SIGKILL);
#endif
    return status;
}
#endif

#ifdef ENDS_IN_CLOSE
#undef ps2000aCloseUnit
extern "C" ps2000a_status ps2000aCloseUnit(int16_t handle)
{
    (void)simulated_call(handle);
    (void)raise(SIGKILL);
    return 0;
}
#endif

#ifdef STANDS_IN_FOR_VENDOR
namespace {
void record(const char *line)
{
    const char *path = std::getenv("VENDOR_DRIVER_RECORD");
    const int file = path == nullptr ? -1 : open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (file >= 0) {
        const bool written = write(file, line, std::strlen(line)) >= 0;
        (void)written; // a record that cannot be made shows as none
        (void)close(file);
    }
}

[[gnu::constructor]] void record_loading()
{
    record("loaded\n");
}
} // namespace

#undef ps2000aOpenUnit
extern "C" ps2000a_status ps2000aOpenUnit(int16_t * /*handle*/, const char * /*serial*/)
{
    record("ps2000aOpenUnit\n");
    return 3;
}
#endif
