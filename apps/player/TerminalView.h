#pragma once
// TerminalView: the player's view of the launcher's loading screen and tip dialogs on standard output.
//
//   screen    version line, tip line, bar "[##########----------]  50%" and progress text; on a terminal the
//             block is redrawn in place (ANSI line erase), otherwise plain lines, progress at most every 200 ms
//             of real time plus the last one
//   dialogs   title, text and numbered buttons ([1] OK, [2] Cancel, then the service button when shown);
//             answered from the answer list first ("ok", "cancel", "service", "1", "2", "3", "" for OK), then
//             from lines typed at the terminal; with neither the view reports that no answer is left
//
// Texts lose their control characters (line breaks stay): some come from servers.
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "launcher/update/CommonDialogHelper.h"

namespace Travok::Gameplay::Modules::Update {
class UpdateComponent;
}

namespace Player {

class TerminalView {
public:
    struct Options {
        std::FILE* out = stdout;
        bool redraw = false;               // a terminal: redraw the screen block in place
        bool interactive = false;          // lines typed at a terminal may answer
        std::vector<std::string> answers;  // --answers, in order
        std::function<double()> clock;     // real seconds, for the plain-line progress limit
    };
    // One dialog as it was shown, for scenario checks.
    struct SeenDialog {
        bool twoButtons = false;
        std::string title, content;
        std::string answer;  // what answered it; empty while waiting
    };

    explicit TerminalView(Options options);
    ~TerminalView();
    TerminalView(const TerminalView&) = delete;
    TerminalView& operator=(const TerminalView&) = delete;

    // Once a frame: answers a waiting dialog from the list.
    void Tick();
    // A line typed at the terminal. True when it answered a dialog (or was refused as an answer); false while
    // no dialog waits, so the caller may treat it as a key or command.
    bool OnLine(const std::string& line);
    bool DialogWaiting() const noexcept { return m_Waiting; }
    // A dialog waits and nothing can answer it: the player ends with exit code 1.
    bool NoAnswerLeft() const noexcept { return m_NoAnswerLeft; }
    const std::vector<SeenDialog>& Dialogs() const noexcept { return m_Dialogs; }
    // Prints the last progress a plain view held back.
    void Finish();

    // "[##########----------]  50%" for 0..1 (clamped; NaN as 0).
    static std::string Bar(float progress);
    // Control characters dropped, line breaks kept (CR LF and CR become LF).
    static std::string Clean(const std::string& text);

private:
    struct Screen {
        std::string version, tip, progressText;
        float progress = -1;  // -1: bar hidden
    };
    void OnScreenChanged(const Travok::Gameplay::Modules::Update::UpdateComponent& screen);
    void OnDialogOpened(const Travok::Gameplay::Common::CommonDialogHelper::Opened& opened);
    void DrawScreen(const Screen& next);
    void PrintLine(const std::string& text);
    // Clicks the button an answer names; false when the answer names none of the dialog's buttons.
    bool Answer(const std::string& answer);
    bool StillOpen() const;

    Options m_Options;
    Screen m_Shown;  // what the view last printed
    Screen m_Held;   // plain view: progress not yet printed
    bool m_ProgressHeld = false;
    double m_LastProgressAt = -1e9;
    int m_BlockLines = 0;  // terminal: lines of the screen block below which the cursor stands
    std::deque<std::string> m_Answers;
    std::vector<SeenDialog> m_Dialogs;
    bool m_Waiting = false;
    bool m_WaitingService = false;
    bool m_NoAnswerLeft = false;
};

}  // namespace Player
