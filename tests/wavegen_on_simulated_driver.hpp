// SPDX-FileCopyrightText: 2026 The wavegen developers
// SPDX-License-Identifier: MIT

// wavegen run against the simulated driver, with the driver's settings and
// its record of every call.
#ifndef WAVEGEN_TESTS_WAVEGEN_ON_SIMULATED_DRIVER_HPP
#define WAVEGEN_TESTS_WAVEGEN_ON_SIMULATED_DRIVER_HPP

#include "process.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace test_support {

// One line of the call record.
struct driver_call {
    std::string function;
    std::map<std::string, std::string> arguments; // every name=value but the time stamp
    std::int64_t time_ns = 0;                     // monotonic

    [[nodiscard]] const std::string &at(const std::string &name) const;
};

std::vector<driver_call> parse_call_log(const std::string &text);
std::vector<std::string> function_names(const std::vector<driver_call> &calls);

// One of the two programs made of wavegen's code: wavegen itself, which
// takes its driver calls from the libps2000a.so.2 in driver_dir (the
// simulated driver, or one of the tests' variants of it), and wavegen-sim,
// which has the simulated driver compiled in and no driver_dir.
struct program_under_test {
    std::string name; // as a test's name shows it
    std::string path;
    std::string driver_dir;
};

program_under_test wavegen_on(const std::string &driver_dir = SIMULATED_DRIVER_DIR);
program_under_test wavegen_sim();

// Both, for the rows that must hold for either.
const std::vector<program_under_test> &both_programs();

class wavegen_on_simulated_driver {
public:
    explicit wavegen_on_simulated_driver(const program_under_test &program = wavegen_on());

    // Sets one of the simulated driver's settings for the runs to come.
    void set(const std::string &variable, const std::string &value);

    run_result run(const std::vector<std::string> &arguments, output_to output = output_to::file,
                   closed_streams closed = {});
    started_process start(const std::vector<std::string> &arguments);
    [[nodiscard]] std::vector<driver_call> calls() const;
    [[nodiscard]] bool call_log_exists() const;
    [[nodiscard]] std::string call_log_text() const;

private:
    std::string program_;
    scratch_dir dir_;
    std::string call_log_;
    environment env_;
};

} // namespace test_support

#endif
