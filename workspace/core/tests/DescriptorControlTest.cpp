/*
 * Follows a CDescriptorControl from its stored record to the live window it owns. The record holds
 * the command id and the extra ids, and the look is filled in from the pool. CreateButton or
 * CreateButtonAtPosition then makes the window, and UpdateState brings it in line with what the
 * state source says about the command. That source is static, shared by the controls and set by
 * the tests to lambdas over their own locals, so the fixture clears it. The last test plays real
 * mouse input through a parent that receives the button's notices.
 */
#include "workspace/core/DescriptorControl.h"

#include "controls/Button.h"
#include "controls/PaneCtrl.h"
#include "foundation/gui/RectHelpers.h"
#include "foundation/gui/WindowMessage.h"
#include "platform/classlib/ArchiveStream.h"
#include "platform/testing/QtTestApp.h"
#include "workspace/core/ButtonPool.h"

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Closes the archive before taking the bytes, so that nothing is left in its buffer.
std::vector<BYTE> Stored(CDescriptorControl& button) {
    platform::MemoryArchiveStream stream;
    CArchive archive(stream, CArchive::store);
    button.Serialize(archive);
    archive.Close();
    return stream.Bytes();
}

// Searches at most LF_FACESIZE characters, so a name that fills the array without a closing zero
// is not read past its end.
std::wstring Face(const LOGFONTW& font) {
    return std::wstring(font.lfFaceName, std::find(font.lfFaceName, font.lfFaceName + LF_FACESIZE, 0));
}

void Read(CDescriptorControl& button, std::vector<BYTE> bytes) {
    platform::MemoryArchiveStream stream(std::move(bytes));
    CArchive archive(stream, CArchive::load);
    button.Serialize(archive);
}

class DescriptorControlTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        parent = std::make_unique<QWidget>();
        parent->setGeometry(50, 50, 300, 200);
        parent->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(parent.get()));
    }
    void TearDown() override {
        // The source outlives the test body while the locals its lambda refers to do not, so it is
        // dropped before another test can call it.
        CDescriptorControl::SetStateSource(nullptr);
        parent.reset();
        WidgetsTest::TearDown();
    }

    std::unique_ptr<QWidget> parent;
};

TEST_F(DescriptorControlTest, AVersionFourRecordTakesTheLookOfItsPoolEntryAndNoCellsStoreACountOfZero) {
    // Version 4, command 35010, one cell: 7.
    CDescriptorControl read;
    // The fields are little-endian: a two-byte version, then four bytes each for the command, the
    // count and the cell. C2 88 00 00 is 0x88C2, or 35010.
    Read(read, {4, 0, 0xC2, 0x88, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0});
    EXPECT_EQ(read.GetCommandId(), 35010u);
    EXPECT_EQ(read.GetExtraIds(), std::vector<DWORD>{7});
    EXPECT_EQ(read.GetText(), CString(L"Open"));
    EXPECT_EQ(read.GetHelpText(), CString(L"Open experiment or annotation file"));
    EXPECT_EQ(read.GetBitmapId(), 661u);
    EXPECT_EQ(read.GetBitmapRect(), (RECT{1, 1, 28, 28}));
    EXPECT_EQ(Face(read.GetFontRecord()), L"Tahoma");
    EXPECT_EQ(read.GetFontRecord().lfWeight, FW_BOLD);

    CDescriptorControl fresh;
    fresh.SetCommandId(35010);
    // Ten bytes: version, command and a count of 0. The count is written even without cells, since
    // the reader expects it there.
    EXPECT_EQ(Stored(fresh), (std::vector<BYTE>{4, 0, 0xC2, 0x88, 0, 0, 0, 0, 0, 0}));
}

