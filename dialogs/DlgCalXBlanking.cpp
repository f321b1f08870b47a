/*
 * Calibrates the x-blanking of the AOTF driver in three dialogs, for the old, the new and the
 * resonant galvo, on a shared base. A moved slider changes the members, marks them dirty and sends
 * the values to the driver at once; OnSave() writes them as the record of the current scan speed,
 * and OnOK() can store the driver's data in flash. Load() fills a dialog from the record, again
 * after each speed change. It must call ReadSpeed() first, because the record and the blank range
 * are both looked up by m_speed.
 */
#include "dialogs/DlgCalXBlanking.h"

#include "automation/ModelApplication.h"
#include "commands/cmd/ScanSettingCommands.h"
#include "devices/framework/DeviceContainer.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "dialogs/ContinuousScan.h"
#include "drivers/transport/DrvHadrel2AotfV2.h"
#include "drivers/transport/DrvHadrel2GalvoV2.h"
#include "foundation/gui/ControlId.h"
#include "jobs/ModelScanner.h"
#include "platform/UiHooks.h"
#include "workspace/core/MessageBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <algorithm>
#include <cwctype>

namespace {

constexpr UINT kYesNo = 0x4, kQuestion = 0x80, kInformation = 0x40;
constexpr LONG kDelayMax = 4095;

CModelScanner& ScannerModel() {
    return *CModelApplication::GetInstance()->GetScanner();
}

void SetCalibrationMode(bool on) {
    if (CScanCtrlUnit* unit = GetScanCtrlUnit())
        unit->SetXBlankingCalibration(on);
}

// A whole number passed through adding a half and truncating toward zero, as the buffer rule does.
LONG RoundedHalfUp(LONG value) {
    // A whole number of 0 or more comes back unchanged: 7 becomes 7.5 and then 7. A negative one
    // moves up by one: -7 becomes -6.5 and then -6.
    return LONG(double(value) + 0.5);
}

} // namespace

// ---- shared ----------------------------------------------------------------------------------------

CXBlankingDialog::CXBlankingDialog(UINT templateId, CDevice* device, const char* saveQuestion,
                                   UINT saveQuestionStyle, QWidget* parent)
    : CDialogWindow(templateId, parent), m_aotf(dynamic_cast<CDrvHadrel2AotfV2*>(device)),
      m_saveQuestion(saveQuestion), m_saveQuestionStyle(saveQuestionStyle) {
    // From here on speed changes reach OnMessage(), until the destructor unsubscribes. m_aotf is
    // null when the device is of another class, which is why the driver calls test it first.
    Subscribe(typeid(TM_HW_Speed), kSubscribeDecoupled);
}

CXBlankingDialog::~CXBlankingDialog() {
    Unsubscribe(typeid(TM_HW_Speed));
}

void CXBlankingDialog::OnMessage(CLSubscriptive* message) {
    if (dynamic_cast<TM_HW_Speed*>(message) == nullptr)
        return;
    Guarded([this] {
        // m_speed still holds the previous speed here, since Load() is what reads the new one.
        // OnSave() therefore writes the changes to the record of the speed they were made for;
        // calling Load() first would overwrite them.
        if (m_dirty && ShowMessageBox(QString::fromLatin1(m_saveQuestion).toStdWString(), nullptr,
                                      m_saveQuestionStyle) == kMessageBoxFirstButton)
            OnSave();
        // Cleared after a No as well: Load() replaces the rejected values, so the next speed
        // change has nothing to ask about.
        m_dirty = false;
        Load();
    });
}

void CXBlankingDialog::EndCalibration() {
    SetCalibrationMode(false);
}

void CXBlankingDialog::OnOK() {
    // The record goes to the driver before the question, so a No skips just the storing in flash.
    OnSave();
    if (ShowMessageBox(
            L"Do you want to permanently save all calibration values?\n\nClick Yes to save, or No to "
            L"leave old values...",
            nullptr, kYesNo | kQuestion) == kMessageBoxFirstButton) {
        platform::WaitCursor wait;
        if (m_aotf != nullptr)
            m_aotf->SaveToFlash();
        ShowMessageBox(L"Successfully saved calibration data !\n\nPlease restart system.", nullptr,
                       kInformation);
    }
    EndCalibration();
    done(IDOK);
}

void CXBlankingDialog::OnCancel() {
    // Drops the changes, so a speed message that still arrives does not ask about saving them.
    m_dirty = false;
    EndCalibration();
    done(IDCANCEL);
}

