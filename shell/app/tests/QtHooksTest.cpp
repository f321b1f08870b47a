#include "shell/app/QtHooks.h"

#include "dialogs/DialogRegistry.h"
#include "dialogs/ValueDialogs.h"
#include "platform/DialogHook.h"
#include "platform/UiHooks.h"
#include "platform/dc/WindowHandles.h"
#include "platform/testing/DialogDriver.h"
#include "platform/testing/QtTestApp.h"
#include "workspace/core/MessageBox.h"
#include "workspace/core/QuorvelMessageBox.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

class QtHooksTest : public platform::testing::WidgetsTest {
protected:
    void TearDown() override {
        RemoveQtHooks();
        // A report window never shown is never closed: it goes with its test.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<QTextBrowser*>(widget) != nullptr && !widget->isVisible())
                delete widget;
        WidgetsTest::TearDown();
    }
    // The step runs on the window the shell's handler shows modally, once its loop runs (the hook's way
    // onto the GUI thread may run a loop before); a window the step leaves open is closed.
    static void WhenModal(const std::function<void(QWidget&)>& step) {
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, qApp, [poll, step] {
            QWidget* shown = QApplication::activeModalWidget();
            if (shown == nullptr)
                return;
            poll->deleteLater();
            poll->stop();
            step(*shown);
            if (shown->isVisible())
                shown->close();
        });
        poll->start(0);
    }
    // The step runs on the first shown top-level widget of the class, once the hook shows it; a window
    // the step leaves open is closed.
    template <typename Shown> static void WhenShown(std::function<void(Shown&)> step) {
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, qApp, [poll, step] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* shown = qobject_cast<Shown*>(widget);
                if (shown == nullptr || !shown->isVisible())
                    continue;
                poll->deleteLater();
                poll->stop();
                step(*shown);
                if (shown->isVisible())
                    shown->close();
                return;
            }
        });
        poll->start(0);
    }
    std::string RecordedLines() const {
        std::ifstream in(Root() / "boxes.txt");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(QtHooksTest, AReportTopicReachesTheReportWindowAndOtherTopicsFindNoHandler) {
    EXPECT_FALSE(platform::ShowHelpTopic(L"missing.xml"));
    InstallQtHooks(Root() / "boxes.txt");
    // The report cannot be read: the window says so in a box and stays hidden.
    EXPECT_TRUE(platform::ShowHelpTopic((Root() / "missing.xml").wstring()));
    EXPECT_NE(RecordedLines().find("box"), std::string::npos);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QTextBrowser*>(widget) != nullptr) {
            EXPECT_FALSE(widget->isVisible());
        }
    }
    RemoveQtHooks();
    EXPECT_FALSE(platform::ShowHelpTopic(L"missing.xml"));
}

// Shows the box through the installed handler and lets the step act on it once it is open; another
// window is closed, so that the test goes on.
int AnswerBox(const std::function<int()>& show, const std::function<void(CQuorvelMessageBox&)>& step) {
    QTimer::singleShot(0, [step] {
        QWidget* shown = QApplication::activeModalWidget();
        auto* box = dynamic_cast<CQuorvelMessageBox*>(shown);
        if (box == nullptr && shown != nullptr)
            shown->close();
        ASSERT_NE(box, nullptr);
        step(*box);
    });
    return show();
}

int AnswerBox(UINT style, const std::function<void(CQuorvelMessageBox&)>& step) {
    return AnswerBox(
        [style] { return ShowMessageBox(L"Save the changed settings before closing?", nullptr, style); },
        step);
}

std::function<void(CQuorvelMessageBox&)> Click(UINT id) {
    return [id](CQuorvelMessageBox& box) { QTest::mouseClick(box.GetButton(id), Qt::LeftButton); };
}

// The key goes where the keyboard's would: to the widget of the box that holds the focus.
std::function<void(CQuorvelMessageBox&)> Press(Qt::Key key) {
    return [key](CQuorvelMessageBox& box) {
        QTest::keyClick(box.focusWidget() != nullptr ? box.focusWidget() : &box, key);
    };
}

