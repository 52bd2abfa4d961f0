/* The floor for wavegen's overhead: the same job in plain C, linked
 * against the same driver library, printing the same text. */
#define _POSIX_C_SOURCE 200809L
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

int32_t ps2000aOpenUnit(int16_t *handle, const char *serial);
int32_t ps2000aSetSigGenBuiltIn(int16_t handle, int32_t offset_voltage, uint32_t pk_to_pk, int32_t wave_type,
                                float start_frequency, float stop_frequency, float increment, float dwell_time,
                                int32_t sweep_type, int32_t operation, uint32_t shots, uint32_t sweeps,
                                int32_t trigger_type, int32_t trigger_source, int16_t ext_in_threshold);
int32_t ps2000aCloseUnit(int16_t handle);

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
    int32_t status = ps2000aOpenUnit(&handle, NULL);
    if (status != 0) {
        printf("Failed to open picoscope with %d\n", status);
        return 1;
    }
    status = ps2000aSetSigGenBuiltIn(handle, 0, (uint32_t)ampl, 0, (float)freq, (float)freq, 0, 0, 0, 0, 0, 0, 0,
                                     0, 0);
    if (status != 0) {
        printf("Failed to configure signal generator with %d\n", status);
        ps2000aCloseUnit(handle);
        return 1;
    }
    sleep(5);
    ps2000aCloseUnit(handle);
    puts("Done");
    return 0;
}
