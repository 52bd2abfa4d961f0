// SPDX-FileCopyrightText: 2026 The wavegen developers
// SPDX-License-Identifier: MIT

// The simulated driver: a stand-in for libps2000a.so.2 with the same
// soname, symbol version and prototypes, so wavegen links and runs with no
// instrument attached. It acts as one connected 2000A-series unit and is
// configured by environment variables: the statuses, the handle, the
// generator's ranges and the hold are read each time the unit is opened,
// the call log at every call.
// Any other WAVEGEN_SIM_ variable is a mistyped setting and fails the open.
// Each refused setting and unwritable call log is told in one line on
// standard error. Its users' reference, settings, statuses and call log
// alike, is wavegen-sim(1), made from docs/wavegen-sim.1.in; the statuses
// that wavegen never meets, as it passes a place for the handle and opens
// once, are listed only here.
#ifndef WAVEGEN_SIMULATED_DRIVER_HPP
#define WAVEGEN_SIMULATED_DRIVER_HPP

#include "ps2000a_calls.h"

#include <array>
#include <cstdint>

namespace simulated_driver {

// Settings; what each may hold is wavegen-sim(1)'s to say.
constexpr const char *open_status_variable = "WAVEGEN_SIM_OPEN_STATUS";
constexpr const char *siggen_status_variable = "WAVEGEN_SIM_SIGGEN_STATUS";
constexpr const char *close_status_variable = "WAVEGEN_SIM_CLOSE_STATUS";
constexpr const char *handle_variable = "WAVEGEN_SIM_HANDLE";
// The hold's length in wavegen-sim, in milliseconds, in place of the
// program's own, which is the longest; wavegen on the library holds its own.
constexpr const char *hold_variable = "WAVEGEN_SIM_HOLD_MS";
constexpr std::int32_t longest_hold_ms = WAVEGEN_HOLD_SECONDS * 1000;
// A file to which every call appends one line, or none when unset or
// empty; a call whose line cannot be written fails with
// status_log_unwritable.
constexpr const char *call_log_variable = "WAVEGEN_SIM_CALL_LOG";
// How long a call waits for the lock on a call log that is a regular
// file: while no one process holds it for this long without running (a
// holder that runs, or waits for its turn to, is slow, not stuck)...
constexpr long lock_holder_bound_ms = 2000;
// ...and no longer than this in all, while it passes from holder to
// holder; then it fails as if unwritable. A thousand runs at once under an
// ARM emulator on two busy cores waited more than 10 s for their turn.
constexpr long lock_wait_bound_ms = 60000;
// The generator's limits, MIN:MAX inclusive, in hertz and in microvolts
// peak to peak, and the status of a set-up beyond either; no limit when
// unset, as the simulation knows no instrument's own.
constexpr const char *frequency_range_variable = "WAVEGEN_SIM_FREQUENCY_RANGE";
constexpr const char *amplitude_range_variable = "WAVEGEN_SIM_AMPLITUDE_RANGE";
constexpr const char *range_status_variable = "WAVEGEN_SIM_RANGE_STATUS";

// Every setting's name starts so, and these are all there are.
constexpr const char *setting_prefix = "WAVEGEN_SIM_";
inline constexpr std::array setting_variables{
    open_status_variable, siggen_status_variable, close_status_variable,    handle_variable,
    hold_variable,        call_log_variable,      frequency_range_variable, amplitude_range_variable,
    range_status_variable};

constexpr std::int16_t default_handle = 1;

// The simulation's own failure codes; no real driver's.
constexpr ps2000a_status status_bad_handle = 90001;     // not the open unit's handle
constexpr ps2000a_status status_bad_setting = 90002;    // a setting is unreadable or unknown
constexpr ps2000a_status status_unit_busy = 90003;      // the one unit is already open
constexpr ps2000a_status status_null_pointer = 90004;   // no place to write the handle
constexpr ps2000a_status status_log_unwritable = 90005; // the call's line cannot be appended
constexpr ps2000a_status status_out_of_range = 90006;   // a set-up beyond a range that is set

// The hold that the last successful open read, in milliseconds, or -1 when
// none was set: the program's own hold then stands.
std::int32_t hold_milliseconds();

} // namespace simulated_driver

#endif
