/*
 * Runs a table of names through TidyAssemblyTypeName and compares each result with the expected
 * text, so a new edge case needs only a new row.
 */
#include "ui/events/SerialEventTools.h"

#include <gtest/gtest.h>

using Travok::UI::KrEvents::SerialEventTools;

namespace {

struct TidyCase {
    const char* input;
    const char* expected;
    const char* why;
};

}  // namespace

TEST(SerialEventTools, TidyAssemblyTypeNameTable) {
    // Inputs that change stand beside near misses that must stay as they are, such as another
    // suffix, another letter case or a missing blank after the comma.
    const TidyCase cases[] = {
        {"", "", "empty stays empty"},
        {"Game.Ui.Panel, Game", "Game.Ui.Panel, Game", "no marker: full text kept"},
        {"Game.Ui.Panel, Game, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null", "Game.Ui.Panel, Game",
         "version parts dropped"},
        {"Game.Panel, Game, Culture=neutral, Version=1.0.0.0", "Game.Panel, Game", "earliest marker wins"},
        {"Game.Panel, Game, PublicKeyToken=abc", "Game.Panel, Game", "key part alone"},
        {"Engine.Image, Engine.UIModule", "Engine.Image, Engine", "module assembly folded into the core"},
        {"Engine.Image, Engine.UIModule, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null",
         "Engine.Image, Engine", "module with version parts"},
        {"Engine.Image, Engine.UIExtras", "Engine.Image, Engine.UIExtras", "core prefix but not a module"},
        {"Engine.Image, engine.UIModule", "Engine.Image, engine.UIModule", "case is significant"},
        {"Engine.Image,Engine.UIModule", "Engine.Image,Engine.UIModule", "no blank after the comma: no match"},
    };
    // EXPECT_EQ records a failure and lets the loop go on, so one run reports every failing row
    // with its reason and input.
    for (const TidyCase& c : cases)
        EXPECT_EQ(SerialEventTools::TidyAssemblyTypeName(c.input), c.expected) << c.why << ": " << c.input;
}