LONG CXBlankingDialog::ReadSpeed() {
    m_speed = ScannerModel().GetScanSpeed();
    return m_speed;
}

// The number of line clocks for m_speed and the second value of the scan format, used as the upper
// end of the position sliders. It is 0 without a driver.
LONG CXBlankingDialog::BlankRange() const {
    if (m_aotf == nullptr)
        return 0;
    LONG x = 0, y = 0;
    ScannerModel().GetScanFormat(x, y);
    return m_aotf->GetXBlankLineClocks(m_speed, y);
}

// Sends the positions for immediate effect while a slider moves; the record of the speed is left
// to WriteRecord().
void CXBlankingDialog::SendPositions(LONG on1, LONG off1, LONG on2, LONG off2) {
    Guarded([&] {
        if (m_aotf != nullptr)
            m_aotf->SetRawXBlank(on1, off1, on2, off2);
    });
}

void CXBlankingDialog::SendDelay(LONG delay) {
    Guarded([&] {
        if (m_aotf != nullptr)
            m_aotf->SetAotfDelay(SHORT(delay));
    });
}

// The order of the words must match the indices the Load() methods read: 0 to 3 are On1, Off1, On2
// and Off2, 4 is the delay, and 5 and 6 are used differently by each dialog. m_speed selects the
// record that is replaced.
void CXBlankingDialog::WriteRecord(LONG on1, LONG off1, LONG on2, LONG off2, LONG delay, LONG word6,
                                   LONG word7) {
    Guarded([&] {
        if (m_aotf != nullptr)
            m_aotf->SetXBlankWindow(m_speed, {SHORT(on1), SHORT(off1), SHORT(on2), SHORT(off2), SHORT(delay),
                                              SHORT(word6), SHORT(word7)});
    });
}

// The derived dialogs pass their own handlers cast to the base type. That works because the
// handler is called on this, which is an object of the derived dialog; a handler of another class
// must not be passed.
QSlider* CXBlankingDialog::AddSlider(UINT id, int row, int column, int columnSpan,
                                     void (CXBlankingDialog::*moved)(int)) {
    auto* slider = new QSlider(Qt::Horizontal, this);
    SetDlgCtrlID(*slider, id);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setMinimumWidth(260);
    Grid().addWidget(slider, row, column, 1, columnSpan);
    connect(slider, &QSlider::valueChanged, this,
            [this, moved](int position) { Guarded([this, moved, position] { (this->*moved)(position); }); });
    return slider;
}

void CXBlankingDialog::SetSlider(QSlider& slider, int minimum, int maximum, int tick, int page,
                                 int position) {
    // A new range can clamp the value and emit valueChanged, which would mark the data dirty and
    // send it although the operator moved nothing. The range is set before the value, because a
    // slider cuts a value to its current range: 500 would become 99 in the default range of 0 to
    // 99.
    const QSignalBlocker quiet(&slider);
    slider.setRange(minimum, maximum);
    slider.setTickInterval(tick);
    slider.setPageStep(page);
    slider.setValue(position);
}

void CXBlankingDialog::ShowNumber(UINT id, LONG value) {
    SetItemText(id, QString::number(value));
}

void CXBlankingDialog::PrepareBidirectionalScan() {
    if (!continuous_scan::CanStart())
        return;
    // The scan is stopped before the direction changes, and the command runs only when the
    // direction is not 2 already.
    continuous_scan::Stop();
    if (ScannerModel().GetScanDirection() != 2)
        CCmdSetScanDi(2).Execute(false);
}

// Takes up three rows from the given one. The caller must have added the kItemSetDefaults button
// before, because it is looked up and connected here along with Save.
void CXBlankingDialog::AddNoteAndCommands(int row, UINT noteId) {
    AddLabel(0, QStringLiteral("Note"), row, 0);
    AddLabel(noteId, QString(), row + 1, 0, 3)->setWordWrap(true);
    AddButton(kItemSave, QStringLiteral("Save"), row + 2, 0);
    AddButton(kItemSaveAndClose, QStringLiteral("Save and Close"), row + 2, 1);
    AddButton(kItemCancel, QStringLiteral("Cancel"), row + 2, 2);
    ConnectButton(kItemSave, &CXBlankingDialog::OnSave);
    ConnectButton(kItemSetDefaults, &CXBlankingDialog::OnSetDefaultValues);
}

