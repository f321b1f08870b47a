#include "dialogs/DlgROIGrid.h"

#include "dialogs/DialogValues.h"
#include "workspace/core/MessageBox.h"

namespace {

constexpr int kDecimals = 3;
// Coloured box with Yes and No and the question icon.
constexpr UINT kQuestionStyle = 0x884;

std::wstring Switch(bool on) {
    return on ? L"1" : L"0";
}

} // namespace

int CDlgROIGrid::DoModal(HWND owner) {
    using dialog_values::Format;
    const double minimumWidth = m_values.vertical.width;
    for (;;) {
        const SFamily& h = m_values.horizontal;
        const SFamily& v = m_values.vertical;
        platform::DialogRecord record{
            {kItemHorizontalLines, Switch(m_values.horizontalLines)},
            {kItemVerticalLines, Switch(m_values.verticalLines)},
            {kItemHorizontalCount, std::to_wstring(h.count)},
            {kItemHorizontalDistance, Format(h.distance, kDecimals)},
            {kItemHorizontalWidth, Format(h.width, kDecimals)},
            {kItemVerticalCount, std::to_wstring(v.count)},
            {kItemVerticalDistance, Format(v.distance, kDecimals)},
            {kItemVerticalWidth, Format(v.width, kDecimals)},
        };
        const int result = platform::DoModalDialog(kId, record, owner);
        if (result != IDOK)
            return result;
        Read(record);
        if (m_values.horizontal.width >= minimumWidth && m_values.vertical.width >= minimumWidth)
            return result;
        // Anything but Yes keeps the dialog open with what was entered.
        if (ShowMessageBox(L"Line width is too small for AOTF.\n Proceed anyway?", nullptr, kQuestionStyle) ==
            kMessageBoxFirstButton)
            return result;
    }
}

void CDlgROIGrid::Read(const platform::DialogRecord& record) {
    const auto readSwitch = [&record](UINT item, bool& value) {
        if (const auto found = dialog_values::ReadInteger(record, item))
            value = *found != 0;
    };
    const auto readFamily = [&record](UINT count, UINT distance, UINT width, SFamily& family) {
        family.count = dialog_values::ReadInteger(record, count).value_or(family.count);
        family.distance = dialog_values::ReadDouble(record, distance).value_or(family.distance);
        family.width = dialog_values::ReadDouble(record, width).value_or(family.width);
    };
    readSwitch(kItemHorizontalLines, m_values.horizontalLines);
    readSwitch(kItemVerticalLines, m_values.verticalLines);
    readFamily(kItemHorizontalCount, kItemHorizontalDistance, kItemHorizontalWidth, m_values.horizontal);
    readFamily(kItemVerticalCount, kItemVerticalDistance, kItemVerticalWidth, m_values.vertical);
}
