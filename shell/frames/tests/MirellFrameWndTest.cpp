/*
 * Tests how closing one viewer frame, or all viewers of a workspace, asks about changed
 * experiments before anything is lost. A close request on a frame asks its question when the
 * experiment's last window would go, then puts a close command in the command logic's queue; the
 * window itself goes when ExecuteQueue runs. The fixture gives answers to the box and dialog
 * recorders before an action, then compares the questions shown, the queue length, the window
 * counts and the recorded macro lines. The workspace tests also replace the static frame creator
 * of CDescriptorMirellViewer and set the earlier one again at their end.
 */
#include "shell/frames/MirellFrameWnd.h"

#include "automation/core/ModelViewsFace.h"
#include "automation/core/UserEnvironment.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/ModelExperiments.h"
#include "automation/documents/tests/DocumentsTestSupport.h"
#include "automation/windows/ModelView.h"
#include "commands/cmd/SaveQuestion.h"
#include "commands/cmd/WindowCommands.h"
#include "commands/core/CommandDispatcher.h"
#include "commands/core/CommandLogic.h"
#include "foundation/LMessageManager.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"
#include "shell/core/MyAppClass.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/SurfaceData.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using documents_testing::DocumentsTest;
namespace fs = std::filesystem;

constexpr const wchar_t* kSaveQuestion =
    L"This document has changed.\nDo you want to save it before closing ?";

// The question as it asks for the experiment: named first.
std::wstring SaveQuestionFor(const CModelExperiment& experiment) {
    // The tests compare the whole text, so the leading name also proves which experiment asked,
    // and with it the order of the questions.
    return experiment.GetName().Str() + L"\n\n" + kSaveQuestion;
}

// Inherits the closing behaviour unchanged: it only sets the model window and gives
// UpdateFromModel an empty body, so a model change needs no real view here.
class ViewerFrame : public CMirellFrameWnd {
public:
    explicit ViewerFrame(CModel* window) { SetModel(window); }
    void UpdateFromModel() override {}
};

// Reports a ready macro host and a running macro. The test only constructs an object and hands it
// to nobody, so the frame finds it through what the base class sets up.
class MacroApp : public CMyAppClass {
public:
    bool IsMacroHostReady() const override { return true; }
    bool IsMacroRunning() const override { return true; }
};

class MirellFrameWndTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        platform::testing::EnsureWidgetsApplication();
        CUserEnvironment::GetInstance().Initialize(true);
        CCommandDispatcher::Register(&m_dispatcher);
        // The recorder captures this and fills m_lines, so it must not outlive the fixture;
        // TearDown replaces it with an empty one before anything else.
        CCommandLogic::SetMacroRecorder([this](const CString& line) {
            m_lines.push_back(line.Str());
            return true;
        });
        GetCommandLogic()->StartRecording();
    }
    void TearDown() override {
        CCommandLogic::SetMacroRecorder({});
        CUserEnvironment::ReleaseInstance();
        DocumentsTest::TearDown();
    }

    // A new experiment with one image and the given number of windows, modified and active.
    CModelExperiment& ChangedExperiment(int windows) {
        CModelExperiment& experiment = AddExperiment();
        AddImage(experiment, L"Cells", {{NDKind::X, 8}, {NDKind::Y, 8}});
        // Starts at 1 because the experiment already has one window once its image is added:
        // ChangedExperiment(1) skips the loop, ChangedExperiment(2) opens one more.
        for (int i = 1; i < windows; ++i)
            dynamic_cast<CModelViewsFace*>(experiment.GetWindows())->OpenImageWindow();
        experiment.MakeActive();
        return experiment;
    }
    static CModelView* Window(CModelExperiment& experiment, int index) {
        // Gives null when the child is not a CModelView; the index counts from 0 in the
        // experiment's own window list, which shrinks as windows close.
        return dynamic_cast<CModelView*>(experiment.GetWindows()->GetChild(index));
    }
    // A frame of the window, made the active one.
    static std::unique_ptr<ViewerFrame> FrameOf(CModelView* window) {
        // The commands act on the active window, so the window is activated before its frame
        // exists; a close from the frame then meets its own window as the active one.
        window->Activate();
        auto frame = std::make_unique<ViewerFrame>(window);
        frame->show();
        return frame;
    }
    static int Queued() { return GetCommandLogic()->GetQueueCount(); }
    std::wstring At(const fs::path& relative) const {
        return (platform::testing::HermeticTest::Root() / relative).wstring();
    }

    // Answers are given before the call that needs them, because the box or dialog is answered
    // inside that call. Shown() and Asked() keep growing for the whole test, so later checks count
    // the earlier entries too.
    platform::testing::MessageBoxRecorder m_boxes;
    platform::testing::DialogRecorder m_dialogs;
    CCommandDispatcher m_dispatcher;
    std::vector<std::wstring> m_lines;
};

