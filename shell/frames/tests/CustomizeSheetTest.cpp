/*
 * Drives the customisation sheet, and the drags that go with it, against a shown main frame and
 * checks the surface's bars, the hide pool and the written profile after the steps. Where a test
 * opens the sheet from the Tools menu, a driver runs each dialog with a queued handler, so a
 * handler has to be queued before the call that opens its dialog; that call comes back once the
 * dialog has closed. Dialogs opened from the sheet work the same way inside the sheet's handler.
 * The two tests without that menu set the customise mode themselves and let a recorder answer the
 * caption dialogs.
 */
#include "shell/frames/FrameMain.h"

#include "automation/core/UserEnvironment.h"
#include "dialogs/BarDialogs.h"
#include "dialogs/DialogRegistry.h"
#include "dialogs/TextDialogs.h"
#include "foundation/LMessageManager.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/DialogRun.h"
#include "platform/testing/DialogDriver.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/QtTestApp.h"
#include "proppages/PropProfile.h"
#include "proppages/PropSheetCustomize.h"
#include "shell/frames/UILoadSaveHandling.h"
#include "shell/frames/tests/ShownMainFrame.h"
#include "shell/views/ViewButtonPool.h"
#include "workspace/core/ButtonBarWindow.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/DialogMakers.h"
#include "workspace/core/tests/BarButtons.h"
#include "workspace/hardware/ListBoxAllComands.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using Driver = platform::testing::DialogDriver;

// Gives the tests their mouse events, menu lookup and drop positions. Frame, driver and recorder
// are locals of each test, so they are already destroyed when TearDown runs.
class CustomizeSheetTest : public platform::testing::WidgetsTest {
protected:
    // Ends what the frame left behind while the message manager still exists, then destroys the
    // manager, and leaves the base class, which set up first, for last.
    void TearDown() override {
        EndWhatTheShownFrameMade();
        CLMessageManager::DestroyInstance();
        WidgetsTest::TearDown();
    }