// OnSave() and OnSetDefaultValues() are passed as base members but resolve to the derived dialog's
// versions when called. The cast is unchecked, so the id must belong to an existing push button.
void CXBlankingDialog::ConnectButton(UINT id, void (CXBlankingDialog::*handler)()) {
    connect(static_cast<QPushButton*>(Item(id)), &QPushButton::clicked, this,
            [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
}

// ---- old galvo -------------------------------------------------------------------------------------

CDlgCalXBlankingAdvanced::CDlgCalXBlankingAdvanced(CDlgCalXBlanking& owner)
    : CDialogWindow(kId, &owner), m_owner(owner) {
    setWindowTitle(QStringLiteral("X-Blanking Calibration - Advanced"));
    AddLabel(0, QStringLiteral("Blank position values"), 0, 0, 3);
    // The order On1, Off1, On2, Off2 is the index used throughout: by the item ids, by Refresh()
    // and by SetPosition() in the owner.
    const char* labels[] = {"On-1 Position", "Off-1 Position", "On-2 Position", "Off-2 Position"};
    for (int index = 0; index < 4; ++index) {
        AddLabel(0, QString::fromLatin1(labels[index]), index + 1, 0);
        auto* slider = new QSlider(Qt::Horizontal, this);
        SetDlgCtrlID(*slider, kItemSliders[index]);
        slider->setTickPosition(QSlider::TicksBelow);
        slider->setMinimumWidth(260);
        Grid().addWidget(slider, index + 1, 1);
        connect(slider, &QSlider::valueChanged, this, [this, index](int position) {
            Guarded([this, index, position] { OnSliderMoved(position, index); });
        });
        m_sliders[index] = slider;
        AddLabel(kItemValues[index], QStringLiteral("0"), index + 1, 2);
    }
    AddButton(IDOK, QStringLiteral("OK"), 5, 2);
}

void CDlgCalXBlankingAdvanced::OnInitDialog() {
    for (QSlider* slider : m_sliders) {
        // Without the block, a value clamped by the new range would run OnSliderMoved() and
        // overwrite the owner's position with it.
        const QSignalBlocker quiet(slider);
        slider->setTickInterval(120);
        slider->setPageStep(10);
        slider->setRange(-1, m_owner.GetRange());
    }
    Refresh();
}

// Copies the owner's positions into the sliders. Blocking the signals keeps setValue() from
// running OnSliderMoved(), which calls this method itself.
void CDlgCalXBlankingAdvanced::Refresh() {
    const CDlgCalXBlanking::SPositions& positions = m_owner.GetPositions();
    const LONG values[] = {positions.on1, positions.off1, positions.on2, positions.off2};
    for (int index = 0; index < 4; ++index) {
        SetItemText(kItemValues[index], QString::number(values[index]));
        const QSignalBlocker quiet(m_sliders[index]);
        m_sliders[index]->setValue(values[index]);
    }
}

// Moves a single edge, whereas the slider of the main dialog shifts all four. The owner holds the
// values: they are stored there first, then shown again and sent.
void CDlgCalXBlankingAdvanced::OnSliderMoved(int position, int index) {
    m_owner.SetPosition(index, position);
    if (!m_owner.IsDirty())
        return;
    Refresh();
    m_owner.SendPositions();
}

CDlgCalXBlanking::CDlgCalXBlanking(CDevice* device, QWidget* parent)
    : CXBlankingDialog(kId, device, "Save current Data", kYesNo, parent) {
    setWindowTitle(QStringLiteral("X & ROI Blanking Calibration - Old Galvo"));
    AddLabel(0, QStringLiteral("Current scan speed"), 0, 0);
    AddLabel(kItemSpeed, QStringLiteral("0"), 0, 1);
    AddLabel(0, QStringLiteral("Blank position values (On 1,2 / Off 1,2) "), 1, 0, 3);
    m_position = AddSlider(kItemPosition, 2, 0, 2,
                           static_cast<void (CXBlankingDialog::*)(int)>(&CDlgCalXBlanking::OnPositionMoved));
    AddLabel(kItemPositionValue, QStringLiteral("0"), 2, 2);
    AddLabel(0, QStringLiteral("Delay shift of all values"), 3, 0, 3);
    m_delaySlider = AddSlider(kItemDelay, 4, 0, 2,
                              static_cast<void (CXBlankingDialog::*)(int)>(&CDlgCalXBlanking::OnDelayMoved));
    AddLabel(kItemDelayValue, QStringLiteral("0"), 4, 2);
    for (const auto& [id, text, column] : {std::tuple{kItemDelayCheck, "Enable Delay Check", 0},
                                           std::tuple{kItemRoiScan, "Enable ROI Scan", 1}}) {
        auto* box = new QCheckBox(QString::fromLatin1(text), this);
        SetDlgCtrlID(*box, id);
        Grid().addWidget(box, 5, column);
    }
    // Both boxes use clicked, which the operator's click emits but setChecked() in code does not.
    connect(static_cast<QCheckBox*>(Item(kItemDelayCheck)), &QCheckBox::clicked, this,
            [this] { Guarded([this] { OnDelayCheck(); }); });
    connect(static_cast<QCheckBox*>(Item(kItemRoiScan)), &QCheckBox::clicked, this,
            [this] { Guarded([this] { OnRoiScan(); }); });
    AddLabel(0, QStringLiteral("Reset to default \non 1,2 / off 1,2 values:"), 6, 0);
    AddButton(kItemSetDefaults, QStringLiteral("Set default values"), 6, 1);
    AddButton(kItemAdvanced, QStringLiteral("Advanced..."), 6, 2);
    AddNoteAndCommands(7, kItemNote);
    ConnectButton(kItemAdvanced, static_cast<void (CXBlankingDialog::*)()>(&CDlgCalXBlanking::OnAdvanced));
}

CDlgCalXBlanking::~CDlgCalXBlanking() = default;

void CDlgCalXBlanking::OnInitDialog() {
    // Stays on while the dialog is open; EndCalibration() switches it off on both ways out.
    SetCalibrationMode(true);
    Item(kItemSetDefaults)->setEnabled(true);
    SetItemText(kItemNote,
                QStringLiteral("Step 1: Calibrate x-blanking positions of galvo for every available "
                               "speed.\nStep 2: Calibrate exact delay position time while doing ROI "
                               "scan for every speed."));
    Load();
}

void CDlgCalXBlanking::Load() {
    ReadSpeed();
    Guarded([this] {
        if (m_aotf == nullptr)
            return;
        CDrvHadrel2AotfV2::WindowValues words{};
        m_aotf->GetXBlankWindow(m_speed, words);
        m_positions = {words[0], words[1], words[2], words[3]};
        m_delay = words[4];
        m_roiDelay = words[6];
    });
    m_range = BlankRange();
    // Multiplied before dividing to keep the precision: a range of 1000 gives 7000 / 360 = 19,
    // while dividing first would give 2 * 7 = 14. The word is derived anew at each load and not
    // taken from the record.
    m_word6 = m_range * 7 / 360;
    // A running ROI scan enables its own check box and locks the position slider and the delay
    // check; without one it is the other way round. This matches the two steps in the note:
    // positions first, then the delay.
    const bool roiScan = CCmdSetROIScan().IsChecked(nullptr);
    Item(kItemRoiScan)->setEnabled(roiScan);
    Item(kItemDelayCheck)->setEnabled(!roiScan);
    m_position->setEnabled(!roiScan);
    if (!roiScan && m_aotf != nullptr)
        m_aotf->SetXBlankScale(0, 0);
    SetSlider(*m_position, -1, m_range, 120, 10, m_positions.on1);
    SetSlider(*m_delaySlider, 0, kDelayMax, 128, 10, m_delay);
    SendDelay(m_delay);
    ShowNumber(kItemPositionValue, m_positions.on1);
    ShowNumber(kItemDelayValue, m_delay);
    ShowNumber(kItemSpeed, m_speed);
    RefreshAdvanced();
}

// Entry point of the advanced window, with its index order. Index 0 also moves the main slider,
// since that slider shows On1. Nothing is sent here; the caller does that with SendPositions().
void CDlgCalXBlanking::SetPosition(int index, LONG value) {
    LONG* positions[] = {&m_positions.on1, &m_positions.off1, &m_positions.on2, &m_positions.off2};
    *positions[index] = value;
    if (index == 0)
        ShowPositionSlider();
    MarkDirty();
}

void CDlgCalXBlanking::ShowPositionSlider() {
    // The value is already in m_positions, so the slider only has to follow; its handler would
    // mark the data dirty and send it.
    const QSignalBlocker quiet(m_position);
    m_position->setValue(m_positions.on1);
    ShowNumber(kItemPositionValue, m_positions.on1);
}

void CDlgCalXBlanking::RefreshAdvanced() {
    if (m_advanced && m_advanced->isVisible())
        m_advanced->Refresh();
}

// Adds the check offset to the sent values alone, so it never gets into the members or the saved
// record. With an offset of 100, an On1 of 500 goes out as 600 and an Off1 of 1300 as 1200.
void CDlgCalXBlanking::SendPositions() {
    CXBlankingDialog::SendPositions(m_positions.on1 + m_checkOffset, m_positions.off1 - m_checkOffset,
                                    m_positions.on2 + m_checkOffset, m_positions.off2 - m_checkOffset);
}

void CDlgCalXBlanking::OnPositionMoved(int position) {
    // Taken before On1 is overwritten, because the other three positions move by the same amount.
    // From On1 100 to 110, On2 rises by 10 while Off1 and Off2 fall by 10.
    const LONG delta = position - m_positions.on1;
    m_positions.on1 = position;
    m_positions.on2 += delta;
    m_positions.off1 -= delta;
    m_positions.off2 -= delta;
    ShowNumber(kItemPositionValue, m_positions.on1);
    MarkDirty();
    RefreshAdvanced();
    SendPositions();
}

// The one slider serves two delays: the ROI delay in ROI mode, the normal one otherwise. Both are
// kept side by side and go into the record as words 6 and 4.
void CDlgCalXBlanking::OnDelayMoved(int position) {
    (m_roiMode ? m_roiDelay : m_delay) = position;
    ShowNumber(kItemDelayValue, position);
    MarkDirty();
    SendDelay(position);
}

void CDlgCalXBlanking::OnDelayCheck() {
    m_delayCheck = static_cast<QCheckBox*>(Item(kItemDelayCheck))->isChecked();
    // 10/360 of the range: 3600 gives an offset of 100. Unticking the box sets it to 0, and the
    // send that follows restores the plain positions.
    m_checkOffset = m_delayCheck ? m_range * 10 / 360 : 0;
    SendPositions();
}

void CDlgCalXBlanking::OnRoiScan() {
    m_roiMode = static_cast<QCheckBox*>(Item(kItemRoiScan))->isChecked();
    const LONG delay = m_roiMode ? m_roiDelay : m_delay;
    ShowNumber(kItemDelayValue, delay);
    {
        // Showing the other delay is no change by the operator; unblocked, OnDelayMoved() would
        // mark the data dirty.
        const QSignalBlocker quiet(m_delaySlider);
        m_delaySlider->setValue(delay);
    }
    if (m_aotf != nullptr)
        m_aotf->SetAotfDelay(SHORT(delay));
}

void CDlgCalXBlanking::OnSetDefaultValues() {
    // For a range of 3600 the parts are 900, 360 and 2700, which gives On1 1260, Off1 2340, On2
    // 3060 and Off2 540.
    const LONG quarter = m_range / 4, tenth = m_range / 10, threeQuarters = (3 * m_range) / 4;
    m_positions = {quarter + tenth, threeQuarters - tenth, threeQuarters + tenth, quarter - tenth};
    ShowPositionSlider();
    RefreshAdvanced();
}

void CDlgCalXBlanking::OnAdvanced() {
    // The button works as a toggle: with an advanced window present, a click removes it.
    if (m_advanced) {
        m_advanced.reset();
        return;
    }
    m_advanced = std::make_unique<CDlgCalXBlankingAdvanced>(*this);
    // Set before show(), because changing the flags of a visible widget hides it.
    m_advanced->setWindowFlag(Qt::Dialog);
    m_advanced->show();
}

// Keeps the ROI delay at least 3 below On1 where On1 allows it: with On1 100 and a delay of 99 the
// delay becomes 97, with On1 2 it becomes 0. The corrected delay stays in the member, so the
// dialog goes on with what was saved.
void CDlgCalXBlanking::OnSave() {
    ClearDirty();
    // Delays run from 0: an On1 below 3 leaves no room before it.
    if (m_positions.on1 - m_roiDelay < 3)
        m_roiDelay = std::max<LONG>(m_positions.on1 - 3, 0);
    WriteRecord(m_positions.on1, m_positions.off1, m_positions.on2, m_positions.off2, m_delay, m_word6,
                m_roiDelay);
    m_advanced.reset();
}

void CDlgCalXBlanking::EndCalibration() {
    // The advanced window refers to this dialog and can still send positions, so it goes before
    // the calibration mode ends.
    m_advanced.reset();
    CXBlankingDialog::EndCalibration();
}

// ---- new and resonant galvo ------------------------------------------------------------------------

LONG CXBlankingTwoPositionDialog::GetPercent() const {
    const std::wstring text = static_cast<QLineEdit*>(Item(kItemPercent))->text().toStdWString();
    LONG percent = 0;
    // Reads the leading digits and stops at the first other character: "12%" gives 12, while an
    // empty text or "-5" gives 0.
    for (const wchar_t c : text) {
        if (!std::iswdigit(c))
            break;
        percent = percent * 10 + (c - L'0');
    }
    return percent;
}

void CXBlankingTwoPositionDialog::OpenCalibration() {
    SetCalibrationMode(true);
    // The galvos are found through the container that also holds the AOTF; without it, just the
    // mode of the scan control unit has been switched.
    if (m_aotf != nullptr && m_aotf->GetContainer() != nullptr) {
        CDeviceList galvos;
        const CString galvoClass(L"CDrvHadrel2GalvoV2");
        m_aotf->GetContainer()->CollectByClassNames({&galvoClass, 1}, galvos);
        for (CDevice* device : galvos) {
            auto* galvo = dynamic_cast<CDrvHadrel2GalvoV2*>(device);
            // The search goes by class name, so the cast still has to confirm the type.
            if (galvo == nullptr)
                continue;
            m_xGalvo = galvo;
            if (galvo->GetAxis() == 0)
                galvo->SetModeFlag(true);
        }
    }
}

void CXBlankingTwoPositionDialog::EndCalibration() {
    CXBlankingDialog::EndCalibration();
    if (m_xGalvo != nullptr)
        m_xGalvo->SetModeFlag(false);
}

// These dialogs calibrate the two On positions alone; -1 stands in both Off places, here and in
// the saved record.
void CXBlankingTwoPositionDialog::SendOnPositions() {
    SendPositions(m_on1, -1, m_on2, -1);
}

void CXBlankingTwoPositionDialog::ShowOnPositions() {
    ShowNumber(kItemOn1Value, m_on1);
    ShowNumber(kItemOn2Value, m_on2);
}

// Fills the given row and the next one, so the caller continues two rows further down: 8 is
// followed by 10, 5 by 7.
void CXBlankingTwoPositionDialog::AddPercent(int row) {
    AddLabel(0, QStringLiteral("Adjust Blank Offset Buffer (only if necessary)"), row, 0, 3);
    AddLabel(0, QStringLiteral("Blank Buffer Offset (%)"), row + 1, 0);
    AddEdit(kItemPercent, row + 1, 1);
}

CDlgCalXBlankingNew::CDlgCalXBlankingNew(CDevice* device, QWidget* parent)
    : CXBlankingTwoPositionDialog(kId, device, "Save current Data ?", kYesNo | kQuestion, parent) {
    setWindowTitle(QStringLiteral("X-Blanking Calibration - New Galvo"));
    AddLabel(0, QStringLiteral("Current scan speed"), 0, 0);
    AddLabel(kItemSpeed, QStringLiteral("0"), 0, 1);
    AddLabel(0, QStringLiteral("Set blank delay value"), 1, 0, 3);
    m_delaySlider =
        AddSlider(kItemDelay, 2, 0, 2,
                  static_cast<void (CXBlankingDialog::*)(int)>(&CDlgCalXBlankingNew::OnDelayMoved));
    AddLabel(0, QStringLiteral("Delay"), 3, 0);
    AddLabel(kItemDelayValue, QStringLiteral("0"), 3, 1);
    AddLabel(0, QStringLiteral("Upper&&Lower threshold blank values"), 4, 0, 3);
    m_position =
        AddSlider(kItemPosition, 5, 0, 2,
                  static_cast<void (CXBlankingDialog::*)(int)>(&CDlgCalXBlankingNew::OnPositionMoved));
    AddLabel(0, QStringLiteral("Lower threshold"), 6, 0);
    AddLabel(kItemOn1Value, QStringLiteral("0"), 6, 1);
    AddLabel(0, QStringLiteral("Upper threshold"), 7, 0);
    AddLabel(kItemOn2Value, QStringLiteral("0"), 7, 1);
    AddButton(kItemSetDefaults, QStringLiteral("Set default values"), 7, 2);
    AddPercent(8);
    AddNoteAndCommands(10, kItemNote);
}

void CDlgCalXBlankingNew::OnInitDialog() {
    OpenCalibration();
    continuous_scan::Stop();
    ShowSliderState();
    // Must be set before Load(), which computes the buffer offset from this edit; an empty edit
    // would count as 0 percent.
    SetItemText(kItemPercent, QStringLiteral("5"));
    SetItemText(
        kItemNote,
        QStringLiteral("Perform Bidirectional ROI Scan and move x-blanking position sliders until back and\n"
                       "forth lines match exactly the right and left border of your ROI scan image."));
    Load();
}

void CDlgCalXBlankingNew::Load() {
    ReadSpeed();
    Guarded([this] {
        if (m_aotf == nullptr)
            return;
        CDrvHadrel2AotfV2::WindowValues words{};
        m_aotf->GetXBlankWindow(m_speed, words);
        m_on1 = words[0];
        m_on2 = words[2];
        m_delay = words[4];
        m_bufferOffset = words[5];
        m_word7 = words[6];
        BlankRange();
        // Replaces the offset just read from the record by one computed from the positions and the
        // percentage. It needs On1 and On2 to be loaded.
        ApplyBufferRule();
        ResetPositionSlider();
        SetSlider(*m_delaySlider, 0, kDelayMax, 60, 10, m_delay);
        PrepareBidirectionalScan();
        m_aotf->SetAotfDelay(SHORT(m_delay));
        m_aotf->SetRawXBlank(m_on1, -1, m_on2, -1);
    });
    ShowOnPositions();
    ShowNumber(kItemDelayValue, m_delay);
    ShowNumber(kItemSpeed, m_speed);
}

// The slider is relative: 0 stands for the positions as they are now. The shifted range lets On1
// run from 0 to kSliderRange; with On1 at 200 it starts at -200. The last position is reset too,
// or the next move would be measured from an old one.
void CDlgCalXBlankingNew::ResetPositionSlider() {
    SetSlider(*m_position, -m_on1, kSliderRange - m_on1, 60, 10, 0);
    m_lastSliderPos = 0;
}

// Takes the percentage of half the distance between the positions, in whole numbers: On1 100 and
// On2 1301 give 1201 / 2 = 600, and 5 percent of that is 30.
void CDlgCalXBlankingNew::ApplyBufferRule() {
    const LONG half = RoundedHalfUp((m_on2 - m_on1) / 2);
    m_bufferOffset = RoundedHalfUp((half * GetPercent()) / 100);
}

void CDlgCalXBlankingNew::OnPositionMoved(int position) {
    // Just the step since the last call counts. Going from 0 to 10 and on to 15 moves On1 up by 10
    // and then by 5, and On2 down by the same, so the two approach each other evenly.
    const LONG delta = position - m_lastSliderPos;
    m_on1 += delta;
    m_on2 -= delta;
    m_lastSliderPos = position;
    ShowOnPositions();
    MarkDirty();
    SendOnPositions();
    // The distance has changed, so the offset is computed again; OnSave() writes this member as it
    // stands.
    ApplyBufferRule();
}

void CDlgCalXBlankingNew::OnDelayMoved(int position) {
    // This dialog has a single delay, which fills both word 4 and word 6 of the record.
    m_delay = m_word7 = position;
    ShowNumber(kItemDelayValue, m_delay);
    MarkDirty();
    SendDelay(m_delay);
}

void CDlgCalXBlankingNew::OnSetDefaultValues() {
    Guarded([this] {
        if (m_aotf == nullptr)
            return;
        // The defaults are the raw positions read back from the driver; the Off values are not
        // used. Reading into locals keeps the members unchanged if the read fails.
        LONG on1 = 0, off1 = 0, on2 = 0, off2 = 0;
        m_aotf->ReadRawXBlank(on1, off1, on2, off2);
        m_on1 = on1;
        m_on2 = on2;
        m_aotf->SetRawXBlank(m_on1, -1, m_on2, -1);
    });
    // The slider stays relative: it starts again from the positions taken over.
    ResetPositionSlider();
    ShowOnPositions();
}

void CDlgCalXBlankingNew::OnSave() {
    ClearDirty();
    WriteRecord(m_on1, -1, m_on2, -1, m_delay, m_bufferOffset, m_word7);
}

void CDlgCalXBlankingNew::ShowSliderState() {
    // Slider and default button exclude each other: the button is enabled while the slider is
    // hidden.
    m_position->setVisible(s_sliderShown);
    Item(kItemSetDefaults)->setEnabled(!s_sliderShown);
}

void CDlgCalXBlankingNew::OnToggleSlider() {
    s_sliderShown = !s_sliderShown;
    ShowSliderState();
}

void CDlgCalXBlankingNew::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F9)
        OnToggleSlider();
    // F9 is passed on like the other keys, so the base class keeps its own key handling.
    CXBlankingTwoPositionDialog::keyPressEvent(event);
}

