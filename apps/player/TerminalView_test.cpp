// The terminal view in-process: the bar and text cleaning, the plain and redrawn screen, and dialogs answered
// from the list (a refused answer, no answer left) on real tip templates.
#include "apps/player/TerminalView.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "apps/player/ScenarioCheck.h"
#include "engine/core/SceneObject.h"
#include "launcher/update/CommonDialogHelper.h"
#include "launcher/update/UpdateComponent.h"
#include "testing/TestPlayer.h"
#include "ui/kr/KrButton.h"
#include "ui/kr/KrSlider.h"
#include "ui/kr/text/KrText.h"

using Player::TerminalView;
using Travok::Gameplay::Common::CommonDialogHelper;
using Travok::Gameplay::Modules::Update::UpdateComponent;
using Travok::UI::KrGUI::KrButton;
using Travok::UI::KrGUI::KrSlider;
using Travok::UI::KrGUI::KrText;

namespace {

// What the view wrote, through a memory stream.
struct Captured {
    // open_memstream owns the buffer while the stream is open and keeps both variables up to date
    // only on flush or close. They are declared before `file` because its initializer passes their
    // addresses, and their own initializers must not run afterwards.
    char* data = nullptr;
    size_t size = 0;
    std::FILE* file = open_memstream(&data, &size);
    ~Captured() {
        // Closing comes first, since it may still write to the buffer; after that the buffer is
        // the caller's to free.
        std::fclose(file);
        std::free(data);
    }
    std::string Text() {
        // Without the flush, `data` and `size` could still describe an earlier state.
        std::fflush(file);
        return std::string(data, size);
    }
};

// A null parent leaves the node at the top level.
Engine::Ref<Engine::SceneObject> Node(const Engine::Ref<Engine::SceneObject>& parent, const char* name) {
    auto o = Engine::SceneObject::Create(name);
    if (parent) o->SetParent(parent);
    return o;
}

class TerminalViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto holder = Engine::SceneObject::Create("Dialogs");
        // The holder stays inactive until both templates are built and assigned; the instance is
        // asked for only after it is active again.
        holder->SetActive(false);
        auto helper = holder->AddComponent<CommonDialogHelper>();
        helper->OneBtnTipsUI = Tip(holder, "OneBtnTipsUI", false);
        helper->TwoBtnTipsUI = Tip(holder, "TwoBtnTipsUI", true);
        holder->SetActive(true);
        dialogs = CommonDialogHelper::Instance();
        ASSERT_TRUE(dialogs);

        auto root = Engine::SceneObject::Create("LoadingUI");
        screen = root->AddComponent<UpdateComponent>();
        screen->m_txtVer = Node(root, "txtVer")->AddComponent<KrText>();
        screen->m_txtTip = Node(root, "txtTip")->AddComponent<KrText>();
        screen->m_txtProgress = Node(root, "txtProgress")->AddComponent<KrText>();
        screen->m_progressBar = Node(root, "progressBar")->AddComponent<KrSlider>();
    }
    // Builds the smallest template a dialog needs: title, content and a labelled OK button, plus a
    // labelled Cancel button for the two-button kind. The node names are part of the set-up and
    // should be kept. It is returned inactive, as no dialog is open yet.
    static Engine::Ref<Engine::SceneObject> Tip(const Engine::Ref<Engine::SceneObject>& parent, const char* name,
                                                bool two) {
        auto root = Node(parent, name);
        Node(root, "txtTitle")->AddComponent<KrText>();
        Node(root, "txtContent")->AddComponent<KrText>();
        auto ok = Node(root, "btnOk");
        ok->AddComponent<KrButton>();
        Node(ok, "txtOk")->AddComponent<KrText>();
        if (two) {
            auto cancel = Node(root, "btnCancel");
            cancel->AddComponent<KrButton>();
            Node(cancel, "txtCancel")->AddComponent<KrText>();
        }
        root->SetActive(false);
        return root;
    }
    TerminalView::Options Plain(std::vector<std::string> answers = {}) {
        TerminalView::Options o;
        o.out = out.file;
        o.answers = std::move(answers);
        // The clock reads the fixture's `now`, so a test moves time by assigning to it and never
        // sleeps.
        o.clock = [this] { return now; };
        return o;
    }

    // Members are destroyed in reverse order, so the references to the helper and the screen go
    // before the player. A view is local to its test and is gone before the stream it writes to
    // closes.
    Testing::TestPlayer player;
    Captured out;
    double now = 0;
    Engine::Ref<CommonDialogHelper> dialogs;
    Engine::Ref<UpdateComponent> screen;
};

