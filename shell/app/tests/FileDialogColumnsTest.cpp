// Qt's file dialog on the offscreen platform, its columns fitted as the dialog shows.

#include "shell/app/FileDialogColumns.h"

#include "platform/testing/QtTestApp.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QTest>
#include <QTreeView>
#include <fstream>

namespace {

class FileDialogColumnsTest : public platform::testing::WidgetsTest {};

constexpr int kNameColumn = 0, kTypeColumn = 2, kDateColumn = 3;

// The width a date of the system's short format takes in the list, in the month named widest.
int DateWidth(const QTreeView& list) {
    int widest = 0;
    for (int month = 1; month <= 12; ++month)
        widest = std::max(widest,
                          list.fontMetrics().horizontalAdvance(QLocale::system().toString(
                              QDateTime(QDate(2028, month, 28), QTime(22, 28, 28)), QLocale::ShortFormat)));
    return widest;
}

// The dialog shown over a window of the width, its dates fitted; its width and its names' column as Qt
// made them.
struct ShownDialog {
    QWidget window;
    QFileDialog dialog{&window};
    QTreeView* list = nullptr;
    int width = 0, names = 0;
    explicit ShownDialog(int windowWidth) {
        window.resize(windowWidth, 600);
        window.show();
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setViewMode(QFileDialog::Detail);
        dialog.show();
        list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        if (list == nullptr)
            return;
        width = dialog.width();
        names = list->header()->sectionSize(kNameColumn);
        ShowTheColumnsWhole(dialog);
    }
};

// Over a wide window the dialog grows for the dates; over one no wider than the dialog, the names' column
// gives up the room: either way the date column holds its text and lies within the list.
TEST_F(FileDialogColumnsTest, TheDateColumnHoldsTheWidestDateWithinTheListOverAWideAndANarrowWindow) {
    for (const int width : {1600, 500}) {
        SCOPED_TRACE(width);
        ShownDialog shown(width);
        ASSERT_NE(shown.list, nullptr);
        const QHeaderView& header = *shown.list->header();
        EXPECT_GT(header.sectionSize(kDateColumn), DateWidth(*shown.list));
        EXPECT_LE(header.sectionViewportPosition(kDateColumn) + header.sectionSize(kDateColumn),
                  shown.list->viewport()->width());
        if (width > shown.width) {
            EXPECT_GT(shown.dialog.width(), shown.width);
            EXPECT_LE(shown.dialog.width(), width);
            EXPECT_EQ(header.sectionSize(kNameColumn), shown.names);
        } else {
            EXPECT_EQ(shown.dialog.width(), shown.width);
            EXPECT_LT(header.sectionSize(kNameColumn), shown.names);
        }
    }
}

// A folder's files are listed after the dialog shows: fitted again then, the type column holds the
// type of a plain-text file whole, which Qt's own width cuts.
TEST_F(FileDialogColumnsTest, TheTypeColumnHoldsTheTypesOfTheFilesListed) {
    const std::filesystem::path folderPath = Root() / "listed";
    std::filesystem::create_directories(folderPath);
    std::ofstream(folderPath / "notes.txt") << "listed only";
    ShownDialog shown(1600);
    ASSERT_NE(shown.list, nullptr);
    shown.dialog.setDirectory(QString::fromStdString(folderPath.string()));
    // Listed by the file model's own thread: the one file's row comes in later.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.list->model()->rowCount(shown.list->rootIndex()) == 1; }));
    const QString type =
        shown.list->model()->index(0, kTypeColumn, shown.list->rootIndex()).data().toString();
    ASSERT_FALSE(type.isEmpty());
    ShowTheColumnsWhole(shown.dialog);
    EXPECT_GT(shown.list->header()->sectionSize(kTypeColumn),
              shown.list->fontMetrics().horizontalAdvance(type))
        << type.toStdString();
}

} // namespace