CDlgCalXBlankingRS::CDlgCalXBlankingRS(CDevice* device, QWidget* parent)
    : CXBlankingTwoPositionDialog(kId, device, "Save current Data ?", kYesNo | kQuestion, parent) {
    setWindowTitle(QStringLiteral("X-Blanking Calibration - Resonant Galvo"));
    AddLabel(0, QStringLiteral("Current scan speed"), 0, 0);
    AddLabel(kItemSpeed, QStringLiteral("0"), 0, 1);
    AddLabel(0, QStringLiteral("Blank position values (On 1,2) "), 1, 0, 3);
    m_on1Slider = AddSlider(kItemOn1, 2, 0, 2,
                            static_cast<void (CXBlankingDialog::*)(int)>(&CDlgCalXBlankingRS::OnOn1Moved));
    AddLabel(kItemOn1Value, QStringLiteral("0"), 2, 2);
    m_on2Slider = AddSlider(kItemOn2, 3, 0, 2,
                            static_cast<void (CXBlankingDialog::*)(int)>(&CDlgCalXBlankingRS::OnOn2Moved));
    AddLabel(kItemOn2Value, QStringLiteral("0"), 3, 2);
    AddButton(kItemSetDefaults, QStringLiteral("Set default values"), 4, 2);
    AddPercent(5);
    AddNoteAndCommands(7, kItemNote);
}

