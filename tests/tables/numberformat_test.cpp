/*
 * Checks the text forms of numbers: FormatFixed with a set count of decimals, FormatFloat with a
 * picture of '0' and '#' digits, literal text and up to three ';' sections, FormatGeneral with
 * significant digits and an exponent when needed, and IntToStr. Halves round away from zero, but
 * only when the double is exactly a half, and a result that rounds to zero carries no sign. The
 * last test shows the point stays a dot under a comma locale.
 */
#include "tables/numberformat.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>

TEST(NumberFormat, FixedRoundsHalvesAwayFromZero)
{
    // 2.675 and 1.005 are stored just below their halves, so they round down; 0.045f as a float is
    // just above, so it rounds up.
    struct Case { double value; int decimals; const char* text; } cases[] = {
        {3.14159, 2, "3.14"},
        {0.125, 2, "0.13"},    // exactly half: away from zero (not to the even 0.12)
        {0.625, 2, "0.63"},
        {-0.125, 2, "-0.13"},
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {0.5, 0, "1"},
        {12.25, 1, "12.3"},
        {2.675, 2, "2.67"},    // the double below 2.675 is no half
        {1.005, 2, "1.00"},
        {double(2.675f), 2, "2.67"},
        {double(0.045f), 2, "0.05"},  // the float above 0.045
        {-0.001, 2, "0.00"},   // no "-" on a zero text
        {-0.0, 2, "0.00"},
        {0, 0, "0"},
        {1e10, 2, "10000000000.00"},
        {1, 7, "1.0000000"},
        {-47.5, 0, "-48"},
        {4294967295.0, 2, "4294967295.00"},
    };
    for (auto c : cases)
        EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
}

TEST(NumberFormat, Pictures)
{
    const char* gps = "+#0.0000000;-#0.0000000;#0.0000000";
    // Sections are for positive, negative and zero; the zero section is picked after rounding, a
    // bracketed negative section gets no minus, and '#' alone prints nothing for 0.
    struct Case { const char* picture; double value; const char* text; } cases[] = {
        {"#0.00", 3.14159, "3.14"},
        {"#0.00", 0.125, "0.13"},
        {"#0.00", -1.5, "-1.50"},
        {"#0.00", -0.001, "0.00"},
        {"#0.00", 1234567.891, "1234567.89"},
        {"#0.0", 12.25, "12.3"},
        {"#0.0", 0, "0.0"},
        {"#0", 2.5, "3"},
        {"#0", 0.4, "0"},
        {"#0", -0.4, "0"},
        {"#0", -7, "-7"},
        {"#0", 4294967295.0, "4294967295"},
        {"0#", 5, "05"},
        {"0#", 123, "123"},
        {"0#", 0, "00"},
        {"#", 0, ""},
        {"#.##", 0.5, ".5"},
        {"#0.0#", 1, "1.0"},
        {"#0.0#", 1.25, "1.25"},
        {"#0.0 V", 2, "2.0 V"},
        {gps, 0.5, "+0.5000000"},
        {gps, -12.25, "-12.2500000"},
        {gps, 0, "0.0000000"},
        {gps, -0.00000001, "0.0000000"},  // rounds to zero: the zero section, no sign
        {gps, 0.00000004, "0.0000000"},
        {gps, 0.00000015, "+0.0000001"},  // the double is just below the half
        {gps, double(47.123456f), "+47.1234550"},
        {"#0.00;(#0.00)", -2, "(2.00)"},
        {"#0.00;", -2, "-2.00"},          // empty negative section: the positive one with "-"
    };
    for (auto c : cases)
        EXPECT_EQ(FormatFloat(c.picture, c.value), c.text) << c.picture << " " << c.value;
}

TEST(NumberFormat, General)
{
    // Precision counts significant digits; beyond it the exponent is written as E with no plus or
    // padding, and 9.5 at one digit rounds to 10, written 1E1.
    struct Case { double value; int precision; const char* text; } cases[] = {
        {1.5, 7, "1.5"},
        {double(0.1f), 7, "0.1"},
        {double(0.1f), 15, "0.100000001490116"},
        {3.14159265, 7, "3.141593"},
        {-2.5, 7, "-2.5"},
        {0, 7, "0"},
        {100, 7, "100"},
        {1234567, 7, "1234567"},
        {123456789, 7, "1.234568E8"},
        {1e20, 15, "1E20"},
        {1e-6, 7, "1E-6"},
        {0.0000123456789, 7, "0.00001234568"},
        {0.5, 1, "0.5"},
        {2.5, 1, "3"},  // half away from zero
        {9.5, 1, "1E1"},
    };
    for (auto c : cases)
        EXPECT_EQ(FormatGeneral(c.value, c.precision), c.text) << c.value << " " << c.precision;
}

TEST(NumberFormat, IntegersInDecimal)
{
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-90), "-90");
    EXPECT_EQ(IntToStr(4294967295), "4294967295");
    // INT64_MIN, whose magnitude does not fit in int64, still prints in full.
    EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");
}

namespace {

struct TCommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

}  // namespace

TEST(NumberFormat, DecimalPointIsADotWhateverTheLocale)
{
    std::locale old = std::locale::global(std::locale(std::locale::classic(), new TCommaPoint));
    const char* cLocale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // where installed
    std::string fixed = FormatFixed(1.5, 2);
    std::string picture = FormatFloat("#0.0", 2.25);
    std::string general = FormatGeneral(0.25, 7);
    // Both locales are reset before the checks so later tests do not see the comma.
    std::setlocale(LC_NUMERIC, "C");
    std::locale::global(old);
    EXPECT_EQ(fixed, "1.50");
    // 2.25 with one decimal is an exact half and rounds away from zero to 2.3.
    EXPECT_EQ(picture, "2.3");
    EXPECT_EQ(general, "0.25");
    if (!cLocale)
        std::printf("note: no comma locale installed for the C library; checked with the C++ locale only\n");
}