TEST_F(MirellFrameWndTest, ACloseRequestQueuesTheRecordedCloseAndOnlyTheLastWindowAsks) {
    CModelExperiment& experiment = ChangedExperiment(2);
    auto frame = FrameOf(Window(experiment, 1));
    EXPECT_FALSE(frame->close()); // the widget stays until the command has run
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(Queued(), 1);
    EXPECT_EQ(experiment.GetWindows()->GetChildCount(), 2);
    GetCommandLogic()->ExecuteQueue();
    EXPECT_EQ(experiment.GetWindows()->GetChildCount(), 1);
    // The experiment is modified, yet nothing is asked: window 0 still holds it, so closing window
    // 1 loses no data.
    EXPECT_TRUE(m_boxes.Shown().empty());
    EXPECT_EQ(m_lines, std::vector<std::wstring>{L"\tActiveWindow.Close"});

    auto last = FrameOf(Window(experiment, 0));
    // Now the window is the experiment's last one. Cancel makes CloseFrame return false before a
    // command is queued, so the queue stays at 0 and the window stays active.
    m_boxes.Answer(IDCANCEL);
    EXPECT_FALSE(last->CloseFrame());
    EXPECT_EQ(Queued(), 0);
    EXPECT_EQ(Root().GetActiveView(), Window(experiment, 0));
    const auto shown = m_boxes.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, SaveQuestionFor(experiment));
    EXPECT_EQ(shown[0].style, UINT(MB_YESNOCANCEL | MB_ICONQUESTION)); // 0x888

    m_boxes.Answer(IDNO);
    // Unlike CloseFrame, this closes at once: the experiment is gone in the next check with no
    // ExecuteQueue call between them.
    EXPECT_TRUE(last->CloseDocumentWindow(true));
    EXPECT_EQ(Experiments().GetChildCount(), 0); // the last window took its experiment along, unsaved
    EXPECT_TRUE(m_dialogs.Asked().empty());
}