TEST_F(DescriptorControlTest, TheFontRecordComesBackAsItWasStored) {
    CDescriptorControl button;
    // The height of -12 and the face Tahoma expected below come from PoolButtonFont; only the
    // italic flag and the character set are changed here.
    LOGFONTW font = PoolButtonFont();
    font.lfItalic = 1;
    font.lfCharSet = 2;
    button.SetFont(font);
    platform::MemoryArchiveStream stream;
    {
        CArchive archive(stream, CArchive::store);
        button.SerializeFont(archive);
        archive.Close();
    }
    CDescriptorControl read;
    platform::MemoryArchiveStream input(stream.Bytes());
    CArchive archive(input, CArchive::load);
    read.SerializeFont(archive);
    EXPECT_EQ(read.GetFontRecord().lfHeight, -12);
    EXPECT_EQ(read.GetFontRecord().lfItalic, 1);
    EXPECT_EQ(read.GetFontRecord().lfCharSet, 2);
    EXPECT_EQ(Face(read.GetFontRecord()), L"Tahoma");
    // Reading must also leave a usable font object, not just the filled record.
    EXPECT_TRUE(read.GetFont()->HasHandle());
}

TEST_F(DescriptorControlTest, APaneIsMadeAsThePassiveDirectionPaneAndAButtonAgainReplacesItsWindow) {
    CDescriptorControl pane;
    pane.SetImageKind(CDescriptorControl::kImagePane);
    pane.SetCommandId(4711);
    // Only the left and top matter here: the rectangle is empty, and the pane still comes out 98
    // by 98.
    pane.SetRect({20, 10, 0, 0});
    ASSERT_TRUE(pane.CreateButtonAtPosition(parent.get()));
    auto* window = dynamic_cast<CLPaneCtrl*>(pane.GetWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->geometry(), QRect(20, 10, 98, 98));
    EXPECT_EQ(pane.GetButtonWindow(), nullptr);
    // Has no button window to refresh, so the call must pass over a pane without harm.
    pane.UpdateButton();

    CDescriptorControl button;
    button.SetCommandId(35010);
    button.ApplyPoolEntry();
    button.SetRect({60, 10, 108, 58});
    ASSERT_TRUE(button.CreateButtonAtPosition(parent.get()));
    QPointer<CLButton> first = button.GetButtonWindow();
    // A second create on the same control destroys the first window before it returns, and takes
    // the new rectangle instead of the one from SetRect.
    ASSERT_TRUE(button.CreateButton(parent.get(), {0, 0, 48, 48}));
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(button.GetButtonWindow()->geometry(), QRect(0, 0, 48, 48));
    button.DeleteWindow();
    EXPECT_EQ(button.GetWindow(), nullptr);
}

TEST_F(DescriptorControlTest, ItsOwnTipOrHelpTextShowsUnlessAGreyedButtonTellsWhatMakesItUsable) {
    // A greyed button's reason outranks its own tip, but only for commands that have one: 35062
    // switches to the reason when disabled, 30003 keeps "Zoom In" either way.
    const struct {
        UINT command;
        bool enabled;
        const wchar_t* tip;
        const char* shown;
    } cases[] = {
        {30003, true, L"Zoom In", "Zoom In"},
        {30003, false, L"Zoom In", "Zoom In"},
        {35062, true, L"Zoom In", "Zoom In"},
        {35062, false, L"Zoom In", "Greyed until a tool takes regions"},
        // Without a tip of its own, its help text names it.
        {35098, true, L"", "Snap quantification graphs"},
        {35098, false, L"", "Greyed until an annotation sheet is open"},
    };
    for (const auto& c : cases) {
        CDescriptorControl button;
        button.SetCommandId(c.command);
        button.SetHelpText(L"Snap quantification graphs to annotation sheet");
        button.SetTip(c.tip);
        button.SetEnabled(c.enabled);
        // A copy, as a bar's customising makes one, keeps the tip.
        const std::unique_ptr<CDescriptorControl> copy = button.CopyFor(false, 0);
        // The copy was never disabled itself, so the greyed rows also show that the enabled state
        // is carried over.
        ASSERT_TRUE(copy->CreateButton(parent.get(), {0, 0, 36, 36}));
        copy->UpdateButton();
        // Compares only the beginning, as the help text set above goes on after the expected
        // words.
        EXPECT_TRUE(copy->GetButtonWindow()->toolTip().startsWith(QString::fromLatin1(c.shown)))
            << c.command << " " << c.enabled << ": " << copy->GetButtonWindow()->toolTip().toStdString();
        copy->DeleteWindow();
    }
}

