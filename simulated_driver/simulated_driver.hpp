// The simulated 2000A-series unit: a stand-in for libps2000a.so.2 with the
// same soname and symbol version, so wavegen links and runs with no
// instrument attached. It acts as one connected unit and is configured by
// environment variables: the statuses and the handle are read each time the
// unit is opened, the call log at every call.
#ifndef WAVEGEN_SIMULATED_DRIVER_HPP
#define WAVEGEN_SIMULATED_DRIVER_HPP

#include <cstdint>

namespace simulated_driver {

// Settings. Statuses are decimal (-2147483648 to 4294967295) or 0x and up
// to eight hex digits; a handle is decimal, -32768 to 32767.
constexpr const char *open_status_variable = "WAVEGEN_SIM_OPEN_STATUS";
constexpr const char *siggen_status_variable = "WAVEGEN_SIM_SIGGEN_STATUS";
constexpr const char *close_status_variable = "WAVEGEN_SIM_CLOSE_STATUS";
constexpr const char *handle_variable = "WAVEGEN_SIM_HANDLE";
// A file to which every call appends one line; one that cannot be written
// fails the open.
constexpr const char *call_log_variable = "WAVEGEN_SIM_CALL_LOG";

constexpr std::int16_t default_handle = 1;

// The simulation's own failure codes; no real driver's.
constexpr std::uint32_t status_bad_handle = 90001;     // not the open unit's handle
constexpr std::uint32_t status_bad_setting = 90002;    // a setting above is unreadable
constexpr std::uint32_t status_unit_busy = 90003;      // the one unit is already open
constexpr std::uint32_t status_null_pointer = 90004;   // no place to write the handle
constexpr std::uint32_t status_log_unwritable = 90005; // the call log cannot be appended to

} // namespace simulated_driver

extern "C" {
std::uint32_t ps2000aOpenUnit(std::int16_t *handle, const char *serial);
std::uint32_t ps2000aSetSigGenBuiltIn(std::int16_t handle, std::int32_t offset_voltage,
                                      std::uint32_t pk_to_pk, std::int32_t wave_type, float start_frequency,
                                      float stop_frequency, float increment, float dwell_time,
                                      std::int32_t sweep_type, std::int32_t operation, std::uint32_t shots,
                                      std::uint32_t sweeps, std::int32_t trigger_type,
                                      std::int32_t trigger_source, std::int16_t ext_in_threshold);
std::uint32_t ps2000aCloseUnit(std::int16_t handle);
}

#endif