TEST(TerminalViewText, BarAndCleaning) {
    // The values cover both ends, the middle, both sides of the clamp and one that rounds up to a
    // cell: 0.333 * 20 = 6.66 gives 7.
    const struct {
        float progress;
        const char* bar;
    } bars[] = {{0.0f, "[--------------------]   0%"}, {0.5f, "[##########----------]  50%"},
                {1.0f, "[####################] 100%"}, {-3.0f, "[--------------------]   0%"},
                {7.0f, "[####################] 100%"}, {0.333f, "[#######-------------]  33%"}};
    for (const auto& b : bars)
        EXPECT_EQ(TerminalView::Bar(b.progress), b.bar) << b.progress;
    EXPECT_EQ(TerminalView::Bar(std::nanf("")), "[--------------------]   0%");
    // ESC, tab and BEL go, but the printable rest of the escape sequence stays.
    EXPECT_EQ(TerminalView::Clean("a\x1b[2Jb\tc\x07"), "a[2Jbc");
    // CR LF must give one line break, not two, and a lone CR gives one as well.
    EXPECT_EQ(TerminalView::Clean("one\r\ntwo\rthree\nfour"), "one\ntwo\nthree\nfour");
    // The literal is split before the "e", which would otherwise be read as another hex digit of
    // \x9f.
    EXPECT_EQ(TerminalView::Clean("Gr\xc3\xbc\xc3\x9f"
                                  "e"),
              "Gr\xc3\xbc\xc3\x9f"
              "e")
        << "UTF-8 stays";
}

TEST_F(TerminalViewTest, PlainProgressIsPrintedAtMostEvery200msPlusTheLast) {
    TerminalView view(Plain());
    screen->Active();
    screen->OnUpdateBegin();
    for (int i = 1; i <= 10; ++i) {
        // Ten steps cover 0.5 s. If the first prints at 0.05, the next are due near 0.25 and 0.45,
        // and the full bar at 0.5 prints regardless of the limit: 4 lines.
        now += 0.05;  // 50 ms apart: one line in four
        screen->OnProgressChanged(static_cast<float>(i) / 10.0f, "1 KB", "1", "10", i, 10);
    }
    screen->OnUpdateComplete();
    const std::string text = out.Text();
    size_t bars = 0;
    // Every bar has "] " after its cells, because the percentage is padded to four places, so
    // counting this pair counts the bars.
    for (size_t at = text.find("] "); at != std::string::npos; at = text.find("] ", at + 1))
        ++bars;
    // A range rather than exactly 4: adding up 0.05 is inexact and can shift a line by one step,
    // and the screen's own start may draw a bar too.
    EXPECT_GE(bars, 3u) << text;
    EXPECT_LE(bars, 5u) << text;
    EXPECT_NE(text.find("[####################] 100%"), std::string::npos) << "the last one is always printed\n"
                                                                           << text;
    EXPECT_EQ(text.find("\x1b["), std::string::npos) << "plain lines carry no escapes";
}

TEST_F(TerminalViewTest, ATerminalRedrawsTheScreenBlockInPlace) {
    auto o = Plain();
    o.redraw = true;
    TerminalView view(o);
    screen->Active();
    screen->OnUpdateBegin();
    // The erase sequence appears only if an earlier draw left a block behind, so the test needs
    // several screen changes.
    screen->OnProgressChanged(0.5f, "1 KB", "1", "2", 1, 2);
    const std::string text = out.Text();
    EXPECT_NE(text.find("\x1b[1A\x1b[2K"), std::string::npos) << "moves up and erases the lines it drew";
    EXPECT_NE(text.find("[##########----------]  50%"), std::string::npos);
}

