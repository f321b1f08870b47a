/*
 * Checks that a press and release on a list item send its parent one click notification carrying
 * the item's control id, and that setting the user word hands back the word it replaces.
 */
#include "controls/bars/ListItems.h"

#include "controls/tests/ControlsTest.h"
#include "foundation/gui/ControlId.h"

namespace {

class IdRecordingParent : public RecordingParent {
public:
    std::vector<UINT> ids;

protected:
    bool event(QEvent* event) override {
        if (event->type() == CWindowMessageEvent::EventType()) {
            const auto& message = static_cast<CWindowMessageEvent&>(*event);
            // The header is reached through a pointer in the message, so the id is copied out
            // during delivery. The event then goes on to the base class, which records the code.
            if (message.Message() == WM_NOTIFY)
                ids.push_back(ParamPointer<const NMHDR>(message.LParam())->idFrom);
        }
        return RecordingParent::event(event);
    }
};

using ListItemTest = ControlsTest;

TEST_F(ListItemTest, OneClickSendsOneClickCodeWithTheItemsId) {
    IdRecordingParent parent;
    CLExtListCtrlItem item(L"Gauss", 7, &parent);
    SetDlgCtrlID(item, 31);
    item.setGeometry(0, 0, 80, 20);
    item.show();

    Press(item, {5, 5});
    Release(item, {5, 5});

    EXPECT_EQ(parent.codes, std::vector<UINT>{CLExtListCtrlItem::kClickCode});
    EXPECT_EQ(parent.ids, std::vector<UINT>{31});
    EXPECT_EQ(item.GetText(), L"Gauss");
    EXPECT_EQ(item.GetValue(), 7);
}

TEST_F(ListItemTest, UserWordSetterAnswersThePreviousWord) {
    CLExtListCtrlItem item(L"", 0);
    // The word starts at 0, so the first call answers 0 and the second the 5 just stored.
    EXPECT_EQ(item.SetUserWord(5), 0u);
    EXPECT_EQ(item.SetUserWord(9), 5u);
    EXPECT_EQ(item.GetUserWord(), 9u);
}

} // namespace