    // Delivers the event straight to the target, without the window system. The point is in the
    // target's coordinates but may lie outside it: a drag goes on at the widget that was pressed,
    // so a move or release over another window is still sent to the first one.
    static void SendMouse(QWidget* target, QEvent::Type type, QPoint local) {
        // On a release the left button is the one that changed but is no longer held, hence
        // NoButton as the held state; for a press or move it is held.
        QMouseEvent event(type, QPointF(local), target->mapToGlobal(QPointF(local)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    // Both texts must match in full, with the ampersand of a menu title such as "&Tools". Titles
    // without a menu are passed over, and null comes back when nothing matches, so callers check
    // the result before they trigger it.
    static QAction* MenuEntry(QMainWindow& frame, const QString& menu, const QString& entry) {
        for (QAction* top : frame.menuBar()->actions())
            if (top->text() == menu && top->menu() != nullptr)
                for (QAction* action : top->menu()->actions())
                    if (action->text() == entry)
                        return action;
        return nullptr;
    }

    // Right of the buttons the bar holds, over its first row, on the screen.
    static QPoint NextCell(const CDescriptorButtonBar& bar) {
        // Counts 50 pixels for each button before the last and goes 40 past the last one's start:
        // an empty bar gives 20, one button 15 + 0 + 40 = 55, two buttons 15 + 50 + 40 = 105. The
        // result follows the number of buttons, so it has to be asked for again after each drop.
        const int along = bar.GetButtons().empty() ? 20 : 15 + 50 * int(bar.GetButtons().size() - 1) + 40;
        return bar.GetBar()->mapToGlobal(QPoint(along, 25));
    }
};

TEST_F(CustomizeSheetTest, TheToolsMenusSheetPutsPoolAndPanelButtonsOntoAUserBar) {
    RegisterDialogMakers();
    RegisterCustomizeSheet();
    Driver dialogs;
    // Each request is made into its dialog by RunModal, and the driver then runs that dialog with
    // the next handler in the queue. The sheet's own handler is already taken from the queue when
    // a dialog opens on top of it, so that one gets the handler queued after it.
    dialogs.SetFallback([&dialogs](const platform::DialogRequest& request) {
        return CDialogMakers::RunModal(request, [&dialogs](QDialog& dialog) { return dialogs.Run(dialog); });
    });
    auto frame = ShownMainFrame(Root());
    ASSERT_NE(frame, nullptr);
    CDescriptorSurface* surface = frame->GetDescriptorSurface();
    surface->Initialize();
    // Names the new bar. Queued first, because the message below returns only after the caption
    // dialog has been answered.
    dialogs.Next([](QDialog& dialog) {
        Driver::Type(dialog, CDlgButtonBarCaption::kItemCaption, "Panels");
        Driver::Click(dialog, IDOK);
    });
    frame->WindowProc(kMessageNewToolBar, 0, 0);
    ASSERT_EQ(surface->GetButtonBarCount(), 1);
    // Good only until the bar is hidden on the Toolbars page, which takes it off this list; after
    // that the test looks the bar up again.
    CDescriptorButtonBar& bar = *surface->GetButtonBarList()->front();

    // An ASSERT inside the handler leaves only the handler, and if no sheet opened none of its
    // checks would run at all. The flag, tested after the trigger, tells that the handler was
    // reached.
    bool ran = false;
    dialogs.Next([&](QDialog& dialog) {
        ran = true;
        auto* sheet = dynamic_cast<CPropSheetCustomize*>(&dialog);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->windowTitle(), "Customize");
        // The mode belongs to the open sheet: it is on here and must be off again once the trigger
        // has returned.
        EXPECT_TRUE(surface->IsCustomizeMode());
        // Clear of the main window, so that what is let go over it is not let go over the sheet.
        sheet->move(frame->frameGeometry().right() + 20, 0);
        CPropCommands* page = sheet->GetCommandsPage();
        QListWidget* categories = page->GetCategoryList();
        // Rows run from 0 to 12, with All Commands in the last one; the row numbers used below
        // rest on this count and order.
        ASSERT_EQ(categories->count(), 13);
        EXPECT_EQ(categories->item(0)->text(), "File");
        EXPECT_EQ(categories->item(12)->text(), "All Commands");

        // The Basic Scan category shows the buttons that set up a scan.
        categories->setCurrentRow(1);
        EXPECT_EQ(categories->item(1)->text(), "Basic Scan");
        for (const UINT command : {35026u, 35028u, 35033u, 35034u}) {
            // The button window comes from the surface's pool, yet its parent has to be the view
            // shown now: the category borrows the pool's window rather than showing a picture of
            // it.
            const CLButton* button = surface->GetButtonPool().FindButton(command)->GetButtonWindow();
            EXPECT_TRUE(button != nullptr && button->parentWidget() == page->GetShownView() &&
                        button->isVisible())
                << command;
        }

        // A pool button of the View category, dragged over the bar, shows where it lands.
        categories->setCurrentRow(4);
        // Asked for after the row was changed, because the shown view goes with the category. The
        // category number is not the row: row 4 shows category 5.
        CViewButtonPool* view = page->GetShownView();
        ASSERT_EQ(view->GetCategory(), 5);
        // The pool's own window, which outlives the drop: the same pointer is pressed once more
        // further down, after the bar has received its button.
        CLButton* gallery = surface->GetButtonPool().FindButton(35037)->GetButtonWindow();
        ASSERT_NE(gallery, nullptr);
        EXPECT_EQ(gallery->parentWidget(), view);
        SendMouse(gallery, QEvent::MouseButtonPress, {10, 10});
        EXPECT_TRUE(view->IsDragging());
        // The bar is still empty, so this is 20 pixels along its first row. It is kept as a screen
        // point and turned into the button's coordinates for the move and for the release.
        const QPoint first = NextCell(bar);
        SendMouse(gallery, QEvent::MouseMove, gallery->mapFromGlobal(first));
        // The marker is checked between move and release, the only time it shows; the release has
        // to take it away together with the drag.
        EXPECT_TRUE(bar.GetBar()->IsMarkerShown());
        Driver::Screenshot(dialog, SHELL_FRAMES_ARTIFACT_DIR, "customize-sheet.png");
        SendMouse(gallery, QEvent::MouseButtonRelease, gallery->mapFromGlobal(first));
        EXPECT_FALSE(view->IsDragging());
        EXPECT_FALSE(bar.GetBar()->IsMarkerShown());

        // The panels' buttons are listed under All Commands by their help texts.
        categories->setCurrentRow(12);
        // Only looked up once All Commands is the chosen row, and null is possible, so it is
        // tested before use.
        CListBoxAllComands* commands = page->GetShownView()->GetCommandList();
        ASSERT_NE(commands, nullptr);
        for (const UINT command : {35014u, 35122u}) {
            QListWidgetItem* entry = nullptr;
            // The rows show help texts, so the entry is found by the command id kept in its user
            // data. The loop runs to the end, and an id that is not listed leaves the entry null.
            for (int row = 0; row < commands->count(); ++row)
                if (commands->item(row)->data(Qt::UserRole).toUInt() == command)
                    entry = commands->item(row);
            ASSERT_NE(entry, nullptr) << command;
            // The entry may lie below the visible part of the list. Its rectangle is in viewport
            // coordinates, so without scrolling the press could fall outside the viewport and hit
            // no entry.
            commands->scrollToItem(entry);
            // Worked out anew for each command: 55 pixels along while the bar holds one button,
            // 105 once it holds two. Each button therefore lands behind the others, which gives
            // the order checked below.
            const QPoint at = NextCell(bar);
            SendMouse(commands->viewport(), QEvent::MouseButtonPress,
                      commands->visualItemRect(entry).center());
            SendMouse(commands->viewport(), QEvent::MouseButtonRelease,
                      commands->viewport()->mapFromGlobal(at));
        }
        // Let go over the sheet, a button goes nowhere.
        SendMouse(gallery, QEvent::MouseButtonPress, {10, 10});
        // Ten pixels away from the press and still over the sheet, where no bar can take it; the
        // bar must keep its three buttons in the order of the drops.
        SendMouse(gallery, QEvent::MouseButtonRelease, {20, 20});
        EXPECT_EQ(CommandIds(bar), (std::vector<UINT>{35037, 35014, 35122}));

        // The Toolbars page hides the bar into the hide pool and shows it again where it places bars.
        CPropToolBars* toolBars = sheet->GetToolBarsPage();
        // Makes the page the current one before its list is used, as a user would have to.
        sheet->GetPages()->setCurrentWidget(toolBars);
        QListWidget* list = toolBars->GetBarList();
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->text(), "Panels");
        EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
        list->item(0)->setCheckState(Qt::Unchecked);
        // Lets anything the check mark has put into the event queue finish before the counts are
        // read.
        QCoreApplication::processEvents();
        EXPECT_EQ(surface->GetButtonBarCount(), 0);
        ASSERT_EQ(surface->GetHidePool().GetBarCount(), 1);
        // Hiding moves the bar with its contents, so the three commands must turn up in the pool
        // in the same order.
        EXPECT_EQ(CommandIds(*surface->GetHidePool().GetBars().front()),
                  (std::vector<UINT>{35037, 35014, 35122}));
        // A hidden bar keeps its row, merely unchecked; otherwise it could not be shown again from
        // this page.
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
        list->item(0)->setCheckState(Qt::Checked);
        QCoreApplication::processEvents();
        EXPECT_EQ(surface->GetHidePool().GetBarCount(), 0);
        ASSERT_EQ(surface->GetButtonBarCount(), 1);
        EXPECT_EQ(toolBars->GetPlacement(), (RECT{110, 110, 130, 130}));

        // "New toolbar" has the main window make one, named in its dialog.
        dialogs.Next([](QDialog& caption) {
            Driver::Type(caption, CDlgButtonBarCaption::kItemCaption, "Second");
            Driver::Click(caption, IDOK);
        });
        auto* newBar = qobject_cast<QPushButton*>(GetDlgItem(*toolBars, CPropToolBars::kNewToolBarId));
        ASSERT_NE(newBar, nullptr);
        // The click comes back only after the caption dialog queued above has been answered, so
        // both counts can be checked at once.
        newBar->click();
        EXPECT_EQ(surface->GetButtonBarCount(), 2);
        EXPECT_EQ(list->count(), 2);
        // Closes the sheet, which lets the trigger that opened it return. The changes made so far
        // stay, although the sheet is left by Cancel.
        Driver::Click(dialog, IDCANCEL);
    });
    QAction* customize = MenuEntry(*frame, "&Tools", "Customize...");
    ASSERT_NE(customize, nullptr);
    customize->trigger();
    ASSERT_TRUE(ran);
    EXPECT_FALSE(surface->IsCustomizeMode());
    ASSERT_EQ(surface->GetButtonBarCount(), 2);
    // Fetched again, since the first bar went through the hide pool. It came back before "Second"
    // was made and so stands in front of it.
    const CDescriptorButtonBar& panels = *surface->GetButtonBarList()->front();
    EXPECT_EQ(panels.GetName(), CString(L"Panels"));
    EXPECT_EQ(CommandIds(panels), (std::vector<UINT>{35037, 35014, 35122}));
    ASSERT_EQ(panels.GetButtons().size(), 3u);
    // Index 1 is command 35014 and index 2 is 35122, the two dragged from the command list; index
    // 0 came from the pool view.
    EXPECT_EQ(panels.GetButtons()[1]->GetText(), CString(L"Pinh"));
    EXPECT_EQ(panels.GetButtons()[2]->GetText(), CString(L"Welvar"));
    Driver::Screenshot(*frame, SHELL_FRAMES_ARTIFACT_DIR, "customize-panel-buttons.png");
}

TEST_F(CustomizeSheetTest, TheToolbarsPageRenamesAndRemovesTheSelectedBar) {
    RegisterDialogMakers();
    RegisterCustomizeSheet();
    Driver dialogs;
    dialogs.SetFallback([&dialogs](const platform::DialogRequest& request) {
        return CDialogMakers::RunModal(request, [&dialogs](QDialog& dialog) { return dialogs.Run(dialog); });
    });
    auto frame = ShownMainFrame(Root());
    ASSERT_NE(frame, nullptr);
    CDescriptorSurface* surface = frame->GetDescriptorSurface();
    surface->Initialize();
    // The name is captured by value, as the handler runs later than the line that queues it.
    for (const char* name : {"Alpha", "Beta", "Gamma"}) {
        dialogs.Next([name](QDialog& dialog) {
            Driver::Type(dialog, CDlgButtonBarCaption::kItemCaption, name);
            Driver::Click(dialog, IDOK);
        });
        frame->WindowProc(kMessageNewToolBar, 0, 0);
    }
    ASSERT_EQ(surface->GetButtonBarCount(), 3);
    // Searches the surface's list afresh at each call, so no pointer is kept over a rename or a
    // removal. The list owns the bar; null means that no bar has the name.
    const auto barNamed = [surface](const wchar_t* name) -> CDescriptorButtonBar* {
        for (const auto& bar : *surface->GetButtonBarList())
            if (bar->GetName() == CString(name))
                return bar.get();
        return nullptr;
    };
    const int alphaId = barNamed(L"Alpha")->GetId();
    // The check on numbers further down needs this: Gamma can only be seen to take over Alpha's
    // number if it starts with a higher one.
    ASSERT_LT(alphaId, barNamed(L"Gamma")->GetId());

    bool ran = false;
    dialogs.Next([&](QDialog& dialog) {
        ran = true;
        auto* sheet = dynamic_cast<CPropSheetCustomize*>(&dialog);
        ASSERT_NE(sheet, nullptr);
        CPropToolBars* toolBars = sheet->GetToolBarsPage();
        sheet->GetPages()->setCurrentWidget(toolBars);
        QListWidget* list = toolBars->GetBarList();
        auto* remove = qobject_cast<QPushButton*>(GetDlgItem(*toolBars, CPropToolBars::kRemoveToolBarId));
        auto* rename = qobject_cast<QPushButton*>(GetDlgItem(*toolBars, CPropToolBars::kRenameToolBarId));
        ASSERT_NE(remove, nullptr);
        ASSERT_NE(rename, nullptr);
        // No row is selected yet, so there is no bar that either button could work on.
        EXPECT_FALSE(remove->isEnabled());
        EXPECT_FALSE(rename->isEnabled());

        // Renamed after its dialog, preset with the old caption; the list stays sorted.
        list->setCurrentRow(0);
        EXPECT_TRUE(rename->isEnabled());
        dialogs.Next([](QDialog& caption) {
            EXPECT_EQ(Driver::Text(caption, CDlgChangeButtonBarCaption::kItemCaption), "Alpha");
            Driver::Type(caption, CDlgChangeButtonBarCaption::kItemCaption, "Zeta");
            Driver::Click(caption, IDOK);
        });
        rename->click();
        EXPECT_NE(barNamed(L"Zeta"), nullptr);
        // Alpha stood in row 0. Under its new name it sorts behind Beta and Gamma, which puts it
        // in row 2.
        EXPECT_EQ(list->item(2)->text(), "Zeta");
        Driver::Screenshot(dialog, SHELL_FRAMES_ARTIFACT_DIR, "customize-toolbars.png");

        // Refused, the bar stays; confirmed, it goes and the bar of the highest number takes its number.
        list->setCurrentRow(2);
        // The same question is asked twice: Cancel here must leave all three bars, and only the OK
        // queued next may remove one.
        dialogs.Next([](QDialog& question) { Driver::Click(question, IDCANCEL); });
        remove->click();
        EXPECT_EQ(surface->GetButtonBarCount(), 3);
        dialogs.Next([](QDialog& question) {
            EXPECT_EQ(Driver::Text(question, CDlgDeleteButtonBar::kItemBarName), "Zeta");
            Driver::Click(question, IDOK);
        });
        remove->click();
        ASSERT_EQ(surface->GetButtonBarCount(), 2);
        EXPECT_EQ(barNamed(L"Zeta"), nullptr);
        // Renaming left the number alone, so the removed bar still had Alpha's. That number is now
        // free, and Gamma, with the highest one, has moved into it.
        EXPECT_EQ(barNamed(L"Gamma")->GetId(), alphaId);
        // The last row went: the row before it is selected.
        ASSERT_EQ(list->count(), 2);
        // Beta and Gamma are left in rows 0 and 1. Row 2 was selected and is gone, so the
        // selection steps back to row 1 and the button stays enabled.
        EXPECT_EQ(list->currentRow(), 1);
        EXPECT_TRUE(remove->isEnabled());

        // A hidden bar is removed from the hide pool.
        list->item(0)->setCheckState(Qt::Unchecked);
        QCoreApplication::processEvents();
        // Row 0 is Beta, now in the hide pool and no longer on the surface; the removal has to
        // find it there.
        ASSERT_EQ(surface->GetHidePool().GetBarCount(), 1);
        list->setCurrentRow(0);
        dialogs.Next([](QDialog& question) { Driver::Click(question, IDOK); });
        remove->click();
        EXPECT_EQ(surface->GetHidePool().GetBarCount(), 0);
        EXPECT_EQ(list->count(), 1);
        // This time the first row went, and Gamma has moved up into row 0, which is the selected
        // one.
        EXPECT_EQ(list->currentRow(), 0);
        Driver::Click(dialog, IDCANCEL);
    });
    QAction* customize = MenuEntry(*frame, "&Tools", "Customize...");
    ASSERT_NE(customize, nullptr);
    customize->trigger();
    ASSERT_TRUE(ran);
    ASSERT_EQ(surface->GetButtonBarCount(), 1);
    EXPECT_EQ(surface->GetButtonBarList()->front()->GetName(), CString(L"Gamma"));
}

TEST_F(CustomizeSheetTest, TheToolbarsPageListsTheBarsDockedInTheToolBarViewAndOnTheMenusPages) {
    RegisterDialogMakers();
    RegisterCustomizeSheet();
    Driver dialogs;
    dialogs.SetFallback([&dialogs](const platform::DialogRequest& request) {
        return CDialogMakers::RunModal(request, [&dialogs](QDialog& dialog) { return dialogs.Run(dialog); });
    });
    auto frame = ShownMainFrame(Root());
    ASSERT_NE(frame, nullptr);
    CDescriptorSurface* surface = frame->GetDescriptorSurface();
    surface->Initialize();
    CDescriptorToolBarView* toolBar = surface->FindToolBarViewDescriptor();
    CDescriptorMirellMenuView* menu = surface->FindMenuViewDescriptor();
    ASSERT_NE(toolBar, nullptr);
    ASSERT_NE(menu, nullptr);
    // Made on the surface, then docked: one in the tool-bar view, one on the menu's page.
    for (const char* name : {"Docked", "Paged"}) {
        dialogs.Next([name](QDialog& dialog) {
            Driver::Type(dialog, CDlgButtonBarCaption::kItemCaption, name);
            Driver::Click(dialog, IDOK);
        });
        frame->WindowProc(kMessageNewToolBar, 0, 0);
        // The newest bar stands at the end of the surface's list, so this is the one just named in
        // the dialog.
        const CDescriptorButtonBar& made = *surface->GetButtonBarList()->back();
        // Both arms are cast because the conditional operator needs one common type, here the base
        // that the two views share.
        CButtonContainer& container = std::string(name) == "Docked" ? static_cast<CButtonContainer&>(*toolBar)
                                                                    : static_cast<CButtonContainer&>(*menu);
        // The container takes the bar while the surface still holds it; only then is it removed
        // from the surface. The reference must not be used after the removal.
        ASSERT_TRUE(container.Take(made));
        ASSERT_TRUE(surface->RemoveElement(made));
    }
    ASSERT_EQ(surface->GetButtonBarCount(), 0);
    // The bars are followed by number from here on, as they move between containers. The last bar
    // of each view is the one it has just taken.
    const int dockedId = toolBar->GetBars().back()->GetId();
    const int pagedId = menu->GetBars().back()->GetId();

    bool ran = false;
    dialogs.Next([&](QDialog& dialog) {
        ran = true;
        auto* sheet = dynamic_cast<CPropSheetCustomize*>(&dialog);
        ASSERT_NE(sheet, nullptr);
        CPropToolBars* toolBars = sheet->GetToolBarsPage();
        sheet->GetPages()->setCurrentWidget(toolBars);
        QListWidget* list = toolBars->GetBarList();
        // The main window's own bar is not listed.
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(0)->text(), "Docked");
        EXPECT_EQ(list->item(1)->text(), "Paged");
        for (int row = 0; row < 2; ++row)
            EXPECT_EQ(list->item(row)->checkState(), Qt::Checked) << row;
        // Unchecked, the docked bar leaves the tool-bar view for the hide pool; checked, it shows on the
        // surface.
        list->item(0)->setCheckState(Qt::Unchecked);
        QCoreApplication::processEvents();
        EXPECT_EQ(toolBar->Find(dockedId), nullptr);
        EXPECT_EQ(surface->GetHidePool().GetBarCount(), 1);
        list->item(0)->setCheckState(Qt::Checked);
        QCoreApplication::processEvents();
        EXPECT_EQ(surface->GetHidePool().GetBarCount(), 0);
        // The bar does not return to the tool-bar view it was hidden from: it comes back as the
        // only bar on the surface.
        EXPECT_EQ(surface->GetButtonBarCount(), 1);
        Driver::Screenshot(dialog, SHELL_FRAMES_ARTIFACT_DIR, "customize-toolbars-docked.png");
        Driver::Click(dialog, IDCANCEL);
    });
    QAction* customize = MenuEntry(*frame, "&Tools", "Customize...");
    ASSERT_NE(customize, nullptr);
    customize->trigger();
    ASSERT_TRUE(ran);
    // The bar on the menu's page stayed there.
    EXPECT_NE(menu->Find(pagedId), nullptr);
}

