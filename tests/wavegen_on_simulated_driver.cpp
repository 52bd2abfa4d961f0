// SPDX-FileCopyrightText: 2026 The wavegen developers
// SPDX-License-Identifier: MIT

// The two programs under test, their simulated driver's settings, and the
// call log read back as calls.

#include "wavegen_on_simulated_driver.hpp"

#include "simulated_driver.hpp"

#include <filesystem>
#include <sstream>
#include <stdexcept>

namespace test_support {

// Runs a wavegen program with an environment that names a call log in a scratch directory, then
// reads that log back as driver_call records. The constructor settles the program, log path and
// first environment; set() alters the environment, and run() or start() hands it to the process.
// calls() reads and parses the log afresh each time, so it shows what the file holds at that
// moment. A missing argument, a word without '=' or a misshapen time stamp throws.
const std::string &driver_call::at(const std::string &name) const
{
    const auto found = arguments.find(name);
    if (found == arguments.end()) {
        throw std::out_of_range(function + " has no argument " + name);
    }
    return found->second;
}

namespace {

// Insists on nine places after the point, so the fraction is already in nanoseconds:
// "12.000000345" gives 12 * 1'000'000'000 + 345 = 12000000345. Without the check, "1.5" would pass
// as one second and 5 ns.
std::int64_t parse_time_ns(const std::string &stamp)
{
    const auto point = stamp.find('.');
    if (point == std::string::npos || stamp.size() - point - 1 != 9) {
        throw std::invalid_argument("bad time stamp " + stamp);
    }
    return std::stoll(stamp.substr(0, point)) * 1'000'000'000 + std::stoll(stamp.substr(point + 1));
}

} // namespace

std::vector<driver_call> parse_call_log(const std::string &text)
{
    std::vector<driver_call> calls;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        driver_call call;
        words >> call.function;
        std::string word;
        while (words >> word) {
            const auto equals = word.find('=');
            if (equals == std::string::npos) {
                throw std::invalid_argument("bad call record word " + word);
            }
            // Splits at the first '=', so a value may hold more of them: "a=b=c" gives name "a"
            // and value "b=c".
            const std::string name = word.substr(0, equals);
            const std::string value = word.substr(equals + 1);
            if (name == "time") {
                call.time_ns = parse_time_ns(value);
            } else {
                // A name repeated on one line keeps its last value.
                call.arguments[name] = value;
            }
        }
        calls.push_back(call);
    }
    return calls;
}

std::vector<std::string> function_names(const std::vector<driver_call> &calls)
{
    std::vector<std::string> names;
    for (const auto &call : calls) {
        names.push_back(call.function);
    }
    return names;
}

program_under_test wavegen_on(const std::string &driver_dir)
{
    return {.name = "wavegen", .path = WAVEGEN_PROGRAM, .driver_dir = driver_dir};
}

program_under_test wavegen_sim()
{
    return {.name = "wavegen_sim", .path = WAVEGEN_SIM_PROGRAM, .driver_dir = ""};
}

const std::vector<program_under_test> &both_programs()
{
    // Built on the first call and kept until exit, so the returned reference stays valid.
    static const std::vector<program_under_test> programs{wavegen_on(), wavegen_sim()};
    return programs;
}

// Members initialize in the order the class declares them, so dir_ must stay ahead of call_log_,
// which takes its path from it.
wavegen_on_simulated_driver::wavegen_on_simulated_driver(const program_under_test &program)
    : program_(program.path), call_log_(dir_.file("calls.log")), env_(inherited_sanitizer_settings())
{
    if (!program.driver_dir.empty()) {
        env_["LD_LIBRARY_PATH"] = program.driver_dir;
    }
    env_[simulated_driver::call_log_variable] = call_log_;
}

void wavegen_on_simulated_driver::set(const std::string &variable, const std::string &value)
{
    // Replaces any earlier value, even the log variable's, though calls() goes on reading
    // call_log_.
    env_[variable] = value;
}

run_result wavegen_on_simulated_driver::run(const std::vector<std::string> &arguments, output_to output,
                                            closed_streams closed)
{
    return run_target_program(program_, arguments, env_, dir_, output, closed);
}

started_process wavegen_on_simulated_driver::start(const std::vector<std::string> &arguments)
{
    return start_target_program(program_, arguments, env_, dir_);
}

std::vector<driver_call> wavegen_on_simulated_driver::calls() const
{
    return parse_call_log(call_log_text());
}

std::string wavegen_on_simulated_driver::call_log_text() const
{
    return read_file(call_log_);
}

bool wavegen_on_simulated_driver::call_log_exists() const
{
    // An empty log counts as existing.
    return std::filesystem::exists(call_log_);
}

} // namespace test_support
