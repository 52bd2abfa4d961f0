/* SPDX-FileCopyrightText: 2026 The wavegen developers */
/* SPDX-License-Identifier: MIT */

/* measure PROGRAM [ARGUMENTS...]: runs the program with this environment and
 * its output sent to /dev/null, and prints
 * "<wall nanoseconds> <peak resident KiB> <exit status>".
 *
 * Linked statically and kept tiny on purpose: on exec the kernel counts the
 * spawning process's memory into the child's peak, so a child spawned from a
 * big interpreter would report the interpreter's size. This helper's own
 * peak stays well below that of any program measured here. */
#define _DEFAULT_SOURCE /* wait4 */
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

extern char **environ;

static long long now_ns(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

int main(int argc, char *argv[])
{
    if (argc < 2) {
        fputs("usage: measure PROGRAM [ARGUMENTS...]\n", stderr);
        return 2;
    }
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    const long long start = now_ns();
    pid_t child;
    if (posix_spawn(&child, argv[1], &quiet, NULL, argv + 1, environ) != 0) {
        perror(argv[1]);
        return 2;
    }
    int status;
    struct rusage usage;
    if (wait4(child, &status, 0, &usage) != child) {
        perror("wait4");
        return 2;
    }
    const long long elapsed = now_ns() - start;
    printf("%lld %ld %d\n", elapsed, usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return 0;
}