// Builds the sheet directly instead of through the menu, so that the test can send events to frame
// and sheet in turn and follow the highlight of the removal area.
TEST_F(CustomizeSheetTest, AButtonDraggedOutOfABarOntoTheRemovalAreaLeavesItsBar) {
    platform::testing::DialogRecorder captions;
    // Answers the caption question that CreateToolBar asks, so it has to be in place before the
    // bar is made.
    captions.AnswerRecord({{CUISupport::kCaptionItem, L"Own"}});
    auto frame = ShownMainFrame(Root());
    ASSERT_NE(frame, nullptr);
    CDescriptorSurface* surface = frame->GetDescriptorSurface();
    surface->Initialize();
    CDescriptorButtonBar* own = surface->CreateToolBar(frame.get(), true, 300, 250);
    ASSERT_NE(own, nullptr);
    AddButtons(*own, {35010, 35023});
    surface->SetCustomizeMode(true);
    auto sheet = std::make_unique<CPropSheetCustomize>(L"Customize", *surface);
    // The sheet makes itself known to the surface when it is constructed; the frame's drag needs
    // that to find the removal area. It has to be gone again once the sheet is destroyed, which
    // the end of the test checks.
    EXPECT_EQ(surface->GetRemovalArea(), sheet.get());
    sheet->show();
    sheet->move(frame->frameGeometry().right() + 20, 0);
    CPropCommands* page = sheet->GetCommandsPage();
    const RECT area = page->GetRemovalArea();
    const QPoint overArea =
        page->mapToGlobal(QPoint((area.left + area.right) / 2, (area.top + area.bottom) / 2));
    // Five pixels to the right of the area and five above it, so just outside on both axes.
    const QPoint beside = page->mapToGlobal(QPoint(area.right + 5, area.top - 5));
    // Takes a screen point, unlike SendMouse, because one place is sent to different widgets here:
    // the press goes to the bar's frame, the moves and the release to the main frame, which then
    // runs the drag.
    auto mouse = [](QWidget* target, QEvent::Type type, QPoint global) {
        QMouseEvent event(type, target->mapFromGlobal(QPointF(global)), QPointF(global), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    };
    // The second button, command 35023; the first, 35010, must be the one left in the bar.
    QWidget* save = own->GetButtons().at(1)->GetWindow();
    mouse(own->GetFrame(), QEvent::MouseButtonPress, save->mapToGlobal(save->rect().center()));
    ASSERT_TRUE(frame->IsDraggingElement());
    mouse(frame.get(), QEvent::MouseMove, overArea);
    EXPECT_TRUE(sheet->IsRemovalAreaHighlighted());
    Driver::Screenshot(*sheet, SHELL_FRAMES_ARTIFACT_DIR, "customize-removal-area.png");
    // Leaving the area has to clear the highlight. The pointer is then taken back, so that the
    // release counts as a drop on the area.
    mouse(frame.get(), QEvent::MouseMove, beside);
    EXPECT_FALSE(sheet->IsRemovalAreaHighlighted());
    mouse(frame.get(), QEvent::MouseMove, overArea);
    mouse(frame.get(), QEvent::MouseButtonRelease, overArea);
    EXPECT_FALSE(frame->IsDraggingElement());
    EXPECT_EQ(CommandIds(*own), std::vector<UINT>{35010});
    // The highlighted picture stays a moment after the drop, then the area shows its own again.
    EXPECT_TRUE(sheet->IsRemovalAreaHighlighted());
    // Waits on the condition rather than for a fixed time and returns as soon as the highlight has
    // gone; ten seconds is only the limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sheet->IsRemovalAreaHighlighted(); }, 10000));

    // Let go beside the area, the button goes back to its bar.
    mouse(own->GetFrame(), QEvent::MouseButtonPress,
          own->GetButtons().at(0)->GetWindow()->mapToGlobal(QPoint(5, 5)));
    mouse(frame.get(), QEvent::MouseButtonRelease, beside);
    EXPECT_EQ(CommandIds(*own), std::vector<UINT>{35010});
    sheet.reset();
    EXPECT_EQ(surface->GetRemovalArea(), nullptr);
    surface->SetCustomizeMode(false);
}

TEST_F(CustomizeSheetTest, AButtonLetGoOverABarOfTheToolBarOrOfTheMenusPageLandsInThatBar) {
    platform::testing::DialogRecorder captions;
    // Answers are used in the order in which bars are made: the first three go to the
    // CreateToolBar calls below, the last two are there for the bars that the grip drags make.
    for (const wchar_t* name : {L"Docked", L"Paged", L"Own", L"Moved", L"Taken"})
        captions.AnswerRecord({{CUISupport::kCaptionItem, name}});
    auto frame = ShownMainFrame(Root());
    ASSERT_NE(frame, nullptr);
    CDescriptorSurface* surface = frame->GetDescriptorSurface();
    surface->Initialize();
    CDescriptorToolBarView* toolBar = surface->FindToolBarViewDescriptor();
    CDescriptorMirellMenuView* menu = surface->FindMenuViewDescriptor();
    ASSERT_TRUE(toolBar != nullptr && menu != nullptr);
    // One bar docked in the tool bar, one on the menu's page, the user's own with two buttons.
    const auto dock = [&](CButtonContainer& container, UINT command) {
        CDescriptorButtonBar* made = surface->CreateToolBar(frame.get(), true, 300, 250);
        if (made == nullptr)
            return -1;
        AddButtons(*made, {command});
        // Read before the bar is taken off the surface, after which the pointer must not be used.
        // The surface lets go only if the container has taken the bar; any failure gives -1.
        const int id = made->GetId();
        return container.Take(*made) && surface->RemoveElement(*made) ? id : -1;
    };
    const int docked = dock(*toolBar, 35010);
    const int paged = dock(*menu, 35023);
    ASSERT_TRUE(toolBar->Find(docked) != nullptr && menu->Find(paged) != nullptr);
    CDescriptorButtonBar* own = surface->CreateToolBar(frame.get(), true, 300, 250);
    ASSERT_NE(own, nullptr);
    AddButtons(*own, {35021, 35024});
    // Lets pending show and layout events run, since the drags take their screen points from where
    // the widgets lie.
    QCoreApplication::processEvents();

    auto mouse = [](QWidget* target, QEvent::Type type, QPoint global) {
        QMouseEvent event(type, target->mapFromGlobal(QPointF(global)), QPointF(global), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    };
    // Pressed on the own bar's last button and let go right of the target bar's button.
    const auto drag = [&](const CDescriptorButtonBar& target) {
        // Always the last button of the own bar: 35024 on the first drag, then 35021, which
        // empties the bar.
        QWidget* button = own->GetButtons().back()->GetWindow();
        mouse(own->GetFrame(), QEvent::MouseButtonPress, button->mapToGlobal(button->rect().center()));
        const QPoint over = NextCell(target);
        mouse(frame.get(), QEvent::MouseMove, over);
        // Read before the release, which takes the marker away, and returned so that each call can
        // check it.
        const bool marked = target.GetBar()->IsMarkerShown();
        mouse(frame.get(), QEvent::MouseButtonRelease, over);
        return marked;
    };
    surface->SetCustomizeMode(true);
    EXPECT_TRUE(drag(*toolBar->Find(docked)));
    EXPECT_EQ(CommandIds(*toolBar->Find(docked)), (std::vector<UINT>{35010, 35024}));
    EXPECT_EQ(CommandIds(*own), std::vector<UINT>{35021});

    EXPECT_TRUE(drag(*menu->Find(paged)));
    // Looked up after the drop, so that it is the bar as the page holds it now.
    const CDescriptorButtonBar& onPage = *menu->Find(paged);
    EXPECT_EQ(CommandIds(onPage), (std::vector<UINT>{35023, 35021}));
    EXPECT_TRUE(own->GetButtons().empty());
    // The page is laid out again: its bar shows both buttons side by side.
    ASSERT_EQ(onPage.GetButtons().size(), 2u);
    EXPECT_TRUE(onPage.GetButtons()[1]->GetWindow()->isVisible());
    EXPECT_GT(onPage.GetButtons()[1]->GetWindow()->x(), onPage.GetButtons()[0]->GetWindow()->x());
    Driver::Screenshot(*frame, SHELL_FRAMES_ARTIFACT_DIR, "customize-dropped-on-docked-bars.png");

    // Taken by its grip, the tool bar's bar leaves it whole for a new bar of its own.
    const int userBars = surface->GetButtonBarCount();
    QWidget* dockedBar = toolBar->Find(docked)->GetBar();
    // Three pixels from the left edge at half height is the grip; a press there takes the whole
    // bar, not one button.
    mouse(dockedBar, QEvent::MouseButtonPress, dockedBar->mapToGlobal(QPoint(3, dockedBar->height() / 2)));
    const QPoint document = frame->GetMdiArea()->mapToGlobal(frame->GetMdiArea()->rect().center());
    mouse(frame.get(), QEvent::MouseMove, document);
    mouse(frame.get(), QEvent::MouseButtonRelease, document);
    EXPECT_EQ(toolBar->Find(docked), nullptr);
    ASSERT_EQ(surface->GetButtonBarCount(), userBars + 1);
    // A bar torn off joins the end of the surface's list, with its buttons in the order they had.
    EXPECT_EQ(CommandIds(*surface->GetButtonBarList()->back()), (std::vector<UINT>{35010, 35024}));

    // So does the page's bar, and a bar let go on the page beside its bars lands on it whole.
    const auto dragByGrip = [&](QWidget* bar, QPoint to) {
        mouse(bar, QEvent::MouseButtonPress, bar->mapToGlobal(QPoint(3, bar->height() / 2)));
        mouse(frame.get(), QEvent::MouseMove, to);
        mouse(frame.get(), QEvent::MouseButtonRelease, to);
    };
    dragByGrip(menu->Find(paged)->GetBar(), frame->GetMdiArea()->mapToGlobal(QPoint(40, 40)));
    EXPECT_EQ(menu->Find(paged), nullptr);
    ASSERT_EQ(surface->GetButtonBarCount(), userBars + 2);
    const CDescriptorButtonBar& taken = *surface->GetButtonBarList()->back();
    // Noted before the next drag, which takes this bar off the surface; the reference must not be
    // used after that.
    const int takenId = taken.GetId();
    EXPECT_EQ(CommandIds(taken), (std::vector<UINT>{35023, 35021}));
    const QWidget* page = menu->GetPageDescriptor(menu->GetCurrentPage())->GetPageWindow();
    // With no bar left on the page, its middle is sure to be free, so the drop lands on the page
    // itself and not in a bar.
    ASSERT_TRUE(menu->GetBars().empty());
    dragByGrip(taken.GetBar(), page->mapToGlobal(QPoint(page->width() / 2, page->height() / 2)));
    EXPECT_EQ(surface->GetButtonBarCount(), userBars + 1);
    // The page takes the bar under the number it had on the surface, and the surface's count falls
    // by one.
    ASSERT_NE(menu->Find(takenId), nullptr);
    EXPECT_EQ(CommandIds(*menu->Find(takenId)), (std::vector<UINT>{35023, 35021}));
    EXPECT_TRUE(menu->Find(takenId)->GetBar()->isVisible());
    surface->SetCustomizeMode(false);
}

} // namespace

TEST_F(CustomizeSheetTest, TheProfilePageShowsTheUsersFoldersAndSavesAProfileTheFrameLoadsAgain) {
    RegisterDialogMakers();
    RegisterCustomizeSheet();
    CUserEnvironment::GetInstance().Initialize(true);
    Driver dialogs;
    // Captured by reference and read at each request, so giving it another value later changes the
    // answer to the next save.
    std::filesystem::path chosen = Root() / "Mine";
    std::vector<platform::DialogRequest> files;
    dialogs.SetFallback([&](const platform::DialogRequest& request) {
        // A file request is recorded and answered at once, without a dialog; the other requests
        // become dialogs run by the driver. Both returns must have the same type, since the
        // lambda's return type is deduced from them.
        if (request.kind == platform::DialogRequest::Kind::SaveFile) {
            files.push_back(request);
            return platform::DialogAnswer{IDOK, {}, chosen.wstring()};
        }
        return CDialogMakers::RunModal(request, [&dialogs](QDialog& dialog) { return dialogs.Run(dialog); });
    });
    auto frame = ShownMainFrame(Root());
    ASSERT_NE(frame, nullptr);
    frame->GetDescriptorSurface()->Initialize();
    bool ran = false;
    dialogs.Next([&](QDialog& dialog) {
        ran = true;
        // A cast to a reference throws if another dialog comes up, so no check for null is needed.
        auto& sheet = dynamic_cast<CPropSheetCustomize&>(dialog);
        QTabWidget& pages = *sheet.GetPages();
        ASSERT_EQ(pages.count(), 3);
        EXPECT_EQ(pages.tabText(2), "Profile");
        // Only Close, in Cancel's place.
        EXPECT_FALSE(sheet.GetOkButton()->isVisible());
        EXPECT_EQ(sheet.GetCancelButton()->text(), "Close");
        CPropProfile& profile = *sheet.GetProfilePage();
        // Has to come before the visibility check on the reset button: a control on a page that is
        // not shown is never visible, and the check would pass for the wrong reason.
        pages.setCurrentWidget(&profile);
        const CUserEnvironment& user = CUserEnvironment::GetInstance();
        // Without this, an environment that was not set up could pass the comparison below with
        // two empty texts.
        ASSERT_FALSE(user.GetUserFolder().IsEmpty());
        EXPECT_EQ(GetDialogItemValue(profile, CPropProfile::kUserFolderId), user.GetUserFolder().Str());
        EXPECT_EQ(GetDialogItemValue(profile, CPropProfile::kProfileFolderId), user.GetProfileFolder().Str());
        EXPECT_EQ(GetDialogItemValue(profile, CPropProfile::kTemplateFolderId),
                  user.GetTemplatesFolder().Str());
        EXPECT_EQ(GetDialogItemValue(profile, CPropProfile::kIPSFolderId), user.GetIPSFolder().Str());
        EXPECT_EQ(GetDialogItemValue(profile, CPropProfile::kMacroFolderId), user.GetMacrosFolder().Str());
        EXPECT_FALSE(GetDlgItem(profile, CPropProfile::kResetProfileId)->isVisible());
        Driver::Screenshot(dialog, SHELL_FRAMES_ARTIFACT_DIR, "customize.png");
        // Answered with "Mine", without an extension; the page adds one, and the file becomes
        // Mine.PRO.
        qobject_cast<QPushButton*>(GetDlgItem(profile, CPropProfile::kSaveProfileAsId))->click();
        // The same name with the extension already given is not extended twice.
        chosen = Root() / "Mine.PRO";
        qobject_cast<QPushButton*>(GetDlgItem(profile, CPropProfile::kSaveProfileAsId))->click();
        Driver::Click(dialog, IDCANCEL);
    });
    QAction* customize = MenuEntry(*frame, "&Tools", "Customize...");
    ASSERT_NE(customize, nullptr);
    customize->trigger();
    ASSERT_TRUE(ran);
    // One request for each click. The second answer names the file the first save wrote, so it is
    // written over.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_TRUE(files[0].overwritePrompt);
    // The dialog starts in the user's profile folder, even though the answer puts the file
    // somewhere else.
    EXPECT_EQ(files[0].folder, CUserEnvironment::GetInstance().GetProfileFolder().Str());
    ASSERT_EQ(files[0].filters.size(), 1u);
    EXPECT_EQ(files[0].filters[0].patterns, std::vector<std::wstring>{L"*.PRO"});
    const std::filesystem::path written = Root() / "Mine.PRO";
    ASSERT_TRUE(std::filesystem::exists(written));
    EXPECT_FALSE(std::filesystem::exists(Root() / "Mine.PRO.PRO"));
    // Loading the file through the frame's own handler shows that it holds a whole layout, which
    // its mere existence would not.
    EXPECT_TRUE(frame->GetLoadSaveHandling()->LoadProfile(CString(written.wstring().c_str())));
    CUserEnvironment::ReleaseInstance();
}
