// SPDX-FileCopyrightText: 2026 The wavegen developers
// SPDX-License-Identifier: MIT

// The simulated driver's calls: settings read from the environment, one
// unit's state, and the call log, appended to in one write per call.

#include "simulated_driver.hpp"

#include "ps2000a_calls.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <signal.h> // NOLINT(modernize-deprecated-headers): signal sets and masks are POSIX's, not in <csignal>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h> // NOLINT(modernize-deprecated-headers): clock_gettime is POSIX's, not in <ctime>
#include <unistd.h>
#include <utility>

namespace {

using namespace simulated_driver;

// An inclusive range of 32-bit values; one not set holds every value.
struct value_range {
    bool set = false;
    std::int32_t lowest = 0;
    std::int32_t highest = 0;
};

// NaN, as no number, lies in no range that is set.
bool holds(const value_range &range, double value)
{
    return !range.set || (value >= range.lowest && value <= range.highest);
}

struct settings {
    ps2000a_status open_status = 0;
    ps2000a_status siggen_status = 0;
    ps2000a_status close_status = 0;
    std::int16_t handle = default_handle;
    std::int32_t hold_ms = -1; // none set
    value_range frequency_hz;
    value_range amplitude_uv;
    ps2000a_status range_status = status_out_of_range;
};

struct unit_state {
    bool open = false;
    settings config;
};

unit_state the_unit; // one process, one unit

// write(2) with SIGPIPE and SIGXFSZ held back, so that a reader that has
// left, or a limit on the file's size, fails the write instead of ending
// wavegen. A signal that this write raised is taken back; one that was
// pending before stays pending, and the mask is left as it was.
using signal_set = sigset_t; // NOLINT(misc-include-cleaner): <signal.h> has it

ssize_t write_without_signals(int file, const char *data, std::size_t size)
{
    signal_set held{};
    (void)sigemptyset(&held);
    (void)sigaddset(&held, SIGPIPE);
    (void)sigaddset(&held, SIGXFSZ);
    signal_set pending_before{};
    (void)sigpending(&pending_before);
    signal_set mask_before{};
    (void)pthread_sigmask(SIG_BLOCK, &held, &mask_before);
    const ssize_t written = write(file, data, size);
    const int write_error = errno;
    signal_set pending_after{};
    (void)sigpending(&pending_after);
    for (const int signal : {SIGPIPE, SIGXFSZ}) {
        if (sigismember(&pending_after, signal) == 1 && sigismember(&pending_before, signal) == 0) {
            signal_set raised{};
            (void)sigemptyset(&raised);
            (void)sigaddset(&raised, signal);
            const timespec no_wait{};
            (void)sigtimedwait(&raised, nullptr, &no_wait);
        }
    }
    (void)pthread_sigmask(SIG_SETMASK, &mask_before, nullptr);
    errno = write_error;
    return written;
}

// One line for standard error, made in place and written at once. Names
// and values show backslashes and control characters as C escapes, so
// that the line stays one line and says what it names; other bytes are
// as they are. A line longer than its buffer is written in parts.
class diagnostic_line {
public:
    void text(std::string_view words)
    {
        for (const char character : words) {
            put(character);
        }
    }

    void shown(std::string_view value)
    {
        for (const char character : value) {
            show(static_cast<unsigned char>(character));
        }
    }

    // Standard error may be a pipe that no one reads any more: the line
    // is then lost, and wavegen goes on.
    void write_out()
    {
        put('\n');
        flush();
    }

private:
    static constexpr std::size_t capacity = 1024;
    std::array<char, capacity> buffer_{};
    std::size_t used_ = 0;

    // Not through operator[], which checks its index through the C++ runtime
    // in an unoptimised build with libstdc++'s assertions, and no driver
    // may load it.
    void put(char character)
    {
        if (used_ == buffer_.size()) {
            flush();
        }
        *(buffer_.data() + used_++) = character;
    }

    void flush()
    {
        (void)write_without_signals(STDERR_FILENO, buffer_.data(), used_);
        used_ = 0;
    }

