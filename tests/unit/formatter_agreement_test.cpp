// The host formatter against the real one: tests/win32/format_message_results.txt holds what
// FormatMessageW (under Wine) made of every report text with a table of arguments. The host's
// results must be the same, apart from the real formatter's CR LF for each line feed.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "estimate/report.h"
#include "platform/host/host.h"
#include "platform/platform.h"
#include "tests/unit/test_text.h"

namespace {

// Replays recorded results of the real formatter against the host's. Each line of the results file
// holds a format, an argument and a result, separated by tabs; it is split, its escapes are
// decoded, and it becomes one of these records. The test then formats the same text with the same
// argument and compares text and length, or expects 0 where the real call failed. The line number
// is kept so that a mismatch can be found in the file.
struct RealResult {
    int line;
    std::u16string format;
    std::int32_t argument;
    bool failed;
    std::u16string result;
};

// The file's escapes: \r, \n, \\ and \uXXXX.
std::u16string Unescaped(const std::string& text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash that ends the text has nothing to escape and is kept as it is.
        if (text[i] != '\\' || i + 1 == text.size()) {
            // Going through unsigned char keeps a byte such as 0xE9 from being sign-extended to
            // 0xFFE9.
            out += static_cast<char16_t>(static_cast<unsigned char>(text[i]));
            continue;
        }
        const char escape = text[++i];
        if (escape == 'r') {
            out += u'\r';
        } else if (escape == 'n') {
            out += u'\n';
        } else if (escape == 'u' && i + 4 < text.size()) {
            out += static_cast<char16_t>(std::stoul(text.substr(i + 1, 4), nullptr, 16));
            i += 4;
        } else {
            out += static_cast<char16_t>(escape);
        }
    }
    return out;
}

std::u16string WithoutCarriageReturns(std::u16string text) {
    // After the erase, the position is that of the line feed, so the search goes on from there. A
    // carriage return without a line feed stays.
    for (std::size_t at = text.find(u"\r\n"); at != std::u16string::npos; at = text.find(u"\r\n", at)) {
        text.erase(at, 1);
    }
    return text;
}

std::vector<RealResult> ReadRealResults() {
    const auto path = std::filesystem::path(__FILE__).parent_path().parent_path() / "win32" /
                      "format_message_results.txt";
    std::ifstream file(path);
    std::vector<RealResult> results;
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        const std::size_t first = line.find('\t');
        const std::size_t second = line.find('\t', first + 1);
        // With no first tab, the second search starts again at 0 and finds none either, so this
        // check covers both.
        if (first == std::string::npos || second == std::string::npos) {
            ADD_FAILURE() << path << ":" << number << " is not format, argument and result";
            continue;
        }
        const std::string result = line.substr(second + 1);
        results.push_back({number, Unescaped(line.substr(0, first)),
                           static_cast<std::int32_t>(std::stol(line.substr(first + 1, second - first - 1))),
                           result == "(failed)", Unescaped(result)});
    }
    return results;
}

TEST(FormatterAgreementTest, EveryReportTextFormatsAsTheRealFormatterDoesApartFromCrLf) {
    const std::vector<RealResult> results = ReadRealResults();
    // A file that cannot be opened gives an empty list, and the loop below would then pass without
    // comparing anything.
    ASSERT_GT(results.size(), 0u) << "no results of the real formatter to compare with";
    for (const RealResult& real : results) {
        char16_t buffer[REPORT_LINE_UNITS];
        const std::intptr_t arguments[] = {real.argument};
        const std::uint32_t length =
            OsFormatMessage(FORMAT_MESSAGE_FROM_STRING, real.format.c_str(), buffer, REPORT_LINE_UNITS, arguments);
        SCOPED_TRACE("line " + std::to_string(real.line) + ": \"" + Narrow(real.format) + "\" with " +
                     std::to_string(real.argument));
        if (real.failed) {
            EXPECT_EQ(length, 0u);
            continue;
        }
        const std::u16string expected = WithoutCarriageReturns(real.result);
        EXPECT_EQ(Narrow(std::u16string(buffer, length)), Narrow(expected));
        EXPECT_EQ(length, expected.size());
    }
}

}  // namespace
