#include "simulated_driver.hpp"

#include <array>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace simulated_driver;

struct settings {
    std::uint32_t open_status = 0;
    std::uint32_t siggen_status = 0;
    std::uint32_t close_status = 0;
    std::int16_t handle = default_handle;
};

struct unit_state {
    bool open = false;
    settings config;
};

unit_state the_unit; // one process, one unit

bool is_digit(char character, bool hex)
{
    return (character >= '0' && character <= '9') ||
           (hex && ((character >= 'a' && character <= 'f') || (character >= 'A' && character <= 'F')));
}

// Strict, unlike strtol alone: no white space, no trailing text, no
// wrap-around. Hex, where allowed, is 0x and digits without a sign.
bool parse_integer(const char *text, long long lowest, long long highest, bool allow_hex, long long *value)
{
    const bool hex = allow_hex && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char *digits = hex ? text + 2 : (text[0] == '-' ? text + 1 : text);
    if (*digits == '\0') {
        return false;
    }
    for (const char *next = digits; *next != '\0'; ++next) {
        if (!is_digit(*next, hex)) {
            return false;
        }
    }
    errno = 0;
    const long long parsed = std::strtoll(text, nullptr, hex ? 16 : 10);
    if (errno != 0 || parsed < lowest || parsed > highest) {
        return false;
    }
    *value = parsed;
    return true;
}

bool read_status(const char *variable, std::uint32_t *status)
{
    const char *text = std::getenv(variable);
    long long value = 0;
    if (text != nullptr && !parse_integer(text, INT32_MIN, UINT32_MAX, true, &value)) {
        return false;
    }
    *status = static_cast<std::uint32_t>(value); // a negative value keeps its 32 bits
    return true;
}

bool read_handle(std::int16_t *handle)
{
    const char *text = std::getenv(handle_variable);
    long long value = default_handle;
    if (text != nullptr && !parse_integer(text, INT16_MIN, INT16_MAX, false, &value)) {
        return false;
    }
    *handle = static_cast<std::int16_t>(value);
    return true;
}

bool read_settings(settings *config)
{
    return read_status(open_status_variable, &config->open_status) &&
           read_status(siggen_status_variable, &config->siggen_status) &&
           read_status(close_status_variable, &config->close_status) && read_handle(&config->handle);
}

// Every call's record fits with room to spare; one that does not is a failure.
constexpr std::size_t record_size = 1024;
using record = std::array<char, record_size>;

// Appends one line to the call log: the record that snprintf made of the
// call, "<function> <name>=<value> ...", then " time=<monotonic seconds>".
// One write per line, so a run cut short keeps every call it made. Without
// a call log there is nothing to do, which counts as success.
bool append_to_call_log(record &line, int formatted_length)
{
    const char *path = std::getenv(call_log_variable);
    if (path == nullptr) {
        return true;
    }
    if (formatted_length < 0 || static_cast<std::size_t>(formatted_length) >= line.size()) {
        return false;
    }
    const auto used = static_cast<std::size_t>(formatted_length);
    timespec now{};
    (void)clock_gettime(CLOCK_MONOTONIC, &now);
    const int stamp = std::snprintf(&line.at(used), line.size() - used, " time=%lld.%09ld\n",
                                    static_cast<long long>(now.tv_sec), now.tv_nsec);
    if (stamp < 0 || static_cast<std::size_t>(stamp) >= line.size() - used) {
        return false;
    }
    const std::size_t length = used + static_cast<std::size_t>(stamp);

    const int file = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (file < 0) {
        return false;
    }
    const bool written = write(file, line.data(), length) == static_cast<ssize_t>(length);
    return close(file) == 0 && written;
}

std::uint32_t open_the_unit(std::int16_t *handle)
{
    if (handle == nullptr) {
        return status_null_pointer;
    }
    settings config;
    if (!read_settings(&config)) {
        return status_bad_setting;
    }
    if (the_unit.open) {
        return status_unit_busy;
    }
    if (config.open_status == 0) {
        the_unit.open = true;
        the_unit.config = config;
        *handle = config.handle;
    }
    return config.open_status;
}

bool is_open_unit(std::int16_t handle)
{
    return the_unit.open && handle == the_unit.config.handle;
}

} // namespace

std::uint32_t ps2000aOpenUnit(std::int16_t *handle, const char *serial)
{
    const std::uint32_t status = open_the_unit(handle);
    std::array<char, sizeof "-32768"> written_handle{"none"};
    if (status == 0) {
        (void)std::snprintf(written_handle.data(), written_handle.size(), "%d", *handle);
    }
    record call{};
    const int length =
        std::snprintf(call.data(), call.size(), "ps2000aOpenUnit serial=%.64s handle=%s status=%" PRIu32,
                      serial == nullptr ? "null" : serial, written_handle.data(), status);
    if (!append_to_call_log(call, length)) {
        the_unit.open = false; // a run that cannot be recorded must not pass for one that was
        return status_log_unwritable;
    }
    return status;
}

std::uint32_t ps2000aSetSigGenBuiltIn(std::int16_t handle, std::int32_t offset_voltage,
                                      std::uint32_t pk_to_pk, std::int32_t wave_type, float start_frequency,
                                      float stop_frequency, float increment, float dwell_time,
                                      std::int32_t sweep_type, std::int32_t operation, std::uint32_t shots,
                                      std::uint32_t sweeps, std::int32_t trigger_type,
                                      std::int32_t trigger_source, std::int16_t ext_in_threshold)
{
    const std::uint32_t status = is_open_unit(handle) ? the_unit.config.siggen_status : status_bad_handle;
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
        sweep_type, operation, shots, sweeps, trigger_type, trigger_source, ext_in_threshold, status);
    (void)append_to_call_log(call, length);
    return status;
}

std::uint32_t ps2000aCloseUnit(std::int16_t handle)
{
    std::uint32_t status = status_bad_handle;
    if (is_open_unit(handle)) {
        the_unit.open = false; // closed even when the close status says otherwise
        status = the_unit.config.close_status;
    }
    record call{};
    const int length =
        std::snprintf(call.data(), call.size(), "ps2000aCloseUnit handle=%d status=%" PRIu32, handle, status);
    (void)append_to_call_log(call, length);
    return status;
}
