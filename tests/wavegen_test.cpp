// SPDX-FileCopyrightText: 2026 The wavegen developers
// SPDX-License-Identifier: MIT

// wavegen as its users see it: standard output byte for byte, an empty
// standard error, the exit status, and what reached the driver. Each row
// that holds for both programs made of wavegen's code runs against both:
// wavegen on the simulated driver's library, and wavegen-sim, which has it
// compiled in. The rows of what only wavegen-sim does (its shortened hold,
// its ranges, the call log's clock) run against wavegen-sim alone.
#include "expected_output.hpp"
#include "simulated_driver.hpp"
#include "target_emulator.hpp"
#include "wavegen_on_simulated_driver.hpp"

#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <time.h> // NOLINT(modernize-deprecated-headers): clock_gettime is POSIX's, not in <ctime>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using test_support::driver_call;
using test_support::function_names;
using test_support::output_to;
using test_support::program_under_test;
using test_support::run_result;
using test_support::wavegen_on_simulated_driver;
using testing::ElementsAre;
namespace sim = simulated_driver;

// A line that the tests expect, with the run's numbers put in for its
// placeholders.
std::string filled(std::string_view line, const std::string &freq, const std::string &ampl,
                   const std::string &status = "")
{
    std::string text(line);
    const std::array<std::pair<std::string_view, std::string_view>, 3> values{
        {{"FREQ", freq}, {"AMPL", ampl}, {"STATUS", status}}};
    for (const auto &[placeholder, value] : values) {
        for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at)) {
            text.replace(at, placeholder.size(), value);
            at += value.size();
        }
    }
    return text;
}

std::vector<std::string> words(std::string_view text)
{
    std::vector<std::string> found;
    std::istringstream stream{std::string(text)};
    for (std::string word; stream >> word;) {
        found.push_back(word);
    }
    return found;
}

const std::string usage_text{expected_output::usage_text};
const std::string done_line{expected_output::done_line};
// A complete run calls open, set-up and close, in that order.
const std::vector<std::string> complete_run_calls = words(expected_output::complete_run_calls);
const std::string open_call = complete_run_calls.at(0);
const std::string siggen_call = complete_run_calls.at(1);
const std::string close_call = complete_run_calls.at(2);

std::string echo_line(const std::string &freq, const std::string &ampl)
{
    return filled(expected_output::echo_line, freq, ampl);
}

std::string open_failed_line(ps2000a_status status)
{
    return filled(expected_output::open_failure_line, "", "", std::to_string(status));
}

std::string set_up_failed_line(ps2000a_status status)
{
    return filled(expected_output::siggen_failure_line, "", "", std::to_string(status));
}

// Every call record time is monotonic nanoseconds.
std::chrono::nanoseconds between(const driver_call &earlier, const driver_call &later)
{
    return std::chrono::nanoseconds(later.time_ns - earlier.time_ns);
}

// A failed run, as the caller's EXPECT_TRUE reports it: the output given,
// nothing on standard error, exit status 1, and no waiting.
testing::AssertionResult failed_run(const run_result &result, const std::string &expected_out)
{
    if (result.out != expected_out) {
        return testing::AssertionFailure() << "printed '" << result.out << "', not '" << expected_out << "'";
    }
    if (!result.err.empty()) {
        return testing::AssertionFailure() << "wrote to standard error: " << result.err;
    }
    if (result.terminating_signal != 0 || result.exit_status != 1) {
        return testing::AssertionFailure() << "ended with status " << result.exit_status << ", signal "
                                           << result.terminating_signal << ", not status 1";
    }
    if (result.elapsed >= 4s) {
        return testing::AssertionFailure()
               << "a failed run waits for nothing, but took " << result.elapsed.count() << " s";
    }
    return testing::AssertionSuccess();
}

const auto both_programs = testing::ValuesIn(test_support::both_programs());

} // namespace

namespace test_support {
void PrintTo(const program_under_test &program, std::ostream *os)
{
    *os << program.name;
}
} // namespace test_support

