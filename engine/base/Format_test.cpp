/*
 * Checks composite formatting, numeric formats, enumeration names and custom text forms against
 * literal expected text. The Demo types supply the name tables and overloads that FormatArg finds
 * through argument-dependent lookup, so they stay in one namespace with their helpers. Tests with
 * a got/expected table format every row while the array is being built, and the loop after it only
 * compares; an exception from one row therefore ends that test before any row is compared. Error
 * cases go through FormatError, which turns a FormatException into its message. The last test
 * feeds arbitrary format strings and accepts either text or a FormatException. The tests share
 * only constants, so their order does not matter.
 */
#include "engine/base/Format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/base/MathTypes.h"

using Engine::Format;
using Engine::FormatArg;
using Engine::FormatException;
using Engine::ToText;

namespace Demo {
// The gap between 0 and 5 leaves unnamed values to test with, and -3 exercises sign extension: the
// table and FormatArg both widen it to 0xFFFFFFFFFFFFFFFD, so the lookup by bits matches.
enum class Tint { Red, Green = 5, Blue = -3 };
// The macro defines a function taking a Tint. It has to stand in Demo, because the lookup from
// inside Engine finds it only through the enumeration's own namespace.
ENGINE_ENUM_NAMES(Tint, {Tint::Red, "Red"}, {Tint::Green, "Green"}, {Tint::Blue, "Blue"})
enum Small : uint8_t { One = 1, Two = 2 };
// The one-byte underlying type matters: hexadecimal width follows it, so Two prints as "02" where
// an int-based enumeration would print eight digits.
ENGINE_ENUM_NAMES(Small, {One, "One"}, {Two, "Two"})
enum class Unnamed { A = 7 };

struct Holder {
    enum class Mode { Idle, Busy };
};
// Placed after Holder, at namespace scope: inside the class the macro would declare a member
// function, which argument-dependent lookup does not find.
ENGINE_ENUM_NAMES(Holder::Mode, {Holder::Mode::Idle, "Idle"}, {Holder::Mode::Busy, "Busy"})

struct Money {
    int cents;
};
// Reached through the last branch of FormatArg, since Money has no AppendFormatted and does not
// convert to a string view. 1234 cents gives 1234 / 100 = 12 and 1234 % 100 = 34, so "12.34".
std::string ToText(const Money& m) { return std::to_string(m.cents / 100) + "." + std::to_string(m.cents % 100); }

struct Tagged {
    int value;
};
// Echoes the format string it receives, so a test can see exactly what was handed over: "{0:abc}"
// with 7 gives "<abc:7>", and "{0}" passes an empty string and gives "<:7>".
void AppendFormatted(std::string& out, const Tagged& t, std::string_view spec) {
    out += "<" + std::string(spec) + ":" + std::to_string(t.value) + ">";
}
}  // namespace Demo

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The number of arguments is fixed at compile time in a call to Format, so a run-time count has to
// choose between separate calls. Any count other than 0 or 1 passes two arguments. Exceptions
// other than FormatException escape and fail the calling test.
std::string FormatError(std::string_view fmt, int argCount) {
    try {
        if (argCount == 0) Format(fmt);
        else if (argCount == 1) Format(fmt, 1);
        else Format(fmt, 1, 2);
    } catch (const FormatException& e) {
        return e.Message();
    }
    // Differs from every message the tests expect, so a format that is wrongly accepted shows up
    // as a mismatch.
    return "no error";
}
}  // namespace

