// The customisation sheet opened from the Tools menu on the simulated instrument's main frame, run as
// the program runs it: beside the main window, whose bars take the drags that rearrange them while its
// menus, keys and close wait for the sheet.

#include "shell/frames/tests/MainFrameOnInstrumentTest.h"

#include "foundation/gui/DialogRun.h"
#include "platform/testing/DialogDriver.h"
#include "platform/testing/DialogRecorder.h"
#include "proppages/PropSheetCustomize.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/DialogMakers.h"
#include "workspace/core/tests/BarButtons.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

using Driver = platform::testing::DialogDriver;

class CustomizeSheetOnInstrumentTest : public MainFrameOnInstrumentTest {
protected:
    static CPropSheetCustomize* OpenSheet() {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* sheet = dynamic_cast<CPropSheetCustomize*>(window);
                sheet != nullptr && sheet->isVisible())
                return sheet;
        return nullptr;
    }
    // A press, move or release at the screen point as the window system delivers it to the window
    // there, so that a modal window would keep it from the others.
    static void Mouse(QWidget& window, QEvent::Type type, QPoint global) {
        QWindow* handle = window.window()->windowHandle();
        const QPoint local = handle->mapFromGlobal(global);
        if (type == QEvent::MouseButtonPress)
            QTest::mousePress(handle, Qt::LeftButton, {}, local);
        else if (type == QEvent::MouseButtonRelease)
            QTest::mouseRelease(handle, Qt::LeftButton, {}, local);
        else
            QTest::mouseMove(handle, local);
    }
    static QAction* MenuTitle(QMainWindow& main, const QString& text) {
        for (QAction* action : main.menuBar()->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }
};

TEST_F(CustomizeSheetOnInstrumentTest, WhileTheSheetIsOpenTheBarsTakeDragsAndTheRestOfTheMainWindowWaits) {
    RegisterCustomizeSheet();
    CDescriptorSurface* surface = frame->GetDescriptorSurface();
    ASSERT_TRUE(surface->Initialize());
    CDescriptorButtonBar* own = nullptr;
    {
        platform::testing::DialogRecorder captions;
        captions.AnswerRecord({{CUISupport::kCaptionItem, L"Own"}});
        own = surface->CreateToolBar(frame.get(), true, 300, 250);
    }
    ASSERT_NE(own, nullptr);
    AddButtons(*own, {35010, 35023});
    // The sheets run as the program's dialog handler runs them.
    Driver dialogs;
    dialogs.SetFallback([](const platform::DialogRequest& request) {
        return CDialogMakers::RunModal(request,
                                       [&request](QDialog& dialog) { return ExecDialog(dialog, request); });
    });

    bool checked = false;
    std::function<void()> whileOpen = [&] {
        CPropSheetCustomize* sheet = OpenSheet();
        if (sheet == nullptr) {
            QTimer::singleShot(10, whileOpen);
            return;
        }
        checked = true;
        // Clear of the main window, so that what is let go over it is not let go over the sheet.
        sheet->move(frame->frameGeometry().right() + 20, 0);
        EXPECT_FALSE(sheet->isModal());
        EXPECT_EQ(sheet->windowModality(), Qt::NonModal);
        EXPECT_TRUE(surface->IsCustomizeMode());

        // The menus do not open, and the main window does not close.
        QAction* file = MenuTitle(*frame, "&File");
        ASSERT_NE(file, nullptr);
        Mouse(*frame, QEvent::MouseButtonPress,
              frame->menuBar()->mapToGlobal(frame->menuBar()->actionGeometry(file).center()));
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_FALSE(frame->close());
        EXPECT_TRUE(frame->isVisible());

        // A button of the floating bar dragged onto the sheet's removal area leaves its bar.
        CPropCommands* page = sheet->GetCommandsPage();
        const RECT area = page->GetRemovalArea();
        const QPoint overArea =
            page->mapToGlobal(QPoint((area.left + area.right) / 2, (area.top + area.bottom) / 2));
        QWidget* save = own->GetButtons().at(1)->GetWindow();
        ASSERT_NE(save, nullptr);
        Mouse(*save, QEvent::MouseButtonPress, save->mapToGlobal(save->rect().center()));
        ASSERT_TRUE(frame->IsDraggingElement());
        Mouse(*sheet, QEvent::MouseMove, overArea);
        EXPECT_TRUE(sheet->IsRemovalAreaHighlighted());
        Driver::Screenshot(*sheet, SHELL_FRAMES_ARTIFACT_DIR, "customize-sheet-beside-main-window.png");
        Mouse(*sheet, QEvent::MouseButtonRelease, overArea);
        EXPECT_FALSE(frame->IsDraggingElement());
        EXPECT_EQ(CommandIds(*own), std::vector<UINT>{35010});
        sheet->reject();
    };
    QTimer::singleShot(0, whileOpen);
    QAction* customize = nullptr;
    if (QAction* tools = MenuTitle(*frame, "&Tools"); tools != nullptr && tools->menu() != nullptr)
        for (QAction* entry : tools->menu()->actions())
            if (entry->text() == "Customize...")
                customize = entry;
    ASSERT_NE(customize, nullptr);
    customize->trigger();
    EXPECT_TRUE(checked);
    EXPECT_EQ(OpenSheet(), nullptr);
    EXPECT_FALSE(surface->IsCustomizeMode());
}

} // namespace