TEST_F(QtHooksTest, TheProgramsOwnBoxAnswersWithItsButtonIdsAndKeys) {
    InstallQtHooks(std::nullopt);
    const struct {
        UINT style;
        std::function<void(CQuorvelMessageBox&)> step;
        int answer;
    } cases[] = {
        {0x884, Click(20), 20},        {0x884, Click(21), 21},        {0x884, Press(Qt::Key_N), 22},
        {0x884, Press(Qt::Key_Y), 20}, {0x884, Press(Qt::Key_C), 21}, {0x884, Press(Qt::Key_Escape), 21},
        {0x888, Click(22), 22},        {0x888, Click(21), 21},        {0x800, Press(Qt::Key_N), 22},
        {0x800, Press(Qt::Key_C), 21}, {0x800, Press(Qt::Key_O), 20}, {0x822, Press(Qt::Key_A), 21},
    };
    for (const auto& c : cases) {
        // A key the box does not know leaves it open: the window's close ends it as Cancel does.
        const auto step = c.step;
        const int answer = AnswerBox(c.style, [step](CQuorvelMessageBox& box) {
            step(box);
            if (box.isVisible())
                box.close();
        });
        EXPECT_EQ(answer, c.answer) << c.style;
    }
}

// The default button holds the focus as the box opens, whatever its buttons: Space presses it.
TEST_F(QtHooksTest, SpaceOnTheBoxAsItOpensPressesItsDefaultButton) {
    InstallQtHooks(std::nullopt);
    for (UINT style : {0x800u, 0x822u, 0x884u, 0x888u}) {
        const int answer = AnswerBox(style, [](CQuorvelMessageBox& box) {
            Press(Qt::Key_Space)(box);
            if (box.isVisible())
                box.close();
        });
        EXPECT_EQ(answer, kMessageBoxFirstButton) << style;
    }
}

// The box as the person sees it: the colour of its message area, taken inside the area's corner, and
// whether its icon is drawn, some pixel of the icon's square differing from the frame around it.
struct SSeenBox {
    QColor area;
    bool icon;
};

SSeenBox Seen(CQuorvelMessageBox& box) {
    const QImage seen = box.grab().toImage();
    const QRect area = ToQRect(box.GetMessageArea());
    const QRect icon((box.width() - CQuorvelMessageBox::kIconSize) / 2, 10, CQuorvelMessageBox::kIconSize,
                     CQuorvelMessageBox::kIconSize);
    const QRgb frame = seen.pixel(icon.left() - 4, icon.center().y());
    bool drawn = false;
    for (int y = icon.top(); y <= icon.bottom() && !drawn; ++y)
        for (int x = icon.left(); x <= icon.right() && !drawn; ++x)
            drawn = seen.pixel(x, y) != frame;
    return {seen.pixelColor(area.left() + 2, area.top() + 2), drawn};
}

