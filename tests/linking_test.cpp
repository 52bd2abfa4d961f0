// SPDX-FileCopyrightText: 2026 The wavegen developers
// SPDX-License-Identifier: MIT

// How wavegen meets the driver: which libraries it needs, which symbol
// versions it binds, and that nothing ties it to the simulation; and that
// wavegen-sim needs no driver and offers none of the driver's symbols.
#include "process.hpp"
#include "simulated_driver.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using test_support::environment;
using test_support::run_program;
using test_support::run_target_program;
using test_support::scratch_dir;
using testing::UnorderedElementsAre;

std::string readelf(const std::vector<std::string> &arguments)
{
    scratch_dir dir;
    const auto result = run_program(READELF_PROGRAM, arguments, {}, dir);
    EXPECT_EQ(result.exit_status, 0) << result.err;
    return result.out;
}

// Every bracketed value of the dynamic entries of one kind, e.g. NEEDED.
std::vector<std::string> dynamic_entries(const std::string &file, const std::string &kind)
{
    std::istringstream lines(readelf({"-d", "-W", file}));
    std::vector<std::string> values;
    for (std::string line; std::getline(lines, line);) {
        const auto tag = line.find("(" + kind + ")");
        const auto open = line.find('[', tag);
        const auto close = line.find(']', open);
        if (tag != std::string::npos && close != std::string::npos) {
            values.push_back(line.substr(open + 1, close - open - 1));
        }
    }
    return values;
}

// The dynamic symbol table, each named symbol as "U name@version" when
// undefined or "D name@@version" when defined. Local symbols, such as the
// section symbols that ARM linkers add, are nobody's to bind and left out.
std::vector<std::string> dynamic_symbols(const std::string &file)
{
    std::istringstream lines(readelf({"--dyn-syms", "-W", file}));
    std::vector<std::string> symbols;
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::vector<std::string> fields{std::istream_iterator<std::string>(words), {}};
        const bool named_symbol = fields.size() >= 8 && fields[6] != "Ndx"; // not the heading
        if (named_symbol && fields[4] != "LOCAL") {
            symbols.push_back((fields[6] == "UND" ? "U " : "D ") + fields[7]);
        }
    }
    return symbols;
}

std::vector<std::string> driver_symbols(const std::string &file)
{
    auto symbols = dynamic_symbols(file);
    std::erase_if(symbols,
                  [](const std::string &symbol) { return symbol.find(" ps2000a") == std::string::npos; });
    return symbols;
}

bool is_sanitizer_runtime(const std::string &library)
{
    return library.rfind("libasan", 0) == 0 || library.rfind("libubsan", 0) == 0 ||
           library.rfind("libstdc++", 0) == 0 || library.rfind("libm.", 0) == 0 ||
           library.rfind("libgcc_s", 0) == 0;
}

// The file name of the program's dynamic loader, such as ld-linux-aarch64.so.1.
std::string dynamic_loader()
{
    const std::string headers = readelf({"-l", "-W", WAVEGEN_PROGRAM});
    const std::string heading = "program interpreter: ";
    const auto start = headers.find(heading);
    const auto end = headers.find(']', start);
    EXPECT_NE(end, std::string::npos) << headers;
    if (end == std::string::npos) {
        return "";
    }
    const std::string path = headers.substr(start + heading.size(), end - start - heading.size());
    return path.substr(path.rfind('/') + 1);
}

// On ARM the stack protector's canary, __stack_chk_guard, lives in the
// dynamic loader, so hardened code names the loader, which every program
// has loaded anyway. Nowhere else is the loader a dependency.
bool takes_stack_canary_from_loader(const std::string &file)
{
    const auto symbols = dynamic_symbols(file);
    return std::any_of(symbols.begin(), symbols.end(), [](const std::string &symbol) {
        return symbol.rfind("U __stack_chk_guard@", 0) == 0;
    });
}

std::vector<std::string> needed_libraries(const std::string &file)
{
    auto needed = dynamic_entries(file, "NEEDED");
    if (takes_stack_canary_from_loader(file)) {
        std::erase(needed, dynamic_loader());
    }
    if (WAVEGEN_SANITIZED) {
        // The sanitizers bring their own runtime, and it brings the C++ one.
        std::erase_if(needed, is_sanitizer_runtime);
    }
    return needed;
}

TEST(ProgramLinking, NeedsOnlyTheDriverAndTheCLibrary)
{
    EXPECT_THAT(needed_libraries(WAVEGEN_PROGRAM), UnorderedElementsAre(WAVEGEN_DRIVER_SONAME, "libc.so.6"));
}

