// SPDX-FileCopyrightText: 2026 The wavegen developers
// SPDX-License-Identifier: MIT

// Running a program as a user's shell would: arguments, an environment of
// our choosing, standard output and error captured to files.
#ifndef WAVEGEN_TESTS_PROCESS_HPP
#define WAVEGEN_TESTS_PROCESS_HPP

#include <chrono>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace test_support {

// A fresh folder, removed with everything in it at the end of its scope.
class scratch_dir {
public:
    scratch_dir();
    ~scratch_dir();
    scratch_dir(const scratch_dir &) = delete;
    scratch_dir &operator=(const scratch_dir &) = delete;
    [[nodiscard]] std::string file(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

using environment = std::map<std::string, std::string>;

// Where a started program's standard output goes.
enum class output_to {
    file,     // a file, read when the program has ended
    terminal, // a pseudo-terminal in raw mode, so a line is written as it is printed
    nowhere,  // closed: the program starts without a standard output
};

// Standard input and standard error, which a program may be started
// without too; its standard output is closed by output_to::nowhere.
struct closed_streams {
    bool input = false;
    bool error = false;
};

struct run_result {
    std::string out;
    std::string err;
    int exit_status = -1;       // -1 when a signal ended it
    int terminating_signal = 0; // 0 when it exited
    std::chrono::duration<double> elapsed{};
};

// A started program; stdout and stderr go to the files given.
struct started_process {
    pid_t pid = -1;
    std::string out_file;
    std::string err_file;
    int terminal = -1;       // the pseudo-terminal's controlling side, when output goes there
    int terminal_slave = -1; // kept open here too, so no hang-up drops what was written
    std::chrono::steady_clock::time_point start;
};

started_process start_program(const std::string &program, const std::vector<std::string> &arguments,
                              const environment &env, const scratch_dir &dir,
                              output_to output = output_to::file, closed_streams closed = {});
run_result wait_for(const started_process &process);
run_result run_program(const std::string &program, const std::vector<std::string> &arguments,
                       const environment &env, const scratch_dir &dir);

// The same for a program built for the target, which starts through the
// target's emulator when the build is a cross build.
started_process start_target_program(const std::string &program, const std::vector<std::string> &arguments,
                                     const environment &env, const scratch_dir &dir,
                                     output_to output = output_to::file, closed_streams closed = {});
run_result run_target_program(const std::string &program, const std::vector<std::string> &arguments,
                              const environment &env, const scratch_dir &dir,
                              output_to output = output_to::file, closed_streams closed = {});

// The whole file, or "" when there is none.
std::string read_file(const std::string &path);

// Sanitizer settings pass through, so a sanitized build reports as it should.
environment inherited_sanitizer_settings();

} // namespace test_support

#endif
