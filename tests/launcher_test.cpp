// SPDX-FileCopyrightText: 2026 The wavegen developers
// SPDX-License-Identifier: MIT

// The build tree's wavegen-sim as a user starts it: the arguments reach
// wavegen, and faketime reaches both it and the simulated driver. Every
// other way of starting it is launcher_test.sh's table.
#include "process.hpp"
#include "simulated_driver.hpp"
#include "target_emulator.hpp"
#include "wavegen_on_simulated_driver.hpp"

#include <chrono>
#include <gtest/gtest.h>
#include <string>

namespace {

using test_support::environment;
using test_support::run_program;
using test_support::scratch_dir;

TEST(SimulationLauncher, RunsTheProgramAgainstTheSimulatedDriverWithTheUsersArguments)
{
    scratch_dir dir;
    environment env = test_support::inherited_sanitizer_settings();
    env["PATH"] = "/usr/bin:/bin";
    env[simulated_driver::open_status_variable] = "5";

    const auto result = run_program(WAVEGEN_SIM_LAUNCHER, {" 7", "12 kHz", "ignored"}, env, dir);

    EXPECT_EQ(result.out, "Found freq, ample = 7 12\nFailed to open picoscope with 5\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exit_status, 1);
}

// A script's tests need not wait the whole hold: Debian's faketime, at ten
// times the speed, shortens it for wavegen and its simulated driver alike.
TEST(SimulationLauncher, HoldsATenthOfTheTimeUnderFaketimeAtTenTimesTheSpeed)
{
    if (std::string(FAKETIME_PROGRAM).empty()) {
        GTEST_SKIP() << "faketime (Debian package faketime) is not installed";
    }
    if (!test_support::target_emulator.empty()) {
        GTEST_SKIP() << "faketime's library is the build machine's, not the emulated target's";
    }
    if (WAVEGEN_SANITIZED) {
        GTEST_SKIP() << "the sanitizers' runtime must be loaded before faketime's library";
    }
    scratch_dir dir;
    environment env;
    env["PATH"] = "/usr/bin:/bin";
    env[simulated_driver::call_log_variable] = dir.file("calls.log");

    const auto result =
        run_program(FAKETIME_PROGRAM, {"-f", "+0 x10", WAVEGEN_SIM_LAUNCHER, "440", "500"}, env, dir);

    EXPECT_EQ(result.out, "Found freq, ample = 440 500\nDone\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exit_status, 0);
    // Half a second, and on a loaded machine well under the five of a real hold.
    EXPECT_GE(result.elapsed, std::chrono::milliseconds(500));
    EXPECT_LT(result.elapsed, std::chrono::seconds(4));
    const auto calls = test_support::parse_call_log(test_support::read_file(dir.file("calls.log")));
    ASSERT_EQ(calls.size(), 3U);
    EXPECT_GE(calls[2].time_ns - calls[1].time_ns, 5'000'000'000) << "the unit's clock runs as fast";
}

} // namespace
