#pragma once
// Readable names for the rows of parameterised tests, so that the test list
// and a failure name the row instead of dumping its bytes.
//
// Rows with a `name` member: pass rows::byName to INSTANTIATE_TEST_SUITE_P
// and put `using rows::PrintTo;` in the namespace of the row type. Rows
// without one name themselves from their text with rows::identifier.

#include <gtest/gtest.h>

#include <concepts>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>

namespace rows {

// A test name (letters, digits and '_' only) spelling out the text: common
// punctuation by its name, any other byte as _XX.
inline std::string identifier(std::string_view text)
{
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            out += ch;
            continue;
        }
        switch (c) {
        case ' ': out += "_"; break;
        case '\t': out += "Tab"; break;
        case '\r': out += "Cr"; break;
        case '\n': out += "Lf"; break;
        case ',': out += "Comma"; break;
        case ';': out += "Semi"; break;
        case ':': out += "Colon"; break;
        case '#': out += "Hash"; break;
        case '@': out += "At"; break;
        case '.': out += "Dot"; break;
        case '+': out += "Plus"; break;
        case '-': out += "Minus"; break;
        case '$': out += "Dollar"; break;
        case '\'': out += "Quote"; break;
        case '/': out += "Slash"; break;
        case '*': out += "Star"; break;
        case '|': out += "Bar"; break;
        case '=': out += "Is"; break;
        case '(':
        case ')': out += "_"; break;
        default: {
            char hex[4];
            std::snprintf(hex, sizeof hex, "_%02X", c);
            out += hex;
        }
        }
    }
    return out.empty() ? std::string("Empty") : out;
}

template <typename Row>
concept Named = requires(const Row& r) {
    { r.name } -> std::convertible_to<std::string_view>;
};

// The name generator of rows printed by a PrintTo of their own.
inline constexpr auto byPrint = [](const auto& info) {
    return identifier(::testing::PrintToString(info.param));
};

// The name generator of named rows.
inline constexpr auto byName = [](const auto& info) { return identifier(info.param.name); };

template <Named Row>
void PrintTo(const Row& r, std::ostream* os)
{
    *os << r.name;
}

} // namespace rows
