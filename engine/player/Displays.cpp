/*
 * Answers display and pointer queries from one record that the setters fill, taking missing sizes
 * from Screen. The registered hook puts the defaults back on a process reset.
 */
#include "engine/player/Displays.h"

#include "engine/base/ProcessResetHooks.h"
#include "engine/player/Screen.h"

namespace Engine {

namespace {
struct State {
    DisplayRecord main;
    std::function<Vector3(Vector3)> mapping;
    Vector3 pointer{};
};
State& S() {
    static State s;
    return s;
}
}  // namespace

DisplayRecord Displays::Main() {
    // Fills a copy, so unset sizes keep following Screen when it changes. Each field falls back
    // alone: a width of 1280 with height 0 keeps 1280 and takes Screen's height.
    DisplayRecord r = S().main;
    if (r.renderingWidth <= 0) r.renderingWidth = Screen::Width();
    if (r.renderingHeight <= 0) r.renderingHeight = Screen::Height();
    if (r.systemWidth <= 0) r.systemWidth = Screen::Width();
    if (r.systemHeight <= 0) r.systemHeight = Screen::Height();
    return r;
}

void Displays::SetMain(DisplayRecord record) { S().main = record; }

Vector3 Displays::RelativeMouseAt(Vector3 position) {
    if (S().mapping) return S().mapping(position);
    // The z returned is the display index, so the input's z is dropped.
    return {position.x, position.y, 0};
}

void Displays::SetRelativeMouseAt(std::function<Vector3(Vector3)> mapping) { S().mapping = std::move(mapping); }
Vector3 Displays::PointerPosition() { return S().pointer; }
void Displays::SetPointerPosition(Vector3 position) { S().pointer = position; }
void Displays::Reset() { S() = State(); }

ENGINE_PROCESS_RESET_HOOK(&Displays::Reset);

}  // namespace Engine