void CDlgCalXBlankingRS::OnInitDialog() {
    OpenCalibration();
    Item(kItemSetDefaults)->setEnabled(true);
    // Load() reads this edit through BufferFromPercent(), so the text has to be there first.
    SetItemText(kItemPercent, QStringLiteral("5"));
    SetItemText(
        kItemNote,
        QStringLiteral("Perform Bidirectional ROI Scan and move x-blanking position sliders until back and\n"
                       "forth lines match exactly the right and left border of your ROI scan image."));
    Load();
    continuous_scan::Stop();
}

LONG CDlgCalXBlankingRS::BufferFromPercent() const {
    // Divides first, so the range counts in whole 360ths: 3600 with 5 percent gives 10 * 5 = 50,
    // 1000 gives 2 * 5 = 10, and a range below 360 gives 0.
    return (m_range / 360) * GetPercent();
}

void CDlgCalXBlankingRS::Load() {
    ReadSpeed();
    Guarded([this] {
        if (m_aotf == nullptr)
            return;
        CDrvHadrel2AotfV2::WindowValues words{};
        m_aotf->GetXBlankWindow(m_speed, words);
        m_on1 = words[0];
        m_on2 = words[2];
        // Must precede the next three lines: the buffer offset and both slider ranges are derived
        // from it.
        m_range = BlankRange();
        m_bufferOffset = BufferFromPercent();
        SetSlider(*m_on1Slider, -1, m_range, 60, 5, m_on1);
        SetSlider(*m_on2Slider, -1, m_range, 60, 5, m_on2);
        PrepareBidirectionalScan();
        m_aotf->SetRawXBlank(m_on1, -1, m_on2, -1);
    });
    ShowOnPositions();
    ShowNumber(kItemSpeed, m_speed);
}

