// SPDX-FileCopyrightText: 2026 The wavegen developers
// SPDX-License-Identifier: MIT

// Starting a program with posix_spawn, its streams where the test asks,
// through the target's emulator for a cross build.

#include "process.hpp"

#include "target_emulator.hpp"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <system_error>
#include <termios.h>
#include <unistd.h>

namespace test_support {

// Starts a program with posix_spawn and collects what it printed, how it ended and how long it
// took. start_program sends the output to files in a scratch_dir or to a pseudo-terminal and
// returns a started_process; wait_for reaps that process and turns it into a run_result. The
// target variants only build the command line, with the emulator in front if there is one, and
// then take the same path. The scratch_dir must outlive wait_for, which reads the captured files
// from it.
scratch_dir::scratch_dir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "wavegen-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    }
    path_ = pattern;
}

scratch_dir::~scratch_dir()
{
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

namespace {

// Reads errno, so call it straight after the call being checked, before anything else can change
// errno.
void fail_on(bool failed, const char *what)
{
    if (failed) {
        throw std::system_error(errno, std::generic_category(), what);
    }
}

// Opens a pseudo-terminal in raw mode: bytes pass as written, with no
// carriage return added to a newline.
void open_terminal(started_process &process)
{
    process.terminal = posix_openpt(O_RDWR | O_NOCTTY);
    fail_on(process.terminal < 0, "posix_openpt");
    // The chain stops at the first failing step, so errno is still that step's. Close-on-exec
    // keeps the controlling side out of the started program.
    fail_on(fcntl(process.terminal, F_SETFD, FD_CLOEXEC) != 0 || grantpt(process.terminal) != 0 ||
                unlockpt(process.terminal) != 0,
            "pseudo-terminal set-up");
    const char *name = ptsname(process.terminal);
    fail_on(name == nullptr, "ptsname");
    process.terminal_slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    fail_on(process.terminal_slave < 0, "open pseudo-terminal");
    termios mode{};
    fail_on(tcgetattr(process.terminal_slave, &mode) != 0, "tcgetattr");
    cfmakeraw(&mode);
    fail_on(tcsetattr(process.terminal_slave, TCSANOW, &mode) != 0, "tcsetattr");
}

// Everything written to the terminal so far.
std::string drain_terminal(const started_process &process)
{
    // The slave side is still open here, so an empty terminal would block read instead of ending
    // it. Non-blocking, read returns -1 once everything is taken and the loop stops.
    fail_on(fcntl(process.terminal, F_SETFL, O_NONBLOCK) != 0, "fcntl");
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(process.terminal, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(process.terminal_slave);
    close(process.terminal);
    return text;
}

} // namespace

started_process start_program(const std::string &program, const std::vector<std::string> &arguments,
                              const environment &env, const scratch_dir &dir, output_to output,
                              closed_streams closed)
{
    // Numbers the files of each run, stdout.0, then stdout.1, so that runs sharing one scratch_dir
    // don't overwrite each other.
    static int runs = 0;
    started_process process;
    process.out_file = dir.file("stdout." + std::to_string(runs));
    process.err_file = dir.file("stderr." + std::to_string(runs));
    ++runs;

    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<std::string> settings;
    // This is the program's whole environment: nothing is inherited from the test, not even PATH.
    for (const auto &[name, value] : env) {
        settings.push_back(name + "=" + value);
    }
    // argv and envp point into words and settings, which must not grow or go away before
    // posix_spawn returns.
    std::vector<char *> argv;
    for (auto &word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (auto &setting : settings) {
        envp.push_back(setting.data());
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (closed.input) {
        posix_spawn_file_actions_addclose(&actions, 0);
    } else {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    }
    switch (output) {
    case output_to::file:
        posix_spawn_file_actions_addopen(&actions, 1, process.out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        break;
    case output_to::terminal:
        open_terminal(process);
        // The copy made by dup2 lacks close-on-exec, so the program keeps descriptor 1 but not
        // terminal_slave itself.
        posix_spawn_file_actions_adddup2(&actions, process.terminal_slave, 1);
        break;
    case output_to::nowhere:
        posix_spawn_file_actions_addclose(&actions, 1);
        break;
    }
    if (closed.error) {
        posix_spawn_file_actions_addclose(&actions, 2);
    } else {
        posix_spawn_file_actions_addopen(&actions, 2, process.err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    }
    process.start = std::chrono::steady_clock::now();
    // posix_spawn returns the error number instead of setting errno, so fail_on doesn't fit here.
    // It takes program as a path and doesn't search PATH.
    const int failed =
        posix_spawn(&process.pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        throw std::system_error(failed, std::generic_category(), "posix_spawn " + program);
    }
    return process;
}

// Call it once per process: it reaps the pid and closes the terminal's descriptors.
run_result wait_for(const started_process &process)
{
    int status = 0;
    // A caught signal can interrupt the wait without the program having ended, so EINTR means wait
    // again.
    while (waitpid(process.pid, &status, 0) < 0) {
        if (errno != EINTR) {
            throw std::system_error(errno, std::generic_category(), "waitpid");
        }
    }
    run_result result;
    result.elapsed = std::chrono::steady_clock::now() - process.start;
    if (WIFEXITED(status)) {
        result.exit_status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.terminating_signal = WTERMSIG(status);
    }
    // A stream that was started closed has no file, so read_file gives "" for it.
    result.out = process.terminal < 0 ? read_file(process.out_file) : drain_terminal(process);
    result.err = read_file(process.err_file);
    return result;
}

run_result run_program(const std::string &program, const std::vector<std::string> &arguments,
                       const environment &env, const scratch_dir &dir)
{
    return wait_for(start_program(program, arguments, env, dir));
}

started_process start_target_program(const std::string &program, const std::vector<std::string> &arguments,
                                     const environment &env, const scratch_dir &dir, output_to output,
                                     closed_streams closed)
{
    if (target_emulator.empty()) {
        return start_program(program, arguments, env, dir, output, closed);
    }
    // With an emulator {"emu", "-x"}, program "p" and argument "a", this starts "emu" with {"-x",
    // "p", "a"}; start_program puts "emu" back as the first word.
    std::vector<std::string> command = target_emulator;
    const std::string emulator = command.front();
    command.erase(command.begin());
    command.push_back(program);
    command.insert(command.end(), arguments.begin(), arguments.end());
    return start_program(emulator, command, env, dir, output, closed);
}

run_result run_target_program(const std::string &program, const std::vector<std::string> &arguments,
                              const environment &env, const scratch_dir &dir, output_to output,
                              closed_streams closed)
{
    return wait_for(start_target_program(program, arguments, env, dir, output, closed));
}

std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

environment inherited_sanitizer_settings()
{
    environment env;
    for (const char *name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        // An unset variable is left out, not passed on as empty.
        if (const char *value = std::getenv(name)) {
            env[name] = value;
        }
    }
    return env;
}

} // namespace test_support