namespace {

// A row's test name: the program's, then the row's own.
template <typename Case>
std::string program_and_case_name(const testing::TestParamInfo<std::tuple<program_under_test, Case>> &info)
{
    return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
}

std::string program_name(const testing::TestParamInfo<program_under_test> &info)
{
    return info.param.name;
}

// --- Arguments ----------------------------------------------------------------

class ExtraArguments : public testing::TestWithParam<program_under_test> {};

TEST_P(ExtraArguments, AreIgnored)
{
    wavegen_on_simulated_driver with_two(GetParam());
    with_two.set(sim::siggen_status_variable, "13");
    wavegen_on_simulated_driver with_four(GetParam());
    with_four.set(sim::siggen_status_variable, "13");

    const run_result two = with_two.run({"440", "500"});
    const run_result four = with_four.run({"440", "500", "9", "extra words"});

    EXPECT_TRUE(failed_run(four, two.out));
    const auto two_calls = with_two.calls();
    const auto four_calls = with_four.calls();
    ASSERT_EQ(four_calls.size(), two_calls.size());
    for (std::size_t i = 0; i < two_calls.size(); ++i) {
        EXPECT_EQ(four_calls[i].function, two_calls[i].function);
        EXPECT_EQ(four_calls[i].arguments, two_calls[i].arguments);
    }
}

INSTANTIATE_TEST_SUITE_P(Arguments, ExtraArguments, both_programs, program_name);

// --- Reading the two numbers -----------------------------------------------------

struct conversion_case {
    std::string argument;
    std::int32_t value;
};

void PrintTo(const conversion_case &c, std::ostream *os)
{
    *os << '"' << c.argument << "\" -> " << c.value;
}

class Conversion : public testing::TestWithParam<std::tuple<program_under_test, conversion_case>> {};

// Both arguments are read the same way, and what is echoed is what the driver gets.
TEST_P(Conversion, EchoesAndPassesOnTheValueRead)
{
    const auto &[program, row] = GetParam();
    const auto &[argument, value] = row;
    wavegen_on_simulated_driver driver(program);
    driver.set(sim::siggen_status_variable, "13"); // ends the run right after the set-up call

    const run_result result = driver.run({argument, argument});

    const std::string shown = std::to_string(value);
    EXPECT_TRUE(failed_run(result, echo_line(shown, shown) + set_up_failed_line(13)));
    const auto calls = driver.calls();
    ASSERT_THAT(function_names(calls), ElementsAre(open_call, siggen_call, close_call));
    EXPECT_EQ(std::stof(calls[1].at("start_frequency")), static_cast<float>(value));
    EXPECT_EQ(calls[1].at("pk_to_pk"), std::to_string(static_cast<std::uint32_t>(value)));
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, Conversion,
    testing::Combine(
        both_programs,
        testing::Values(conversion_case{"440", 440}, conversion_case{"12kHz", 12}, conversion_case{" -7", -7},
                        conversion_case{"\t\n +42", 42}, conversion_case{"1e3", 1},
                        conversion_case{"0x1F", 0}, conversion_case{"abc", 0}, conversion_case{"", 0},
                        conversion_case{"-", 0}, conversion_case{"+-5", 0}, conversion_case{"- 5", 0},
                        conversion_case{"0000000000000000000000000000042", 42},
                        conversion_case{"2147483647", INT32_MAX}, conversion_case{"-2147483648", INT32_MIN},
                        conversion_case{"2147483648", INT32_MAX}, conversion_case{"-2147483649", INT32_MIN},
                        conversion_case{"9223372036854775808", INT32_MAX},
                        conversion_case{"99999999999999999999999999999999999999", INT32_MAX},
                        conversion_case{"-99999999999999999999999999999999999999", INT32_MIN})));

// --- What reaches the driver ---------------------------------------------------

struct generator_case {
    std::string freq;
    std::string ampl;
    float frequency;      // as the driver receives it
    std::string pk_to_pk; // the amplitude's 32 bits, read unsigned
};

void PrintTo(const generator_case &c, std::ostream *os)
{
    *os << c.freq << " " << c.ampl;
}

class GeneratorSettings : public testing::TestWithParam<std::tuple<program_under_test, generator_case>> {};

TEST_P(GeneratorSettings, OnlyFrequencyAndAmplitudeVary)
{
    const auto &[program, expected] = GetParam();
    wavegen_on_simulated_driver driver(program);
    driver.set(sim::handle_variable, "321");
    driver.set(sim::siggen_status_variable, "13");

    (void)driver.run({expected.freq, expected.ampl});

    const auto calls = driver.calls();
    ASSERT_THAT(function_names(calls), ElementsAre(open_call, siggen_call, close_call));
    EXPECT_EQ(calls[0].at("serial"), "null");
    // The frequencies, read back as floats; every other argument as written.
    auto settings = calls[1].arguments;
    EXPECT_EQ(std::stof(settings.at("start_frequency")), expected.frequency);
    EXPECT_EQ(std::stof(settings.at("stop_frequency")), expected.frequency);
    settings.erase("start_frequency");
    settings.erase("stop_frequency");
    EXPECT_EQ(settings, (std::map<std::string, std::string>{
                            {"handle", "321"},
                            {"offset_voltage", "0"},
                            {"pk_to_pk", expected.pk_to_pk},
                            {"wave_type", "0"},
                            {"increment", "0"},
                            {"dwell_time", "0"},
                            {"sweep_type", "0"},
                            {"operation", "0"},
                            {"shots", "0"},
                            {"sweeps", "0"},
                            {"trigger_type", "0"},
                            {"trigger_source", "0"},
                            {"ext_in_threshold", "0"},
                            {"status", "13"},
                        }));
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, GeneratorSettings,
    testing::Combine(both_programs,
                     testing::Values(generator_case{"440", "500", 440.0F, "500"},
                                     generator_case{"0", "0", 0.0F, "0"},
                                     generator_case{"16777216", "1", 16777216.0F, "1"},
                                     generator_case{"16777217", "1", 16777216.0F, "1"}, // nearest float
                                     generator_case{"16777219", "1", 16777220.0F, "1"}, // a tie goes to even
                                     generator_case{"-3", "-500", -3.0F, "4294966796"},
                                     generator_case{"2147483647", "2147483647", 2147483648.0F, "2147483647"},
                                     generator_case{"-2147483648", "-1", -2147483648.0F, "4294967295"})));

class Handle : public testing::TestWithParam<std::tuple<program_under_test, std::string>> {};

TEST_P(Handle, FromOpenGoesUnchangedToSetUpAndClose)
{
    const auto &[program, handle] = GetParam();
    wavegen_on_simulated_driver driver(program);
    driver.set(sim::handle_variable, handle);
    driver.set(sim::siggen_status_variable, "13"); // any other handle gets status_bad_handle

    const run_result result = driver.run({"440", "500"});

    EXPECT_TRUE(failed_run(result, echo_line("440", "500") + set_up_failed_line(13)));
    const auto calls = driver.calls();
    ASSERT_THAT(function_names(calls), ElementsAre(open_call, siggen_call, close_call));
    EXPECT_EQ(calls[0].at("handle"), handle);
    EXPECT_EQ(calls[1].at("handle"), handle);
    EXPECT_EQ(calls[2].at("handle"), handle);
    EXPECT_EQ(calls[2].at("status"), "0");
}

INSTANTIATE_TEST_SUITE_P(Values, Handle,
                         testing::Combine(both_programs,
                                          testing::Values("1", "0", "16384", "32767", "-32768")));

// --- Outcomes, as the manual page's exit status table has them -------------------
// One table for each shape of run; each row says what it sets and expects.

const std::string unit_handle = "42";

std::string open_failure(ps2000a_status status)
{
    return echo_line("440", "500") + open_failed_line(status);
}

std::string set_up_failure(ps2000a_status status)
{
    return echo_line("440", "500") + set_up_failed_line(status);
}

// Each row of these tables has a name, which names its test after the
// program's and shows in its messages.

// Fewer than two arguments: the usage text, and no driver call.
struct usage_case {
    std::string name;
    std::vector<std::string> arguments;
};

void PrintTo(const usage_case &row, std::ostream *os)
{
    *os << row.name;
}

class Usage : public testing::TestWithParam<std::tuple<program_under_test, usage_case>> {};

TEST_P(Usage, PrintsTheUsageAndCallsNoDriver)
{
    const auto &[program, row] = GetParam();
    wavegen_on_simulated_driver driver(program);

    const run_result result = driver.run(row.arguments);

    EXPECT_TRUE(failed_run(result, usage_text));
    EXPECT_FALSE(driver.call_log_exists()) << "the driver was called";
}

INSTANTIATE_TEST_SUITE_P(ExitStatusTable, Usage,
                         testing::Combine(both_programs,
                                          testing::Values(usage_case{"NoArguments", {}},
                                                          usage_case{"OneArgument", {"440"}},
                                                          usage_case{"OneEmptyArgument", {""}})),
                         program_and_case_name<usage_case>);

// The unit is not opened: the open-failure line, and only the open
// reaches the call log, if it has one.
struct failed_open_case {
    std::string name;
    std::map<std::string, std::string> settings;
    ps2000a_status shown_status;
    std::vector<std::string> recorded_calls;
    std::string simulation_says; // on standard error, of a refused setting
};

void PrintTo(const failed_open_case &row, std::ostream *os)
{
    *os << row.name;
}

class FailedOpen : public testing::TestWithParam<std::tuple<program_under_test, failed_open_case>> {};

TEST_P(FailedOpen, PrintsTheStatusAndClosesNothing)
{
    const auto &[program, expected] = GetParam();
    wavegen_on_simulated_driver driver(program);
    for (const auto &[variable, value] : expected.settings) {
        driver.set(variable, value);
    }

    const run_result result = driver.run({"440", "500"});

    EXPECT_EQ(result.out, open_failure(expected.shown_status));
    EXPECT_EQ(result.err, expected.simulation_says);
    EXPECT_EQ(result.terminating_signal, 0);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_LT(result.elapsed, 4s) << "a failed run waits for nothing";
    EXPECT_THAT(function_names(driver.calls()), testing::ElementsAreArray(expected.recorded_calls));
}

const std::vector<std::string> opened{open_call};
const std::string not_a_range = "is not a range MIN:MAX of decimal 32-bit values, MIN not above MAX\n";

INSTANTIATE_TEST_SUITE_P(
    ExitStatusTable, FailedOpen,
    testing::Combine(
        both_programs,
        testing::Values(
            failed_open_case{"OpenFails", {{sim::open_status_variable, "3"}}, 3, opened, ""},
            failed_open_case{"OpenFailsNegative", {{sim::open_status_variable, "-5"}}, -5, opened, ""},
            failed_open_case{"OpenFailsAllBits", {{sim::open_status_variable, "0xFFFFFFFF"}}, -1, opened, ""},
            failed_open_case{
                "OpenFailsSignBit", {{sim::open_status_variable, "0x80000000"}}, INT32_MIN, opened, ""},
            failed_open_case{
                "OpenFailsLowest", {{sim::open_status_variable, "-2147483648"}}, INT32_MIN, opened, ""},
            // A mistyped setting of the simulation fails the open, never passes
            // unnoticed, and the simulated driver says which and why.
            failed_open_case{"UnreadableSetting",
                             {{sim::siggen_status_variable, "13x"}},
                             sim::status_bad_setting,
                             opened,
                             "wavegen-sim: WAVEGEN_SIM_SIGGEN_STATUS=13x is not a status\n"},
            failed_open_case{
                "UnknownSetting",
                {{"WAVEGEN_SIM_OPEN_STAUTS", "3"}},
                sim::status_bad_setting,
                opened,
                "wavegen-sim: WAVEGEN_SIM_OPEN_STAUTS=3 is not a setting of the simulated driver\n"},
            // A name that no shell would export reaches the simulation all the same.
            failed_open_case{
                "UnknownSettingNoShellName",
                {{"WAVEGEN_SIM_OPEN-STATUS", "0"}},
                sim::status_bad_setting,
                opened,
                "wavegen-sim: WAVEGEN_SIM_OPEN-STATUS=0 is not a setting of the simulated driver\n"},
            // A hold that the simulation would not wait is refused as any setting.
            failed_open_case{
                "HoldTooLong",
                {{sim::hold_variable, "5001"}},
                sim::status_bad_setting,
                opened,
                "wavegen-sim: WAVEGEN_SIM_HOLD_MS=5001 is not a hold of 0 to 5000 milliseconds\n"},
            // A range that cannot be read is refused as any setting: no
            // colon, the lower bound above the upper, a bound past 32 bits.
            failed_open_case{"RangeWithoutColon",
                             {{sim::amplitude_range_variable, "10000"}},
                             sim::status_bad_setting,
                             opened,
                             "wavegen-sim: WAVEGEN_SIM_AMPLITUDE_RANGE=10000 " + not_a_range},
            failed_open_case{"RangeUpsideDown",
                             {{sim::frequency_range_variable, "1000:1"}},
                             sim::status_bad_setting,
                             opened,
                             "wavegen-sim: WAVEGEN_SIM_FREQUENCY_RANGE=1000:1 " + not_a_range},
            failed_open_case{"RangePast32Bits",
                             {{sim::frequency_range_variable, "0:2147483648"}},
                             sim::status_bad_setting,
                             opened,
                             "wavegen-sim: WAVEGEN_SIM_FREQUENCY_RANGE=0:2147483648 " + not_a_range},
            failed_open_case{"RangeStatusUnreadable",
                             {{sim::range_status_variable, "out"}},
                             sim::status_bad_setting,
                             opened,
                             "wavegen-sim: WAVEGEN_SIM_RANGE_STATUS=out is not a status\n"},
            failed_open_case{"UnwritableCallLog",
                             {{sim::call_log_variable, "/dev/null/calls.log"}},
                             sim::status_log_unwritable,
                             {},
                             "wavegen-sim: WAVEGEN_SIM_CALL_LOG=/dev/null/calls.log cannot be appended to: "
                             "Not a directory\n"},
            failed_open_case{"EmptyCallLogNameRecordsNothing",
                             {{sim::call_log_variable, ""}, {sim::open_status_variable, "3"}},
                             3,
                             {},
                             ""})),
    program_and_case_name<failed_open_case>);

// The generator refuses the settings: the set-up failure line, and the
// unit closed at once, with its handle.
struct failed_set_up_case {
    std::string name;
    std::string siggen_status;
    ps2000a_status shown_status;
};

void PrintTo(const failed_set_up_case &row, std::ostream *os)
{
    *os << row.name;
}

class FailedSetUp : public testing::TestWithParam<std::tuple<program_under_test, failed_set_up_case>> {};

TEST_P(FailedSetUp, PrintsTheStatusAndClosesTheUnitAtOnce)
{
    const auto &[program, row] = GetParam();
    wavegen_on_simulated_driver driver(program);
    driver.set(sim::handle_variable, unit_handle);
    driver.set(sim::siggen_status_variable, row.siggen_status);

    const run_result result = driver.run({"440", "500"});

    EXPECT_TRUE(failed_run(result, set_up_failure(row.shown_status)));
    const auto calls = driver.calls();
    ASSERT_THAT(function_names(calls), ElementsAre(open_call, siggen_call, close_call));
    EXPECT_EQ(calls[2].at("handle"), unit_handle);
    EXPECT_LT(between(calls[1], calls[2]), 4s) << "no hold after a failed set-up";
}

INSTANTIATE_TEST_SUITE_P(
    ExitStatusTable, FailedSetUp,
    testing::Combine(both_programs,
                     testing::Values(failed_set_up_case{"SetUpFails", "13", 13},
                                     failed_set_up_case{"SetUpFailsLargest", "2147483647", INT32_MAX},
                                     failed_set_up_case{"SetUpFailsAllBits", "4294967295", -1})),
    program_and_case_name<failed_set_up_case>);

// The generator's limits, as the user states them to wavegen-sim: a set-up
// inside both ranges, bounds included, runs; one outside either is refused
// with the range status, recorded, and the unit closed as for any refusal.
struct range_case {
    std::string name;
    std::map<std::string, std::string> settings;
    std::string freq;
    std::string ampl;
    ps2000a_status status; // of the set-up
};

void PrintTo(const range_case &row, std::ostream *os)
{
    *os << row.name;
}

class GeneratorRange : public testing::TestWithParam<range_case> {};

TEST_P(GeneratorRange, RefusesASetUpOutsideEitherRangeAndNoOther)
{
    const range_case &row = GetParam();
    wavegen_on_simulated_driver driver(test_support::wavegen_sim());
    driver.set(sim::hold_variable, "0");
    for (const auto &[variable, value] : row.settings) {
        driver.set(variable, value);
    }

    const run_result result = driver.run({row.freq, row.ampl});

    const std::string echo = echo_line(row.freq, row.ampl);
    if (row.status == 0) {
        EXPECT_EQ(result.out, echo + done_line);
        EXPECT_EQ(result.exit_status, 0);
    } else {
        EXPECT_EQ(result.out, echo + set_up_failed_line(row.status));
        EXPECT_EQ(result.exit_status, 1);
    }
    EXPECT_EQ(result.err, "");
    const auto calls = driver.calls();
    ASSERT_THAT(function_names(calls), ElementsAre(open_call, siggen_call, close_call));
    EXPECT_EQ(calls[1].at("status"), std::to_string(static_cast<std::uint32_t>(row.status)));
}

const std::map<std::string, std::string> rig_ranges{{sim::frequency_range_variable, "1:1000000"},
                                                    {sim::amplitude_range_variable, "10000:2000000"}};

std::map<std::string, std::string> rig_ranges_and(const std::string &variable, const std::string &value)
{
    auto settings = rig_ranges;
    settings[variable] = value;
    return settings;
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, GeneratorRange,
    testing::Values(
        range_case{"Inside", rig_ranges, "1000", "2000000", 0},
        range_case{"LowestBounds", rig_ranges, "1", "10000", 0},
        range_case{"HighestBounds", rig_ranges, "1000000", "2000000", 0},
        range_case{"FrequencyBelow", rig_ranges, "0", "500000", sim::status_out_of_range},
        range_case{"FrequencyAbove", rig_ranges, "1000001", "500000", sim::status_out_of_range},
        // Volts taken for microvolts, the slip the range is there to catch.
        range_case{"AmplitudeBelow", rig_ranges, "1000", "2", sim::status_out_of_range},
        range_case{"AmplitudeAbove", rig_ranges, "1000", "2000001", sim::status_out_of_range},
        // Compared as the signed value given, not its 32 bits unsigned.
        range_case{"AmplitudeNegative", {{sim::amplitude_range_variable, "-5:5"}}, "1000", "-5", 0},
        range_case{"OneRangeAlone", {{sim::frequency_range_variable, "440:440"}}, "440", "-1", 0},
        range_case{"OwnRangeStatus", rig_ranges_and(sim::range_status_variable, "-3"), "0", "500000", -3},
        // Inside the ranges the set-up status stands; outside, the range's.
        range_case{"InsideWithSetUpStatus", rig_ranges_and(sim::siggen_status_variable, "13"), "1000",
                   "500000", 13},
        range_case{"OutsideWithSetUpStatus", rig_ranges_and(sim::siggen_status_variable, "13"), "1000", "2",
                   sim::status_out_of_range}),
    [](const testing::TestParamInfo<range_case> &info) { return info.param.name; });

// The run completes, whatever the driver makes of the close: Done after a
// five-second hold, in one wait.
struct complete_run_case {
    std::string name;
    std::string close_status;
};

void PrintTo(const complete_run_case &row, std::ostream *os)
{
    *os << row.name;
}

class CompleteRun : public testing::TestWithParam<std::tuple<program_under_test, complete_run_case>> {};

TEST_P(CompleteRun, HoldsFiveSecondsClosesAndSaysDone)
{
    const auto &[program, row] = GetParam();
    wavegen_on_simulated_driver driver(program);
    driver.set(sim::handle_variable, unit_handle);
    driver.set(sim::close_status_variable, row.close_status);

    const run_result result = driver.run({"440", "500"});

    EXPECT_EQ(result.out, echo_line("440", "500") + done_line);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.terminating_signal, 0);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_GE(result.elapsed, 5s);
    const auto calls = driver.calls();
    ASSERT_THAT(function_names(calls), ElementsAre(open_call, siggen_call, close_call));
    EXPECT_EQ(calls[1].at("status"), "0");
    EXPECT_EQ(calls[2].at("handle"), unit_handle);
    EXPECT_EQ(calls[2].at("status"), row.close_status);
    EXPECT_GE(between(calls[1], calls[2]), 5s) << "the output runs five seconds";
    EXPECT_LT(between(calls[1], calls[2]), 5750ms) << "in one wait of five seconds";
}