// A box asked for in the platform's style word, as errors and the platform layer's warnings are, shows as
// the program's own with its caption, text, buttons, icon, its kind's coloured area and owner, and answers
// with the platform's results.
TEST_F(QtHooksTest, ABoxInThePlatformsStyleIsTheProgramsOwnAndAnswersThePlatformsResults) {
    InstallQtHooks(std::nullopt);
    QWidget owner;
    owner.show();
    using Style = SMessageBoxStyle;
    const QColor red(0xFF, 0, 0), yellow(0xFF, 0xFF, 0), white(0xFF, 0xFF, 0xFF);
    const struct {
        UINT style;
        std::function<void(CQuorvelMessageBox&)> step;
        int answer;
        UINT buttons;
        UINT icon;
        QColor area;
    } cases[] = {
        {MB_OK | MB_ICONERROR, Click(20), IDOK, Style::kButtonsOk, Style::kIconError, red},
        {MB_OK, Press(Qt::Key_Escape), IDOK, Style::kButtonsOk, Style::kIconInformation, white},
        {MB_OKCANCEL | MB_ICONWARNING, Click(21), IDCANCEL, Style::kButtonsOkCancel, Style::kIconWarning,
         yellow},
        {MB_OKCANCEL | MB_ICONINFORMATION, Click(20), IDOK, Style::kButtonsOkCancel, Style::kIconInformation,
         white},
        {MB_YESNO | MB_ICONQUESTION, Click(20), IDYES, Style::kButtonsYesNo, Style::kIconQuestion, white},
        {MB_YESNO | MB_ICONQUESTION, Click(21), IDNO, Style::kButtonsYesNo, Style::kIconQuestion, white},
        {MB_YESNO, Press(Qt::Key_N), IDNO, Style::kButtonsYesNo, Style::kIconInformation, white},
        {MB_YESNOCANCEL | MB_ICONWARNING, Click(22), IDNO, Style::kButtonsYesNoCancel, Style::kIconWarning,
         yellow},
        {MB_YESNOCANCEL, Press(Qt::Key_Escape), IDCANCEL, Style::kButtonsYesNoCancel, Style::kIconInformation,
         white},
        {MB_YESNOCANCEL, Press(Qt::Key_Y), IDYES, Style::kButtonsYesNoCancel, Style::kIconInformation, white},
        {MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL, Click(20), IDOK, Style::kButtonsOk, Style::kIconError, red},
    };
    for (const auto& c : cases) {
        platform::MessageBoxRequest request;
        request.text = L"C:/Users/operator/Scans/run1/run1.xvk could not be written.";
        request.caption = L"Quorvel";
        request.style = c.style;
        request.owner = platform::HandleOf(&owner);
        const int answer =
            AnswerBox([&request] { return platform::ShowMessageBoxRequest(request); },
                      [&c, &owner](CQuorvelMessageBox& box) {
                          EXPECT_EQ(box.windowTitle(), "Quorvel");
                          EXPECT_EQ(box.accessibleDescription().toStdWString(),
                                    L"C:/Users/operator/Scans/run1/run1.xvk could not be written.");
                          EXPECT_EQ(box.parentWidget(), &owner);
                          EXPECT_EQ(box.GetStyle().buttons, c.buttons);
                          EXPECT_EQ(box.GetStyle().icon, c.icon);
                          const SSeenBox seen = Seen(box);
                          EXPECT_EQ(seen.area.name(), c.area.name()) << c.style;
                          EXPECT_TRUE(seen.icon) << c.style;
                          c.step(box);
                      });
        EXPECT_EQ(answer, c.answer) << c.style;
    }
}

TEST_F(QtHooksTest, TheProgramsOwnBoxAsTheProgramShowsIt) {
    InstallQtHooks(std::nullopt);
    const int answer = AnswerBox(0x888, [](CQuorvelMessageBox& box) {
        QApplication::processEvents();
        QDir().mkpath(QUORVEL_ARTIFACT_DIR);
        EXPECT_TRUE(box.grab().save(QUORVEL_ARTIFACT_DIR "/message-box.png"));
        QTest::mouseClick(box.GetButton(20), Qt::LeftButton);
    });
    EXPECT_EQ(answer, 20);
}