// The slider holds the absolute position, so On1 and On2 move independently. Both are still sent
// together, because the driver takes the positions in one call.
void CDlgCalXBlankingRS::OnOn1Moved(int position) {
    m_on1 = position;
    ShowNumber(kItemOn1Value, m_on1);
    MarkDirty();
    SendOnPositions();
}

void CDlgCalXBlankingRS::OnOn2Moved(int position) {
    m_on2 = position;
    ShowNumber(kItemOn2Value, m_on2);
    MarkDirty();
    SendOnPositions();
}

void CDlgCalXBlankingRS::OnSetDefaultValues() {
    // A 360th of the range in whole numbers: 3600 gives a step of 10, hence On1 100 and On2 1800.
    const LONG step = m_range / 360;
    m_on1 = 10 * step;
    m_on2 = 180 * step;
    SendOnPositions();
    ShowOnPositions();
    for (const auto& [slider, value] : {std::pair{m_on1Slider, m_on1}, std::pair{m_on2Slider, m_on2}}) {
        // The positions have been sent above; unblocked, each slider's handler would send them
        // again.
        const QSignalBlocker quiet(slider);
        slider->setValue(value);
    }
}

void CDlgCalXBlankingRS::OnSave() {
    // Computed again so that a percentage typed since the last load counts.
    m_bufferOffset = BufferFromPercent();
    if (m_on1 <= m_bufferOffset)
        m_bufferOffset = m_on1 < 1 ? 0 : m_on1 - 1;
    WriteRecord(m_on1, -1, m_on2, -1, 0, m_bufferOffset, 0);
    ClearDirty();
}