INSTANTIATE_TEST_SUITE_P(
    ExitStatusTable, CompleteRun,
    testing::Combine(both_programs, testing::Values(complete_run_case{"Complete", "0"},
                                                    complete_run_case{"CompleteThoughCloseFails", "7"})),
    program_and_case_name<complete_run_case>);

// wavegen-sim's hold, shortened by its setting: Done after that many
// milliseconds, in one wait, and the unit closed as after a whole hold.
class ShortenedHold : public testing::TestWithParam<int> {};

TEST_P(ShortenedHold, HoldsTheSettingsMillisecondsClosesAndSaysDone)
{
    const std::chrono::milliseconds hold(GetParam());
    wavegen_on_simulated_driver driver(test_support::wavegen_sim());
    driver.set(sim::hold_variable, std::to_string(GetParam()));

    const run_result result = driver.run({"440", "500"});

    EXPECT_EQ(result.out, echo_line("440", "500") + done_line);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_GE(result.elapsed, hold);
    EXPECT_LT(result.elapsed, 4s) << "well under the whole hold";
    const auto calls = driver.calls();
    ASSERT_THAT(function_names(calls), ElementsAre(open_call, siggen_call, close_call));
    EXPECT_GE(between(calls[1], calls[2]), hold);
    EXPECT_LT(between(calls[1], calls[2]), hold + 750ms) << "in one wait of that length";
    EXPECT_EQ(calls[2].at("status"), "0");
}