TEST_F(QtHooksTest, TheShellsHandlerRunsTheDialogsOwnWindowOrOneMadeByIdAndAnswersItsEndCode) {
    using Driver = platform::testing::DialogDriver;
    RegisterDialogMakers();
    InstallQtHooks(std::nullopt);
    CDlgEditValues dialog;
    dialog.SetRange(0.0, 10.0);
    dialog.SetValue(1.236);
    WhenModal([&dialog](QWidget& shown) {
        EXPECT_EQ(&shown, &dialog);
        EXPECT_EQ(Driver::Text(dialog, CDlgEditValues::kItemValue), "1.24");
        Driver::Type(dialog, CDlgEditValues::kItemValue, "9.5");
        Driver::Click(dialog, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(dialog.GetResult(), 9.5);
    WhenModal([](QWidget& shown) { Driver::Click(static_cast<QDialog&>(shown), IDCANCEL); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);

    // By the id alone: the registry makes the dialog, the record goes in and comes back.
    platform::DialogRecord record{{CDlgEditValues::kItemValue, L"2"}};
    WhenModal([](QWidget& shown) {
        auto& made = static_cast<QDialog&>(shown);
        EXPECT_NE(dynamic_cast<CDlgEditValues*>(&made), nullptr);
        EXPECT_EQ(Driver::Text(made, CDlgEditValues::kItemValue), "2");
        Driver::Type(made, CDlgEditValues::kItemValue, "-3.5");
        Driver::Click(made, IDOK);
    });
    EXPECT_EQ(platform::DoModalDialog(CDlgEditValues::kId, record), IDOK);
    EXPECT_EQ(record.at(CDlgEditValues::kItemValue), L"-3.5");

    const HWND message = platform::CreateModelessDialog(CDLGInfoMessage::kId);
    QWidget* shown = platform::WidgetOf<QWidget>(message);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    shown->close();
}

TEST_F(QtHooksTest, TheShellsColourAndFontDialogsAnswerTheChoice) {
    InstallQtHooks(std::nullopt);
    WhenModal([](QWidget& shown) {
        auto* chooser = qobject_cast<QColorDialog*>(&shown);
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->currentColor(), QColor(0x56, 0x34, 0x12));
        chooser->setCurrentColor(QColor(0, 0, 255));
        chooser->accept();
    });
    COLORREF colour = 0x123456;
    EXPECT_TRUE(platform::ChooseColour(colour));
    EXPECT_EQ(colour, 0xFF0000u);

    WhenModal([](QWidget& shown) {
        auto* chooser = qobject_cast<QFontDialog*>(&shown);
        ASSERT_NE(chooser, nullptr);
        QFont font = chooser->currentFont();
        font.setItalic(true);
        font.setPixelSize(18);
        chooser->setCurrentFont(font);
        chooser->accept();
    });
    LOGFONTW font{};
    font.lfHeight = -12;
    COLORREF fontColour = 0x00FF00;
    EXPECT_TRUE(platform::ChooseFont(font, fontColour));
    EXPECT_EQ(font.lfItalic, 1);
    EXPECT_NEAR(font.lfHeight, -18, 1) << "pixels, give or take the dialog's point sizes";
    EXPECT_EQ(fontColour, 0x00FF00u);
    WhenModal([](QWidget& shown) { static_cast<QDialog&>(shown).reject(); });
    EXPECT_FALSE(platform::ChooseColour(colour));
    // The choosers' windows go with the loop's deferred deletions.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Replaces what the dialog's name box holds with the text, as a person selects it and types.
void TypeName(QFileDialog& dialog, const QString& name) {
    auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, name);
    QTest::keyClick(box, Qt::Key_Return);
}

std::function<void(QFileDialog&)> Typing(const QString& name) {
    return [name](QFileDialog& dialog) { TypeName(dialog, name); };
}

std::wstring Wide(const std::filesystem::path& path) {
    return path.wstring();
}

TEST_F(QtHooksTest, TheSaveDialogShowsTheCallersFiltersNameAndFolderAndAnswersWhatIsTyped) {
    InstallQtHooks(std::nullopt);
    const auto folder = Root() / "out";
    std::filesystem::create_directories(folder);
    platform::FileDialogOptions options;
    options.open = false;
    options.title = L"Save As";
    options.filter = L"Text (*.txt)|*.txt|Images (*.png;*.tif)|*.png;*.tif||";
    options.filterIndex = 2;
    options.defaultExtension = L"png";
    options.folder = Wide(folder);
    options.path = L"first";
    WhenShown<QFileDialog>([&folder](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Save As");
        EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(dialog.nameFilters(), QStringList({"Text (*.txt)", "Images (*.png *.tif)"}));
        EXPECT_EQ(dialog.selectedNameFilter(), "Images (*.png *.tif)");
        EXPECT_EQ(dialog.directory().absolutePath(), QString::fromStdWString(Wide(folder)));
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(), "first");
        TypeName(dialog, "picture");
    });
    std::wstring path = L"kept";
    int filterIndex = 0;
    // The default extension goes to a name typed without one, and only then.
    ASSERT_EQ(platform::DoFileDialog(options, path, &filterIndex), IDOK);
    EXPECT_EQ(path, Wide(folder / "picture.png"));
    EXPECT_EQ(filterIndex, 2);
    WhenShown<QFileDialog>(Typing("notes.txt"));
    ASSERT_EQ(platform::DoFileDialog(options, path), IDOK);
    EXPECT_EQ(path, Wide(folder / "notes.txt"));

    // Escape leaves the caller's path as it was.
    WhenShown<QFileDialog>([](QFileDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    path = L"kept";
    EXPECT_EQ(platform::DoFileDialog(options, path), IDCANCEL);
    EXPECT_EQ(path, L"kept");
}

TEST_F(QtHooksTest, TheSaveDialogAsksBeforeReplacingAndRefusesAMissingFolderWhenTold) {
    InstallQtHooks(std::nullopt);
    std::ofstream(Root() / "old.txt") << "kept";
    platform::FileDialogOptions options;
    options.open = false;
    options.filter = L"Text (*.txt)|*.txt||";
    options.folder = Wide(Root());
    options.overwritePrompt = true;
    options.pathMustExist = true;
    // The dialog's own question whether to replace the file, answered with the button; the program's box
    // that the folder is missing, answered OK. Each true when it was the box shown, which another box
    // is not: it is closed.
    const auto replace = [](QMessageBox::StandardButton button) {
        return [button](QWidget* shown) {
            auto* box = qobject_cast<QMessageBox*>(shown);
            if (box)
                box->button(button)->click();
            return box != nullptr;
        };
    };
    const QString missing = QString::fromStdString((Root() / "missing").string());
    const auto missingFolder = [missing](QWidget* shown) {
        auto* box = dynamic_cast<CQuorvelMessageBox*>(shown);
        if (box) {
            EXPECT_EQ(box->accessibleDescription(), missing + "\nThe folder does not exist.");
            box->GetButton(CQuorvelMessageBox::kFirstButtonId)->click();
        }
        return box != nullptr;
    };
    // Each name typed, and the answer to the box it brings (none: the dialog is left with Escape).
    const struct {
        QString name;
        std::function<bool(QWidget*)> box;
        int result;
    } cases[] = {
        {"old.txt", replace(QMessageBox::Yes), IDOK},
        {"old.txt", replace(QMessageBox::No), IDCANCEL},
        {"missing/new.txt", missingFolder, IDCANCEL},
        {"new.txt", nullptr, IDOK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        bool asked = false;
        WhenShown<QFileDialog>([&c, &asked](QFileDialog& dialog) {
            if (c.box)
                QTimer::singleShot(0, [&c, &asked, open = QPointer<QFileDialog>(&dialog)] {
                    QWidget* shown = QApplication::activeModalWidget();
                    asked = c.box(shown);
                    if (!asked && shown != nullptr && shown != open)
                        shown->close();
                    // The dialog stays open after a refusal: Escape ends it.
                    QTimer::singleShot(0, [open] {
                        if (open && open->isVisible())
                            QTest::keyClick(open, Qt::Key_Escape);
                    });
                });
            TypeName(dialog, c.name);
        });
        std::wstring path;
        EXPECT_EQ(platform::DoFileDialog(options, path), c.result);
        EXPECT_EQ(asked, bool(c.box));
        if (c.result == IDOK) {
            EXPECT_EQ(path, Wide(Root() / c.name.toStdString()));
        }
    }
}

TEST_F(QtHooksTest, TheOpenDialogTakesOnlyAnExistingFileAndTheFolderDialogAFolder) {
    InstallQtHooks(std::nullopt);
    std::filesystem::create_directories(Root() / "images");
    std::ofstream(Root() / "images" / "scan.tif") << "tif";
    platform::FileDialogOptions options;
    options.title = L"Open";
    options.filter = L"Images (*.tif)|*.tif||";
    options.folder = Wide(Root() / "images");
    WhenShown<QFileDialog>([](QFileDialog& dialog) {
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
        TypeName(dialog, "scan.tif");
    });
    std::wstring path;
    ASSERT_EQ(platform::DoFileDialog(options, path), IDOK);
    EXPECT_EQ(path, Wide(Root() / "images" / "scan.tif"));

    WhenShown<QFileDialog>([this](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Folder of the repair medium");
        EXPECT_EQ(dialog.fileMode(), QFileDialog::Directory);
        EXPECT_EQ(dialog.directory().absolutePath(), QString::fromStdWString(Wide(Root())));
        TypeName(dialog, "images");
    });
    std::wstring folder = Wide(Root());
    ASSERT_EQ(platform::DoFolderDialog(L"Folder of the repair medium", folder), IDOK);
    EXPECT_EQ(folder, Wide(Root() / "images"));
}

TEST_F(QtHooksTest, APopUpMenuShowsItsEntriesAtThePointAndAnswersTheChosenCommand) {
    using platform::MenuItem;
    InstallQtHooks(std::nullopt);
    const std::vector<MenuItem> menu{{11, L"&Load"},
                                     {},
                                     {12, L"Grayed", platform::MF_GRAYED},
                                     {13, L"Checked", platform::MF_CHECKED},
                                     {0, L"More", 0, {{21, L"Deep"}, {22, L"Deeper"}}}};
    const auto entry = [](QMenu& shown, const QString& text) {
        for (QAction* action : shown.actions())
            if (action->text() == text)
                return action;
        ADD_FAILURE() << text.toStdString();
        return static_cast<QAction*>(nullptr);
    };
    WhenShown<QMenu>([&entry](QMenu& shown) {
        EXPECT_EQ(shown.pos(), QPoint(40, 50));
        ASSERT_EQ(shown.actions().size(), 5);
        EXPECT_TRUE(shown.actions()[1]->isSeparator());
        EXPECT_FALSE(entry(shown, "Grayed")->isEnabled());
        EXPECT_TRUE(entry(shown, "Checked")->isChecked());
        EXPECT_NE(entry(shown, "More")->menu(), nullptr);
        QTest::mouseClick(&shown, Qt::LeftButton, {}, shown.actionGeometry(entry(shown, "Checked")).center());
    });
    EXPECT_EQ(platform::TrackPopupMenu(menu, POINT{40, 50}), 13u);

    // A click on a grayed entry chooses nothing; Escape then dismisses the menu.
    WhenShown<QMenu>([&entry](QMenu& shown) {
        QTest::mouseClick(&shown, Qt::LeftButton, {}, shown.actionGeometry(entry(shown, "Grayed")).center());
        EXPECT_TRUE(shown.isVisible());
        QTest::keyClick(&shown, Qt::Key_Escape);
    });
    EXPECT_EQ(platform::TrackPopupMenu(menu, POINT{40, 50}), 0u);

    // The sub-menu by keys: its entry, Right to open it on its first entry, Down to the second, Return.
    WhenShown<QMenu>([&entry](QMenu& shown) {
        shown.setActiveAction(entry(shown, "More"));
        QTest::keyClick(&shown, Qt::Key_Right);
        QMenu* sub = entry(shown, "More")->menu();
        ASSERT_TRUE(sub->isVisible());
        QTest::keyClick(sub, Qt::Key_Down);
        QTest::keyClick(sub, Qt::Key_Return);
    });
    EXPECT_EQ(platform::TrackPopupMenu(menu, POINT{40, 50}), 22u);
}

} // namespace
