/*
 * Keeps one program-wide frame rate for AVI export and lets the user edit it through a number
 * edit, an up-down control and a slider. The constructor only creates the items and gives them
 * their ids; InitExchange then ties the three to one value and fills in the stored rate. From
 * there a change comes back through OnExchange, which stores it without waiting for a button, so
 * the buttons only end the dialog.
 */
#include "dialogs/DlgAVIFrameRate.h"

#include "controls/exchange/ExchangeEditCtrl.h"
#include "controls/exchange/UpDownCtrl.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/DialogRun.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <atomic>
#include <cmath>

namespace {

// Atomic, so GetFrameRate and SetFrameRate, which are static and need no dialog, can be called
// from different threads without a torn value.
std::atomic<int> g_frameRate{5};

// The dialog is the item's parent and deletes it; the id is what InitExchange later uses to find
// the item.
template <class Item> Item* AddItem(QDialog& dialog, QGridLayout& grid, UINT id, int row, int column) {
    auto* item = new Item(&dialog);
    SetDlgCtrlID(*item, id);
    grid.addWidget(item, row, column);
    return item;
}

} // namespace

CDialog_AVIFrameRate::CDialog_AVIFrameRate(QWidget* parent) : CLDialogEx(kId, parent) {
    setWindowTitle(QStringLiteral("AVI movie frame rate"));
    auto* grid = new QGridLayout(this);
    AddItem<QLineEdit>(*this, *grid, kItemRate, 0, 0)->setAlignment(Qt::AlignRight);
    AddItem<CLUpDownCtrl>(*this, *grid, kItemUpDown, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Frames per second"), this), 0, 2);
    AddItem<QSlider>(*this, *grid, kItemSlider, 1, 0)->setOrientation(Qt::Horizontal);
    // The rate is the movie file's own, not the playing speed of the image window's Movie tab, whose
    // differing rate would otherwise look ignored.
    auto* note = new QLabel(QStringLiteral("The movie file's own rate, kept for the next export.\n"
                                           "The Movie tab's rate sets only how the image window plays."),
                            this);
    grid->addWidget(note, 2, 0, 1, 3);
    auto* ok = AddItem<QPushButton>(*this, *grid, IDOK, 3, 1);
    ok->setText(QStringLiteral("OK"));
    ok->setDefault(true);
    auto* cancel = AddItem<QPushButton>(*this, *grid, IDCANCEL, 3, 2);
    cancel->setText(QStringLiteral("Cancel"));
    connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
}

int CDialog_AVIFrameRate::DoModal() {
    return RunDialog(*this, kId);
}

int CDialog_AVIFrameRate::GetFrameRate() {
    return g_frameRate;
}

// Stores the rate as given. The limits 1 and 50 are handed only to the edit, so other callers have
// to bring a rate within them.
void CDialog_AVIFrameRate::SetFrameRate(int rate) {
    g_frameRate = rate;
}

void CDialog_AVIFrameRate::InitExchange() {
    CLDialogExchanger::SNumEditDesc desc;
    desc.editId = kItemRate;
    desc.upDownId = kItemUpDown;
    desc.sliderId = kItemSlider;
    desc.valueMin = desc.shownMin = kMinimumRate;
    desc.valueMax = desc.shownMax = kMaximumRate;
    desc.step = 1;
    if (CLExchangeNumEditCtrl* edit = Exchanger().AddNumEdit(desc))
        edit->SetValue(GetFrameRate());
}

void CDialog_AVIFrameRate::OnExchange(const SExchangeResult& result) {
    if (result.code != int32_t(kItemRate))
        return;
    double value = 0;
    // The sum is cut to a whole number, which rounds to the nearest: 24.6 gives 25.1 and is stored
    // as 25, 24.4 gives 24.9 and is stored as 24. Without a value the old rate stays.
    if (const auto* edit = dynamic_cast<const CLExchangeNumEditCtrl*>(Exchanger().GetControl(kItemRate));
        edit != nullptr && edit->GetValue(value))
        SetFrameRate(int(value + 0.5));
}