INSTANTIATE_TEST_SUITE_P(Milliseconds, ShortenedHold, testing::Values(0, 1, 500, 1500));

// The call log's times are the monotonic clock's, which no change of the
// system's clock moves. The boot-time clock reads the same on most
// machines, but not in a time namespace whose boot time is moved on, as
// here by more than a day.
TEST(CallLogClock, IsTheMonotonicOneAlsoInATimeNamespace)
{
    if (std::string(UNSHARE_PROGRAM).empty()) {
        GTEST_SKIP() << "no unshare (util-linux) to make a time namespace with";
    }
    test_support::scratch_dir dir;
    const std::string log = dir.file("calls.log");
    test_support::environment env = test_support::inherited_sanitizer_settings();
    env[sim::call_log_variable] = log;
    env[sim::hold_variable] = "0";
    std::vector<std::string> command{"--user", "--map-root-user", "--time", "--boottime", "100000", "--fork"};
    command.insert(command.end(), test_support::target_emulator.begin(), test_support::target_emulator.end());
    command.insert(command.end(), {WAVEGEN_SIM_PROGRAM, "440", "500"});

    timespec before{};
    (void)clock_gettime(CLOCK_MONOTONIC, &before);
    const run_result result = test_support::run_program(UNSHARE_PROGRAM, command, env, dir);
    timespec after{};
    (void)clock_gettime(CLOCK_MONOTONIC, &after);
    if (result.exit_status != 0 && result.out.empty()) {
        GTEST_SKIP() << "no time namespace can be made here: " << result.err;
    }

    EXPECT_EQ(result.exit_status, 0) << result.err;
    const auto calls = test_support::parse_call_log(test_support::read_file(log));
    ASSERT_THAT(function_names(calls), ElementsAre(open_call, siggen_call, close_call));
    const auto to_ns = [](const timespec &t) { return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; };
    for (const auto &call : calls) {
        EXPECT_GE(call.time_ns, to_ns(before)) << call.function;
        EXPECT_LE(call.time_ns, to_ns(after)) << call.function;
    }
}