TEST_F(MirellFrameWndTest, YesSavesInPlaceOrThroughTheDialogWhoseCancelKeepsTheWindow) {
    CModelExperiment& unnamed = ChangedExperiment(1);
    auto frame = FrameOf(Window(unnamed, 0));
    // The experiment has no file yet, so Yes leads to the save dialog. No file answer was given,
    // which counts as a cancel, and a cancelled save refuses the close just as Cancel in the
    // question does.
    m_boxes.Answer(IDYES);
    EXPECT_FALSE(frame->CloseFrame()); // the save dialog is cancelled
    EXPECT_EQ(Queued(), 0);
    EXPECT_EQ(Root().GetActiveView(), Window(unnamed, 0));
    ASSERT_EQ(m_dialogs.Asked().size(), 1u);

    m_boxes.Answer(IDYES);
    // The chosen name becomes a folder with the file of the same name in it: "first" gives
    // first/first.xvk.
    m_dialogs.AnswerFile(At("first"), 1);
    EXPECT_TRUE(frame->CloseFrame());
    EXPECT_TRUE(fs::is_regular_file(fs::path(At("first/first.xvk"))));
    EXPECT_FALSE(unnamed.IsModified());
    EXPECT_EQ(Queued(), 1);
    GetCommandLogic()->ExecuteQueue();

    // A document with its file is saved in place, without a dialog.
    CModelExperiment& named = ChangedExperiment(1);
    CFileFormatArray formats;
    named.GetFileFilter(formats);
    ASSERT_TRUE(named.SaveAs(CString(At("named.xvk")), formats.at(0)));
    // SaveAs cleared the change, so another image is added to make the experiment modified again;
    // otherwise there would be no question to answer with Yes.
    AddImage(named, L"More", {{NDKind::X, 4}, {NDKind::Y, 4}});
    const auto before = fs::last_write_time(fs::path(At("named.xvk")));
    auto namedFrame = FrameOf(Window(named, 0));
    m_boxes.Answer(IDYES);
    EXPECT_TRUE(namedFrame->CloseFrame());
    EXPECT_FALSE(named.IsModified());
    // Not strictly greater, because two writes within the clock resolution of the file system can
    // carry the same time. The cleared modified flag is the firmer sign of the save.
    EXPECT_GE(fs::last_write_time(fs::path(At("named.xvk"))), before);
    // Both dialogs belong to the unnamed experiment, one cancelled and one answered, so the save
    // in place added none.
    EXPECT_EQ(m_dialogs.Asked().size(), 2u);
}

TEST_F(MirellFrameWndTest, AFailedSaveKeepsTheWindowOpenWithTheError) {
    CModelExperiment& experiment = ChangedExperiment(1);
    // The temporary stream closes at the end of this statement, leaving a plain file named
    // "blocked". The save needs a folder of that name and must fail.
    std::ofstream(fs::path(At("blocked"))) << "a file where the experiment's folder would go";
    auto frame = FrameOf(Window(experiment, 0));
    m_boxes.Answer(IDYES);
    m_dialogs.AnswerFile(At("blocked"), 1);
    EXPECT_FALSE(frame->CloseFrame());
    EXPECT_EQ(Queued(), 0);
    EXPECT_TRUE(experiment.IsModified());
    const auto shown = m_boxes.Shown();
    // The first box is the save question, the second the error, which has to name the path that
    // could not be written.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[1].text.find(At("blocked")), std::wstring::npos);
    EXPECT_EQ(Experiments().GetChildCount(), 1);
}

TEST_F(MirellFrameWndTest, DuringAModalMacroTheCloseIsRefused) {
    MacroApp app;
    CModelExperiment& experiment = ChangedExperiment(2);
    auto frame = FrameOf(Window(experiment, 1));
    EXPECT_FALSE(frame->CloseFrame());
    const auto shown = m_boxes.Shown();
    // One box only: the refusal comes in place of any question, and nothing reaches the queue.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, L"Can't close window during a running macro !\n\nMacro runs in modal mode.");
    EXPECT_EQ(Queued(), 0);
    EXPECT_EQ(experiment.GetWindows()->GetChildCount(), 2);
}

TEST_F(MirellFrameWndTest, WindowCommandsActOnTheActiveWindowAndExperimentOnly) {
    CModelExperiment& experiment = ChangedExperiment(2);
    Window(experiment, 0)->Activate();
    // Made for a window that is no longer the active one: nothing.
    GetCommandLogic()->ExecuteAndRelease(new CCmdCloseWindow(Window(experiment, 1)));
    EXPECT_EQ(experiment.GetWindows()->GetChildCount(), 2);

    auto* add = new CCmdAddExperimentWindow();
    // False without a context object, yet executing the command directly still opens a window: the
    // count goes from 2 to 3.
    EXPECT_FALSE(add->CanExecute(nullptr));
    GetCommandLogic()->ExecuteAndRelease(add);
    EXPECT_EQ(experiment.GetWindows()->GetChildCount(), 3);
    // The close command wrote its macro line although it closed nothing. The second line starts
    // with an apostrophe after the tab, which makes it a comment in Basic.
    EXPECT_EQ(m_lines, (std::vector<std::wstring>{L"\tActiveWindow.Close", L"\t' AddExperimentWindow"}));
}

