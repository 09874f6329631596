#include "codeaids/InitCodeNumbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace initcode {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The longest prefix of s that reads as a decimal number, or empty.
std::string numberPrefix(const std::string& s)
{
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    bool digits = false;
    while (i < s.size() && isDigit(s[i])) {
        ++i;
        digits = true;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) {
            ++i;
            digits = true;
        }
    }
    if (!digits)
        return {};
    size_t end = i;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        if (j < s.size() && isDigit(s[j])) {
            while (j < s.size() && isDigit(s[j]))
                ++j;
            end = j;
        }
    }
    return s.substr(0, end);
}

// Decimal exponent of the first significant digit of a number prefix
// (0 for 1-9.x, 1 for 10-99.x, -1 for 0.x); only used for values beyond
// double range, to tell overflow from underflow.
long long magnitude(const std::string& number)
{
    long long exponent = 0;
    const size_t e = number.find_first_of("eE");
    std::string mantissa = number.substr(0, e);
    if (e != std::string::npos) {
        // Clamp huge exponents; the sign is all that matters then.
        const std::string digits = number.substr(e + 1);
        const bool negative = !digits.empty() && digits[0] == '-';
        long long value = 0;
        for (char c : digits) {
            if (isDigit(c) && value < 1'000'000'000'000LL)
                value = value * 10 + (c - '0');
        }
        exponent = negative ? -value : value;
    }
    const size_t point = mantissa.find('.');
    const std::string whole = mantissa.substr(0, point);
    const std::string fraction = point == std::string::npos ? std::string() : mantissa.substr(point + 1);
    long long position = 0;
    bool found = false;
    for (size_t i = 0; i < whole.size() && !found; ++i) {
        if (whole[i] >= '1' && whole[i] <= '9') {
            position = static_cast<long long>(whole.size() - i) - 1;
            found = true;
        }
    }
    for (size_t i = 0; i < fraction.size() && !found; ++i) {
        if (fraction[i] >= '1' && fraction[i] <= '9') {
            position = -static_cast<long long>(i) - 1;
            found = true;
        }
    }
    return found ? exponent + position : std::numeric_limits<long long>::min();
}

QString formatted(double value)
{
    if (value == 0)
        return QStringLiteral("0");
    const bool negative = value < 0;
    // d.dddddddddddddde±x, correctly rounded to 15 significant digits.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    const std::string sci(buf, r.ptr);
    const size_t e = sci.find('e');
    std::string digits = sci.substr(0, 1) + sci.substr(2, e - 2);
    const int exponent = std::stoi(sci.substr(e + 1));
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const int count = static_cast<int>(digits.size());

    std::string out;
    if (exponent >= 15 || (exponent < 0 && -exponent - 1 + count > 15)) {
        out = digits.substr(0, 1);
        if (count > 1)
            out += '.' + digits.substr(1);
        const int a = std::abs(exponent);
        out += exponent < 0 ? "E-" : "E+";
        if (a < 10)
            out += '0';
        out += std::to_string(a);
    } else if (exponent < 0) {
        out = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    } else if (count <= exponent + 1) {
        out = digits + std::string(static_cast<size_t>(exponent + 1 - count), '0');
    } else {
        out = digits.substr(0, static_cast<size_t>(exponent + 1)) + '.' +
              digits.substr(static_cast<size_t>(exponent + 1));
    }
    return QString::fromLatin1((negative ? "-" : "") + out);
}

} // namespace

double leadingNumber(QStringView text)
{
    std::string compact;
    for (QChar c : text) {
        if (isBlank(c))
            continue;
        // Anything beyond ASCII ends the number; '?' stops the scan.
        compact += c.unicode() < 128 ? static_cast<char>(c.unicode()) : '?';
    }
    std::string number = numberPrefix(compact);
    if (number.empty())
        return 0;
    const bool negative = number[0] == '-';
    if (number[0] == '+' || number[0] == '-')
        number.erase(0, 1);
    double value = 0;
    const auto r = std::from_chars(number.data(), number.data() + number.size(), value);
    if (r.ec == std::errc::result_out_of_range)
        value = magnitude(number) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -value : value;
}

double roundHalfEven(double value)
{
    if (!std::isfinite(value))
        return value;
    const double floor = std::floor(value);
    const double rest = value - floor;
    if (rest > 0.5)
        return floor + 1;
    if (rest < 0.5)
        return floor;
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

QString numberText(double value)
{
    if (!std::isfinite(value))
        return QString();
    return formatted(value);
}

QString signedNumberText(double value)
{
    if (!std::isfinite(value))
        return QString();
    const QString text = formatted(value);
    return text.startsWith(u'-') ? text : QLatin1Char(' ') + text;
}

QString hex(int byte)
{
    static const char digits[] = "0123456789ABCDEF";
    const int b = byte & 0xFF;
    const QChar text[] = {QLatin1Char(digits[b >> 4]), QLatin1Char(digits[b & 15]), QLatin1Char('H')};
    return QString(text, 3);
}

} // namespace initcode