TEST_F(DescriptorControlTest, TheStateRepaintsTheButtonOnlyWhenTheCommandsStateChanged) {
    bool checked = true, enabled = true;
    CDescriptorControl::SetStateSource([&](UINT id, const NMHDR*, bool* c, bool* e) {
        EXPECT_EQ(id, 35010u);
        *c = checked;
        *e = enabled;
        return true;
    });
    CDescriptorControl button;
    button.SetCommandId(35010);
    button.ApplyPoolEntry();
    // Without a window nothing is asked.
    button.UpdateState(true, nullptr);
    EXPECT_EQ(button.GetState(), CDescriptorControl::kStateNormal);

    ASSERT_TRUE(button.CreateButton(parent.get(), {0, 0, 48, 48}));
    // Lets the paints owed to creating the button happen now, so the counter below does not take
    // them for a repaint by UpdateState.
    button.UpdateButton();
    QApplication::processEvents();
    struct Counter : QObject {
        int paints = 0;
        // Returns false so that the paint still reaches the button.
        bool eventFilter(QObject*, QEvent* event) override {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    button.GetButtonWindow()->installEventFilter(&counter);
    struct Step {
        bool checked, enabled;
        int state;
        bool repainted;
    };
    // Traced from the normal state: becoming checked repaints, the same answer again does not, and
    // unchecked with disabled repaints once more. The steps build on each other, so their order
    // matters.
    for (const Step& step : {Step{true, true, CDescriptorControl::kStateChecked, true},
                             Step{true, true, CDescriptorControl::kStateChecked, false},
                             Step{false, false, CDescriptorControl::kStateNormal, true}}) {
        checked = step.checked;
        enabled = step.enabled;
        const int before = counter.paints;
        button.UpdateState(true, nullptr);
        QApplication::processEvents();
        EXPECT_EQ(button.GetState(), step.state);
        EXPECT_EQ(button.IsEnabled(), step.enabled);
        EXPECT_EQ(button.GetButtonWindow()->IsEnabled(), step.enabled);
        EXPECT_EQ(counter.paints > before, step.repainted) << step.checked << step.enabled;
    }
    // A click latched the button on its own while its command stays unchecked: the button is released.
    button.GetButtonWindow()->SetState(LookChecked, true);
    // The control's own state is already normal and equals the source's answer. Comparing only
    // those two would leave the window down, so the window's state has to count too.
    button.UpdateState(true, nullptr);
    EXPECT_EQ(button.GetButtonWindow()->GetState(), CDescriptorControl::kStateNormal);
    // A command the command layer does not run keeps its button's state.
    CDescriptorControl::SetStateSource([](UINT, const NMHDR*, bool* c, bool* e) {
        *c = true;
        *e = true;
        return false;
    });
    // The source writes true to both flags but returns false, so the values must be ignored: the
    // button stays normal and disabled from the last step.
    button.UpdateState(true, nullptr);
    EXPECT_EQ(button.GetState(), CDescriptorControl::kStateNormal);
    EXPECT_FALSE(button.IsEnabled());
}

// The strip's owner as the command layer is to it: the button's command runs on the one notice it is bound
// to, and the work of the press's notice may refresh the bar.
class CommandLayer : public QWidget {
public:
    std::vector<UINT> notices;
    std::function<void(UINT)> onNotice;

protected:
    bool event(QEvent* event) override {
        // Other events go the usual way; the type check is also what makes the cast below valid.
        if (event->type() != CWindowMessageEvent::EventType())
            return QWidget::event(event);
        const auto& message = static_cast<CWindowMessageEvent&>(*event);
        if (message.Message() == WM_NOTIFY) {
            // Records the code before calling onNotice, so the list is complete even if the
            // handler refreshes the button. Just the code is kept, not the pointer to the header.
            notices.push_back(ParamPointer<const NMHDR>(message.LParam())->code);
            if (onNotice)
                onNotice(notices.back());
        }
        return true;
    }
};

// A refresh of the strip while a button is held, as when a series ends or a frame comes: Gall. still
// latches on the release, and its command's refresh shows it down; a button the refresh greyed does
// nothing on the release; First and Next act at the press, whose own refresh gives their look.
TEST_F(DescriptorControlTest, APressHeldThroughARefreshOfTheStripEndsInItsCommandUnlessTheRefreshGreyedIt) {
    // boundTo is the notice that runs the command. refreshedByThePress places the refresh inside
    // the handler of that notice instead of between press and release. runs and state are what
    // must hold after the release.
    const struct {
        const char* name;
        UINT command, boundTo;
        bool refreshedByThePress, greyed;
        int runs, state;
    } cases[] = {
        {"Gall. refreshed while held", 35037, CLButton::CLBN_CHECKED, false, false, 1,
         CDescriptorControl::kStateChecked},
        {"Gall. greyed while held", 35037, CLButton::CLBN_CHECKED, false, true, 0, CDescriptorControl::kStateNormal},
        {"First acting at the press", 35089, CLButton::CLBN_PRESSED, true, false, 1,
         CDescriptorControl::kStateNormal},
        {"Next greyed by its press", 35051, CLButton::CLBN_PRESSED, true, true, 1, CDescriptorControl::kStateNormal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool checked = false, enabled = true;
        // Refers to this round's locals and is replaced at the start of the next round.
        CDescriptorControl::SetStateSource([&](UINT, const NMHDR*, bool* ch, bool* en) {
            *ch = checked;
            *en = enabled;
            return true;
        });
        CommandLayer layer;
        layer.setGeometry(50, 50, 300, 200);
        layer.show();
        CDescriptorControl button;
        button.SetCommandId(c.command);
        button.ApplyPoolEntry();
        // The layer is the button's parent and so receives its notices.
        ASSERT_TRUE(button.CreateButton(&layer, {0, 0, 48, 48}));
        button.UpdateState(true, nullptr);
        // Stands for the strip's refresh: the command may become greyed first, then the button is
        // told.
        const auto refresh = [&] {
            enabled = !c.greyed;
            button.UpdateState(true, nullptr);
        };
        int runs = 0;
        layer.onNotice = [&](UINT code) {
            if (code != c.boundTo)
                return;
            ++runs;
            // Set before the refresh below, so that the refresh already sees the command's new
            // state. For a press notice it stays false, and the button ends up released.
            checked = code == CLButton::CLBN_CHECKED;
            if (c.refreshedByThePress)
                refresh();
            else
                button.UpdateState(true, nullptr);
        };
        // Used again after the refreshes, which therefore must keep the same window and not create
        // a new one.
        CLButton& window = *button.GetButtonWindow();
        QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(24, 24));
        if (!c.refreshedByThePress)
            refresh();
        QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(24, 24));
        // For "Gall. greyed while held" the refresh comes before the release, so CLBN_CHECKED
        // never arrives and runs stays 0. For "Next greyed by its press" the command has already
        // run once at the press, and the release must not add a second run.
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(std::count(layer.notices.begin(), layer.notices.end(), CLButton::CLBN_DISABLEDCLICK), 0)
            << "the press began on a button not greyed";
        EXPECT_EQ(window.GetState(), c.state);
        EXPECT_EQ(window.IsEnabled(), !c.greyed);
    }
}

} // namespace