TEST(Format, CompositeItemsEscapesAndAlignment) {
    struct Case {
        std::string got, expected;
    };
    // Doubled braces pair from the left: in "{{0}} {{{0}}}" the last group reads as "{{", "{0}",
    // "}}" and gives "{7}". A width is a minimum, so "abcdef" in width 2 is not cut. The format
    // applies before the padding: 1.25 in F1 becomes "1.3", then one space fills width 4.
    const Case cases[] = {
        {Format("Load {0} failed after {1} ms: {2}", "a.txt", 42, std::string("timeout")),
         "Load a.txt failed after 42 ms: timeout"},
        {Format("{1}{0}{1}", 'a', std::string_view("b")), "bab"},
        {Format("{{0}} {{{0}}}", 7), "{0} {7}"},
        {Format("}}{0}{{", 1), "}1{"},
        {Format("no items"), "no items"},
        {Format("[{0,5}]", 42), "[   42]"},
        {Format("[{0,-5}]", 42), "[42   ]"},
        {Format("[{0 , 5 }]", 42), "[   42]"},
        {Format("[{0,2}]", "abcdef"), "[abcdef]"},
        {Format("[{0,6:X}]", 255), "[    FF]"},
        {Format("[{0,-4:F1}]", 1.25), "[1.3 ]"},
        {Format("[{0,3}]", "\xC3\xA9"), "[  \xC3\xA9]"},                  // one UTF-16 unit
        {Format("[{0,3}]", "\xF0\x9F\x98\x80"), "[ \xF0\x9F\x98\x80]"},  // a pair: two units
        {Format("[{0,3}]", static_cast<const char*>(nullptr)), "[   ]"},
        {Format("{0}|{1}", true, false), "True|False"},
        {Format("{0}", nullptr), ""},
        {Format("{0}{1}{2}", u'\u00E9', U'\U0001F600', 'x'), "\xC3\xA9\xF0\x9F\x98\x80x"},
        {Format("{0}", static_cast<uint8_t>(200)), "200"},
        {Format("{0:F2} {0:F0}", 2.5), "2.50 3"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(Format, MalformedPlaceholdersAndMissingArgumentsRaise) {
    const std::string invalid = "Input string was not in a correct format.";
    const std::string index =
        "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.";
    struct Case {
        const char* format;
        int args;
        // A reference member: rows that pass a literal bind it to a temporary std::string. Brace
        // initialization of the aggregate extends that temporary's life to the array's; giving
        // Case a constructor would end it and leave the reference dangling.
        const std::string& message;
    };
    // An index too large for 32 bits still counts as out of range, while a width of 1000000 counts
    // as malformed. "{0:R}" fails because the argument is the integer 1; R applies to floating
    // values only.
    const Case cases[] = {
        {"{", 1, invalid},        {"}", 1, invalid},         {"a}b", 1, invalid},     {"{0", 1, invalid},
        {"{0:", 1, invalid},      {"{0:x", 1, invalid},      {"{}", 1, invalid},      {"{a}", 1, invalid},
        {"{-1}", 1, invalid},     {"{0,}", 1, invalid},      {"{0,-}", 1, invalid},   {"{0,x}", 1, invalid},
        {"{0 x}", 1, invalid},    {"{0:{}", 1, invalid},     {"{0:a{b}", 1, invalid}, {"{0,1000000}", 1, invalid},
        {"{1}", 1, index},        {"{0}", 0, index},         {"x{2}", 2, index},      {"{99999999999}", 2, index},
        {"{0:Z}", 1, "Format specifier was invalid."},       {"{0:R}", 1, "Format specifier was invalid."},
        {"{0:F100}", 1, "Format specifier was invalid."},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatError(c.format, c.args), c.message) << c.format;
}

TEST(Format, AFailedAppendLeavesTheTargetUnchanged) {
    std::string out = "kept";
    // The first item and the text after it are valid, and the failure comes only at {1}. The
    // target must not end up as "kept1 and ".
    EXPECT_THROW(Engine::AppendFormat(out, "{0} and {1}", 1), FormatException);
    EXPECT_EQ(out, "kept");
    Engine::AppendFormat(out, " {0}", 2);
    EXPECT_EQ(out, "kept 2");
}

TEST(Format, RunTimeArgumentList) {
    // Needs to be a named variable that outlives the list: FormatArg keeps only a pointer and a
    // length for a string. The 3 and 0.5 below may be temporaries because numbers are copied into
    // the argument.
    std::string name = "hero";
    std::vector<FormatArg> args{FormatArg(name), FormatArg(3), FormatArg(0.5)};
    std::string out;
    Engine::AppendFormatArgs(out, "{0} x{1} at {2:P0}", args);
    EXPECT_EQ(out, "hero x3 at 50 %");
}

TEST(Format, IntegerStandardFormats) {
    struct Case {
        std::string got, expected;
    };
    // Negative hexadecimal is two's complement in the argument's own size, so -1 gives four digits
    // as int16_t and sixteen as int64_t. G turns to exponent form when the precision is below the
    // digit count: 12355 in G3 keeps 1.23, the next digit 5 rounds it up, giving "1.24E+04". The
    // currency literals are split in two because a hexadecimal escape takes every hex digit that
    // follows, so "\xA4" directly before "3" would read as one escape.
    const Case cases[] = {
        {ToText(42, "D5"), "00042"},
        {ToText(-42, "D5"), "-00042"},
        {ToText(std::numeric_limits<int64_t>::min(), "D"), "-9223372036854775808"},
        {ToText(std::numeric_limits<uint64_t>::max()), "18446744073709551615"},
        {ToText(255, "X"), "FF"},
        {ToText(255, "x4"), "00ff"},
        {ToText(-1, "X"), "FFFFFFFF"},
        {ToText(int64_t{-1}, "x"), "ffffffffffffffff"},
        {ToText(int16_t{-1}, "X"), "FFFF"},
        {ToText(int8_t{-2}, "X"), "FE"},
        {ToText(-1, "x8"), "ffffffff"},
        {ToText(1, "x8"), "00000001"},
        {ToText(0xDEADBEEFu, "x8"), "deadbeef"},
        {ToText(1234, "F2"), "1234.00"},
        {ToText(1234, "N0"), "1,234"},
        {ToText(-1234567, "N"), "-1,234,567.00"},
        {ToText(5, "E2"), "5.00E+000"},
        {ToText(12345, "E"), "1.234500E+004"},
        {ToText(12345, "e1"), "1.2e+004"},
        {ToText(12345, "G"), "12345"},
        {ToText(12345, "G2"), "1.2E+04"},
        {ToText(12355, "G3"), "1.24E+04"},
        {ToText(12345, "G10"), "12345"},
        {ToText(1, "P"), "100.00 %"},
        {ToText(-3, "C"), "(\xC2\xA4" "3.00)"},
        {ToText(1234, "C0"), "\xC2\xA4" "1,234"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(Format, ShortestRoundTripTextOfFloatingValues) {
    struct Case {
        std::string got, expected;
    };
    // Floats need their own path: 0.1f widened to double would print as 0.10000000149011612, not
    // "0.1". Small values stay plain down to 0.0001, and 0.00001 becomes "1E-05".
    const Case cases[] = {
        {ToText(0.1), "0.1"},
        {ToText(1.0 / 3), "0.3333333333333333"},
        {ToText(100.0), "100"},
        {ToText(-60.0), "-60"},
        {ToText(123.456), "123.456"},
        {ToText(0.0001), "0.0001"},
        {ToText(0.00001), "1E-05"},
        {ToText(1e17), "1E+17"},
        {ToText(123456789012345680000.0), "1.2345678901234568E+20"},
        {ToText(std::numeric_limits<double>::max()), "1.7976931348623157E+308"},
        {ToText(std::numeric_limits<double>::denorm_min()), "5E-324"},
        {ToText(-0.0), "-0"},
        {ToText(0.0), "0"},
        {ToText(kNaN), "NaN"},
        {ToText(kInf), "Infinity"},
        {ToText(-kInf), "-Infinity"},
        {ToText(0.1f), "0.1"},
        {ToText(1.1f), "1.1"},
        {ToText(3.14159274f), "3.1415927"},
        {ToText(16777216.0f), "16777216"},
        {ToText(1e-45f), "1E-45"},
        {ToText(std::numeric_limits<float>::max()), "3.4028235E+38"},
        {ToText(-0.0f), "-0"},
        {Format("{0:R}", 0.1), "0.1"},
        {Format("{0:G}", 2.5f), "2.5"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

// The default and round-trip texts switch to exponent form once the integer part needs more digits than the
// larger of the shortest digits and 15 (a double) or 7 (a float).
TEST(Format, DefaultTextSwitchesToExponentFormAtFifteenAndSevenDigits) {
    struct Case {
        std::string got, expected;
    };
    // 1e15 has 16 integer digits but one shortest digit, so the limit is 15 and it prints as
    // "1E+15". 1000000000000001 also has 16, but all of them are significant, which raises the
    // limit to 16 and keeps it plain. In the same way 1e7f switches while 12345678.0f does not.
    const Case cases[] = {
        {ToText(1e14), "100000000000000"},
        {ToText(999999999999999.0), "999999999999999"},
        {ToText(123456789012345.0), "123456789012345"},
        {ToText(1e15), "1E+15"},
        {ToText(-1e15), "-1E+15"},
        {ToText(1.5e15), "1.5E+15"},
        {ToText(1000000000000001.0), "1000000000000001"},
        {ToText(1234567890123456.0), "1234567890123456"},
        {ToText(1e16), "1E+16"},
        {ToText(12345678901234567890.0), "1.2345678901234567E+19"},
        {Format("{0}", 1e15), "1E+15"},
        {Format("{0:R}", 1e15), "1E+15"},
        {Format("{0:G}", 1e16), "1E+16"},
        {Format("{0:r}", 1e15), "1e+15"},
        {ToText(std::numeric_limits<double>::denorm_min()), "5E-324"},
        {ToText(2.2250738585072009e-308), "2.225073858507201E-308"},
        {ToText(1e6f), "1000000"},
        {ToText(1234567.0f), "1234567"},
        {ToText(9999999.0f), "9999999"},
        {ToText(1e7f), "1E+07"},
        {ToText(-1e7f), "-1E+07"},
        {ToText(2.5e7f), "2.5E+07"},
        {ToText(12345678.0f), "12345678"},
        {ToText(1e8f), "1E+08"},
        {Format("{0:R}", 1e7f), "1E+07"},
        {ToText(std::numeric_limits<float>::denorm_min()), "1E-45"},
        {ToText(1.17549421e-38f), "1.1754942E-38"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(Format, FloatingStandardFormatsRoundMidpointsAwayFromZero) {
    struct Case {
        std::string got, expected;
    };
    // Rounding works on the exact binary value. 0.125 and 2.5 are stored exactly, so they are true
    // midpoints and go up to "0.13" and "3"; rounding to even would give "0.12" and "2". Standard
    // formats keep the sign of a negative that rounds to zero ("-0.00"), unlike the custom ones.
    // NaN and the infinities ignore the format string.
    const Case cases[] = {
        {ToText(1.005, "F2"), "1.00"},  // 1.005 is stored as 1.00499999999999989...
        {ToText(2.5, "F0"), "3"},
        {ToText(-2.5, "F0"), "-3"},
        {ToText(0.5, "F0"), "1"},
        {ToText(1.5, "F0"), "2"},
        {ToText(0.125, "F2"), "0.13"},
        {ToText(10.5, "F0"), "11"},
        {ToText(9.5, "F0"), "10"},
        {ToText(-0.001, "F2"), "-0.00"},
        {ToText(3.14159f, "F2"), "3.14"},
        {ToText(0.1f, "F2"), "0.10"},
        {ToText(1e21, "F0"), "1000000000000000000000"},
        {ToText(0.1, "F20"), "0.10000000000000000555"},
        {ToText(1234.5678, "N2"), "1,234.57"},
        {ToText(-1234567.891, "N1"), "-1,234,567.9"},
        {ToText(0.5, "P"), "50.00 %"},
        {ToText(0.1234, "P1"), "12.3 %"},
        {ToText(123.456, "E2"), "1.23E+002"},
        {ToText(0.0, "E"), "0.000000E+000"},
        {ToText(-1.5e-10, "e3"), "-1.500e-010"},
        {ToText(12345.678, "G4"), "1.235E+04"},
        {ToText(0.00001234, "G3"), "1.23E-05"},
        {ToText(1.5, "G1"), "2"},
        {ToText(25.0, "G1"), "3E+01"},
        {ToText(1.25, "G5"), "1.25"},
        {ToText(kNaN, "F2"), "NaN"},
        {ToText(-kInf, "#"), "-Infinity"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
    // D and X take integers only, even when a floating value is whole.
    EXPECT_THROW(ToText(1.5, "D"), FormatException);
    EXPECT_THROW(ToText(1.5, "X"), FormatException);
}

TEST(Format, CustomNumericFormats) {
    struct Case {
        std::string got, expected;
    };
    // Commas after the last digit placeholder each divide by 1000: "#,##0," turns 1234567 into
    // 1234.567 and prints "1,235", and "0,," turns 500000 into 0.5, which rounds to "1". The bytes
    // E2 80 B0 are the per mille sign, which multiplies by 1000, so 0.01234 becomes 12.34 and
    // prints 12.3. The sign is dropped when the rounded result is zero, hence "00.00" for -0.001.
    const Case cases[] = {
        {Format("{0:#}", 2.5), "3"},
        {Format("{0:#}", 1234.5), "1235"},
        {Format("{0:#}", 0.4), ""},
        {Format("{0:#}", -0.4), ""},
        {Format("{0:#}", 0), ""},
        {Format("{0:#}", -2.5), "-3"},
        {Format("{0:0}", 0), "0"},
        {Format("{0:000}", 5), "005"},
        {Format("{0:#,##0}", 1234567), "1,234,567"},
        {Format("{0:#,##0.00}", 1234.5678), "1,234.57"},
        {Format("{0:0,000}", 5), "0,005"},
        {Format("{0:#,##0,}", 1234567), "1,235"},
        {Format("{0:0,,}", 500000), "1"},
        {Format("{0:000.000}", 12.3), "012.300"},
        {Format("{0:0.##}", 3.0), "3"},
        {Format("{0:0.##}", 3.1), "3.1"},
        {Format("{0:0.#}", 0.05), "0.1"},
        {Format("{0:0%}", 0.5), "50%"},
        {Format("{0:0.0\xE2\x80\xB0}", 0.01234), "12.3\xE2\x80\xB0"},
        {Format("{0:0.00E+00}", 1234.5), "1.23E+03"},
        {Format("{0:0.0e0}", 0.00012), "1.2e-4"},
        {Format("{0:#;(#);zero}", -5), "(5)"},
        {Format("{0:#;(#);zero}", 0), "zero"},
        {Format("{0:#;(#);zero}", 0.2), "zero"},  // rounds to zero: the zero section
        {Format("{0:0;;zero}", -5), "-5"},           // empty negative section: the first, with a sign
        {Format("{0:'#'0}", 42), "#42"},
        {Format("{0:\\#0}", 42), "#42"},
        {Format("{0:\"x;y\" 0}", 42), "x;y 42"},
        {Format("{0:abc}", 5), "abc"},
        {Format("{0:0}", -1.5), "-2"},
        {Format("{0:00.00}", -0.001), "00.00"},
        {Format("{0:#.##}", 0.125f), ".13"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(Format, EnumerationsUseTheirNameTable) {
    using Demo::Tint;
    EXPECT_EQ(ToText(Tint::Green), "Green");
    EXPECT_EQ(ToText(Tint::Blue), "Blue");
    EXPECT_EQ(ToText(static_cast<Tint>(9)), "9") << "a value without a name prints its number";
    EXPECT_EQ(ToText(Demo::Unnamed::A), "7") << "an enumeration without a table prints numbers";
    // G and F give the name like the empty format, D the number, and X the bits padded to the
    // underlying type, here a four-byte int and so eight digits.
    EXPECT_EQ(Format("{0} {0:D} {0:X} {0:x} {0:G} {0:F}", Tint::Green), "Green 5 00000005 00000005 Green Green");
    EXPECT_EQ(Format("{0:D} {0:X}", Tint::Blue), "-3 FFFFFFFD");
    EXPECT_EQ(Format("{0} {0:X}", Demo::Two), "Two 02");
    EXPECT_EQ(ToText(Demo::Holder::Mode::Busy), "Busy") << "nested enumerations register beside their class";
    EXPECT_THROW(Format("{0:N}", Tint::Red), FormatException);
    EXPECT_STREQ(Engine::EnumNameOf(Tint::Red), "Red");
    // The value 1 lies between two members but has no table entry; callers have to expect null
    // here.
    EXPECT_EQ(Engine::EnumNameOf(static_cast<Tint>(1)), nullptr);

    // Starts as a value that none of the parses below yields, so each success is a visible change.
    Tint parsed = Tint::Red;
    EXPECT_TRUE(Engine::TryParseEnum("Blue", parsed));
    EXPECT_EQ(parsed, Tint::Blue);
    // A failed parse returns before writing, so parsed still holds Blue here.
    EXPECT_FALSE(Engine::TryParseEnum("green", parsed));
    EXPECT_TRUE(Engine::TryParseEnum("green", parsed, true));
    EXPECT_EQ(parsed, Tint::Green);
}

TEST(Format, TypesWithTheirOwnTextForms) {
    EXPECT_EQ(Format("{0} / {0:F5}", Demo::Money{1234}), "12.34 / 12.34") << "a ToText type ignores the format";
    EXPECT_EQ(Format("{0:abc} {0}", Demo::Tagged{7}), "<abc:7> <:7>");
    // The arguments are temporaries held by address, which works because they live until the end
    // of the full expression containing the Format call.
    EXPECT_EQ(Format("{0} {1}", Engine::Vector3(1, 2, 3), Engine::Color32(1, 2, 3, 4)),
              "(1.00, 2.00, 3.00) RGBA(1, 2, 3, 4)");
    // Calls the UTF-16 overload directly: U+00E9 is one unit in the source and two bytes, C3 A9,
    // in the UTF-8 result.
    EXPECT_EQ(ToText(std::u16string(u"h\u00E9")), "h\xC3\xA9");
}

// Format strings come from stored data too: whatever they hold, formatting either succeeds or raises the
// format error, and never reads past the text. Each string lives in a buffer of exactly its size (no NUL
// behind it), so the sanitizer build catches any read beyond the end.
TEST(Format, HostileFormatStringsRaiseOrFormatWithinTheirText) {
    // The caller has to keep the returned buffer alive while a view of it is in use. For an empty
    // string it is a valid array of length zero.
    auto exact = [](const std::string& s) {
        auto buffer = std::make_unique<char[]>(s.size());
        std::copy(s.begin(), s.end(), buffer.get());
        return buffer;
    };
    // Ten arguments fill indexes 0 to 9, so every one-digit index reaches a value and the set
    // covers most argument kinds. Only FormatException is caught; any other exception escapes and
    // fails the test.
    auto tryFormat = [](std::string_view fmt) -> int {  // 1 formatted, 0 format error
        try {
            std::string out = Format(fmt, 12345, -0.0625, "text", Demo::Tint::Blue, 3.5f, int64_t{-7},
                                     static_cast<uint8_t>(200), kNaN, -kInf, 'c');
            EXPECT_LT(out.size(), 4000000u) << "widths and precisions are bounded";
            return 1;
        } catch (const FormatException&) {
            return 0;
        }
    };
    const char* handWritten[] = {
        "{0:",         "{0,",          "{0,-",          "{0, ",          "{0:}",          "{0:;;;;}",
        "{0:'",        "{0:\"",        "{0:\\",         "{0:0.0E",       "{0:0.0E+",      "{0:E-}",
        "{0:0\xE2\x80}", "{0:\xE2}",   "{0:#,}",        "{0:,.}",        "{0:.%}",        "{0:%%%%%%}",
        "{0:D99}",     "{1:X99}",      "{4:R}",         "{4:G99}",       "{7:F99}",       "{8:N99}",
        "{0:D2147483648}",             "{0,999999}",    "{0,-999999:X}", "{9:0.00E+00;'a';\\}",
        "{3:X}{3:D}{3:G}{3:F}",        "{2,5:abc}",     "{0:0E+0000000000000000000000000}",
        "{5:#,##0.00;(#,##0.00);}",    "{6:x}",         "{99999999999999999999}",         "{0:{{}",
        "{ 0}",        "{0 }",         "{0,5 :F2 }",    "}}{{}",         "{0}}",          "{{0}",
    };
    // Counts successes so that the loop cannot pass merely because everything was rejected.
    int formatted = 0;
    for (const char* text : handWritten) {
        // Building the string from the literal drops the terminating NUL from the size, so the
        // buffer ends with the last format character.
        const std::string s = text;
        auto buffer = exact(s);
        formatted += tryFormat(std::string_view(buffer.get(), s.size()));
    }
    EXPECT_GT(formatted, 5) << "the valid ones among them format";

    // Random strings over the characters that mean something to the parser, from a fixed seed.
    const std::string alphabet = "{}{}{},:;-0123456789#0.,%E+e-'\"\\ DXFGNPRCdxfgnprc\xE2\x80\xB0";
    // The generator's sequence is fixed by the C++ standard, and plain remainders are used instead
    // of library distributions, whose results vary, so a failing round can be reproduced
    // elsewhere.
    std::mt19937 random(20240101u);
    for (int round = 0; round < 20000; ++round) {
        std::string s;
        // Two rounds in three start with a valid index, to get past the first checks: odd rounds
        // go on into a format string, even ones into an alignment. Round 1 starts like "{4:" and
        // round 2 like "{4,"; round 3 has no prefix.
        if (round % 3 != 0) s = "{" + std::to_string(random() % 10) + (round % 2 ? ":" : ",");
        const std::size_t length = random() % 24;
        for (std::size_t i = 0; i < length; ++i) s += alphabet[random() % alphabet.size()];
        // Closing every fifth string raises the share that is complete enough to be formatted.
        if (round % 5 == 0) s += "}";
        auto buffer = exact(s);
        // The result is ignored since both outcomes are allowed; a round fails through the size
        // check, a foreign exception or a read beyond the buffer.
        tryFormat(std::string_view(buffer.get(), s.size()));
    }
}
