/*
 * Drives the dialog, popup menu, sound and help calls with answers from the test instead of a real
 * user interface. Recorders hand out scripted answers in order and keep the requests they saw, so
 * a test can check both the caller's result and what was asked. Other tests install a handler of
 * their own and put the previous one back. The handler and the main GuiQueue are state shared
 * beyond one test, which is why they are reset at the end. A worker's dialog is answered on the
 * GUI thread, so that thread has to drain the queue while the worker waits.
 */
#include "platform/DialogHook.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/HermeticTest.h"
#include "platform/testing/HookRecorders.h"

#include <chrono>
#include <future>
#include <thread>

namespace platform {
namespace {

using namespace std::chrono_literals;

class DialogHookTest : public testing::HermeticTest {};

TEST_F(DialogHookTest, TheScriptAnswersAFileDialogWithAPathAndASheetWithAChangedRecord) {
    testing::DialogRecorder recorder;
    // Answers are used in the order they are added: the path goes to the file dialog, the record
    // to the property sheet.
    recorder.AnswerPath(L"/data/cells.xvk");
    recorder.AnswerRecord({{1001, L"12.5"}, {1002, L"on"}});

    std::wstring path = L"old.xvk";
    const FileDialogOptions options{true, L"Open", L"Experiments (*.xvk)|*.xvk|All files (*.*)|*.*||", path};
    // The path goes in as the starting value and comes back as the answer. The request checked
    // below still holds old.xvk.
    EXPECT_EQ(DoFileDialog(options, path), IDOK);
    EXPECT_EQ(path, L"/data/cells.xvk");

    DialogRecord record{{1001, L"10"}, {1002, L"off"}};
    EXPECT_EQ(DoPropertySheet(300, record, 2), IDOK);
    EXPECT_EQ(record, (DialogRecord{{1001, L"12.5"}, {1002, L"on"}}));

    // The script is used up: the next dialog is cancelled and keeps its record.
    EXPECT_EQ(DoModalDialog(301, record), IDCANCEL);
    // 12.5 is the sheet's answer from the step before, so the cancelled dialog has not put back 10
    // or emptied the record.
    EXPECT_EQ(record.at(1001), L"12.5");

    const auto asked = recorder.Asked();
    // The cancelled dialog is recorded too, which makes three requests for two scripted answers.
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].kind, DialogRequest::Kind::OpenFile);
    EXPECT_EQ(asked[0].path, L"old.xvk");
    // The filter string is split at the bars into pairs of label and pattern. The label keeps its
    // own text in parentheses, and the closing double bar adds no empty third filter.
    EXPECT_EQ(asked[0].filters, (std::vector<FileFilter>{{L"Experiments (*.xvk)", {L"*.xvk"}},
                                                         {L"All files (*.*)", {L"*.*"}}}));
    EXPECT_EQ(asked[1].kind, DialogRequest::Kind::PropertySheet);
    EXPECT_EQ(asked[1].id, 300u);
    EXPECT_EQ(asked[1].startPage, 2u);
    // The request shows the record as it was before the answer: 10, not 12.5.
    EXPECT_EQ(asked[1].record.at(1001), L"10");
    EXPECT_EQ(asked[2].kind, DialogRequest::Kind::Dialog);
}

TEST_F(DialogHookTest, FoldersAndPopupMenusAreAnsweredOrCancelled) {
    testing::DialogRecorder recorder;
    recorder.AnswerPath(L"/data/export");
    recorder.AnswerCommand(32771);
    std::wstring folder = L"/data";
    EXPECT_EQ(DoFolderDialog(L"Export to", folder), IDOK);
    EXPECT_EQ(folder, L"/data/export");
    // The separator has id 0, the same number a dismissed menu returns, so a command needs another
    // id to be told apart from a dismissal.
    const std::vector<MenuItem> menu{{32770, L"Copy"}, {0, L"", MF_SEPARATOR}, {32771, L"Delete"}};
    EXPECT_EQ(TrackPopupMenu(menu, POINT{40, 50}), 32771u);
    EXPECT_EQ(TrackPopupMenu(menu, POINT{40, 50}), 0u); // dismissed
    // Both answers are used up by now, so the folder chosen by the first call must survive this
    // one.
    EXPECT_EQ(DoFolderDialog(L"Export to", folder), IDCANCEL);
    EXPECT_EQ(folder, L"/data/export");
    const auto asked = recorder.Asked();
    ASSERT_EQ(asked.size(), 4u);
    // The separator is handed to the handler like the two commands, hence three items.
    EXPECT_EQ(asked[1].menu.size(), 3u);
    EXPECT_EQ(asked[1].point.x, 40);
}

TEST_F(DialogHookTest, WithoutAHandlerADialogIsCancelledAtOnceEvenWithAGuiQueueNobodyDrains) {
    auto queue = std::make_shared<GuiQueue>();
    GuiQueue::SetMain(queue);
    // The calls run on a worker because a worker's dialog is the one that could wait for the GUI
    // thread. Nobody drains the queue here, so a call that posted to it and waited would not come
    // back.
    auto asked = std::async(std::launch::async, [] {
        DialogRecord record{{1, L"a"}};
        std::wstring path = L"keep";
        return std::tuple(DoModalDialog(100, record), DoFileDialog({}, path), path,
                          TrackPopupMenu({{1, L"One"}}, POINT{0, 0}));
    });
    // The 30 seconds are an upper bound for a slow machine; the wait ends as soon as the worker is
    // done.
    ASSERT_EQ(asked.wait_for(30s), std::future_status::ready);
    // Cancelling looks different for each call: IDCANCEL for the two dialogs, an unchanged path,
    // and command 0 for the menu.
    EXPECT_EQ(asked.get(), std::tuple(IDCANCEL, IDCANCEL, std::wstring(L"keep"), 0u));
    GuiQueue::SetMain(nullptr);
}

