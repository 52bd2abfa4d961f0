/* SPDX-FileCopyrightText: 2026 The wavegen developers */
/* SPDX-License-Identifier: MIT */

/* A stand-in for the vendor's driver on CI's lab PC: the soname, symbol
 * version and three calls of libps2000a.so.2, and a record of every load
 * and every call, appended to RECORD_FILE. That path is compiled in, so
 * that nothing a test sets can move or silence the record. Its open finds
 * a unit, so that a program that reaches it runs as on an instrument. */
#define _POSIX_C_SOURCE 200809L
#include "ps2000a_calls.h"

#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#ifndef RECORD_FILE
#error "RECORD_FILE, the record's path, must be compiled in"
#endif

enum { longest_path = 4096 };

static void record(const char *what, const char *who)
{
    char line[longest_path + 64] = "";
    strncat(line, what, sizeof line - 2);
    if (who != NULL) {
        strncat(line, " ", sizeof line - strlen(line) - 2);
        strncat(line, who, sizeof line - strlen(line) - 2);
    }
    strcat(line, "\n");
    int file = open(RECORD_FILE, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (file >= 0) {
        /* One write, so that lines of processes at once never mix. */
        (void)!write(file, line, strlen(line));
        (void)close(file);
    }
}

/* Each load, with the program that it was loaded into. */
__attribute__((constructor)) static void record_load(void)
{
    char program[longest_path] = "";
    ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    program[length > 0 ? length : 0] = '\0';
    record("loaded by", program);
}

ps2000a_status ps2000aOpenUnit(int16_t *handle, const char *serial)
{
    (void)serial;
    record("ps2000aOpenUnit", NULL);
    *handle = 1;
    return 0;
}

ps2000a_status ps2000aSetSigGenBuiltIn(int16_t handle, int32_t offset_voltage, uint32_t pk_to_pk,
                                       int32_t wave_type, float start_frequency, float stop_frequency,
                                       float increment, float dwell_time, int32_t sweep_type,
                                       int32_t operation, uint32_t shots, uint32_t sweeps,
                                       int32_t trigger_type, int32_t trigger_source, int16_t ext_in_threshold)
{
    (void)handle, (void)offset_voltage, (void)pk_to_pk, (void)wave_type, (void)start_frequency;
    (void)stop_frequency, (void)increment, (void)dwell_time, (void)sweep_type, (void)operation;
    (void)shots, (void)sweeps, (void)trigger_type, (void)trigger_source, (void)ext_in_threshold;
    record("ps2000aSetSigGenBuiltIn", NULL);
    return 0;
}

ps2000a_status ps2000aCloseUnit(int16_t handle)
{
    (void)handle;
    record("ps2000aCloseUnit", NULL);
    return 0;
}
