/*
 * Builds a dialog of check boxes from a single table that ties each item id and caption to a flag
 * member. The constructor makes one box per entry, whose toggled signal writes the flag through
 * the member pointer; OnInitDialog goes the other way and copies the flags into the boxes. A new
 * switch needs a flag, an id, a table entry and a larger array size.
 */
#include "dialogs/DlgTraceControl.h"

#include "foundation/gui/ControlId.h"
#include "workspace/core/DualMonitorPositioning.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>

const std::array<CDlgTraceControl::SSwitch, 6> CDlgTraceControl::kSwitches{{
    {kItemUserInterface, "UI-global", &CDlgTraceControl::userInterface},
    {kItemCommandLogic, "Command-Logic", &CDlgTraceControl::commandLogic},
    {kItemApplicationLogic, "AppLogic", &CDlgTraceControl::applicationLogic},
    {kItemScanner, "Scanner", &CDlgTraceControl::scanner},
    {kItem3D, "3 D", &CDlgTraceControl::display3D},
    {kItemMemoryManager, "Memory Manager", &CDlgTraceControl::memoryManager},
}};

CDlgTraceControl::CDlgTraceControl(QWidget* parent) : CDialogWindow(kId, parent) {
    setWindowTitle(QStringLiteral("Trace Control"));
    // The check boxes are items of the dialog itself; the group box only frames them.
    const int rows = int(kSwitches.size());
    // With six switches the frame covers rows 0 to 7, the boxes fill rows 1 to 6 and the buttons
    // land in row 8.
    Grid().addWidget(new QGroupBox(QStringLiteral("Trace-Parts"), this), 0, 0, rows + 2, 2);
    Grid().setRowMinimumHeight(0, 20);
    int row = 1;
    for (const SSwitch& entry : kSwitches) {
        auto* box = new QCheckBox(QString::fromLatin1(entry.text), this);
        SetDlgCtrlID(*box, entry.id);
        box->setContentsMargins(12, 0, 12, 0);
        Grid().addWidget(box, row++, 0, 1, 2);
        connect(box, &QCheckBox::toggled, this, [this, flag = entry.flag](bool on) { this->*flag = on; });
    }
    Grid().setRowMinimumHeight(row, 8);
    AddButton(IDOK, QStringLiteral("OK"), rows + 2, 0);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), rows + 2, 1);
}

void CDlgTraceControl::OnInitDialog() {
    CDualMonitorPositioning().PlaceWindow(this);
    for (const SSwitch& entry : kSwitches) {
        auto* box = static_cast<QCheckBox*>(Item(entry.id));
        // Without the blocker, setChecked would fire toggled and write the flag back.
        const QSignalBlocker quiet(box);
        box->setChecked(this->*entry.flag);
    }
}
