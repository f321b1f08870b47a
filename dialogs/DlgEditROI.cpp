#include "dialogs/DlgEditROI.h"

#include "dialogs/DialogValues.h"

namespace {

// Whole nanometres.
constexpr int kDecimals = 3;

} // namespace

int CDlgEditROI::DoModal(HWND owner) {
    using dialog_values::Format;
    const bool hasArea = m_values.sizeY != 0.0;
    const double upperLeftX = m_values.positionX + m_values.sizeX * 0.5;
    const double upperLeftY = m_values.positionY - m_values.sizeY * 0.5;
    platform::DialogRecord record{
        {kItemName, m_values.name.Str()},
        {kItemColour, std::to_wstring(m_values.colour)},
        {kItemPositionX, Format(upperLeftX, kDecimals)},
        {kItemPositionY, Format(upperLeftY, kDecimals)},
        {kItemSizeX, Format(m_values.sizeX, kDecimals)},
        {kItemSizeY, Format(m_values.sizeY, kDecimals)},
        {kItemPerimeter, hasArea ? L"Perimeter  p= " + Format(m_values.perimeter, 3) + L" \u00b5m" : L""},
        {kItemArea,
         hasArea ? L"Area  A= " + std::wstring(m_values.area.Format(CQuantity::kModeAuto, 0, 5, 2).Str())
                 : L""},
    };
    const int result = platform::DoModalDialog(kId, record, owner);
    if (result != IDOK)
        return result;

    const auto read = [&record](UINT item, double previous) {
        return dialog_values::ReadDouble(record, item).value_or(previous);
    };
    if (const auto name = record.find(kItemName); name != record.end())
        m_values.name = CString(name->second);
    if (const auto colour = dialog_values::ReadInteger(record, kItemColour); colour && *colour >= 0)
        m_values.colour = COLORREF(*colour);
    m_values.sizeX = read(kItemSizeX, m_values.sizeX);
    m_values.positionX = read(kItemPositionX, upperLeftX) - m_values.sizeX * 0.5;
    // Without area the height and the vertical position are not the operator's to change.
    if (hasArea) {
        m_values.sizeY = read(kItemSizeY, m_values.sizeY);
        m_values.positionY = read(kItemPositionY, upperLeftY) + m_values.sizeY * 0.5;
    }
    return result;
}
