// The sanitized build keeps only line tables as debug information: a fault's report must still name
// the source file and line, with the symbolizer found on PATH and with the sanitizer's own one.
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

namespace {

// The line of the read past the buffer's end, which the report must name.
constexpr int kReadPastEndLine = __LINE__ + 3;
char ReadPastEnd(std::size_t size) {
    const auto buffer = std::make_unique<char[]>(size);
    return static_cast<volatile char*>(buffer.get())[size];
}

struct SymbolizerCase {
    const char* name;
    // PATH of the faulting child; empty keeps the test's own.
    const char* path;
};
void PrintTo(const SymbolizerCase& symbolizer, std::ostream* out) {
    *out << symbolizer.name;
}

class SanitizerReportTest : public ::testing::TestWithParam<SymbolizerCase> {};

TEST_P(SanitizerReportTest, HeapOverreadNamesFileAndLine) {
#ifndef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "intended in a build without AddressSanitizer";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string report =
        "heap-buffer-overflow.*SanitizerReportTest\\.cpp:" + std::to_string(kReadPastEndLine) + "([^0-9]|$)";
    const char* path = GetParam().path;
    EXPECT_DEATH(
        {
            // The sanitizer looks for its symbolizer when it reports, in the child.
            if (*path != '\0')
                setenv("PATH", path, 1);
            ReadPastEnd(16);
        },
        report);
}

INSTANTIATE_TEST_SUITE_P(Symbolizers, SanitizerReportTest,
                         ::testing::Values(SymbolizerCase{"OnPath", ""},
                                           SymbolizerCase{"BuiltIn", "/nonexistent"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
