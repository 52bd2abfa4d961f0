// SPDX-FileCopyrightText: 2026 The wavegen developers
// SPDX-License-Identifier: MIT

// The three driver calls, with every argument but the frequency and the
// amplitude fixed here, as the header says.

#include "generator_control.hpp"

#include "ps2000a_calls.h"

#include <cstdint>
#include <type_traits>

// The front end tests and prints the driver's status as it comes.
static_assert(std::is_same_v<driver_status, ps2000a_status>);

namespace {

// Everything the generator gets besides frequency and amplitude.
constexpr std::int32_t no_offset_microvolts = 0;
constexpr std::int32_t wave_type_sine = 0;
constexpr float no_frequency_increment = 0.0F;
constexpr float no_dwell_time = 0.0F;
constexpr std::int32_t sweep_type_up = 0;
constexpr std::int32_t extra_operation_off = 0;
constexpr std::uint32_t no_shots = 0;
constexpr std::uint32_t no_sweeps = 0;
constexpr std::int32_t trigger_type_rising = 0;
constexpr std::int32_t trigger_source_none = 0;
constexpr std::int16_t no_ext_in_threshold = 0;

} // namespace

open_result open_unit()
{
    open_result opened{};
    // A null serial number asks for the first unit the driver finds.
    opened.status = ps2000aOpenUnit(&opened.handle, nullptr);
    return opened;
}

// Three plain integers by design; the tests pin each to its driver position.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
driver_status start_sine(unit_handle unit, std::int32_t freq, std::int32_t ampl)
{
    // Equal start and stop frequencies hold one frequency: no sweep. Above
    // 2^24 hertz the float is the nearest one, ties to even.
    const auto frequency = static_cast<float>(freq);
    // The driver takes the amplitude's 32 bits as they are, sign bit included.
    const auto pk_to_pk = static_cast<std::uint32_t>(ampl);
    return ps2000aSetSigGenBuiltIn(unit, no_offset_microvolts, pk_to_pk, wave_type_sine, frequency, frequency,
                                   no_frequency_increment, no_dwell_time, sweep_type_up, extra_operation_off,
                                   no_shots, no_sweeps, trigger_type_rising, trigger_source_none,
                                   no_ext_in_threshold);
}

void close_unit(unit_handle unit)
{
    (void)ps2000aCloseUnit(unit);
}
