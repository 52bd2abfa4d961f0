// SPDX-FileCopyrightText: 2026 The wavegen developers
// SPDX-License-Identifier: MIT

// Generator control: the only code that talks to the oscilloscope driver.
// It prints nothing; open_unit and start_sine hand the driver's status back
// unchanged, close_unit drops it.
#ifndef WAVEGEN_GENERATOR_CONTROL_HPP
#define WAVEGEN_GENERATOR_CONTROL_HPP

#include <cstdint>

// The driver's handle and status, as the driver's interface has them; a
// handle is used only from a successful open_unit until close_unit.
using unit_handle = std::int16_t;
using driver_status = std::int32_t;

struct open_result {
    driver_status status;
    unit_handle handle; // written only when status is 0
};

// Opens the first unit that the driver finds.
open_result open_unit();

// Starts a steady sine wave of freq hertz and ampl microvolts peak to peak,
// with no offset, no sweep and no trigger. On failure the unit stays open.
driver_status start_sine(unit_handle unit, std::int32_t freq, std::int32_t ampl);

// Closes the unit; the driver's verdict changes nothing for the caller.
void close_unit(unit_handle unit);

#endif
