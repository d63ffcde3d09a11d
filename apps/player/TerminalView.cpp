/*
 * Writes the launcher's loading screen and tip dialogs to a stdio stream and presses dialog
 * buttons on behalf of a list or a typed line. Two events drive the output: a screen change is
 * cleaned and drawn, and an opened dialog is recorded, printed and marked as waiting. Answers come
 * separately, through Tick from the list and through OnLine from the terminal, and both end in the
 * same button lookup. The dialog flags and the last entry of the dialog record belong together,
 * since that entry is the dialog being answered. Plain output may hold back a progress line, which
 * Finish or a later screen change prints.
 */
#include "apps/player/TerminalView.h"

#include <cmath>

#include "engine/base/Delegate.h"
#include "launcher/update/UpdateComponent.h"
#include "ui/kr/KrButton.h"

namespace Player {
namespace {

using Travok::Gameplay::Common::CommonDialogHelper;
using Travok::Gameplay::Modules::Update::UpdateComponent;

// Changes ASCII letters only, so the bytes of UTF-8 text pass through whatever the locale.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Trims blanks and a trailing CR (a line typed on another system).
std::string Trim(const std::string& text) {
    // Text made up of blanks alone ends with b == e and gives an empty string, which Answer reads
    // as OK.
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t'))
        ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t' || text[e - 1] == '\r' || text[e - 1] == '\n'))
        --e;
    return text.substr(b, e - b);
}

void Click(const Engine::Ref<Travok::UI::KrGUI::KrButton>& button) {
    if (button) button->onClick().Invoke();
}

}  // namespace

TerminalView::TerminalView(Options options) : m_Options(std::move(options)) {
    for (const std::string& a : m_Options.answers)
        m_Answers.push_back(Lower(Trim(a)));
    // With this constant clock the first progress line still prints, because the last print time
    // starts at -1e9; later steps are held until the bar is full or hidden.
    if (!m_Options.clock) m_Options.clock = [] { return 0.0; };
    UpdateComponent::Changed().Add(Engine::MakeDelegate(this, &TerminalView::OnScreenChanged));
    CommonDialogHelper::OpenedEvent().Add(Engine::MakeDelegate(this, &TerminalView::OnDialogOpened));
}

TerminalView::~TerminalView() {
    // The events are static and outlive the view, so they must let go of `this` here. Removal
    // works with a newly made delegate for the same object and method.
    UpdateComponent::Changed().Remove(Engine::MakeDelegate(this, &TerminalView::OnScreenChanged));
    CommonDialogHelper::OpenedEvent().Remove(Engine::MakeDelegate(this, &TerminalView::OnDialogOpened));
}

std::string TerminalView::Bar(float progress) {
    // NaN is replaced before the clamp, because it compares false with both bounds and would reach
    // lround unchanged.
    float p = std::isnan(progress) ? 0.0f : progress;
    p = p < 0 ? 0 : (p > 1 ? 1 : p);
    // Cells and percent are rounded separately: 0.333 gives 6.66, so 7 cells, and 33%.
    const int filled = static_cast<int>(std::lround(p * 20.0f));
    const int percent = static_cast<int>(std::lround(p * 100.0f));
    char tail[8];
    std::snprintf(tail, sizeof tail, "%4d%%", percent);
    return "[" + std::string(static_cast<size_t>(filled), '#') + std::string(static_cast<size_t>(20 - filled), '-') +
           "]" + tail;
}

std::string TerminalView::Clean(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Unsigned, so that UTF-8 bytes from 0x80 up pass the test below instead of counting as
        // negative. Only the escape byte of a sequence is dropped: "\x1b[31m" becomes the harmless
        // text "[31m".
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\n' || (c >= 0x20 && c != 0x7F)) {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void TerminalView::PrintLine(const std::string& text) {
    std::fprintf(m_Options.out, "%s\n", text.c_str());
    std::fflush(m_Options.out);
}

void TerminalView::OnScreenChanged(const UpdateComponent& screen) {
    Screen next;
    next.version = Clean(screen.VersionText());
    next.tip = Clean(screen.TipText());
    next.progressText = Clean(screen.ProgressText());
    next.progress = screen.Progress();
    DrawScreen(next);
}

void TerminalView::DrawScreen(const Screen& next) {
    if (m_Options.redraw) {
        // The block: version, tip, bar, progress text; redrawn where it stands unless a dialog came between.
        std::string out;
        // Each round moves the cursor up one line and erases it, which ends at the top of the old
        // block. The count must match what was printed, or lines above the block are lost or old
        // ones remain.
        for (int i = 0; i < m_BlockLines; ++i)
            out += "\x1b[1A\x1b[2K";
        // Version and tip take a line even when empty, so a block has at least two lines; the bar
        // and the progress text can add more.
        std::vector<std::string> lines = {next.version, next.tip};
        if (next.progress >= 0) lines.push_back(Bar(next.progress));
        if (!next.progressText.empty()) lines.push_back(next.progressText);
        m_BlockLines = 0;
        for (const std::string& line : lines) {
            // A text with line breaks counts every line it prints.
            out += line + "\n";
            // A tip "a\nb" adds 1 here and 1 below, 2 lines in all.
            for (char c : line)
                m_BlockLines += c == '\n';
            ++m_BlockLines;
        }
        std::fputs(out.c_str(), m_Options.out);
        std::fflush(m_Options.out);
        m_Shown = next;
        return;
    }
    if (next.version != m_Shown.version && !next.version.empty()) PrintLine(next.version);
    const bool progressShown = next.progress >= 0;
    // The download tip changes with every progress step: it follows the progress limit while the bar shows.
    const bool tipChanged = next.tip != m_Shown.tip && !next.tip.empty();
    // Stored at once, because a held progress step leaves the rest of m_Shown as it was and the
    // next update would print the same version again.
    m_Shown.version = next.version;
    if (!progressShown) {
        if (m_ProgressHeld) {
            m_ProgressHeld = false;
            // The held step is printed before the new tip, so the output keeps the order of
            // events.
            if (m_Held.progress >= 0) PrintLine(Bar(m_Held.progress) + (m_Held.tip.empty() ? "" : "  " + m_Held.tip));
        }
        if (tipChanged) PrintLine(next.tip);
        // This also stores the hidden bar's -1, which lets the next bar print without waiting for
        // the time limit.
        m_Shown = next;
        return;
    }
    if (next.progress == m_Shown.progress && next.tip == m_Shown.tip && next.progressText == m_Shown.progressText)
        return;
    const double now = m_Options.clock();
    const bool last = next.progress >= 1.0f;
    // Three ways to print now: 0.2 s have passed, the bar is full, or it has just appeared.
    // Otherwise the step replaces the one held before, so only the newest survives.
    if (now - m_LastProgressAt >= 0.2 || last || m_Shown.progress < 0) {
        m_LastProgressAt = now;
        m_ProgressHeld = false;
        std::string line = Bar(next.progress);
        if (!next.tip.empty()) line += "  " + next.tip;
        if (!next.progressText.empty()) line += "  " + next.progressText;
        PrintLine(line);
        m_Shown = next;
    } else {
        m_Held = next;
        m_ProgressHeld = true;
    }
}

void TerminalView::Finish() {
    if (!m_ProgressHeld) return;
    m_ProgressHeld = false;
    std::string line = Bar(m_Held.progress);
    if (!m_Held.tip.empty()) line += "  " + m_Held.tip;
    PrintLine(line);
    m_Shown = m_Held;
}

void TerminalView::OnDialogOpened(const CommonDialogHelper::Opened& opened) {
    // Held progress belongs above the dialog, so it is printed first.
    Finish();
    SeenDialog seen;
    seen.twoButtons = opened.twoButtons;
    seen.title = Clean(opened.title);
    seen.content = Clean(opened.content);
    m_Dialogs.push_back(seen);
    std::string text = "== " + seen.title + " ==\n" + seen.content + "\n  [1] " + Clean(opened.okLabel);
    int next = 2;
    if (opened.twoButtons) text += "\n  [" + std::to_string(next++) + "] " + Clean(opened.cancelLabel);
    // The service button gets 3 after two buttons and 2 after one; Answer works out the same
    // number.
    if (opened.service) text += "\n  [" + std::to_string(next) + "] service";
    PrintLine(text);
    // The dialog stands below the screen block now: the next screen starts a new block.
    m_BlockLines = 0;
    m_Waiting = true;
    m_WaitingService = opened.service;
}

bool TerminalView::StillOpen() const {
    Engine::Ref<CommonDialogHelper> dialogs = CommonDialogHelper::Instance();
    if (!dialogs || m_Dialogs.empty()) return false;
    // The two dialog kinds have separate open states, so the kind recorded last decides which one
    // to ask.
    return m_Dialogs.back().twoButtons ? dialogs->IsTwoBtnTipsOpen() : dialogs->IsOneBtnTipsOpen();
}

bool TerminalView::Answer(const std::string& given) {
    Engine::Ref<CommonDialogHelper> dialogs = CommonDialogHelper::Instance();
    SeenDialog& dialog = m_Dialogs.back();
    const std::string a = given.empty() ? "ok" : given;
    const std::string serviceNumber = dialog.twoButtons ? "3" : "2";
    if (a == "ok" || a == "1") {
        // The answer and the flag are set before the click: its handler may open the next dialog,
        // which sets m_Waiting again and can reallocate m_Dialogs, leaving `dialog` dangling.
        dialog.answer = "ok";
        m_Waiting = false;
        Click(dialog.twoButtons ? dialogs->TwoBinding().OkButton : dialogs->OneBinding().OkButton);
        return true;
    }
    if (dialog.twoButtons && (a == "cancel" || a == "2")) {
        dialog.answer = "cancel";
        m_Waiting = false;
        Click(dialogs->TwoBinding().CancelButton);
        return true;
    }
    if (m_WaitingService && (a == "service" || a == serviceNumber)) {
        // The service page opens; the dialog stays and waits for its answer.
        Click(dialog.twoButtons ? dialogs->TwoBinding().ServiceButton : dialogs->OneBinding().ServiceButton);
        return true;
    }
    return false;
}

void TerminalView::Tick() {
    if (!m_Waiting) return;
    if (!StillOpen()) {
        // Closed by the launcher itself.
        m_Waiting = false;
        return;
    }
    // Refused answers are used up in the same tick; the first accepted one ends it. After
    // "service" the dialog still waits, so the next answer follows on a later tick.
    while (!m_Answers.empty()) {
        const std::string a = m_Answers.front();
        m_Answers.pop_front();
        PrintLine("> " + (a.empty() ? std::string("ok") : a));
        if (Answer(a)) return;
        PrintLine("player: the answer '" + a + "' names none of the dialog's buttons");
    }
    // Reported once; the flag is never cleared again.
    if (!m_Options.interactive && !m_NoAnswerLeft) {
        m_NoAnswerLeft = true;
        PrintLine("player: no answer left for the dialog '" + m_Dialogs.back().title + "'");
    }
}

bool TerminalView::OnLine(const std::string& line) {
    if (!m_Waiting || !StillOpen()) return false;
    const std::string a = Lower(Trim(line));
    // A refused line still returns true, so the caller does not also take it as a key or command.
    if (!Answer(a)) PrintLine("player: answer with a button's number (an empty line is OK)");
    return true;
}

}  // namespace Player
