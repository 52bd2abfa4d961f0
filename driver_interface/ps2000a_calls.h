/* SPDX-FileCopyrightText: 2026 The wavegen developers */
/* SPDX-License-Identifier: MIT */

/* The three calls of libps2000a.so.2 that wavegen makes, with the types it
 * passes. Generator control calls them; the simulated driver and the
 * benchmark's C reference include this header too, so the compiler holds
 * every definition and every caller to the same prototypes. Plain C, so
 * that C and C++ share it. */
#ifndef WAVEGEN_PS2000A_CALLS_H
#define WAVEGEN_PS2000A_CALLS_H

#include <stdint.h> /* NOLINT(modernize-deprecated-headers): C includes it too */

#ifdef __cplusplus
extern "C" {
#endif

/* 0 is success; any other value is the driver's own failure code. */
typedef int32_t ps2000a_status; /* NOLINT(modernize-use-using): C has no using */

/* A null serial asks for the first unit that the driver finds. The handle
 * is written only when the status is 0. */
ps2000a_status ps2000aOpenUnit(int16_t *handle, const char *serial);

ps2000a_status ps2000aSetSigGenBuiltIn(int16_t handle, int32_t offset_voltage, uint32_t pk_to_pk,
                                       int32_t wave_type, float start_frequency, float stop_frequency,
                                       float increment, float dwell_time, int32_t sweep_type,
                                       int32_t operation, uint32_t shots, uint32_t sweeps,
                                       int32_t trigger_type, int32_t trigger_source,
                                       int16_t ext_in_threshold);

ps2000a_status ps2000aCloseUnit(int16_t handle);

#ifdef __cplusplus
}
#endif

#endif
