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
//                  the log takes the lowest free file number.
#include "simulated_driver.hpp"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>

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