TEST_F(MirellFrameWndTest, TheWorkspaceClosesEveryDocumentUntilOneIsKept) {
    // SetFrameCreator returns the creator that was set before. It is static, so it is kept here
    // and set again at the end; otherwise later tests would get ViewerFrame objects too.
    const auto creator = CDescriptorMirellViewer::SetFrameCreator(
        [](CDescriptorMirellViewer& viewer) -> QWidget* { return new ViewerFrame(viewer.GetModel()); });
    CSurfaceData data;
    CDescriptorSurface surface(&data);
    CModelExperiment* const changed[] = {&ChangedExperiment(1), &ChangedExperiment(1)};
    for (CModelExperiment* experiment : changed) {
        surface.OnNewModel(Window(*experiment, 0));
        // The experiment activated last is in front, and the front window asks first. That is why
        // the first question below names changed[1].
        Window(*experiment, 0)->Activate();
    }
    ASSERT_NE(surface.GetActiveViewerWindow(), nullptr);

    // Cancel keeps the document, the others and so the application open.
    m_boxes.Answer(IDCANCEL);
    EXPECT_FALSE(surface.CloseAllViewers());
    EXPECT_EQ(Experiments().GetChildCount(), 2);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text, SaveQuestionFor(*changed[1]));

    m_boxes.Answer(IDNO);
    m_boxes.Answer(IDNO);
    EXPECT_TRUE(surface.CloseAllViewers());
    // One question from the cancelled attempt plus two from this one, since the earlier Cancel
    // settled nothing and both experiments ask again.
    EXPECT_EQ(m_boxes.Shown().size(), 3u);
    EXPECT_EQ(Experiments().GetChildCount(), 0);
    EXPECT_EQ(surface.GetActiveViewerWindow(), nullptr);
    EXPECT_TRUE(surface.CloseAllViewers());
    CDescriptorMirellViewer::SetFrameCreator(creator);
}

// Every question comes before any window closes: a Cancel at a later one keeps the experiments answered
// No or Yes before it open, and an experiment with two windows asks once.
TEST_F(MirellFrameWndTest, ClosingEveryWindowAsksEveryQuestionBeforeAnyWindowCloses) {
    const auto creator = CDescriptorMirellViewer::SetFrameCreator(
        [](CDescriptorMirellViewer& viewer) -> QWidget* { return new ViewerFrame(viewer.GetModel()); });
    CSurfaceData data;
    CDescriptorSurface surface(&data);
    CModelExperiment& twoWindows = ChangedExperiment(2);
    CModelExperiment& named = ChangedExperiment(1);
    CFileFormatArray formats;
    named.GetFileFilter(formats);
    ASSERT_TRUE(named.SaveAs(CString(At("named.xvk")), formats.at(0)));
    AddImage(named, L"More", {{NDKind::X, 4}, {NDKind::Y, 4}});
    // Each window gets its own viewer, so twoWindows is met twice when the viewers are closed and
    // would ask twice if questions went by window.
    for (CModelExperiment* experiment : {&twoWindows, &named})
        for (int window = 0; window < experiment->GetWindows()->GetChildCount(); ++window) {
            surface.OnNewModel(Window(*experiment, window));
            Window(*experiment, window)->Activate();
        }
    const auto asked = [this] {
        std::vector<std::wstring> texts;
        for (const auto& shown : m_boxes.Shown())
            texts.push_back(shown.text);
        return texts;
    };
    struct Round {
        const char* answers;
        int first, second;
        bool namedSaved;
    };
    // The Yes round has to be the last: it saves the named experiment, which then has no question
    // left for a further round.
    for (const Round& round : {Round{"No, then Cancel", IDNO, IDCANCEL, false},
                               Round{"Yes, then Cancel", IDYES, IDCANCEL, true}}) {
        SCOPED_TRACE(round.answers);
        // The window in front asks first: the saved experiment's.
        Window(named, 0)->Activate();
        // Shown() covers the whole test, so each round compares only the texts from this position
        // on: 0 in the first round, 2 in the second.
        const size_t before = m_boxes.Shown().size();
        m_boxes.Answer(round.first);
        m_boxes.Answer(round.second);
        EXPECT_FALSE(surface.CloseAllViewers());
        EXPECT_EQ(Experiments().GetChildCount(), 2);
        EXPECT_EQ(twoWindows.GetWindows()->GetChildCount(), 2);
        EXPECT_EQ(named.GetWindows()->GetChildCount(), 1);
        EXPECT_TRUE(twoWindows.IsModified());
        EXPECT_EQ(named.IsModified(), !round.namedSaved);
        const std::vector<std::wstring> texts = asked();
        EXPECT_EQ(std::vector<std::wstring>(texts.begin() + long(before), texts.end()),
                  (std::vector<std::wstring>{SaveQuestionFor(named), SaveQuestionFor(twoWindows)}));
    }
    // The saved experiment has nothing to ask; the other asks once for its two windows.
    m_boxes.Answer(IDNO);
    const size_t before = m_boxes.Shown().size();
    EXPECT_TRUE(surface.CloseAllViewers());
    EXPECT_EQ(m_boxes.Shown().size(), before + 1);
    EXPECT_EQ(Experiments().GetChildCount(), 0);
    // The Yes above saved in place, because the named experiment already had its file.
    EXPECT_TRUE(m_dialogs.Asked().empty());
    CDescriptorMirellViewer::SetFrameCreator(creator);
}