TEST_F(TerminalViewTest, DialogsAreAnsweredFromTheListAndARefusedAnswerIsSaidSo) {
    // One answer list serves two dialogs: "7" is refused and "cancel" taken for the first, and the
    // empty string is left for the second.
    TerminalView view(Plain({"7", "cancel", ""}));
    std::vector<std::string> ran;
    dialogs->OpenTwoBtnTips(
        "Tip", "Retry\x1b[31m?", [&] { ran.push_back("ok"); }, [&] { ran.push_back("cancel"); }, false);
    EXPECT_TRUE(view.DialogWaiting());
    // A single tick is enough, because a refused answer does not end the loop.
    view.Tick();
    EXPECT_EQ(ran, std::vector<std::string>{"cancel"});
    EXPECT_FALSE(dialogs->IsTwoBtnTipsOpen());
    dialogs->OpenOneBtnTips("Tip", "Done", [&] { ran.push_back("one ok"); });
    view.Tick();  // the empty answer is OK
    EXPECT_EQ(ran, (std::vector<std::string>{"cancel", "one ok"}));
    ASSERT_EQ(view.Dialogs().size(), 2u);
    EXPECT_TRUE(view.Dialogs()[0].twoButtons);
    // The record holds the cleaned text, the same as what was printed.
    EXPECT_EQ(view.Dialogs()[0].content, "Retry[31m?");
    EXPECT_EQ(view.Dialogs()[0].answer, "cancel");
    const std::string text = out.Text();
    EXPECT_NE(text.find("== Tip ==\nRetry[31m?\n  [1] "), std::string::npos) << text;
    EXPECT_NE(text.find("the answer '7' names none of the dialog's buttons"), std::string::npos) << text;
    // The list is empty by now, but the flag is set only when a dialog is still waiting and finds
    // nothing.
    EXPECT_FALSE(view.NoAnswerLeft());
}

TEST_F(TerminalViewTest, WithoutATerminalADialogWithNoAnswerLeftIsReported) {
    TerminalView view(Plain({"ok"}));
    dialogs->OpenOneBtnTips("Tip", "first", nullptr);
    // This tick uses up the only answer and returns before the check for an empty list.
    view.Tick();
    EXPECT_FALSE(view.NoAnswerLeft());
    dialogs->OpenOneBtnTips("Tip", "second", nullptr);
    // The second dialog finds the list empty and the view is not interactive, so the tick reports
    // it and presses nothing.
    view.Tick();
    EXPECT_TRUE(view.NoAnswerLeft());
    EXPECT_TRUE(dialogs->IsOneBtnTipsOpen()) << "nothing answered it";
    EXPECT_NE(out.Text().find("player: no answer left for the dialog 'Tip'"), std::string::npos);
}

TEST_F(TerminalViewTest, TypedLinesAnswerOnlyWhileADialogWaits) {
    auto o = Plain();
    o.interactive = true;
    TerminalView view(o);
    EXPECT_FALSE(view.OnLine("1")) << "no dialog: the line is a key or command";
    bool ok = false;
    dialogs->OpenOneBtnTips("Tip", "x", [&] { ok = true; });
    // The list is empty here too; only `interactive` keeps this tick from reporting that no answer
    // is left.
    view.Tick();
    EXPECT_FALSE(view.NoAnswerLeft()) << "a terminal may still answer";
    // "2" would be Cancel on a two-button dialog. Here it must not count as OK, and the dialog has
    // to keep waiting for the next line.
    EXPECT_TRUE(view.OnLine("2")) << "taken, though it names no button";
    EXPECT_FALSE(ok);
    // The blank and the CR are trimmed, so the line counts as "1".
    EXPECT_TRUE(view.OnLine(" 1\r"));
    EXPECT_TRUE(ok);
}

TEST(ScenarioCheckOrder, TracedIdsInOrderWithOthersBetween) {
    int32_t missing = 0;
    // Ids 7 and 8 are skipped; the matches are at indices 0, 2 and 4.
    EXPECT_TRUE(Player::ScenarioCheck::InOrder({100, 7, 102, 8, 157}, {100, 102, 157}, &missing));
    // Both ids were traced, but 102 came before 100, so 102 is the one reported.
    EXPECT_FALSE(Player::ScenarioCheck::InOrder({102, 100, 157}, {100, 102}, &missing));
    EXPECT_EQ(missing, 102);
    EXPECT_FALSE(Player::ScenarioCheck::InOrder({}, {100}, &missing));
    // With nothing expected, every trace passes.
    EXPECT_TRUE(Player::ScenarioCheck::InOrder({1}, {}, &missing));
}

}  // namespace
