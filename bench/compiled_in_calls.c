/* SPDX-FileCopyrightText: 2026 The wavegen developers */
/* SPDX-License-Identifier: MIT */

/* The floor for wavegen-sim: the three driver calls compiled into the C
 * reference, each doing nothing, so that it too needs no driver library. */
#include "ps2000a_calls.h"

ps2000a_status ps2000aOpenUnit(int16_t *handle, const char *serial)
{
    (void)serial;
    *handle = 1;
    return 0;
}

ps2000a_status ps2000aSetSigGenBuiltIn(int16_t handle, int32_t offset_voltage, uint32_t pk_to_pk,
                                       int32_t wave_type, float start_frequency, float stop_frequency,
                                       float increment, float dwell_time, int32_t sweep_type,
                                       int32_t operation, uint32_t shots, uint32_t sweeps,
                                       int32_t trigger_type, int32_t trigger_source,
                                       int16_t ext_in_threshold)
{
    (void)handle, (void)offset_voltage, (void)pk_to_pk, (void)wave_type, (void)start_frequency;
    (void)stop_frequency, (void)increment, (void)dwell_time, (void)sweep_type, (void)operation;
    (void)shots, (void)sweeps, (void)trigger_type, (void)trigger_source, (void)ext_in_threshold;
    return 0;
}

ps2000a_status ps2000aCloseUnit(int16_t handle)
{
    (void)handle;
    return 0;
}
