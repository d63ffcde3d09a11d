#include "engine/log/ConsoleMarkup.h"

#include <gtest/gtest.h>

using Engine::ConsoleMarkup;

TEST(ConsoleMarkup, ColoursOnATerminalAndPlainTextOnAPipe) {
    struct Case {
        const char* line;
        const char* ansi;
        const char* plain;
    } cases[] = {
        {"no markup", "no markup", "no markup"},
        {"<color=#ff0000>red</color> text", "\033[38;2;255;0;0mred\033[0m text", "red text"},
        {"<color=#0f0>g</color>", "\033[38;2;0;255;0mg\033[0m", "g"},
        {"<color=#3ebff480>a</color>", "\033[38;2;62;191;244ma\033[0m", "a"},
        {"<color=red>r</color>", "\033[38;2;255;0;0mr\033[0m", "r"},
        // The outer colour comes back after an inner one closes.
        {"<color=red>a<color=blue>b</color>c</color>",
         "\033[38;2;255;0;0ma\033[38;2;0;0;255mb\033[0m\033[38;2;255;0;0mc\033[0m", "abc"},
        // A colour left open is reset at the end of the line.
        {"<color=#888888>open", "\033[38;2;136;136;136mopen\033[0m", "open"},
        // What is not well formed stays as it is.
        {"<color=#12>x</color>", "<color=#12>x</color>", "<color=#12>x</color>"},
        {"<color=nosuch>x", "<color=nosuch>x", "<color=nosuch>x"},
        {"<color=#fff", "<color=#fff", "<color=#fff"},
        {"a </color> b < c", "a </color> b < c", "a </color> b < c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ConsoleMarkup::Render(c.line, true), c.ansi);
        EXPECT_EQ(ConsoleMarkup::Render(c.line, false), c.plain);
    }
}