TEST_F(DialogHookTest, ADialogFromAWorkerIsAnsweredOnTheGuiThread) {
    auto queue = std::make_shared<GuiQueue>();
    GuiQueue::SetMain(queue);
    std::thread::id answeredOn;
    // The handler runs inside Drain on the test's own thread, so answeredOn is written and read by
    // one thread and needs no lock.
    const DialogHandler previous = SetDialogHandler([&](const DialogRequest& request) {
        answeredOn = std::this_thread::get_id();
        DialogRecord record = request.record;
        // The answer differs from the worker's own text, so "done" in the worker's record proves
        // that the record travelled back.
        record[7] = L"done";
        return DialogAnswer{IDOK, record};
    });
    // The worker blocks in DoModalDialog until it is answered. Calling get() right away would
    // leave both threads waiting for each other, so the loop below drains first.
    auto worker = std::async(std::launch::async, [] {
        DialogRecord record{{7, L"asked"}};
        const int result = DoModalDialog(200, record);
        return std::pair(result, record.at(7));
    });
    // The GUI thread's loop: drain until the worker has its answer.
    while (worker.wait_for(0s) != std::future_status::ready)
        if (queue->WaitForMessage(10ms))
            queue->Drain();
    EXPECT_EQ(worker.get(), std::pair(IDOK, std::wstring(L"done")));
    EXPECT_EQ(answeredOn, std::this_thread::get_id());

    // A closed GUI queue cannot answer: the dialog is cancelled.
    queue->Close();
    DialogRecord record;
    // No drain loop is needed: with the queue closed the call returns by itself, even though a
    // handler is still installed.
    EXPECT_EQ(std::async(std::launch::async, [&] { return DoModalDialog(200, record); }).get(), IDCANCEL);
    // The handler refers to answeredOn, a local variable, so it has to be replaced before the test
    // returns.
    SetDialogHandler(previous);
    GuiQueue::SetMain(nullptr);
}

TEST_F(DialogHookTest, AFailingHandlerCancelsTheDialog) {
    const DialogHandler previous =
        SetDialogHandler([](const DialogRequest&) -> DialogAnswer { throw std::runtime_error("no window"); });
    DialogRecord record;
    // The exception ends inside DoModalDialog; the caller sees an ordinary cancel and needs no try
    // block.
    EXPECT_EQ(DoModalDialog(5, record), IDCANCEL);
    SetDialogHandler(previous);
}

TEST_F(DialogHookTest, WindowsFiltersBecomeQtNameFilters) {
    // Each case is parsed into label and pattern pairs and written out for Qt: patterns in
    // parentheses with spaces between them, filters joined by two semicolons. Parentheses already
    // in the label give way to the real pattern, so "Old list (*.a)|*.b||" becomes "Old list
    // (*.b)". A label without a pattern yields no filter, and a missing closing bar does no harm.
    const struct {
        const wchar_t* windows;
        const wchar_t* qt;
    } cases[] = {
        {L"Text (*.txt)|*.txt||", L"Text (*.txt)"},
        {L"Images (*.tif;*.png)|*.tif;*.png|All files (*.*)|*.*||", L"Images (*.tif *.png);;All files (*.*)"},
        {L"Macros|*.bas||", L"Macros (*.bas)"},
        {L"Old list (*.a)|*.b||", L"Old list (*.b)"},
        {L"No pattern||", L""},
        {L"", L""},
        {L"Unended|*.x", L"Unended (*.x)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToQtNameFilters(ParseFileFilter(c.windows)), c.qt) << ::testing::PrintToString(c.windows);
}

TEST_F(DialogHookTest, SoundsAndHelpReachTheirHandlers) {
    // This has to come before the recorder is made, because the recorder would answer the beep.
    EXPECT_FALSE(MessageBeep(MB_OK)) << "nobody to play it";
    {
        testing::SoundRecorder sounds;
        EXPECT_TRUE(MessageBeep(MB_ICONEXCLAMATION));
        EXPECT_TRUE(Beep(1000, 1000));
        EXPECT_FALSE(Beep(20, 100)) << "below the speaker's range";
        EXPECT_TRUE(PlaySoundFile(L"ding.wav", true));
        const auto seen = sounds.Seen();
        // Four calls leave three records: the 20 Hz tone is refused before it reaches the handler.
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(seen[0].type, MB_ICONEXCLAMATION);
        EXPECT_EQ(seen[1].kind, SoundRequest::Kind::Tone);
        EXPECT_EQ(seen[1].frequency, 1000u);
        EXPECT_EQ(seen[1].duration, 1000u);
        EXPECT_EQ(seen[2].path, L"ding.wav");
        EXPECT_TRUE(seen[2].async);
    }
    testing::HelpRecorder help;
    EXPECT_TRUE(ShowHelpTopic(L"scanning.html"));
    EXPECT_TRUE(ShowHelpContext(0x20010));
    EXPECT_TRUE(SetWhatsThisMode(true));
    const auto seen = help.Seen();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].topic, L"scanning.html");
    EXPECT_EQ(seen[1].contextId, 0x20010u);
    EXPECT_EQ(seen[2].kind, HelpRequest::Kind::WhatsThisMode);
    EXPECT_TRUE(seen[2].on);
}

} // namespace
} // namespace platform