    void show(unsigned char character)
    {
        constexpr unsigned char last_control = 0x1f;
        constexpr unsigned char del = 0x7f;
        // Each control character that C names, and its name.
        constexpr std::array<std::array<char, 2>, 7> named{
            {{'\a', 'a'}, {'\b', 'b'}, {'\t', 't'}, {'\n', 'n'}, {'\v', 'v'}, {'\f', 'f'}, {'\r', 'r'}}};
        if (character == '\\') {
            text("\\\\");
            return;
        }
        for (const auto &[code, name] : named) {
            if (static_cast<char>(character) == code) {
                put('\\');
                put(name);
                return;
            }
        }
        if (character <= last_control || character == del) {
            constexpr int octal_digit_bits = 3;
            constexpr unsigned char octal_digit = 07;
            put('\\');
            for (const int shift : {2 * octal_digit_bits, octal_digit_bits, 0}) {
                put(static_cast<char>('0' + ((character >> shift) & octal_digit)));
            }
        } else {
            put(static_cast<char>(character));
        }
    }
};

// Why a setting or the call log is refused: a phrase, and what the system
// said, if anything.
struct refusal {
    const char *why;
    const char *detail = "";
};

// A status alone cannot say which setting was refused, or why: one line
// on standard error does, "wavegen-sim: NAME=VALUE WHY". wavegen's own
// lines stay alone on standard output.
void report(std::string_view name, const char *value, refusal reason)
{
    diagnostic_line line;
    line.text("wavegen-sim: ");
    line.shown(name);
    line.text("=");
    line.shown(value);
    line.text(" ");
    line.text(reason.why);
    line.text(reason.detail);
    line.write_out();
}

constexpr int decimal = 10;
constexpr int hexadecimal = 16;

// These two stand in for string_view's starts_with() and substr(), whose
// range check can throw: unoptimised, that throw stays in and brings in the
// C++ runtime, which no driver should load.

bool starts_with(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() &&
           std::ranges::equal(prefix, std::string_view(text.begin(), text.begin() + std::ssize(prefix)));
}

// The name of "NAME=value".
std::string_view setting_name(std::string_view setting)
{
    return {setting.begin(), std::ranges::find(setting, '=')};
}

// Digits of the base given and nothing else, at least one. The C library
// reads them: libstdc++'s own readers check their arguments through its
// runtime in unoptimised builds, and no driver may load it.
bool only_digits(const char *text, int base)
{
    if (*text == '\0') {
        return false;
    }
    for (; *text != '\0'; ++text) {
        const auto character = static_cast<unsigned char>(*text);
        if ((base == hexadecimal ? std::isxdigit(character) : std::isdigit(character)) == 0) {
            return false;
        }
    }
    return true;
}

// The whole text as one decimal number: digits after an optional minus
// sign, and no white space, plus sign or trailing text.
bool parse_decimal(const char *text, long long *value)
{
    if (!only_digits(*text == '-' ? text + 1 : text, decimal)) {
        return false;
    }
    errno = 0;
    *value = std::strtoll(text, nullptr, decimal);
    return errno == 0;
}

// Decimal from -2^31 to 2^32 - 1, or 0x or 0X and hex digits without a
// sign, below 2^32 however many leading zeros; a negative value keeps its
// 32 bits.
bool parse_status(const char *text, ps2000a_status *status)
{
    if (starts_with(text, "0x") || starts_with(text, "0X")) {
        const char *digits = text + 2;
        if (!only_digits(digits, hexadecimal)) {
            return false;
        }
        errno = 0;
        const unsigned long long bits = std::strtoull(digits, nullptr, hexadecimal);
        if (errno != 0 || bits > UINT32_MAX) {
            return false;
        }
        *status = static_cast<ps2000a_status>(static_cast<std::uint32_t>(bits));
        return true;
    }
    long long value = 0;
    if (!parse_decimal(text, &value) || value < INT32_MIN || std::cmp_greater(value, UINT32_MAX)) {
        return false;
    }
    *status = static_cast<ps2000a_status>(static_cast<std::uint32_t>(value));
    return true;
}

// Decimal from -32768 to 32767.
bool parse_handle(const char *text, std::int16_t *handle)
{
    long long value = 0;
    if (!parse_decimal(text, &value) || value < INT16_MIN || value > INT16_MAX) {
        return false;
    }
    *handle = static_cast<std::int16_t>(value);
    return true;
}

bool read_status(const char *variable, ps2000a_status *status)
{
    const char *text = std::getenv(variable);
    if (text == nullptr || parse_status(text, status)) {
        return true;
    }
    report(variable, text, {.why = "is not a status"});
    return false;
}

bool read_handle(std::int16_t *handle)
{
    const char *text = std::getenv(handle_variable);
    if (text == nullptr || parse_handle(text, handle)) {
        return true;
    }
    report(handle_variable, text, {.why = "is not a handle"});
    return false;
}

bool read_hold(std::int32_t *hold_ms)
{
    const char *text = std::getenv(hold_variable);
    long long value = 0;
    if (text == nullptr) {
        return true;
    }
    if (parse_decimal(text, &value) && value >= 0 && value <= longest_hold_ms) {
        *hold_ms = static_cast<std::int32_t>(value);
        return true;
    }
    // "is not a hold of 0 to <longest_hold_ms> milliseconds"
    std::array<char, sizeof "is not a hold of 0 to -2147483648 milliseconds"> why{};
    (void)std::snprintf(why.data(), why.size(), "is not a hold of 0 to %" PRId32 " milliseconds",
                        longest_hold_ms);
    report(hold_variable, text, {.why = why.data()});
    return false;
}

// "MIN:MAX", each a decimal 32-bit value, MIN not above MAX.
bool parse_range(const char *text, value_range *range)
{
    const char *colon = std::strchr(text, ':');
    constexpr std::size_t longest_bound = 31; // leading zeros allowed, within reason
    std::array<char, longest_bound + 1> lowest_text{};
    const auto lowest_length = colon == nullptr ? lowest_text.size() : static_cast<std::size_t>(colon - text);
    if (lowest_length >= lowest_text.size()) {
        return false;
    }
    std::memcpy(lowest_text.data(), text, lowest_length);
    long long lowest = 0;
    long long highest = 0;
    if (!parse_decimal(lowest_text.data(), &lowest) || !parse_decimal(colon + 1, &highest) ||
        lowest < INT32_MIN || highest > INT32_MAX || lowest > highest) {
        return false;
    }
    *range = {.set = true,
              .lowest = static_cast<std::int32_t>(lowest),
              .highest = static_cast<std::int32_t>(highest)};
    return true;
}

bool read_range(const char *variable, value_range *range)
{
    const char *text = std::getenv(variable);
    if (text == nullptr || parse_range(text, range)) {
        return true;
    }
    report(variable, text, {.why = "is not a range MIN:MAX of decimal 32-bit values, MIN not above MAX"});
    return false;
}

bool is_known_setting(std::string_view name)
{
    return std::ranges::any_of(setting_variables, [name](const char *known) { return name == known; });
}

// A mistyped setting must not pass unnoticed as one left at its default.
bool all_settings_known()
{
    const std::string_view prefix = setting_prefix;
    bool known = true;
    for (char *const *entry = environ; *entry != nullptr; ++entry) {
        const std::string_view setting = *entry;
        const std::string_view name = setting_name(setting);
        if (starts_with(setting, prefix) && !is_known_setting(name)) {
            const char *value = name.size() < setting.size() ? *entry + name.size() + 1 : "";
            report(name, value, {.why = "is not a setting of the simulated driver"});
            known = false;
        }
    }
    return known;
}

// Every setting is read, so that each one refused is named.
bool read_settings(settings *config)
{
    bool readable = all_settings_known();
    readable = read_status(open_status_variable, &config->open_status) && readable;
    readable = read_status(siggen_status_variable, &config->siggen_status) && readable;
    readable = read_status(close_status_variable, &config->close_status) && readable;
    readable = read_handle(&config->handle) && readable;
    readable = read_range(frequency_range_variable, &config->frequency_hz) && readable;
    readable = read_range(amplitude_range_variable, &config->amplitude_uv) && readable;
    readable = read_status(range_status_variable, &config->range_status) && readable;
    return read_hold(&config->hold_ms) && readable;
}

// Every call's record fits with room to spare, a newline before it
// included; one that does not is a failure.
constexpr std::size_t record_size = 1024;
using record = std::array<char, record_size>;

// Without the elaborated type names, which clang-format lays out in two ways.
using file_status = struct stat;
using record_lock = struct flock;

timespec monotonic_now()
{
    timespec now{};
    (void)clock_gettime(CLOCK_MONOTONIC, &now); // NOLINT(misc-include-cleaner): <time.h> has it
    return now;
}

// Milliseconds from since to now, rounded down, so that a bound is never
// met early. In longs alone: on 32-bit ARM a 64-bit division is a call
// into GCC's support code that needs its unwinder, libgcc_s.
long ms_between(const timespec &since, const timespec &now)
{
    constexpr long ns_per_second = 1000000000;
    constexpr long ms_per_second = 1000;
    constexpr long ns_per_ms = 1000000;
    auto seconds = static_cast<long>(now.tv_sec - since.tv_sec);
    long nanoseconds = now.tv_nsec - since.tv_nsec;
    if (nanoseconds < 0) {
        --seconds;
        nanoseconds += ns_per_second;
    }
    return (seconds * ms_per_second) + (nanoseconds / ns_per_ms);
}

// Whether process pid is running or ready to run, as /proc has it. A
// holder that is, is slow, not stuck, however long a busy machine keeps it
// waiting for its turn; one that is not known there (as in another PID
// namespace) counts as not.
bool is_runnable(pid_t pid)
{
    std::array<char, sizeof "/proc/-2147483648/stat"> path{};
    (void)std::snprintf(path.data(), path.size(), "/proc/%d/stat", static_cast<int>(pid));
    const int stat_file = ::open(path.data(), O_RDONLY | O_CLOEXEC);
    if (stat_file < 0) {
        return false;
    }
    constexpr std::size_t enough_for_the_state = 128;
    std::array<char, enough_for_the_state> text{}; // ends in a zero
    const ssize_t length = read(stat_file, text.data(), text.size() - 1);
    (void)close(stat_file);
    if (length <= 0) {
        return false;
    }
    // "PID (COMMAND) STATE ...", in which COMMAND may hold parentheses. C's
    // string functions, as a checked subscript would need the C++ runtime.
    const char *end_of_command = std::strrchr(text.data(), ')');
    return end_of_command != nullptr && std::strncmp(end_of_command, ") R", 3) == 0;
}

// Why the lock was not taken, for the diagnostic.
std::array<char, sizeof "process -2147483648 has held its lock for -9223372036854775808 ms"> lock_refusal{};

// Takes the write lock on the whole of the regular file open at file: a
// POSIX record lock, which flock(2) locks, and so a caller's flock(1)
// around the run, never conflict with on Linux. No lock call takes a time
// limit, so the lock is tried again, at growing intervals, while other
// processes hold it: as long as none holds it for lock_holder_bound_ms
// without being seen running or ready to run, and the wait has not reached
// lock_wait_bound_ms since waited_since. A signal
// that a handler catches only cuts one pause short. nullptr once taken, or
// when the file system takes no locks, else why not.
const char *lock_call_log(int file, const timespec &waited_since)
{
    record_lock whole{};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    bool holder_seen = false;
    pid_t holder = 0;
    timespec held_since{};
    constexpr long first_pause_ns = 100000;
    constexpr long longest_pause_ns = 10000000;
    long pause_ns = first_pause_ns;
    while (fcntl(file, F_SETLK, &whole) != 0) {
        if (errno == ENOLCK || errno == EINVAL) {
            return nullptr;
        }
        if (errno != EACCES && errno != EAGAIN && errno != EINTR) {
            return std::strerror(errno);
        }
        record_lock held = whole;
        if (fcntl(file, F_GETLK, &held) != 0) {
            return std::strerror(errno);
        }
        if (held.l_type == F_UNLCK) {
            continue; // let go in between
        }
        const timespec now = monotonic_now();
        if (!holder_seen || held.l_pid != holder || is_runnable(held.l_pid)) {
            holder_seen = true;
            holder = held.l_pid;
            held_since = now;
        }
        const long held_ms = ms_between(held_since, now);
        if (held_ms >= lock_holder_bound_ms) {
            (void)std::snprintf(lock_refusal.data(), lock_refusal.size(),
                                "process %d has held its lock for %ld ms", static_cast<int>(holder), held_ms);
            return lock_refusal.data();
        }
        const long waited_ms = ms_between(waited_since, now);
        if (waited_ms >= lock_wait_bound_ms) {
            (void)std::snprintf(lock_refusal.data(), lock_refusal.size(), "its lock was not free for %ld ms",
                                waited_ms);
            return lock_refusal.data();
        }
        const timespec pause{.tv_sec = 0, .tv_nsec = pause_ns};
        (void)nanosleep(&pause, nullptr);
        pause_ns = std::min(2 * pause_ns, longest_pause_ns);
    }
    return nullptr;
}

// Whether the regular file open at file ends in a byte that is not a
// newline, read through reader, a descriptor of the same file that may be
// read; a file that cannot be read so is taken as ending well.
bool ends_unfinished(int file, int reader)
{
    file_status appended{};
    file_status readable{};
    char last = '\n';
    return reader >= 0 && fstat(file, &appended) == 0 && appended.st_size > 0 &&
           fstat(reader, &readable) == 0 && readable.st_dev == appended.st_dev &&
           readable.st_ino == appended.st_ino && pread(reader, &last, 1, appended.st_size - 1) == 1 &&
           last != '\n';
}

// The descriptors of the call log, open for one call.
struct open_log {
    int file = -1;   // write-only, appending
    int reader = -1; // the same regular file, read-only, where it may be read
};

void close_log(const open_log &log)
{
    if (log.reader >= 0) {
        (void)close(log.reader);
    }
    (void)close(log.file);
}

// Opens the call log at path for one call's line and, for a regular file,
// locks it. A FIFO that no one reads would hold the open until someone
// did: it fails at once instead, and a pipe or FIFO takes no lock, as each
// line is one write to it. A regular file that is removed or renamed
// while the call waits for its lock is opened again by its name, so that
// the line goes where the name leads when it is written. nullptr when
// open, else why not.
const char *open_call_log(const char *path, open_log *log)
{
    const timespec waited_since = monotonic_now();
    for (;;) {
        const int file = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0644);
        if (file < 0) {
            const int open_error = errno;
            file_status kind{};
            // ENXIO means no reader only for a FIFO: a socket or a device says it too.
            const bool unread_fifo = open_error == ENXIO && stat(path, &kind) == 0 && S_ISFIFO(kind.st_mode);
            return unread_fifo ? "nothing reads from it" : std::strerror(open_error);
        }
        *log = {.file = file};
        // Once open, a write waits for a reader that is there, as for any pipe.
        const int flags = fcntl(file, F_GETFL);
        if (flags < 0 || fcntl(file, F_SETFL, flags & ~O_NONBLOCK) != 0) {
            const int fcntl_error = errno;
            close_log(*log);
            return std::strerror(fcntl_error);
        }
        file_status opened{};
        if (fstat(file, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            return nullptr;
        }
        // Opened before the lock is taken: closing any descriptor of the
        // file lets go of the process's record locks on it.
        log->reader = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        const char *not_locked = lock_call_log(file, waited_since);
        if (not_locked != nullptr) {
            close_log(*log);
            return not_locked;
        }
        file_status named{};
        if (stat(path, &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
            return nullptr;
        }
        const int stat_error = errno;
        close_log(*log);
        if (stat_error != ENOENT && stat_error != 0) {
            return std::strerror(stat_error);
        }
        if (ms_between(waited_since, monotonic_now()) >= lock_wait_bound_ms) {
            return "its name kept leading to another file";
        }
    }
}

// The record that snprintf made of the call, "<function> <name>=<value>
// ...", then " time=<monotonic seconds>", appended to the file at path in
// one write, so a run cut short keeps every call it made. nullptr when that
// worked, else why not.
const char *write_call_log_line(const char *path, record &line, int formatted_length)
{
    if (formatted_length < 0 || static_cast<std::size_t>(formatted_length) >= line.size()) {
        return "the call's line is too long";
    }
    const auto used = static_cast<std::size_t>(formatted_length);
    const timespec now = monotonic_now();
    const int stamp = std::snprintf(line.data() + used, line.size() - used, " time=%lld.%09ld\n",
                                    static_cast<long long>(now.tv_sec), now.tv_nsec);
    if (stamp < 0 || static_cast<std::size_t>(stamp) >= line.size() - used) {
        return "the call's line is too long";
    }
    std::size_t length = used + static_cast<std::size_t>(stamp);

    open_log log;
    const char *not_open = open_call_log(path, &log);
    if (not_open != nullptr) {
        return not_open;
    }
    // A line that an earlier run could not finish, as on a full disk, is
    // ended first, so that this one stands on its own. Runs side by side
    // take turns on a regular file, under the lock that its close lets go:
    // another run's line that is still being appended would otherwise look
    // unfinished.
    if (ends_unfinished(log.file, log.reader)) {
        if (length + 1 >= line.size()) {
            close_log(log);
            return "the call's line is too long";
        }
        std::memmove(line.data() + 1, line.data(), length);
        *line.data() = '\n'; // not front(), whose check brings in the C++ runtime, as put() says
        ++length;
    }
    const ssize_t written = write_without_signals(log.file, line.data(), length);
    const int write_error = errno;
    if (log.reader >= 0) {
        (void)close(log.reader);
    }
    if (close(log.file) != 0) {
        return std::strerror(errno);
    }
    if (written < 0) {
        return std::strerror(write_error);
    }
    return std::cmp_equal(written, length) ? nullptr : "only part of the call's line was written";
}

// Appends the call's line to the call log. Without a call log, or with an
// empty name for one, there is nothing to do, which counts as success.
bool append_to_call_log(record &line, int formatted_length)
{
    const char *path = std::getenv(call_log_variable);
    if (path == nullptr || *path == '\0') {
        return true;
    }
    const char *failure = write_call_log_line(path, line, formatted_length);
    if (failure != nullptr) {
        report(call_log_variable, path, {.why = "cannot be appended to: ", .detail = failure});
        return false;
    }
    return true;
}

// The log shows each status as the 32 bits the driver returns.
std::uint32_t bits(ps2000a_status status)
{
    return static_cast<std::uint32_t>(status);
}

// What opening would do with these settings, before anything changes.
ps2000a_status opening_status(const std::int16_t *handle, settings *config)
{
    if (handle == nullptr) {
        return status_null_pointer;
    }
    if (!read_settings(config)) {
        return status_bad_setting;
    }
    if (the_unit.open) {
        return status_unit_busy;
    }
    return config->open_status;
}

bool is_open_unit(std::int16_t handle)
{
    return the_unit.open && handle == the_unit.config.handle;
}

} // namespace

std::int32_t simulated_driver::hold_milliseconds()
{
    return the_unit.config.hold_ms;
}

// Each call first records itself, and changes the unit only when that
// worked: a call that cannot be recorded fails and, but for a close,
// leaves everything as it was.
ps2000a_status ps2000aOpenUnit(std::int16_t *handle, const char *serial)
{
    settings config;
    const ps2000a_status status = opening_status(handle, &config);
    std::array<char, sizeof "-32768"> written_handle{"none"};
    if (status == 0) {
        (void)std::snprintf(written_handle.data(), written_handle.size(), "%d", config.handle);
    }
    record call{};
    const int length =
        std::snprintf(call.data(), call.size(), "ps2000aOpenUnit serial=%.64s handle=%s status=%" PRIu32,
                      serial == nullptr ? "null" : serial, written_handle.data(), bits(status));
    if (!append_to_call_log(call, length)) {
        return status_log_unwritable;
    }
    if (status == 0) {
        the_unit.open = true;
        the_unit.config = config;
        *handle = config.handle;
    }
    return status;
}

ps2000a_status ps2000aSetSigGenBuiltIn(std::int16_t handle, std::int32_t offset_voltage,
                                       std::uint32_t pk_to_pk, std::int32_t wave_type, float start_frequency,
                                       float stop_frequency, float increment, float dwell_time,
                                       std::int32_t sweep_type, std::int32_t operation, std::uint32_t shots,
                                       std::uint32_t sweeps, std::int32_t trigger_type,
                                       std::int32_t trigger_source, std::int16_t ext_in_threshold)
{
    ps2000a_status status = status_bad_handle;
    if (is_open_unit(handle)) {
        const settings &config = the_unit.config;
        // The amplitude as the signed value that wavegen was given.
        const bool in_range = holds(config.frequency_hz, static_cast<double>(start_frequency)) &&
                              holds(config.amplitude_uv, static_cast<std::int32_t>(pk_to_pk));
        status = in_range ? config.siggen_status : config.range_status;
    }
    record call{};
    // %.9g gives every float back exactly when read again.
    const int length = std::snprintf(
        call.data(), call.size(),
        "ps2000aSetSigGenBuiltIn handle=%d offset_voltage=%" PRId32 " pk_to_pk=%" PRIu32 " wave_type=%" PRId32
        " start_frequency=%.9g stop_frequency=%.9g increment=%.9g dwell_time=%.9g sweep_type=%" PRId32
        " operation=%" PRId32 " shots=%" PRIu32 " sweeps=%" PRIu32 " trigger_type=%" PRId32
        " trigger_source=%" PRId32 " ext_in_threshold=%d status=%" PRIu32,
        handle, offset_voltage, pk_to_pk, wave_type, static_cast<double>(start_frequency),
        static_cast<double>(stop_frequency), static_cast<double>(increment), static_cast<double>(dwell_time),
        sweep_type, operation, shots, sweeps, trigger_type, trigger_source, ext_in_threshold, bits(status));
    return append_to_call_log(call, length) ? status : status_log_unwritable;
}

ps2000a_status ps2000aCloseUnit(std::int16_t handle)
{
    ps2000a_status status = status_bad_handle;
    if (is_open_unit(handle)) {
        the_unit.open = false; // closed whatever the status or the log says
        status = the_unit.config.close_status;
    }
    record call{};
    const int length = std::snprintf(call.data(), call.size(), "ps2000aCloseUnit handle=%d status=%" PRIu32,
                                     handle, bits(status));
    return append_to_call_log(call, length) ? status : status_log_unwritable;
}