// At exit the windows ask first; then each changed experiment that no window asked about asks once, one
// whose window is gone too, and a Cancel there keeps both.
TEST_F(MirellFrameWndTest, AnExperimentWithoutAWindowAsksOnceAfterTheWindowsAsked) {
    const auto creator = CDescriptorMirellViewer::SetFrameCreator(
        [](CDescriptorMirellViewer& viewer) -> QWidget* { return new ViewerFrame(viewer.GetModel()); });
    CSurfaceData data;
    CDescriptorSurface surface(&data);
    CModelExperiment& windowed = ChangedExperiment(1);
    // This experiment is never passed to OnNewModel, so the surface has no viewer for it and
    // cannot ask about it.
    CModelExperiment& windowless = ChangedExperiment(1);
    surface.OnNewModel(Window(windowed, 0));
    Window(windowed, 0)->Activate();
    // Neither answer closes or saves anything, so both rounds start from the same state and can
    // share the checks.
    for (const int last : {IDCANCEL, IDNO}) {
        SCOPED_TRACE(last == IDCANCEL ? "Cancel" : "No");
        const size_t before = m_boxes.Shown().size();
        m_boxes.Answer(IDNO);
        m_boxes.Answer(last);
        // Filled by the surface with the experiments its windows asked about, then read by
        // OfferToSaveEachUnanswered to pass over them. It is new in each round, so the windowed
        // experiment asks again.
        AnsweredDocuments answered;
        ASSERT_TRUE(surface.AskBeforeClosingAllViewers(answered));
        EXPECT_EQ(OfferToSaveEachUnanswered(Experiments(), answered), last == IDNO);
        const auto shown = m_boxes.Shown();
        // Exactly two boxes, one from each call: a third would mean that the windowed experiment
        // was asked about again after its No.
        ASSERT_EQ(shown.size(), before + 2);
        EXPECT_EQ(shown[before].text, SaveQuestionFor(windowed));
        EXPECT_EQ(shown[before + 1].text, SaveQuestionFor(windowless));
        EXPECT_EQ(Experiments().GetChildCount(), 2);
        EXPECT_TRUE(windowless.IsModified());
    }
    CDescriptorMirellViewer::SetFrameCreator(creator);
}

} // namespace