// A signal during the hold, whole or shortened.
struct hold_case {
    std::string name;
    std::string hold_ms; // the setting, or "" for none
};

void PrintTo(const hold_case &row, std::ostream *os)
{
    *os << row.name;
}

class SignalDuringHold : public testing::TestWithParam<std::tuple<program_under_test, hold_case>> {};

TEST_P(SignalDuringHold, EndsTheRunAtOnceKeepingTheRedirectedEchoLine)
{
    const auto &[program, row] = GetParam();
    wavegen_on_simulated_driver driver(program);
    if (!row.hold_ms.empty()) {
        driver.set(sim::hold_variable, row.hold_ms);
    }
    const auto process = driver.start({"440", "500"});

    // Wait until the generator runs, then interrupt the hold.
    const auto deadline = std::chrono::steady_clock::now() + 4s;
    while (driver.calls().size() < 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_EQ(driver.calls().size(), 2U) << "the set-up call never came";
    ASSERT_EQ(kill(process.pid, SIGTERM), 0);
    const run_result result = test_support::wait_for(process);

    EXPECT_EQ(result.terminating_signal, SIGTERM);
    EXPECT_EQ(result.out, echo_line("440", "500"));
    EXPECT_EQ(result.err, "");
    EXPECT_LT(result.elapsed, 5s);
    EXPECT_THAT(function_names(driver.calls()), ElementsAre(open_call, siggen_call));
}

// Only wavegen-sim shortens the hold.
INSTANTIATE_TEST_SUITE_P(Outcomes, SignalDuringHold,
                         testing::Values(std::tuple(test_support::wavegen_on(), hold_case{"WholeHold", ""}),
                                         std::tuple(test_support::wavegen_sim(), hold_case{"WholeHold", ""}),
                                         std::tuple(test_support::wavegen_sim(),
                                                    hold_case{"ShortenedHold", "4500"})),
                         program_and_case_name<hold_case>);

// --- What is written out before and after the driver calls -------------------------

// Redirected to a file, the output is buffered; the echo line must be out
// before the driver is first called, or a driver that dies there loses it.
TEST(OutputOrder, TheEchoLineIsWrittenOutBeforeTheUnitIsOpened)
{
    wavegen_on_simulated_driver driver(test_support::wavegen_on(DRIVER_ENDING_IN_OPEN_DIR));

    const run_result result = driver.run({"440", "500"});

    EXPECT_EQ(result.terminating_signal, SIGKILL) << "the driver ends the run inside the open";
    EXPECT_EQ(result.out, echo_line("440", "500"));
    EXPECT_THAT(function_names(driver.calls()), ElementsAre(open_call));
}

// On a terminal every line is written as it is printed, so a driver that
// dies inside the close shows what was printed before the unit was closed:
// the echo line only. A write that raises SIGPIPE, to a pipe whose reader
// has gone, must likewise come after the close.
class OutputOrderAtClose : public testing::TestWithParam<std::string> {};

TEST_P(OutputOrderAtClose, NothingButTheEchoLineIsPrintedBeforeTheUnitIsClosed)
{
    wavegen_on_simulated_driver driver(test_support::wavegen_on(DRIVER_ENDING_IN_CLOSE_DIR));
    driver.set(sim::siggen_status_variable, GetParam());

    const run_result result = driver.run({"440", "500"}, output_to::terminal);

    EXPECT_EQ(result.terminating_signal, SIGKILL) << "the driver ends the run inside the close";
    EXPECT_EQ(result.out, echo_line("440", "500"));
    EXPECT_THAT(function_names(driver.calls()), ElementsAre(open_call, siggen_call, close_call));
}

INSTANTIATE_TEST_SUITE_P(SetUpStatus, OutputOrderAtClose,
                         testing::Values("13",  // the set-up failure's line
                                         "0")); // Done, after the hold

// The streams that a caller may leave closed, as the shell's <&- >&- and 2>&-.
struct closing {
    const char *shell;
    output_to output;
    test_support::closed_streams also_closed;
};

struct closed_output_case {
    const char *setting;
    std::string status;
    int exit_status;
    std::vector<std::string> calls;
    std::string errors; // what the simulated driver says, where standard error is open
};

void PrintTo(const closing &c, std::ostream *os)
{
    *os << c.shell;
}

void PrintTo(const closed_output_case &c, std::ostream *os)
{
    *os << c.setting << "=" << c.status;
}

// Started without some of its standard streams, wavegen must not write into
// the file that the driver opens first and keeps, which takes the lowest
// free number: its lines, and the simulated driver's, are lost, and the
// driver's log holds only the driver's lines. wavegen runs on a driver
// that keeps its log open; wavegen-sim's own opens it at every call.
class ClosedStreams
    : public testing::TestWithParam<std::tuple<program_under_test, closing, closed_output_case>> {};

TEST_P(ClosedStreams, NothingLandsInTheDriversFiles)
{
    const auto &[program, closed, expected] = GetParam();
    wavegen_on_simulated_driver driver(program);
    driver.set(expected.setting, expected.status);

    const run_result result = driver.run({"440", "500"}, closed.output, closed.also_closed);

    EXPECT_EQ(result.exit_status, expected.exit_status);
    EXPECT_EQ(result.err, closed.also_closed.error ? "" : expected.errors);
    std::vector<std::string> lines;
    std::istringstream log(driver.call_log_text());
    for (std::string line; std::getline(log, line);) {
        lines.push_back(line);
    }
    EXPECT_THAT(lines, testing::Each(testing::StartsWith("ps2000a"))) << "only the driver's lines";
    EXPECT_THAT(function_names(driver.calls()), testing::ElementsAreArray(expected.calls));
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, ClosedStreams,
    testing::Combine(
        testing::Values(test_support::wavegen_on(DRIVER_HOLDING_ITS_LOG_DIR), test_support::wavegen_sim()),
        testing::Values(closing{">&-", output_to::nowhere, {}},
                        closing{"<&- >&-", output_to::nowhere, {.input = true}},
                        closing{"2>&-", output_to::file, {.error = true}},
                        closing{"<&- >&- 2>&-", output_to::nowhere, {.input = true, .error = true}}),
        testing::Values(closed_output_case{sim::open_status_variable, "3", 1, {open_call}, ""},
                        closed_output_case{sim::open_status_variable,
                                           "3x",
                                           1,
                                           {open_call},
                                           "wavegen-sim: WAVEGEN_SIM_OPEN_STATUS=3x is not a status\n"},
                        closed_output_case{
                            sim::siggen_status_variable, "13", 1, {open_call, siggen_call, close_call}, ""},
                        closed_output_case{
                            sim::close_status_variable, "0", 0, {open_call, siggen_call, close_call}, ""})));

} // namespace
