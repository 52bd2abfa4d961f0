// SPDX-FileCopyrightText: 2026 The wavegen developers
// SPDX-License-Identifier: MIT

// The simulated driver on its own, called as a driver is: its settings, its
// record of calls, and that it holds one unit and only that unit's handle.
#include "process.hpp"
#include "simulated_driver.hpp"
#include "wavegen_on_simulated_driver.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>
#include <poll.h>
#include <pthread.h>
#include <regex>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using test_support::read_file;
using test_support::scratch_dir;
namespace sim = simulated_driver;

// "SECONDS.NANOSECONDS", as the call log writes a clock reading.
bool is_clock_reading(const std::string &text)
{
    const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    const auto point = text.find('.');
    return point != std::string::npos && point > 0 && text.size() - point - 1 == 9 &&
           std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(point), is_digit) &&
           std::all_of(text.begin() + static_cast<std::ptrdiff_t>(point) + 1, text.end(), is_digit);
}

// Each test starts with no setting and no open unit, and leaves it so.
class SimulatedDriver : public testing::Test {
protected:
    void SetUp() override { clear_settings(); }
    // The settings go first, so that this close records nothing in a
    // call log whose folder is gone.
    void TearDown() override
    {
        clear_settings();
        (void)ps2000aCloseUnit(opened_handle);
    }

    static void clear_settings()
    {
        for (const char *name : sim::setting_variables) {
            unsetenv(name);
        }
    }

    ps2000a_status open() { return ps2000aOpenUnit(&opened_handle, nullptr); }

