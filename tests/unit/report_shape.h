// The shape of a report, for tests that make reports from any reading: every number written as '#',
// so that a report of any values compares with the shape of its texts.
#pragma once

#include <cstdint>
#include <string>

namespace report_shape {

// The report with every number written as '#'.
inline std::string Shape(const std::string& text) {
    std::string shape;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            if (shape.empty() || shape.back() != '#') {
                shape += '#';
            }
        } else {
            shape += c;
        }
    }
    return shape;
}

// Numbers inside the texts themselves ("3 days", "0.7") read as '#' too.
inline const std::string REPORT_BODY =
    " level : #%\n start level : #%\n time running: #h:#m\n time left: #h:#m\n talk time left: #h:#m\n ";
inline const std::string FULL_LINE = "the battery is full and i think we are going to last # days\n ";
inline const std::string CLOSING =
    "\n this is an estimate on how\n long your battery will last\n in your smartphone \n "
    "Tollwick #.#, made with care by its developers";

inline bool IsWellFormed(const std::string& text, std::uint8_t externalPower) {
    const std::string source = externalPower == 1 ? " charging " : externalPower == 0 ? " battery" : "";
    const std::string shape = Shape(text);
    return shape == source + REPORT_BODY + CLOSING || shape == source + REPORT_BODY + FULL_LINE + CLOSING;
}

}  // namespace report_shape