TEST(ProgramLinking, BindsTheThreeDriverCallsToTheirSymbolVersion)
{
    EXPECT_THAT(driver_symbols(WAVEGEN_PROGRAM),
                UnorderedElementsAre("U ps2000aOpenUnit@PS2000A", "U ps2000aSetSigGenBuiltIn@PS2000A",
                                     "U ps2000aCloseUnit@PS2000A"));
}

TEST(ProgramLinking, WithoutADriverTheLoaderRefusesToStartIt)
{
    if (!std::string(WAVEGEN_DRIVER_DIR).empty()) {
        GTEST_SKIP() << "built against a driver folder, which the program finds by itself";
    }
    scratch_dir dir;
    // Asked of the loader, through the shell tests' support, without
    // starting the program: on a lab PC the driver that the loader would
    // bind drives the instrument.
    const auto bound = run_program(BASH_PROGRAM,
                                   {"-c", R"(source "$1" && bound_driver "$2" "$3")", "bash",
                                    SHELL_TEST_SUPPORT, READELF_PROGRAM, WAVEGEN_PROGRAM},
                                   {{"WAVEGEN_TARGET_EMULATOR_FILE", TARGET_EMULATOR_FILE}}, dir);
    ASSERT_EQ(bound.exit_status, 0) << bound.err;
    if (bound.out != "none\n") {
        GTEST_SKIP() << "the loader would bind an installed driver: " << bound.out;
    }
    const auto result = run_target_program(WAVEGEN_PROGRAM, {"440", "500"},
                                           test_support::inherited_sanitizer_settings(), dir);
    EXPECT_EQ(result.exit_status, 127);
    EXPECT_EQ(result.out, "") << "never a word, let alone Done, without an instrument";
    EXPECT_THAT(result.err, testing::HasSubstr(WAVEGEN_DRIVER_SONAME));
}

// Bound at start-up, not at the first call: a driver that lacks a call
// fails the start, before a word is printed or the unit is touched.
TEST(ProgramLinking, RefusesToStartAgainstADriverWithoutOneOfTheCalls)
{
    scratch_dir dir;
    environment env = test_support::inherited_sanitizer_settings();
    env["LD_LIBRARY_PATH"] = DRIVER_WITHOUT_CLOSE_DIR;
    env[simulated_driver::call_log_variable] = dir.file("calls.log");

    const auto result = test_support::run_target_program(WAVEGEN_PROGRAM, {"440", "500"}, env, dir);

    EXPECT_EQ(result.exit_status, 127);
    EXPECT_EQ(result.out, "");
    EXPECT_THAT(result.err, testing::HasSubstr("undefined symbol: ps2000aCloseUnit"));
    EXPECT_EQ(test_support::read_file(dir.file("calls.log")), "") << "no driver call";
}

TEST(SimulationProgramLinking, NeedsOnlyTheCLibraryAndCarriesNoRunPath)
{
    EXPECT_THAT(needed_libraries(WAVEGEN_SIM_PROGRAM), testing::ElementsAre("libc.so.6"));
    EXPECT_THAT(dynamic_entries(WAVEGEN_SIM_PROGRAM, "RUNPATH"), testing::IsEmpty());
    EXPECT_THAT(dynamic_entries(WAVEGEN_SIM_PROGRAM, "RPATH"), testing::IsEmpty());
}

// Its driver calls are its own: none is left for the loader to bind, and
// none is offered to another library.
TEST(SimulationProgramLinking, HasNoDriverSymbolInItsDynamicTable)
{
    EXPECT_THAT(driver_symbols(WAVEGEN_SIM_PROGRAM), testing::IsEmpty());
    const auto symbols = dynamic_symbols(WAVEGEN_SIM_PROGRAM);
    EXPECT_THAT(symbols, testing::Contains(testing::StartsWith("U sleep@"))) << "the table was read";
}

TEST(SimulatedDriverLinking, HasTheDriversSonameAndNoCppRuntime)
{
    const std::vector<std::string> sonames = dynamic_entries(SIMULATED_DRIVER_FILE, "SONAME");
    EXPECT_THAT(sonames, testing::ElementsAre(WAVEGEN_DRIVER_SONAME));
    EXPECT_THAT(needed_libraries(SIMULATED_DRIVER_FILE), testing::ElementsAre("libc.so.6"));
}

TEST(SimulatedDriverLinking, ExportsExactlyTheThreeCallsUnderTheDriversVersion)
{
    auto defined = dynamic_symbols(SIMULATED_DRIVER_FILE);
    std::erase_if(defined, [](const std::string &symbol) { return symbol.rfind("U ", 0) == 0; });
    // Besides the three calls, only the version node itself.
    EXPECT_THAT(defined,
                UnorderedElementsAre("D PS2000A", "D ps2000aOpenUnit@@PS2000A",
                                     "D ps2000aSetSigGenBuiltIn@@PS2000A", "D ps2000aCloseUnit@@PS2000A"));
}

} // namespace
