/* SPDX-FileCopyrightText: 2026 The wavegen developers */
/* SPDX-License-Identifier: MIT */

/* The floor for wavegen's overhead: the same job in plain C, with the same
 * driver declarations, linked against the same driver, printing the same
 * text. */
#define _POSIX_C_SOURCE 200809L
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "ps2000a_calls.h"

int main(int argc, char *argv[])
{
    if (argc < 3) {
        fputs("Usage:\n\twavegen freq ampl\n", stdout);
        return 1;
    }
    int32_t freq = (int32_t)strtol(argv[1], NULL, 10);
    int32_t ampl = (int32_t)strtol(argv[2], NULL, 10);
    printf("Found freq, ample = %d %d\n", freq, ampl);
    fflush(stdout);

    int16_t handle = 0;
    ps2000a_status status = ps2000aOpenUnit(&handle, NULL);
    if (status != 0) {
        printf("Failed to open picoscope with %d\n", status);
        return 1;
    }
    status = ps2000aSetSigGenBuiltIn(handle, 0, (uint32_t)ampl, 0, (float)freq, (float)freq, 0, 0, 0, 0, 0, 0,
                                     0, 0, 0);
    if (status != 0) {
        printf("Failed to configure signal generator with %d\n", status);
        ps2000aCloseUnit(handle);
        return 1;
    }
    sleep(WAVEGEN_HOLD_SECONDS);
    ps2000aCloseUnit(handle);
    puts("Done");
    return 0;
}
