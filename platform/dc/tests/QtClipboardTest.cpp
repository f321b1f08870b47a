/*
 * Checks the Qt clipboard backend through the program's own clipboard calls and, from the other
 * side, through QClipboard. The fixture swaps the backend in for each test and puts the earlier
 * one back afterwards, so a test may replace it freely.
 */
#include "platform/dc/QtClipboard.h"
#include "platform/Clipboard.h"
#include "platform/testing/QtTestApp.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

namespace platform {
namespace {

class QtClipboardTest : public testing::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // Setting an empty backend returns the one in place, which has to be kept before the
        // installation replaces it.
        m_previous = SetClipboardBackend({});
        InstallQtClipboard();
    }
    void TearDown() override {
        SetClipboardBackend(std::move(m_previous));
        GuiTest::TearDown();
    }

private:
    ClipboardBackend m_previous;
};

TEST_F(QtClipboardTest, BytesTravelAsTheMimeDataOfTheFormatName) {
    const std::vector<BYTE> bytes{0, 1, 0xFF, 'R'};
    ASSERT_TRUE(PutClipboardData(L"ROIs", bytes));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat("ROIs"));
    // The length is given because the data starts with a zero byte, which would otherwise end the
    // string.
    EXPECT_EQ(data->data("ROIs"), QByteArray("\x00\x01\xFFR", 4));
    EXPECT_EQ(TakeClipboardData(L"ROIs"), bytes);
    EXPECT_FALSE(IsClipboardFormatAvailable(L"Other"));

    QGuiApplication::clipboard()->setText("text from another program");
    EXPECT_FALSE(IsClipboardFormatAvailable(L"ROIs")) << "another copy replaces it";
}

TEST_F(QtClipboardTest, WithoutABackendNothingIsPutOrTaken) {
    SetClipboardBackend({});
    EXPECT_FALSE(PutClipboardData(L"ROIs", {1}));
    EXPECT_EQ(TakeClipboardData(L"ROIs"), std::nullopt);
}

} // namespace
} // namespace platform
