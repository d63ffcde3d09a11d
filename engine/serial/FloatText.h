#pragma once
// Shortest round-trip text of floating-point numbers, as stored JSON writes them.
//
// The fewest significant digits that read back to the same value: 32-bit for float ("0.1", not
// "0.100000001"), 64-bit for double. Plain notation for decimal exponents from -5 to 14, otherwise
// scientific with a lower-case 'e', a sign and at least two exponent digits: "1e-45", "3.4028235e+38".
// Negative zero keeps its sign ("-0"). NaN and the infinities give "NaN", "Infinity" and "-Infinity".
#include <string>

namespace Engine {

std::string ShortestText(float value);
std::string ShortestText(double value);

}  // namespace Engine
