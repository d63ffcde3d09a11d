#pragma once
// What the cipher tests share: the built-in key and IV, and their hex form for the openssl command.
#include <string>

namespace PrefsTest {

inline const std::string kKey = "Rq7Tm/Ne2Wk-Zc9Hb^Xj4Gv_Ld8Ys6Pf";
inline const std::string kIV = "8275019364728150";

// Lower-case hex of the bytes of text, as "openssl enc -K ... -iv ..." takes a key and an IV.
inline std::string Hex(const std::string& text) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

}  // namespace PrefsTest
