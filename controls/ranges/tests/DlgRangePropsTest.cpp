/*
 * Runs the range dialog modally without a user: a handler set with SetDialogHandler, or a
 * DialogRecorder, receives the request and returns the answer that ends DoModal. Handlers that
 * read or click the dialog reach the live QDialog through the request's owner. Texts go in through
 * the setters before DoModal and are compared through the getters after it. A test that sets its
 * own handler puts the previous one back.
 */
#include "controls/ranges/DlgRangeProps.h"
#include "controls/tests/ControlsTest.h"
#include "foundation/gui/ControlId.h"
#include "platform/dc/WindowHandles.h"
#include "platform/testing/DialogRecorder.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using platform::DialogAnswer;
using platform::DialogRequest;
using platform::testing::DialogRecorder;

using DlgRangePropsTest = ControlsTest;

// qobject_cast gives null for a null pointer as well as for a widget of another class, so an id
// without a widget ends at "<missing>" and shows up in the compared list.
QString ItemText(const QWidget& dialog, UINT id) {
    const QWidget* item = GetDlgItem(dialog, id);
    if (const auto* label = qobject_cast<const QLabel*>(item))
        return label->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(item))
        return edit->text();
    if (const auto* button = qobject_cast<const QPushButton*>(item))
        return button->text();
    return QStringLiteral("<missing>");
}

TEST_F(DlgRangePropsTest, ShowsItsItemsCentredBelowTheAnchorEvenOffTheScreen) {
    CLDlgRangeProps dialog;
    dialog.SetAnchor(RECT{5000, 300, 5100, 320});
    dialog.SetUnit(L"nm");
    dialog.SetBeginText(L"450");
    dialog.SetEndText(L"500");
    QStringList texts;
    QPoint position;
    QSize size;
    const auto previous = platform::SetDialogHandler([&](const DialogRequest& request) {
        auto* shown = platform::WidgetOf<QDialog>(request.owner);
        EXPECT_EQ(shown, &dialog);
        EXPECT_EQ(request.id, CLDlgRangeProps::kTemplateId);
        EXPECT_EQ(request.record, (platform::DialogRecord{{44, L"450"}, {45, L"500"}}));
        // EXPECT_EQ goes on after a failure, so a null dialog has to be kept out of the calls
        // here.
        if (shown) {
            texts << shown->windowTitle();
            for (UINT id = 42; id <= 49; ++id)
                texts << ItemText(*shown, id);
            position = shown->pos();
            size = shown->size();
        }
        return DialogAnswer{IDOK, {{44, L"455"}, {45, L"505"}}};
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The handler holds references to this test's locals and must be replaced before they go out
    // of scope.
    platform::SetDialogHandler(previous);
    EXPECT_EQ(texts,
              (QStringList{"Range Properties", "Begin", "End", "450", "500", "nm", "nm", "OK", "Cancel"}));
    // The anchor spans x 5000 to 5100, so its middle is 5050, and 325 is 5 pixels under its bottom
    // of 320.
    EXPECT_EQ(position, QPoint(5050 - size.width() / 2, 325));
    EXPECT_GT(size.width(), size.height());
    EXPECT_EQ(dialog.GetBeginText(), L"455");
    EXPECT_EQ(dialog.GetEndText(), L"505");
}

TEST_F(DlgRangePropsTest, CancelKeepsTheTexts) {
    DialogRecorder recorder;
    // The answer carries texts of its own, so the test would notice if they were taken over
    // despite IDCANCEL.
    recorder.Answer(DialogAnswer{IDCANCEL, {{44, L"1"}, {45, L"2"}}});
    CLDlgRangeProps dialog;
    dialog.SetBeginText(L"10");
    dialog.SetEndText(L"20");
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.GetBeginText(), L"10");
    EXPECT_EQ(dialog.GetEndText(), L"20");
    ASSERT_EQ(recorder.Asked().size(), 1u);
}

TEST_F(DlgRangePropsTest, ItsOwnButtonsEndItWithOkOrCancel) {
    CLDlgRangeProps dialog;
    dialog.SetBeginText(L"1");
    const auto previous = platform::SetDialogHandler([](const DialogRequest& request) {
        auto* shown = platform::WidgetOf<QDialog>(request.owner);
        qobject_cast<QLineEdit*>(GetDlgItem(*shown, 44))->setText(QStringLiteral("7.5"));
        qobject_cast<QPushButton*>(GetDlgItem(*shown, 49))->click();
        return DialogAnswer{shown->result()};
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.GetBeginText(), L"1");
    // The returned handler is dropped here because it is the first lambda; previous still holds
    // the one to restore. The answer names no texts, so the 7.5 expected after OK comes from the
    // edit.
    platform::SetDialogHandler([](const DialogRequest& request) {
        auto* shown = platform::WidgetOf<QDialog>(request.owner);
        qobject_cast<QLineEdit*>(GetDlgItem(*shown, 44))->setText(QStringLiteral("7.5"));
        qobject_cast<QPushButton*>(GetDlgItem(*shown, 48))->click();
        return DialogAnswer{shown->result()};
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    platform::SetDialogHandler(previous);
    EXPECT_EQ(dialog.GetBeginText(), L"7.5");
}

} // namespace
