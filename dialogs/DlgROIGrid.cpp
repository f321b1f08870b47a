/*
 * Edits the count, spacing and width of two families of grid lines and keeps count and spacing
 * consistent while the operator types. Values come in through the constructor, either directly or
 * from the maker's request record, and live in m_values. An edited count or distance is first read
 * into m_values by ReadFields, then its counterpart is recomputed and ShowFields displays the
 * result. Because m_values changes during typing, DoModal keeps a copy and puts it back unless the
 * dialog ends with IDOK. OnOK checks the fields and asks about lines that are too narrow before it
 * closes.
 */
#include "dialogs/DlgROIGrid.h"

#include "dialogs/DialogValues.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/DialogRun.h"
#include "platform/dc/WindowHandles.h"
#include "workspace/core/DialogMakers.h"
#include "workspace/core/MessageBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <cmath>
#include <limits>

namespace {

constexpr int kDecimals = 3;
// Coloured box with Yes and No and the question icon.
constexpr UINT kQuestionStyle = 0x884;
constexpr double kLargest = std::numeric_limits<double>::max();
// Limited to the range of int, so that a count converted from double to long fits even where long
// has 32 bits.
constexpr long kMostLines = std::numeric_limits<int>::max();

std::wstring Switch(bool on) {
    return on ? L"1" : L"0";
}

} // namespace

void CDlgROIGrid::RegisterMaker() {
    CDialogMakers::Register(kId, [](const platform::DialogRequest& request) {
        const platform::DialogRecord& record = request.record;
        const auto family = [&record](const SFamilyItems& items, UINT extent) {
            return SFamily{dialog_values::ReadInteger(record, items.count).value_or(0),
                           dialog_values::ReadDouble(record, items.distance).value_or(0.0),
                           dialog_values::ReadDouble(record, items.width).value_or(0.0),
                           dialog_values::ReadDouble(record, extent).value_or(0.0)};
        };
        // A switch missing from the record counts as on, while a missing number above becomes 0.
        const auto on = [&record](UINT item) {
            return dialog_values::ReadInteger(record, item).value_or(1) != 0;
        };
        return std::make_unique<CDlgROIGrid>(SValues{on(kItemHorizontalLines), on(kItemVerticalLines),
                                                     family(kHorizontal, kRecordHorizontalExtent),
                                                     family(kVertical, kRecordVerticalExtent)});
    });
}

CDlgROIGrid::CDlgROIGrid(SValues values, QWidget* parent) : CDialogWindow(kId, parent), m_values(values) {
    setWindowTitle(QStringLiteral("ROI Grid"));
    AddFamily(QStringLiteral("Horizontal Lines"), kItemHorizontalLines, kHorizontal, 0);
    AddFamily(QStringLiteral("Vertical Lines"), kItemVerticalLines, kVertical, 3);
    AddButton(IDOK, QStringLiteral("OK"), 4, 3);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 4, 4);

    // textEdited fires for the operator's typing but not when code sets the text, so ShowFields
    // can fill the other fields without starting these handlers again. The captured family is part
    // of m_values and so lives as long as the dialog.
    const auto onEdited = [this](UINT item, SFamily& family, void (CDlgROIGrid::*handler)(SFamily&, UINT)) {
        connect(static_cast<QLineEdit*>(Item(item)), &QLineEdit::textEdited, this,
                [this, item, &family, handler] {
                    Guarded([this, item, &family, handler] { (this->*handler)(family, item); });
                });
    };
    // Widths and check boxes get no handler because nothing is derived from them; ReadFields picks
    // them up at the next count or distance edit, or in OnOK.
    onEdited(kItemHorizontalCount, m_values.horizontal, &CDlgROIGrid::OnCountChanged);
    onEdited(kItemHorizontalDistance, m_values.horizontal, &CDlgROIGrid::OnDistanceChanged);
    onEdited(kItemVerticalCount, m_values.vertical, &CDlgROIGrid::OnCountChanged);
    onEdited(kItemVerticalDistance, m_values.vertical, &CDlgROIGrid::OnDistanceChanged);
}

// A family takes three grid columns (label, field, unit) under a check box that spans them, which
// is why the second family starts at column 3. Its fields fill rows 1 to 3 and leave row 4 to the
// buttons.
void CDlgROIGrid::AddFamily(const QString& title, UINT group, const SFamilyItems& items, int column) {
    auto* lines = new QCheckBox(title, this);
    SetDlgCtrlID(*lines, group);
    Grid().addWidget(lines, 0, column, 1, 3);
    const struct {
        UINT id;
        const char* label;
        bool unit;
    } rows[] = {
        {items.count, "Count", false}, {items.distance, "Distance", true}, {items.width, "Width", true}};
    int row = 1;
    for (const auto& field : rows) {
        AddLabel(0, QString::fromLatin1(field.label), row, column);
        AddEdit(field.id, row, column + 1);
        if (field.unit)
            AddLabel(0, QStringLiteral("\u00b5m"), row, column + 2);
        ++row;
    }
}