    // The call log, calls.log in dir, holding text already, as an earlier
    // run may have left it.
    static std::string call_log_holding(const scratch_dir &dir, const std::string &text)
    {
        const std::string log = dir.file("calls.log");
        const int file = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        EXPECT_EQ(write(file, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        (void)close(file);
        setenv(sim::call_log_variable, log.c_str(), 1);
        return log;
    }

    // The functions whose lines wait in a FIFO for its reader, which is
    // then closed.
    static std::vector<std::string> calls_waiting_in(int reader)
    {
        std::string text(4096, '\0');
        const ssize_t length = read(reader, text.data(), text.size());
        (void)close(reader);
        text.resize(static_cast<std::size_t>(std::max<ssize_t>(length, 0)));
        return test_support::function_names(test_support::parse_call_log(text));
    }

    // The call log, a FIFO in dir that nothing reads yet.
    static std::string call_log_fifo(const scratch_dir &dir)
    {
        const std::string fifo = dir.file("calls.fifo");
        EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        setenv(sim::call_log_variable, fifo.c_str(), 1);
        return fifo;
    }

    static ps2000a_status start(std::int16_t handle, float frequency = 440.0F)
    {
        return ps2000aSetSigGenBuiltIn(handle, 0, 500, 0, frequency, frequency, 0.0F, 0.0F, 0, 0, 0, 0, 0, 0,
                                       0);
    }

    std::int16_t opened_handle = -1;
};

TEST_F(SimulatedDriver, ByDefaultOpensStartsAndClosesTheOneUnit)
{
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(opened_handle, sim::default_handle);
    EXPECT_EQ(start(opened_handle), 0);
    EXPECT_EQ(ps2000aCloseUnit(opened_handle), 0);
}

TEST_F(SimulatedDriver, AcceptsOnlyTheOpenUnitsHandle)
{
    setenv(sim::handle_variable, "9", 1);
    EXPECT_EQ(start(9), sim::status_bad_handle) << "not open yet";
    ASSERT_EQ(open(), 0);
    ASSERT_EQ(opened_handle, 9);
    EXPECT_EQ(start(8), sim::status_bad_handle);
    EXPECT_EQ(ps2000aCloseUnit(10), sim::status_bad_handle);
    EXPECT_EQ(start(9), 0);
    EXPECT_EQ(ps2000aCloseUnit(9), 0);
    EXPECT_EQ(start(9), sim::status_bad_handle) << "closed";
    EXPECT_EQ(ps2000aCloseUnit(9), sim::status_bad_handle) << "closed twice";

    // Read again at each open.
    setenv(sim::handle_variable, "-4", 1);
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(opened_handle, -4);
    EXPECT_EQ(start(9), sim::status_bad_handle);
    EXPECT_EQ(start(-4), 0);
    ASSERT_EQ(ps2000aCloseUnit(-4), 0);

    // Unset again, the default, not what the last open read.
    unsetenv(sim::handle_variable);
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(opened_handle, sim::default_handle);
}

TEST_F(SimulatedDriver, HoldsOneUnitOnly)
{
    ASSERT_EQ(open(), 0);
    std::int16_t second = -1;
    EXPECT_EQ(ps2000aOpenUnit(&second, nullptr), sim::status_unit_busy);
    EXPECT_EQ(second, -1);
}

TEST_F(SimulatedDriver, ReturnsTheConfiguredStatuses)
{
    setenv(sim::siggen_status_variable, "0xDEADBEEF", 1);
    setenv(sim::close_status_variable, "-2", 1);
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(start(opened_handle), static_cast<ps2000a_status>(0xDEADBEEFU));
    EXPECT_EQ(ps2000aCloseUnit(opened_handle), -2);
    EXPECT_EQ(ps2000aCloseUnit(opened_handle), sim::status_bad_handle) << "a failed close still closes";

    // Hexadecimal takes either case of its 0x and any number of leading zeros.
    setenv(sim::siggen_status_variable, "0X000000000000000000FF", 1);
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(start(opened_handle), 255);
    EXPECT_EQ(ps2000aCloseUnit(opened_handle), -2);

    setenv(sim::open_status_variable, "4294967295", 1);
    std::int16_t untouched = -7;
    EXPECT_EQ(ps2000aOpenUnit(&untouched, nullptr), -1);
    EXPECT_EQ(untouched, -7) << "no unit, no handle";
    setenv(sim::open_status_variable, "-2147483648", 1);
    EXPECT_EQ(ps2000aOpenUnit(&untouched, nullptr), INT32_MIN) << "the lowest decimal status";
    setenv(sim::open_status_variable, "010", 1);
    EXPECT_EQ(ps2000aOpenUnit(&untouched, nullptr), 10) << "a leading zero is no octal";
}

TEST_F(SimulatedDriver, RefusesToOpenWithoutAPlaceForTheHandle)
{
    EXPECT_EQ(ps2000aOpenUnit(nullptr, nullptr), sim::status_null_pointer);
}

// What the unit says on standard error while calls are made.
class StandardErrorCapture {
public:
    StandardErrorCapture() { testing::internal::CaptureStderr(); }
    ~StandardErrorCapture()
    {
        if (!taken_) {
            (void)text();
        }
    }
    StandardErrorCapture(const StandardErrorCapture &) = delete;
    StandardErrorCapture &operator=(const StandardErrorCapture &) = delete;
    std::string text()
    {
        taken_ = true;
        return testing::internal::GetCapturedStderr();
    }

private:
    bool taken_ = false;
};

const std::string not_a_status = "is not a status";
const std::string not_a_handle = "is not a handle";
const std::string not_a_setting = "is not a setting of the simulated driver";

struct bad_setting {
    const char *variable;
    const char *value;
    const std::string &why;
};

void PrintTo(const bad_setting &s, std::ostream *os)
{
    constexpr std::size_t shown = 24;
    const std::string value = s.value;
    *os << s.variable << "=\"" << value.substr(0, shown) << '"';
    if (value.size() > shown) {
        *os << " (" << value.size() << " bytes)";
    }
}

// Longer than the line that standard error is written from.
const std::string handle_of_3000_digits(3000, '7');

class UnreadableSetting : public SimulatedDriver, public testing::WithParamInterface<bad_setting> {};

// The open fails, and one line names the setting, its value and what is wrong.
TEST_P(UnreadableSetting, FailsTheOpenSayingWhy)
{
    setenv(GetParam().variable, GetParam().value, 1);
    opened_handle = -3;
    StandardErrorCapture errors;
    EXPECT_EQ(open(), sim::status_bad_setting);
    EXPECT_EQ(errors.text(), "wavegen-sim: " + std::string(GetParam().variable) + "=" + GetParam().value +
                                 " " + GetParam().why + "\n");
    EXPECT_EQ(opened_handle, -3);
    unsetenv(GetParam().variable);
    EXPECT_EQ(open(), 0) << "the unit was left closed";
}

INSTANTIATE_TEST_SUITE_P(
    Values, UnreadableSetting,
    testing::Values(bad_setting{sim::open_status_variable, "", not_a_status},
                    bad_setting{sim::open_status_variable, "abc", not_a_status},
                    bad_setting{sim::open_status_variable, "12x", not_a_status},
                    bad_setting{sim::open_status_variable, " 5", not_a_status},
                    bad_setting{sim::open_status_variable, "+5", not_a_status},
                    bad_setting{sim::open_status_variable, "--1", not_a_status},
                    bad_setting{sim::open_status_variable, "4294967296", not_a_status},
                    bad_setting{sim::open_status_variable, "-2147483649", not_a_status},
                    bad_setting{sim::open_status_variable, "0x", not_a_status},
                    bad_setting{sim::open_status_variable, "0x100000000", not_a_status},
                    bad_setting{sim::open_status_variable, "0x-1", not_a_status},
                    bad_setting{sim::siggen_status_variable, "1.5", not_a_status},
                    bad_setting{sim::close_status_variable, "99999999999999999999999", not_a_status},
                    bad_setting{sim::handle_variable, "32768", not_a_handle},
                    bad_setting{sim::handle_variable, "-32769", not_a_handle},
                    bad_setting{sim::handle_variable, "0x10", not_a_handle},
                    bad_setting{sim::handle_variable, "one", not_a_handle},
                    bad_setting{sim::handle_variable, "+1", not_a_handle},
                    bad_setting{sim::handle_variable, handle_of_3000_digits.c_str(), not_a_handle},
                    // A mistyped name is no setting left at its default.
                    bad_setting{"WAVEGEN_SIM_OPEN_STAUTS", "3", not_a_setting},
                    bad_setting{"WAVEGEN_SIM_", "", not_a_setting},
                    bad_setting{"WAVEGEN_SIM_open_status", "0", not_a_setting},
                    bad_setting{"WAVEGEN_SIM_HANDLE_", "a=b", not_a_setting}));

// The simulation's own statuses by their numbers, which users' scripts
// test for: 90002, 90005 and 90006 as wavegen-sim(1) lists them, and those that
// only a caller of the library meets, as its header lists them.
TEST_F(SimulatedDriver, ReturnsItsOwnStatusesByTheirNumbers)
{
    EXPECT_EQ(start(1), 90001) << "a handle other than the open unit's";
    setenv("WAVEGEN_SIM_OPN", "3", 1);
    EXPECT_EQ(open(), 90002) << "a setting that is not one";
    unsetenv("WAVEGEN_SIM_OPN");
    ASSERT_EQ(open(), 0);
    std::int16_t second = -1;
    EXPECT_EQ(ps2000aOpenUnit(&second, nullptr), 90003) << "the unit already open";
    EXPECT_EQ(ps2000aOpenUnit(nullptr, nullptr), 90004) << "no place for the handle";
    ASSERT_EQ(ps2000aCloseUnit(opened_handle), 0);
    setenv(sim::frequency_range_variable, "0:1", 1);
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(start(opened_handle), 90006) << "a set-up beyond a range that is set";
    scratch_dir dir;
    setenv(sim::call_log_variable, dir.file("no-such-folder/calls.log").c_str(), 1);
    StandardErrorCapture errors;
    EXPECT_EQ(start(opened_handle), 90005) << "a call log that cannot be appended to";
    unsetenv(sim::call_log_variable);
}

// A frequency that is no number lies in no range, even the widest; the
// range is that of the float the driver gets, which wavegen's rounding
// may carry past the highest 32-bit value.
TEST_F(SimulatedDriver, RefusesAFrequencyThatIsNoNumberOrPastTheRange)
{
    setenv(sim::frequency_range_variable, "-2147483648:2147483647", 1);
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(start(opened_handle, std::numeric_limits<float>::quiet_NaN()), sim::status_out_of_range);
    EXPECT_EQ(start(opened_handle, 2147483648.0F), sim::status_out_of_range);
    EXPECT_EQ(start(opened_handle, -2147483648.0F), 0);
}

// An empty name is no call log, as an unset one is.
TEST_F(SimulatedDriver, RecordsNothingUnderAnEmptyCallLogName)
{
    setenv(sim::call_log_variable, "", 1);
    StandardErrorCapture errors;
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(start(opened_handle), 0);
    EXPECT_EQ(ps2000aCloseUnit(opened_handle), 0);
    EXPECT_EQ(errors.text(), "");
}

TEST_F(SimulatedDriver, RecordsEveryCallWithExactFloatsAndMonotonicTime)
{
    scratch_dir dir;
    const std::string log = dir.file("calls.log");
    setenv(sim::call_log_variable, log.c_str(), 1);
    setenv(sim::handle_variable, "-12", 1);

    ASSERT_EQ(open(), 0);
    EXPECT_EQ(start(opened_handle, 0.1F), 0);
    EXPECT_EQ(ps2000aSetSigGenBuiltIn(5, -1, 4000000000U, 3, 1.0F, 2.0F, 0.25F, 1e-7F, 4, 5, 6, 7, 8, 9, -10),
              sim::status_bad_handle);
    EXPECT_EQ(ps2000aCloseUnit(opened_handle), 0);

    // Each record is a whole line that ends in the clock's reading, in
    // seconds with nine decimals; the readings never go back.
    const std::string text = read_file(log);
    EXPECT_TRUE(text.ends_with('\n')) << text;
    std::vector<std::string> bodies;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const auto stamp = line.rfind(" time=");
        ASSERT_NE(stamp, std::string::npos) << line;
        bodies.push_back(line.substr(0, stamp));
        EXPECT_TRUE(is_clock_reading(line.substr(stamp + std::strlen(" time=")))) << line;
    }
    EXPECT_THAT(bodies,
                testing::ElementsAre(
                    "ps2000aOpenUnit serial=null handle=-12 status=0",
                    "ps2000aSetSigGenBuiltIn handle=-12 offset_voltage=0 pk_to_pk=500 wave_type=0 "
                    "start_frequency=0.100000001 stop_frequency=0.100000001 increment=0 dwell_time=0 "
                    "sweep_type=0 operation=0 shots=0 sweeps=0 trigger_type=0 trigger_source=0 "
                    "ext_in_threshold=0 status=0",
                    "ps2000aSetSigGenBuiltIn handle=5 offset_voltage=-1 pk_to_pk=4000000000 wave_type=3 "
                    "start_frequency=1 stop_frequency=2 increment=0.25 dwell_time=1.00000001e-07 "
                    "sweep_type=4 operation=5 shots=6 sweeps=7 trigger_type=8 trigger_source=9 "
                    "ext_in_threshold=-10 status=" +
                        std::to_string(sim::status_bad_handle),
                    "ps2000aCloseUnit handle=-12 status=0"));
    // The record's floats read back as the floats that the calls passed.
    const auto calls = test_support::parse_call_log(text);
    ASSERT_EQ(calls.size(), 4U);
    for (std::size_t later = 1; later < calls.size(); ++later) {
        EXPECT_GE(calls.at(later).time_ns, calls.at(later - 1).time_ns);
    }
    EXPECT_EQ(std::stof(calls[1].at("start_frequency")), 0.1F);
    EXPECT_EQ(std::stof(calls[2].at("dwell_time")), 1e-7F);
}

// The serial as passed, the handle that a failed open did not write, and
// every status as its 32 bits read unsigned; the time is the monotonic
// clock's, which no change of the system's clock moves.
TEST_F(SimulatedDriver, RecordsTheSerialTheUnwrittenHandleUnsignedStatusesAndTheMonotonicClock)
{
    scratch_dir dir;
    const std::string log = dir.file("calls.log");
    setenv(sim::call_log_variable, log.c_str(), 1);
    setenv(sim::close_status_variable, "-2", 1);
    timespec before{};
    (void)clock_gettime(CLOCK_MONOTONIC, &before);
    ASSERT_EQ(ps2000aOpenUnit(&opened_handle, "GO 123/x"), 0);
    EXPECT_EQ(ps2000aCloseUnit(opened_handle), -2);
    setenv(sim::open_status_variable, "7", 1);
    std::int16_t untouched = -1;
    const std::string serial_of_70 = std::string(64, 'S') + "TAIL70";
    EXPECT_EQ(ps2000aOpenUnit(&untouched, serial_of_70.c_str()), 7);
    timespec after{};
    (void)clock_gettime(CLOCK_MONOTONIC, &after);

    const auto to_ns = [](const timespec &t) { return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; };
    std::vector<std::string> bodies;
    std::istringstream lines(read_file(log));
    for (std::string line; std::getline(lines, line);) {
        const auto stamp = line.rfind(" time=");
        ASSERT_NE(stamp, std::string::npos) << line;
        bodies.push_back(line.substr(0, stamp));
        // The time alone, as parse_call_log reads it.
        const auto timed = test_support::parse_call_log("call" + line.substr(stamp));
        ASSERT_EQ(timed.size(), 1U);
        EXPECT_GE(timed[0].time_ns, to_ns(before)) << line;
        EXPECT_LE(timed[0].time_ns, to_ns(after)) << line;
    }
    EXPECT_THAT(bodies, testing::ElementsAre("ps2000aOpenUnit serial=GO 123/x handle=1 status=0",
                                             "ps2000aCloseUnit handle=1 status=4294967294",
                                             "ps2000aOpenUnit serial=" + std::string(64, 'S') +
                                                 " handle=none status=7"))
        << "the serial's first 64 characters";
}

// The files that a process has open, as /proc shows them.
std::vector<std::string> open_files()
{
    std::vector<std::string> files;
    for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code unreadable;
        files.push_back(std::filesystem::read_symlink(entry.path(), unreadable).string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// A driver runs inside its caller: a call leaves it no file open, on the
// log or otherwise.
TEST_F(SimulatedDriver, LeavesNoFileOpenAfterItsCalls)
{
    scratch_dir dir;
    call_log_holding(dir, "an unfinished line");
    const auto before = open_files();
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(start(opened_handle), 0);
    EXPECT_EQ(ps2000aCloseUnit(opened_handle), 0);
    EXPECT_EQ(open_files(), before);
}

// Each call that cannot record itself fails with status_log_unwritable and
// changes nothing,
// except that a close still closes.
TEST_F(SimulatedDriver, FailsEveryCallThatCannotBeRecorded)
{
    scratch_dir dir;
    const std::string log = dir.file("calls.log");
    const std::string unwritable = dir.file("no-such-folder/calls.log");
    setenv(sim::handle_variable, "6", 1);

    setenv(sim::call_log_variable, unwritable.c_str(), 1);
    opened_handle = -3;
    {
        StandardErrorCapture errors;
        EXPECT_EQ(open(), sim::status_log_unwritable);
        EXPECT_EQ(errors.text(), "wavegen-sim: WAVEGEN_SIM_CALL_LOG=" + unwritable +
                                     " cannot be appended to: No such file or directory\n");
    }
    EXPECT_EQ(opened_handle, -3) << "a failed open writes no handle";

    setenv(sim::call_log_variable, log.c_str(), 1);
    ASSERT_EQ(open(), 0) << "the failed open left the unit closed";
    ASSERT_EQ(opened_handle, 6);

    setenv(sim::call_log_variable, unwritable.c_str(), 1);
    std::int16_t second = -4;
    EXPECT_EQ(ps2000aOpenUnit(&second, nullptr), sim::status_log_unwritable);
    EXPECT_EQ(second, -4);
    EXPECT_EQ(start(opened_handle), sim::status_log_unwritable);

    setenv(sim::call_log_variable, log.c_str(), 1);
    EXPECT_EQ(start(opened_handle), 0) << "the failed open left the open unit open";

    setenv(sim::call_log_variable, unwritable.c_str(), 1);
    {
        StandardErrorCapture errors;
        EXPECT_EQ(ps2000aCloseUnit(opened_handle), sim::status_log_unwritable);
        EXPECT_THAT(errors.text(), testing::StartsWith("wavegen-sim: WAVEGEN_SIM_CALL_LOG="))
            << "at every call";
    }
    setenv(sim::call_log_variable, log.c_str(), 1);
    EXPECT_EQ(start(opened_handle), sim::status_bad_handle) << "the close closed all the same";

    std::vector<std::string> recorded;
    for (const auto &call : test_support::parse_call_log(read_file(log))) {
        recorded.push_back(call.function + " " + call.at("handle") + " " + call.at("status"));
    }
    EXPECT_THAT(recorded,
                testing::ElementsAre("ps2000aOpenUnit 6 0", "ps2000aSetSigGenBuiltIn 6 0",
                                     "ps2000aSetSigGenBuiltIn 6 " + std::to_string(sim::status_bad_handle)))
        << "only the calls that could be recorded";
}

// Several refused settings are each named, one line each.
TEST_F(SimulatedDriver, NamesEveryRefusedSetting)
{
    setenv(sim::open_status_variable, "abc", 1);
    setenv(sim::siggen_status_variable, "1.5", 1);
    setenv(sim::close_status_variable, "-", 1);
    setenv(sim::handle_variable, "40000", 1);
    setenv(sim::hold_variable, "-1", 1);
    setenv("WAVEGEN_SIM_OPEN_STAUS", "3", 1);
    setenv("WAVEGEN_SIM_HOLD", "500", 1);
    StandardErrorCapture errors;
    EXPECT_EQ(open(), sim::status_bad_setting);
    const std::string text = errors.text();
    unsetenv("WAVEGEN_SIM_OPEN_STAUS");
    unsetenv("WAVEGEN_SIM_HOLD");
    // The mistyped names in the environment's order, then each setting.
    EXPECT_EQ(text, "wavegen-sim: WAVEGEN_SIM_OPEN_STAUS=3 is not a setting of the simulated driver\n"
                    "wavegen-sim: WAVEGEN_SIM_HOLD=500 is not a setting of the simulated driver\n"
                    "wavegen-sim: WAVEGEN_SIM_OPEN_STATUS=abc is not a status\n"
                    "wavegen-sim: WAVEGEN_SIM_SIGGEN_STATUS=1.5 is not a status\n"
                    "wavegen-sim: WAVEGEN_SIM_CLOSE_STATUS=- is not a status\n"
                    "wavegen-sim: WAVEGEN_SIM_HANDLE=40000 is not a handle\n"
                    "wavegen-sim: WAVEGEN_SIM_HOLD_MS=-1 is not a hold of 0 to 5000 milliseconds\n");
}

// What the hold does is wavegen-sim's to show; here, what it takes.
TEST_F(SimulatedDriver, TakesAHoldOfZeroToFiveThousandMilliseconds)
{
    for (const char *hold : {"0", "1", "5000", "0005"}) {
        setenv(sim::hold_variable, hold, 1);
        ASSERT_EQ(open(), 0) << hold;
        ASSERT_EQ(ps2000aCloseUnit(opened_handle), 0);
    }
    for (const char *hold : {"5001", "", " 5", "+5", "0x10", "1.5", "1s"}) {
        setenv(sim::hold_variable, hold, 1);
        StandardErrorCapture errors;
        EXPECT_EQ(open(), sim::status_bad_setting) << hold;
        EXPECT_EQ(errors.text(), "wavegen-sim: WAVEGEN_SIM_HOLD_MS=" + std::string(hold) +
                                     " is not a hold of 0 to 5000 milliseconds\n");
    }
}

// A line stays one line, and says what it names.
TEST_F(SimulatedDriver, ShowsBackslashesAndControlCharactersAsEscapes)
{
    setenv(sim::open_status_variable, "1\\2\n3\t\033[0m\x7f\r\xc3\xa9\a\b\v\f\x01\x1f", 1);
    StandardErrorCapture errors;
    EXPECT_EQ(open(), sim::status_bad_setting);
    EXPECT_EQ(
        errors.text(),
        "wavegen-sim: WAVEGEN_SIM_OPEN_STATUS=1\\\\2\\n3\\t\\033[0m\\177\\r\xc3\xa9\\a\\b\\v\\f\\001\\037"
        " is not a status\n");
}

// In a mistyped name as in its value.
TEST_F(SimulatedDriver, ShowsControlCharactersInANameAsEscapes)
{
    setenv("WAVEGEN_SIM_\tTAB", "a\001", 1);
    StandardErrorCapture errors;
    EXPECT_EQ(open(), sim::status_bad_setting);
    const std::string text = errors.text();
    unsetenv("WAVEGEN_SIM_\tTAB");
    EXPECT_EQ(text, "wavegen-sim: WAVEGEN_SIM_\\tTAB=a\\001 is not a setting of the simulated driver\n");
}

TEST_F(SimulatedDriver, FailsAtOnceOnAFifoThatNothingReads)
{
    scratch_dir dir;
    const std::string fifo = call_log_fifo(dir);
    StandardErrorCapture errors;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(open(), sim::status_log_unwritable);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
    EXPECT_EQ(errors.text(), "wavegen-sim: WAVEGEN_SIM_CALL_LOG=" + fifo +
                                 " cannot be appended to: nothing reads from it\n");
}

// A listening socket refuses the open as a FIFO without a reader does, with
// ENXIO, but is no FIFO: the line says what the system said.
TEST_F(SimulatedDriver, SaysNothingReadsOnlyOfAFifo)
{
    scratch_dir dir;
    const std::string socket_path = dir.file("calls.socket");
    const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socket_path.size(), sizeof address.sun_path);
    std::copy(socket_path.begin(), socket_path.end(), std::begin(address.sun_path));
    ASSERT_EQ(bind(listening, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listening, 1), 0);
    setenv(sim::call_log_variable, socket_path.c_str(), 1);
    StandardErrorCapture errors;
    EXPECT_EQ(open(), sim::status_log_unwritable);
    EXPECT_EQ(errors.text(), "wavegen-sim: WAVEGEN_SIM_CALL_LOG=" + socket_path +
                                 " cannot be appended to: " + std::strerror(ENXIO) + "\n");
    (void)close(listening);
}

// A FIFO whose reader holds it open gets every call's line.
TEST_F(SimulatedDriver, WritesEveryLineToAFifoThatIsRead)
{
    scratch_dir dir;
    const std::string fifo = call_log_fifo(dir);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(start(opened_handle), 0);
    EXPECT_EQ(ps2000aCloseUnit(opened_handle), 0);
    EXPECT_THAT(calls_waiting_in(reader),
                testing::ElementsAre("ps2000aOpenUnit", "ps2000aSetSigGenBuiltIn", "ps2000aCloseUnit"));
}

// A reader that is there but slow: a call whose line does not fit in the
// full pipe waits for it, and fails nothing.
TEST_F(SimulatedDriver, WaitsForAFifosReaderWhenThePipeIsFull)
{
    scratch_dir dir;
    const std::string fifo = call_log_fifo(dir);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const int filler = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(filler, 0);
    const std::string chunk(4096, 'x');
    while (write(filler, chunk.data(), chunk.size()) > 0) {
    }
    (void)close(filler);

    constexpr auto reader_delay = std::chrono::milliseconds(300);
    std::string received;
    std::thread slow_reader([&] {
        std::this_thread::sleep_for(reader_delay);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::array<char, 4096> buffer{};
        while (received.find("ps2000aOpenUnit") == std::string::npos ||
               received.find('\n', received.find("ps2000aOpenUnit")) == std::string::npos) {
            const ssize_t got = read(reader, buffer.data(), buffer.size());
            if (got > 0) {
                received.append(buffer.data(), static_cast<std::size_t>(got));
            } else if (std::chrono::steady_clock::now() > deadline) {
                break;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    });
    const auto started = std::chrono::steady_clock::now();
    const ps2000a_status status = open();
    const auto waited = std::chrono::steady_clock::now() - started;
    slow_reader.join();
    (void)close(reader);

    EXPECT_EQ(status, 0);
    EXPECT_GE(waited, reader_delay - std::chrono::milliseconds(50)) << "it waited for the reader";
    EXPECT_TRUE(received.ends_with('\n'));
    EXPECT_THAT(received, testing::HasSubstr("xps2000aOpenUnit serial=null handle=1 status=0 time="));
}

// What the process's signals look like to a driver's caller.
struct signal_state {
    bool pipe_blocked;
    bool size_blocked;
    bool pipe_pending;
    bool size_pending;
    void (*pipe_action)(int);
    void (*size_action)(int);

    bool operator==(const signal_state &) const = default;
};

// Without the elaborated type name, which clang-format lays out in two ways.
using signal_action = struct sigaction;

signal_state current_signal_state()
{
    sigset_t mask{};
    sigset_t pending{};
    (void)pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    (void)sigpending(&pending);
    signal_action pipe_action{};
    signal_action size_action{};
    (void)sigaction(SIGPIPE, nullptr, &pipe_action);
    (void)sigaction(SIGXFSZ, nullptr, &size_action);
    return {sigismember(&mask, SIGPIPE) == 1,
            sigismember(&mask, SIGXFSZ) == 1,
            sigismember(&pending, SIGPIPE) == 1,
            sigismember(&pending, SIGXFSZ) == 1,
            pipe_action.sa_handler,
            size_action.sa_handler};
}

// How a child process that made a driver call ended.
struct child_end {
    int exit_status = -1; // -1 when a signal ended it
    int signal = 0;
    std::string errors; // what it wrote on standard error
};

// Runs set_up, then call, in a child process with the signals' default
// actions, its standard error a pipe (which no limit on file sizes cuts
// short). The child exits 0 when the call returned the status expected
// and left the signals as it found them, 1 when the status differs, 2
// when the signals do.
child_end call_in_child(const std::function<void()> &set_up, const std::function<ps2000a_status()> &call,
                        ps2000a_status expected)
{
    std::array<int, 2> errors{};
    if (pipe(errors.data()) != 0) {
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        (void)dup2(errors[1], STDERR_FILENO);
        (void)close(errors[0]);
        (void)close(errors[1]);
        (void)signal(SIGPIPE, SIG_DFL);
        (void)signal(SIGXFSZ, SIG_DFL);
        set_up();
        const signal_state before = current_signal_state();
        const ps2000a_status status = call();
        if (status != expected) {
            _exit(1);
        }
        _exit(current_signal_state() == before ? 0 : 2);
    }
    (void)close(errors[1]);
    child_end end;
    std::array<char, 4096> chunk{};
    for (ssize_t length = 0; (length = read(errors[0], chunk.data(), chunk.size())) > 0;) {
        end.errors.append(chunk.data(), static_cast<std::size_t>(length));
    }
    (void)close(errors[0]);
    int status = 0;
    (void)waitpid(child, &status, 0);
    if (WIFEXITED(status)) {
        end.exit_status = WEXITSTATUS(status);
    } else {
        end.signal = WTERMSIG(status);
    }
    return end;
}

// A pipe whose reader has left: the call fails, and wavegen goes on. A
// SIGPIPE that was pending before the call, blocked by the caller, is the
// caller's and stays pending: only the one that the call's own write
// raised is taken back.
TEST_F(SimulatedDriver, FailsWithoutEndingTheProcessOnAPipeThatNoOneReads)
{
    const std::function<void()> no_signal_pending = [] {};
    const std::function<void()> sigpipe_pending = [] {
        sigset_t pipe_signal{};
        (void)sigemptyset(&pipe_signal);
        (void)sigaddset(&pipe_signal, SIGPIPE);
        (void)pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
        (void)raise(SIGPIPE);
    };
    for (const auto &[name, set_up] : {std::pair{"no signal pending", no_signal_pending},
                                       std::pair{"SIGPIPE blocked and pending", sigpipe_pending}}) {
        SCOPED_TRACE(name);
        std::array<int, 2> ends{};
        ASSERT_EQ(pipe(ends.data()), 0);
        (void)close(ends[0]);
        const std::string log = "/proc/self/fd/" + std::to_string(ends[1]);
        setenv(sim::call_log_variable, log.c_str(), 1);
        const auto open_unit = [this] { return open(); };
        const child_end end = call_in_child(set_up, open_unit, sim::status_log_unwritable);
        (void)close(ends[1]);
        EXPECT_EQ(end.signal, 0);
        EXPECT_EQ(end.exit_status, 0) << "1: another status, 2: the signals changed";
        EXPECT_EQ(end.errors,
                  "wavegen-sim: WAVEGEN_SIM_CALL_LOG=" + log + " cannot be appended to: Broken pipe\n");
    }
}

// Standard error that no one reads: the line is lost, the refusal is not.
TEST_F(SimulatedDriver, RefusesASettingWhenStandardErrorIsABrokenPipe)
{
    setenv(sim::open_status_variable, "abc", 1);
    const child_end end = call_in_child(
        [] {
            std::array<int, 2> ends{};
            if (pipe(ends.data()) != 0) {
                _exit(3); // no pipe, no test: neither 0, 1 nor 2
            }
            (void)close(ends[0]);
            (void)dup2(ends[1], STDERR_FILENO);
        },
        [this] { return open(); }, sim::status_bad_setting);
    EXPECT_EQ(end.signal, 0);
    EXPECT_EQ(end.exit_status, 0) << "1: another status, 2: the signals changed";
}

// A run cut short by a full disk or a size limit leaves part of a line;
// the next line begins on a line of its own, and a whole line is followed
// by no empty one.
TEST_F(SimulatedDriver, BeginsOnANewLineAfterALineLeftUnfinished)
{
    scratch_dir dir;
    const std::string fragment = "ps2000aSetSigGenBuiltIn handle=1 offs";
    const std::string log = call_log_holding(dir, fragment);

    ASSERT_EQ(open(), 0);
    ASSERT_EQ(ps2000aCloseUnit(opened_handle), 0);

    std::vector<std::string> lines;
    std::istringstream text(read_file(log));
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line.substr(0, line.rfind(" time=")));
    }
    EXPECT_THAT(lines, testing::ElementsAre(fragment, "ps2000aOpenUnit serial=null handle=1 status=0",
                                            "ps2000aCloseUnit handle=1 status=0"));
    EXPECT_TRUE(read_file(log).ends_with('\n'));
}

// Runs at once, each appending its calls to one call log, as a script's
// runs side by side do: every call is one whole line, none is empty, lost
// or torn, and each run's lines keep their order. A run's line that
// another's append is still growing must not look unfinished to it.
struct concurrent_runs {
    const char *name;
    int batches;
    int runs;
    int opens_per_run;
};

void PrintTo(const concurrent_runs &shape, std::ostream *os)
{
    *os << shape.name;
}

class ConcurrentRuns : public SimulatedDriver, public testing::WithParamInterface<concurrent_runs> {};

TEST_P(ConcurrentRuns, KeepOneWholeLinePerCall)
{
    const int batches = GetParam().batches;
    const int runs = GetParam().runs;
    const int opens_per_run = GetParam().opens_per_run;
    const std::regex open_line(
        R"(ps2000aOpenUnit serial=run-(\d+)-call-(\d+)-x+ handle=1 status=0 time=\d+\.\d{9})");
    const std::regex close_line(R"(ps2000aCloseUnit handle=1 status=0 time=\d+\.\d{9})");
    scratch_dir dir;
    for (int batch = 0; batch < batches; ++batch) {
        const std::string log = dir.file("calls." + std::to_string(batch) + ".log");
        setenv(sim::call_log_variable, log.c_str(), 1);
        std::array<int, 2> start_together{};
        ASSERT_EQ(pipe(start_together.data()), 0);
        std::vector<pid_t> children;
        for (int run = 0; run < runs; ++run) {
            const pid_t child = fork();
            if (child == 0) {
                (void)close(start_together[1]);
                char none = 0;
                const ssize_t released = read(start_together[0], &none, 1); // once every run is there
                (void)released;
                int failed = 0;
                for (int call = 0; call < opens_per_run; ++call) {
                    std::array<char, 65> serial{};
                    const int length =
                        std::snprintf(serial.data(), serial.size(), "run-%d-call-%d-", run, call);
                    std::fill(serial.begin() + length, serial.end() - 1, 'x');
                    std::int16_t handle = 0;
                    failed |= ps2000aOpenUnit(&handle, serial.data()) | ps2000aCloseUnit(handle);
                }
                _exit(failed == 0 ? 0 : 1);
            }
            ASSERT_GT(child, 0);
            children.push_back(child);
        }
        (void)close(start_together[0]);
        (void)close(start_together[1]);
        for (const pid_t child : children) {
            int status = -1;
            (void)waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a run's calls failed";
        }

        std::vector<int> next_call(runs, 0);
        int empty = 0;
        int closes = 0;
        std::vector<std::string> others;
        std::istringstream text(read_file(log));
        for (std::string line; std::getline(text, line);) {
            std::smatch opened;
            if (line.empty()) {
                ++empty;
            } else if (std::regex_match(line, close_line)) {
                ++closes;
            } else if (std::regex_match(line, opened, open_line) && std::stoi(opened[1]) < runs &&
                       std::stoi(opened[2]) == next_call[std::stoi(opened[1])]) {
                ++next_call[std::stoi(opened[1])];
            } else {
                others.push_back(line);
            }
        }
        EXPECT_EQ(empty, 0) << "batch " << batch;
        EXPECT_THAT(others, testing::IsEmpty()) << "torn, or out of their run's order, in batch " << batch;
        EXPECT_EQ(closes, runs * opens_per_run) << "batch " << batch;
        EXPECT_THAT(next_call, testing::Each(opens_per_run)) << "batch " << batch;
    }
    unsetenv(sim::call_log_variable);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ConcurrentRuns,
                         testing::Values(concurrent_runs{"ManyCallsEach", 5, 64, 16},
                                         concurrent_runs{"AThousandRunsAtOnce", 1, 1000, 2}),
                         [](const testing::TestParamInfo<concurrent_runs> &info) { return info.param.name; });

// Without the elaborated type names, which clang-format lays out in two ways.
using record_lock = struct flock;
using signal_action = struct sigaction;

// Another process that holds a record lock on a file, of the type given,
// from its construction until it lets go: after hold, or when released,
// having first done what before_letting_go says, such as renaming the file.
class lock_holder {
public:
    lock_holder(
        const std::string &path, short type, std::chrono::milliseconds hold,
        const std::function<void()> &before_letting_go = [] {})
    {
        std::array<int, 2> ready{};
        if (pipe(ready.data()) != 0 || pipe(release_.data()) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            (void)close(ready[0]);
            (void)close(release_[1]);
            const int file = ::open(path.c_str(), (type == F_RDLCK ? O_RDONLY : O_WRONLY) | O_NONBLOCK);
            record_lock whole{};
            whole.l_type = type;
            whole.l_whence = SEEK_SET;
            const char locked = file >= 0 && fcntl(file, F_SETLK, &whole) == 0 ? 'y' : 'n';
            const ssize_t told = write(ready[1], &locked, 1);
            (void)told;
            pollfd released{.fd = release_[0], .events = POLLIN, .revents = 0};
            (void)poll(&released, 1, static_cast<int>(hold.count()));
            before_letting_go();
            _exit(0);
        }
        (void)close(ready[1]);
        (void)close(release_[0]);
        char locked = 'n';
        locked_ = read(ready[0], &locked, 1) == 1 && locked == 'y';
        (void)close(ready[0]);
    }
    ~lock_holder() { release(); }
    lock_holder(const lock_holder &) = delete;
    lock_holder &operator=(const lock_holder &) = delete;

    void release()
    {
        if (pid_ > 0) {
            (void)close(release_[1]);
            (void)waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    [[nodiscard]] bool locked() const { return locked_; }
    [[nodiscard]] pid_t pid() const { return pid_; }

private:
    std::array<int, 2> release_{-1, -1};
    pid_t pid_ = -1;
    bool locked_ = false;
};

// A caller that serialises its runs with flock(1) on the log itself, or
// with a descriptor of it that it locked: the calls are not held up by it.
// Were they, the alarm would end the child.
TEST_F(SimulatedDriver, IsNotHeldUpByTheCallersOwnFlockOnTheLog)
{
    scratch_dir dir;
    const std::string log = call_log_holding(dir, "");
    const int callers_lock = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_EQ(flock(callers_lock, LOCK_EX), 0);
    const child_end end =
        call_in_child([] { (void)alarm(static_cast<unsigned>(sim::lock_wait_bound_ms / 1000) + 5); },
                      [this] { return open() | start(opened_handle) | ps2000aCloseUnit(opened_handle); }, 0);
    (void)close(callers_lock);
    EXPECT_EQ(end.signal, 0) << "held up by the caller's own lock";
    EXPECT_EQ(end.exit_status, 0);
    EXPECT_EQ(test_support::parse_call_log(read_file(log)).size(), 3U);
}

void ignore_signal(int /*signal*/) {}

// Another run appending: the call waits for it, and a signal that a
// handler of the caller's catches meanwhile does not make it give up.
TEST_F(SimulatedDriver, WaitsWhileAnotherProcessHoldsTheLogThroughCaughtSignals)
{
    scratch_dir dir;
    const std::string log = call_log_holding(dir, "");
    const lock_holder other_run(log, F_WRLCK, std::chrono::milliseconds(sim::lock_holder_bound_ms / 5));
    ASSERT_TRUE(other_run.locked());
    const child_end end = call_in_child(
        [] {
            signal_action caught{};
            caught.sa_handler = ignore_signal; // and no SA_RESTART
            (void)sigaction(SIGALRM, &caught, nullptr);
            constexpr itimerval every_5_ms{.it_interval = {0, 5000}, .it_value = {0, 5000}};
            (void)setitimer(ITIMER_REAL, &every_5_ms, nullptr);
        },
        [this] { return open(); }, 0);
    EXPECT_EQ(end.exit_status, 0) << "1: the call gave up: " << end.errors;
    EXPECT_EQ(end.errors, "");
    EXPECT_THAT(test_support::function_names(test_support::parse_call_log(read_file(log))),
                testing::ElementsAre("ps2000aOpenUnit"));
}

// A holder that does not let go, as a run stopped inside a call: the call
// fails after the bound, as for a log that cannot be appended to, and
// says who holds it.
TEST_F(SimulatedDriver, FailsWhenAnotherProcessKeepsTheLogLocked)
{
    scratch_dir dir;
    const std::string log = call_log_holding(dir, "");
    const lock_holder stuck(log, F_WRLCK, std::chrono::minutes(1));
    ASSERT_TRUE(stuck.locked());
    const auto started = std::chrono::steady_clock::now();
    const child_end end = call_in_child([] {}, [this] { return open(); }, sim::status_log_unwritable);
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(end.exit_status, 0);
    EXPECT_THAT(end.errors,
                testing::MatchesRegex("wavegen-sim: WAVEGEN_SIM_CALL_LOG=" + log +
                                      " cannot be appended to: process " + std::to_string(stuck.pid()) +
                                      " has held its lock for [0-9]+ ms\n"));
    EXPECT_GE(waited, std::chrono::milliseconds(sim::lock_holder_bound_ms));
    EXPECT_LT(waited, std::chrono::milliseconds(sim::lock_wait_bound_ms));
    EXPECT_EQ(read_file(log), "");
}

// A holder that keeps running past the bound, as one that a busy machine
// keeps slow, is not stuck: the call waits for it, then writes its line.
TEST_F(SimulatedDriver, WaitsForAHolderThatKeepsRunning)
{
    scratch_dir dir;
    const std::string log = call_log_holding(dir, "");
    const auto busy_for = std::chrono::milliseconds(sim::lock_holder_bound_ms + 1000);
    const lock_holder busy(log, F_WRLCK, std::chrono::milliseconds(0), [busy_for] {
        const auto until = std::chrono::steady_clock::now() + busy_for;
        while (std::chrono::steady_clock::now() < until) {
        }
    });
    ASSERT_TRUE(busy.locked());
    const auto started = std::chrono::steady_clock::now();
    const child_end end = call_in_child([] {}, [this] { return open(); }, 0);
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(end.exit_status, 0);
    EXPECT_EQ(end.errors, "");
    EXPECT_GE(waited, std::chrono::milliseconds(sim::lock_holder_bound_ms)) << "the holder let go early";
    const auto calls = test_support::parse_call_log(read_file(log));
    EXPECT_THAT(test_support::function_names(calls), testing::ElementsAre("ps2000aOpenUnit"));
}

// The log renamed or removed while the call waits for its lock: the line
// goes where the name leads when it is written.
class CallLogMovedWhileWaiting : public SimulatedDriver, public testing::WithParamInterface<bool> {};

TEST_P(CallLogMovedWhileWaiting, GetsTheLineWhereTheNameLeads)
{
    const bool renamed = GetParam();
    scratch_dir dir;
    const std::string earlier = "an earlier run's line\n";
    const std::string log = call_log_holding(dir, earlier);
    const std::string moved = dir.file("moved.log");
    lock_holder other_run(log, F_WRLCK, std::chrono::milliseconds(100), [&] {
        (void)(renamed ? std::rename(log.c_str(), moved.c_str()) : std::remove(log.c_str()));
    });
    ASSERT_TRUE(other_run.locked());
    ASSERT_EQ(open(), 0);
    other_run.release();
    EXPECT_THAT(test_support::function_names(test_support::parse_call_log(read_file(log))),
                testing::ElementsAre("ps2000aOpenUnit"));
    EXPECT_EQ(read_file(moved), renamed ? earlier : "");
}

INSTANTIATE_TEST_SUITE_P(RenamedOrRemoved, CallLogMovedWhileWaiting, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &info) {
                             return info.param ? "Renamed" : "Removed";
                         });

// A pipe's lines are single writes, so a FIFO takes no lock: a reader of it
// that holds one, as another program may, holds up no call.
TEST_F(SimulatedDriver, TakesNoLockOnAFifo)
{
    scratch_dir dir;
    const std::string fifo = call_log_fifo(dir);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const lock_holder locking_reader(fifo, F_RDLCK, std::chrono::minutes(1));
    ASSERT_TRUE(locking_reader.locked());
    EXPECT_EQ(open(), 0);
    EXPECT_THAT(calls_waiting_in(reader), testing::ElementsAre("ps2000aOpenUnit"));
}

struct size_limit {
    const char *name;
    rlim_t room; // bytes that the log may still grow by
    const char *why;
};

void PrintTo(const size_limit &limit, std::ostream *os)
{
    *os << limit.name;
}

class CallLogSizeLimit : public SimulatedDriver, public testing::WithParamInterface<size_limit> {};

// A limit on the size of the files that the process writes: a line cut
// short, or one not written at all, which would otherwise raise SIGXFSZ.
TEST_P(CallLogSizeLimit, FailsTheCallWithoutEndingTheProcess)
{
    scratch_dir dir;
    const std::string earlier = "an earlier run's line\n";
    const std::string log = call_log_holding(dir, earlier);
    const rlim_t limit = earlier.size() + GetParam().room;
    const child_end end = call_in_child(
        [limit] {
            rlimit sizes{};
            (void)getrlimit(RLIMIT_FSIZE, &sizes);
            sizes.rlim_cur = limit;
            (void)setrlimit(RLIMIT_FSIZE, &sizes);
        },
        [this] { return open(); }, sim::status_log_unwritable);
    EXPECT_EQ(end.signal, 0);
    EXPECT_EQ(end.exit_status, 0) << "1: another status, 2: the signals changed";
    EXPECT_EQ(end.errors, "wavegen-sim: WAVEGEN_SIM_CALL_LOG=" + log +
                              " cannot be appended to: " + GetParam().why + "\n");
    EXPECT_EQ(read_file(log).size(), limit);
}

INSTANTIATE_TEST_SUITE_P(Limits, CallLogSizeLimit,
                         testing::Values(size_limit{"short write", 10,
                                                    "only part of the call's line was written"},
                                         size_limit{"no room", 0, "File too large"}));

} // namespace