int CDlgROIGrid::DoModal(HWND owner) {
    if (QWidget* window = owner ? platform::WidgetOf<QWidget>(owner) : nullptr)
        CentreOn(window);
    const SFamily& h = m_values.horizontal;
    const SFamily& v = m_values.vertical;
    using dialog_values::Format;
    platform::DialogRecord shown{
        {kItemHorizontalLines, Switch(m_values.horizontalLines)},
        {kItemVerticalLines, Switch(m_values.verticalLines)},
        {kItemHorizontalCount, std::to_wstring(h.count)},
        {kItemHorizontalDistance, Format(h.distance, kDecimals)},
        {kItemHorizontalWidth, Format(h.width, kDecimals)},
        {kItemVerticalCount, std::to_wstring(v.count)},
        {kItemVerticalDistance, Format(v.distance, kDecimals)},
        {kItemVerticalWidth, Format(v.width, kDecimals)},
    };
    // ReadFields overwrites m_values during typing, so leaving without OK needs this copy to undo
    // the edits.
    const SValues opened = m_values;
    const int result = RunDialog(*this, kId, shown);
    if (result != IDOK)
        m_values = opened;
    return result;
}

void CDlgROIGrid::OnInitDialog() {
    // Taken before any edit: OnOK compares the widths of both families with the vertical width the
    // dialog was opened with.
    m_minimumWidth = m_values.vertical.width;
    m_edited = false;
    SetItemText(kItemHorizontalLines, m_values.horizontalLines ? QStringLiteral("1") : QStringLiteral("0"));
    SetItemText(kItemVerticalLines, m_values.verticalLines ? QStringLiteral("1") : QStringLiteral("0"));
    ShowFields();
}

// Extents have no field and stay as they were given. The texts carry the rounding of ShowFields,
// so a distance of 100 / 7 is held in full precision only until the next read, which turns it into
// 14.286.
void CDlgROIGrid::ReadFields() {
    const platform::DialogRecord fields = ReadDialogItems(*this);
    const auto readFamily = [&fields](const SFamilyItems& items, SFamily& family) {
        family.count = dialog_values::ReadInteger(fields, items.count).value_or(family.count);
        family.distance = dialog_values::ReadDouble(fields, items.distance).value_or(family.distance);
        family.width = dialog_values::ReadDouble(fields, items.width).value_or(family.width);
    };
    readFamily(kHorizontal, m_values.horizontal);
    readFamily(kVertical, m_values.vertical);
    if (const auto on = dialog_values::ReadInteger(fields, kItemHorizontalLines))
        m_values.horizontalLines = *on != 0;
    if (const auto on = dialog_values::ReadInteger(fields, kItemVerticalLines))
        m_values.verticalLines = *on != 0;
}

void CDlgROIGrid::ShowFields(UINT typing) {
    const auto show = [this, typing](UINT id, const std::wstring& text) {
        // Rewriting the field in use would replace a half-typed number and disturb the cursor. The
        // default of 0 matches no item, so then every field is filled.
        if (id != typing)
            SetItemText(id, QString::fromStdWString(text));
    };
    const auto showFamily = [&show](const SFamilyItems& items, const SFamily& family) {
        show(items.count, std::to_wstring(family.count));
        show(items.distance, dialog_values::Format(family.distance, kDecimals));
        show(items.width, dialog_values::Format(family.width, kDecimals));
    };
    showFamily(kHorizontal, m_values.horizontal);
    showFamily(kVertical, m_values.vertical);
}

void CDlgROIGrid::OnCountChanged(SFamily& family, UINT item) {
    // Has to come first, since family refers into m_values and still holds the previous count. An
    // extent of 100 with a count of 8 then gives a distance of 12.5.
    ReadFields();
    if (family.count != 0)
        family.distance = family.extent / double(family.count);
    m_edited = true;
    ShowFields(item);
}

void CDlgROIGrid::OnDistanceChanged(SFamily& family, UINT item) {
    ReadFields();
    if (family.distance != 0.0) {
        // Only whole lines count: an extent of 100 and a distance of 30 give 3.33, cut to 3, and
        // the typed distance is kept. A tiny distance can yield infinity or a number beyond
        // kMostLines; the old count then stays, because converting a double that long cannot hold
        // is undefined.
        const double count = std::trunc(family.extent / family.distance);
        if (std::isfinite(count) && std::abs(count) <= double(kMostLines))
            family.count = long(count);
    }
    m_edited = true;
    ShowFields(item);
}

void CDlgROIGrid::OnOK() {
    // These two only receive the parsed numbers and are then dropped. The exchange calls serve as
    // checks, and the first that fails leaves the dialog open.
    long count = 0;
    double number = 0.0;
    for (const SFamilyItems& items : {kHorizontal, kVertical})
        if (!ExchangeInteger(items.count, -kMostLines, kMostLines, count) ||
            !ExchangeDouble(items.distance, -kLargest, kLargest, number) ||
            !ExchangeDouble(items.width, -kLargest, kLargest, number))
            return;
    // Brings m_values up to date for the width test. With an opening vertical width of 0.5, a
    // horizontal width of 0.4 raises the question and one of 0.5 does not.
    ReadFields();
    // Anything but Yes keeps the dialog open with what was entered.
    if ((m_values.horizontal.width < m_minimumWidth || m_values.vertical.width < m_minimumWidth) &&
        ShowMessageBox(L"Line width is too small for AOTF.\n Proceed anyway?", nullptr, kQuestionStyle) !=
            kMessageBoxFirstButton)
        return;
    done(IDOK);
}
