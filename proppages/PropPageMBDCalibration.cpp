/*
 * Runs the calibration of a multiband detector on one page and shows, reloads and stores the
 * resulting records on a second. The first page hands its settings to the calibration object,
 * starts it, and receives log text and pictures as TM_HW_MBDCalibration messages in OnMessage();
 * paintEvent() draws the latest picture. The second page fetches the units from the
 * spectrophotometer whenever it needs them and keeps only an index, m_selected. ShowTable()
 * rebuilds its table after each change of unit or data. Both pages need their OnInitDialog()
 * before the unit controls reflect the spectrophotometer.
 */
#include "proppages/PropPageMBDCalibration.h"

#include "proppages/PropPageSetWavelengths.h"

#include "devices/logical/MBDCalibration.h"
#include "devices/logical/Spectrophotometer.h"
#include "devices/logical/SpectrophotometerUnit.h"
#include "dialogs/DialogWindow.h"
#include "foundation/LErrorPtr.h"
#include "foundation/gui/ControlId.h"
#include "imagemodel/NDLookUpTable.h"
#include "platform/Clipboard.h"
#include "platform/UiHooks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextCursor>
#include <array>
#include <cmath>
#include <cstring>

namespace {

constexpr int kBannerWidth = 482, kBannerHeight = 92;
constexpr int kImageMargin = 16;
// One byte per pixel; OnMessage() copies exactly this many, so a picture in a message must be at
// least this large.
constexpr size_t kImageBytes = size_t(CPropPageMBDCalibration::kImageSide) * CPropPageMBDCalibration::kImageSide;

void InformationBox(const wchar_t* text) {
    platform::ShowMessageBox(text, platform::ApplicationName(), MB_OK | MB_ICONINFORMATION);
}

// Any answer other than IDNO counts as yes.
bool AskYesNo(const wchar_t* text, UINT icon) {
    return platform::ShowMessageBox(text, platform::ApplicationName(), MB_YESNO | icon) != IDNO;
}

QPushButton* Button(QWidget& page, UINT id, const QString& text) {
    auto* button = new QPushButton(text, &page);
    SetDlgCtrlID(*button, id);
    return button;
}

// The units of the spectrophotometer in unit order; none without one.
std::vector<CSpectrophotometerUnit*> UnitsOf(const CSpectrophotometer* spectrophotometer) {
    // Stays empty for a null spectrophotometer, so callers can loop over the result without a
    // check of their own.
    CSpectrophotometerUnitArray units;
    if (spectrophotometer != nullptr)
        spectrophotometer->GetSpectrophotometerUnits(units);
    return units;
}

QString Number(const wchar_t* format, double value) {
    CString text;
    text.Format(format, value);
    return QString::fromStdWString(text.Str());
}

} // namespace

// ---- calibration page -------------------------------------------------------------------------------

CPropPageMBDCalibration::CPropPageMBDCalibration(QWidget* parent)
    : QWidget(parent), m_banner(Banner()), m_palette(HeatPalette()) {
    setWindowTitle(QStringLiteral("Calibration"));
    auto* grid = new QGridLayout(this);
    QGridLayout* frameGrid =
        AddGroupFrame(*grid, new QGroupBox(QStringLiteral("Multibanddetector Calibration"), this), 0, 0, 1, 3);
    auto* all = Button(*this, kItemCalibrateAll, QStringLiteral("Calibrate all devices"));
    // Number 0 asks for all devices; the four unit buttons pass 1 to 4.
    connect(all, &QPushButton::clicked, this, [this] { OnCalibrate(0); });
    frameGrid->addWidget(all, 0, 0, 1, 4);
    frameGrid->addWidget(new QLabel(QStringLiteral("or..."), this), 1, 0);
    frameGrid->addWidget(new QLabel(QStringLiteral("Calibrate single device"), this), 1, 1, 1, 3);
    const std::array<UINT, 4> unitButtons{kItemUnit1, kItemUnit2, kItemUnit3, kItemUnit4};
    for (size_t index = 0; index < unitButtons.size(); ++index) {
        auto* unit = Button(*this, unitButtons[index], QString::number(index + 1));
        connect(unit, &QPushButton::clicked, this, [this, index] { OnCalibrate(LONG(index + 1)); });
        frameGrid->addWidget(unit, 2, int(index));
    }
    m_bannerArea = new QLabel(this);
    SetDlgCtrlID(*m_bannerArea, kItemBanner);
    // The label stays empty and only reserves the place: paintEvent() of the page draws the banner
    // there. The group box for the picture is used in the same way.
    m_bannerArea->setMinimumSize(kBannerWidth / 2, kBannerHeight);
    grid->addWidget(m_bannerArea, 0, 3, 1, 2);

    m_verbose = new QCheckBox(QStringLiteral("verbose logging"), this);
    SetDlgCtrlID(*m_verbose, kItemVerbose);
    grid->addWidget(m_verbose, 1, 0);
    auto* copy = Button(*this, kItemCopyLog, QStringLiteral("Copy Log"));
    connect(copy, &QPushButton::clicked, this, &CPropPageMBDCalibration::OnCopyLog);
    grid->addWidget(copy, 1, 1);
    auto* clear = Button(*this, kItemClearLog, QStringLiteral("Clear Log"));
    connect(clear, &QPushButton::clicked, this, &CPropPageMBDCalibration::OnClearLog);
    grid->addWidget(clear, 1, 2);

    m_log = new QPlainTextEdit(this);
    SetDlgCtrlID(*m_log, kItemLog);
    m_log->setReadOnly(true);
    m_log->setLineWrapMode(QPlainTextEdit::NoWrap);
    grid->addWidget(m_log, 2, 0, 1, 3);
    m_imageArea = new QGroupBox(QStringLiteral("image"), this);
    SetDlgCtrlID(*m_imageArea, kItemImage);
    m_imageArea->setMinimumSize(kImageSide / 2 + kImageMargin, kImageSide / 2 + kImageMargin);
    grid->addWidget(m_imageArea, 1, 3, 2, 2);
    grid->setRowStretch(2, 1);

    // Comes last, because OnMessage() writes to m_log, which must exist before the first message
    // arrives.
    Subscribe(typeid(TM_HW_MBDCalibration), kSubscribeDecoupled);
}

CPropPageMBDCalibration::~CPropPageMBDCalibration() {
    // Ends the subscription while the widgets and the picture buffer that OnMessage() uses still
    // exist.
    Unsubscribe(typeid(TM_HW_MBDCalibration));
}

// Gives one colour for each value a picture byte can have, so the list must hold 256 entries on
// both paths. GetImage() uses it as the colour table.
QList<QRgb> CPropPageMBDCalibration::HeatPalette() {
    QList<QRgb> palette;
    try {
        CNDLookUpTable table;
        table.SetEntryCount(256);
        table.FillGlow();
        for (uint32_t entry = 0; entry < 256; ++entry) {
            BYTE red = 0, green = 0, blue = 0;
            table.GetEntryRGB(entry, red, green, blue);
            palette << qRgb(red, green, blue);
        }
    } catch (const CLErrorPtr&) {
        // Without the image store the table has no memory: the picture is shown in grey.
        palette.clear();
        for (int entry = 0; entry < 256; ++entry)
            palette << qRgb(entry, entry, entry);
    }
    return palette;
}

QPixmap CPropPageMBDCalibration::Banner() {
    QPixmap banner(kBannerWidth, kBannerHeight);
    QPainter painter(&banner);
    QLinearGradient spectrum(0, 0, kBannerWidth, 0);
    const std::array<QColor, 6> colours{QColor(90, 0, 160), QColor(0, 60, 255), QColor(0, 200, 120),
                                        QColor(240, 230, 0), QColor(255, 120, 0), QColor(200, 0, 0)};
    // Spreads the six colours evenly from 0 to 1, in steps of 0.2. The casts keep the division
    // from being done in whole numbers, which would put the first five stops at 0.
    for (size_t index = 0; index < colours.size(); ++index)
        spectrum.setColorAt(double(index) / double(colours.size() - 1), colours[index]);
    painter.fillRect(banner.rect(), spectrum);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    font.setPointSize(14);
    painter.setFont(font);
    painter.drawText(banner.rect(), Qt::AlignCenter, QStringLiteral("Multiband Detector"));
    return banner;
}

bool CPropPageMBDCalibration::OnInitDialog() {
    // All buttons start disabled, so that a pair number without a unit cannot be calibrated and a
    // second call does not keep buttons of an earlier spectrophotometer enabled.
    for (const UINT id : {kItemUnit1, kItemUnit2, kItemUnit3, kItemUnit4})
        GetDlgItem(*this, id)->setEnabled(false);
    static constexpr std::array<UINT, 4> kButtonOfUnit{kItemUnit1, kItemUnit2, kItemUnit3, kItemUnit4};
    for (CSpectrophotometerUnit* unit : UnitsOf(m_spectrophotometer)) {
        // The button follows from the mirror pair number, not from the unit's place in the array:
        // pair 3 uses index 2, which is kItemUnit3, and its click requests pair 3 again. Numbers
        // outside 1 to 4 have no button. If two units share a number, the later one's name stays.
        const LONG number = unit->GetMirrorPairNumber();
        if (number < 1 || number > LONG(kButtonOfUnit.size()))
            continue;
        auto* button = static_cast<QPushButton*>(GetDlgItem(*this, kButtonOfUnit[size_t(number - 1)]));
        button->setText(QString::fromStdWString(unit->GetName().Str()));
        button->setEnabled(true);
    }
    return true;
}

void CPropPageMBDCalibration::OnCalibrate(LONG unitNumber) {
    // Without a calibration object a click has no effect.
    if (m_calibration == nullptr)
        return;
    // An error of the run ends it; it is shown, and the completion is not announced.
    CDialogWindow::Guarded([&] {
        const platform::WaitCursor wait;
        // The three settings are passed anew for each run and must be in place before Calibrate()
        // starts. The message box is reached only if no error was thrown.
        m_calibration->SetVerbose(m_verbose->isChecked());
        m_calibration->SetRequestedPair(unitNumber);
        m_calibration->SetSpectrophotometer(m_spectrophotometer);
        m_calibration->Calibrate();
        InformationBox(L"MB calibration completed !\n\nPlease check calibration data before saving.");
    });
}

void CPropPageMBDCalibration::OnMessage(CLSubscriptive* message) {
    auto* report = dynamic_cast<TM_HW_MBDCalibration*>(message);
    if (report == nullptr)
        return;
    // A message with a picture is treated as a picture only; its text does not reach the log.
    if (report->m_pImage != nullptr) {
        // The buffer is allocated with the first picture. Until then it is empty, which GetImage()
        // and paintEvent() take as "no picture yet".
        if (m_image.empty())
            m_image.resize(kImageBytes);
        std::memcpy(m_image.data(), report->m_pImage, kImageBytes);
        // Cleared only after the copy; whoever looks at the report next finds no picture in it.
        report->m_pImage = nullptr;
        // repaint() draws at once, while update() would wait for the event loop, and the
        // calibration is run from within a click handler.
        repaint();
        return;
    }
    m_log->setPlainText(m_log->toPlainText() + QString::fromStdWString(report->m_text.Str()) + QStringLiteral("\n"));
    // setPlainText() replaces the whole document and puts the view back at the top, so the log is
    // scrolled to its newest line each time.
    m_log->verticalScrollBar()->setValue(m_log->verticalScrollBar()->maximum());
    m_log->repaint();
}

void CPropPageMBDCalibration::OnCopyLog() {
    m_log->selectAll();
    const QByteArray text = m_log->toPlainText().toUtf8();
    // The bytes are UTF-8 without a terminating zero, as end() of a QByteArray lies before it.
    platform::PutClipboardData(L"text/plain", std::vector<BYTE>(text.begin(), text.end()));
    // Moving the cursor also removes the selection made by selectAll().
    m_log->moveCursor(QTextCursor::End);
}

void CPropPageMBDCalibration::OnClearLog() {
    m_log->clear();
}

QImage CPropPageMBDCalibration::GetImage() const {
    if (m_image.empty())
        return {};
    // Each byte of the buffer is an index into the palette. The rows are copied one by one because
    // they are turned upside down and because QImage may pad its scan lines.
    QImage image(kImageSide, kImageSide, QImage::Format_Indexed8);
    image.setColorTable(m_palette);
    // The buffer holds the picture's bottom row first.
    for (int row = 0; row < kImageSide; ++row)
        std::memcpy(image.scanLine(kImageSide - 1 - row), m_image.data() + size_t(row) * kImageSide, kImageSide);
    return image;
}

// Draws on the page itself, beneath the child widgets, at the places of the empty label and the
// group box.
void CPropPageMBDCalibration::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    const QRect bannerArea = m_bannerArea->geometry();
    // Cuts the middle out of a banner that is too wide: for an area of 282 pixels the source
    // starts at (482 - 282) / 2 = 100. For an area of 600 the result would be -59, so 0 is used
    // and the banner starts at the left edge.
    const int sourceX = std::max(0, (m_banner.width() - bannerArea.width()) / 2);
    painter.drawPixmap(bannerArea.topLeft(), m_banner,
                       QRect(sourceX, 0, bannerArea.width(), bannerArea.height()));
    if (m_image.empty())
        return;
    const QRect area = m_imageArea->geometry();
    // The picture stays square and centred. An area of 272 by 300 gives a side of 256, drawn 8
    // pixels from the left and 22 from the top. An area no larger than the margin shows nothing.
    const int side = std::min(area.width(), area.height()) - kImageMargin;
    if (side <= 0)
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(area.left() + (area.width() - side) / 2, area.top() + (area.height() - side) / 2, side, side),
                      GetImage());
}

// ---- data page --------------------------------------------------------------------------------------

CPropPageMBDDataSheet::CPropPageMBDDataSheet(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("MBD Calibration Data"));
    auto* grid = new QGridLayout(this);
    QGridLayout* dataLayout =
        AddGroupFrame(*grid, new QGroupBox(QStringLiteral("Calibration data"), this), 0, 0, 4, 1);
    // The text is a placeholder until ShowTable() puts in the unit's name.
    m_unitName = new QLabel(QStringLiteral("dynamic text"), this);
    SetDlgCtrlID(*m_unitName, kItemUnitName);
    dataLayout->addWidget(m_unitName, 0, 0);
    m_table = new QTableWidget(this);
    SetDlgCtrlID(*m_table, kItemTable);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->hide();
    dataLayout->addWidget(m_table, 1, 0);

    grid->addWidget(new QLabel(QStringLiteral("Show calibration data for single calibrated device.\nTo show the "
                                              "other devices, select mirror device:"),
                               this),
                    0, 1);
    // The units in unit order: the selector's position is the unit's index.
    m_units = new QComboBox(this);
    SetDlgCtrlID(*m_units, kItemUnits);
    connect(m_units, &QComboBox::activated, this, &CPropPageMBDDataSheet::OnUnitChosen);
    grid->addWidget(m_units, 1, 1);
    QGridLayout* loadLayout =
        AddGroupFrame(*grid, new QGroupBox(QStringLiteral("Load calibration data from µC"), this), 2, 1, 1, 1);
    m_loadCurrent = Button(*this, kItemLoadCurrent, QStringLiteral("Load current from µC"));
    m_loadAll = Button(*this, kItemLoadAll, QStringLiteral("Load all from µC"));
    // OnLoadCurrent() and OnLoadAll() do not catch errors themselves; Guarded around the call does
    // it for them.
    connect(m_loadCurrent, &QPushButton::clicked, this, [this] { CDialogWindow::Guarded([this] { OnLoadCurrent(); }); });
    connect(m_loadAll, &QPushButton::clicked, this, [this] { CDialogWindow::Guarded([this] { OnLoadAll(); }); });
    loadLayout->addWidget(m_loadCurrent, 0, 0);
    loadLayout->addWidget(m_loadAll, 1, 0);
    grid->setRowStretch(3, 1);
}

std::vector<CSpectrophotometerUnit*> CPropPageMBDDataSheet::Units() const {
    return UnitsOf(m_spectrophotometer);
}

// Checks the index against the units as they are now, so a missing spectrophotometer, a missing
// choice or a shorter unit list gives null.
CSpectrophotometerUnit* CPropPageMBDDataSheet::SelectedUnit() const {
    const std::vector<CSpectrophotometerUnit*> units = Units();
    return m_selected >= 0 && m_selected < int(units.size()) ? units[size_t(m_selected)] : nullptr;
}

bool CPropPageMBDDataSheet::OnInitDialog() {
    m_units->clear();
    for (CSpectrophotometerUnit* unit : Units())
        m_units->addItem(QString::fromStdWString(unit->GetName().Str()));
    // Does not send activated, so OnUnitChosen() is not run; the table is filled by the
    // ShowTable() call below.
    m_units->setCurrentIndex(m_selected);
    // Without units there is nothing to load.
    m_loadCurrent->setEnabled(m_units->count() > 0);
    m_loadAll->setEnabled(m_units->count() > 0);
    ShowTable(true);
    m_initialised = true;
    return true;
}

// Rebuilds the rows from the selected unit's records. Only OnInitDialog() asks for the columns as
// well; later calls leave them alone, so widths changed by the user are kept. Without a unit or
// records the table stays empty.
void CPropPageMBDDataSheet::ShowTable(bool buildColumns) {
    CSpectrophotometerUnit* unit = SelectedUnit();
    m_unitName->setText(unit != nullptr ? QString::fromStdWString(unit->GetName().Str()) : QString());
    m_table->setRowCount(0);
    if (buildColumns) {
        m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_table->setColumnCount(4);
        m_table->setHorizontalHeaderLabels({QStringLiteral("Lambda"), QStringLiteral("Mirror 0"),
                                            QStringLiteral("Mirror 1"), QStringLiteral("Diff")});
        for (const auto& [column, width] : {std::pair{kLambdaColumn, 50}, std::pair{kMirror0Column, 80},
                                            std::pair{kMirror1Column, 80}, std::pair{kDiffColumn, 60}})
            m_table->setColumnWidth(column, width);
    }
    const CSPCalibrationDataRecordArray* records = unit != nullptr ? unit->GetCalibrationData() : nullptr;
    if (records == nullptr)
        return;
    for (const CSPCalibrationDataRecord& record : *records) {
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        // The order must match the header labels. The difference is shown without sign: left 1.25
        // and right 1.5 give 0.25, and a very small one appears in exponent form, such as
        // 1.25e-05.
        const std::array<QString, 4> texts{Number(L"%lg", record.m_dWavelength),
                                           Number(L"%0.6lf", record.m_dLeftPosition),
                                           Number(L"%0.6lf", record.m_dRightPosition),
                                           Number(L"%lg", std::fabs(record.m_dRightPosition - record.m_dLeftPosition))};
        for (int column = 0; column < int(texts.size()); ++column) {
            auto* item = new QTableWidgetItem(texts[size_t(column)]);
            item->setTextAlignment(Qt::AlignCenter);
            // The table takes ownership of the item and deletes it when setRowCount(0) removes the
            // row.
            m_table->setItem(row, column, item);
        }
    }
}

void CPropPageMBDDataSheet::OnUnitChosen(int index) {
    m_selected = index;
    ShowTable(false);
}

void CPropPageMBDDataSheet::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Picks up records that changed while the page was hidden. Before OnInitDialog() the table has
    // no columns yet, so a show event is ignored until then.
    if (m_initialised)
        ShowTable(false);
}

void CPropPageMBDDataSheet::OnLoadCurrent() {
    CSpectrophotometerUnit* unit = SelectedUnit();
    if (unit == nullptr)
        return;
    // An error leaves the method here, so the success message appears only after a completed load.
    unit->LoadCalibrationFromController();
    ShowTable(false);
    InformationBox(L"Loaded calibration point!");
}

void CPropPageMBDDataSheet::OnLoadAll() {
    if (!AskYesNo(L"Load all calibration points from µC\noverwrites the current data. \nContinue?",
                  MB_ICONEXCLAMATION))
        return;
    // The first error ends the loop, and the units after it are not loaded.
    for (CSpectrophotometerUnit* unit : Units())
        unit->LoadCalibrationFromController();
    ShowTable(false);
    InformationBox(L"Loaded all calibration points!");
}

// Works in two stages: the points of all units are saved first, and writing to FLASH follows only
// after an explicit Yes. Without units neither stage runs and nothing is asked.
void CPropPageMBDDataSheet::OnOK() {
    const std::vector<CSpectrophotometerUnit*> units = Units();
    if (units.empty())
        return;
    CDialogWindow::Guarded([&] {
        for (CSpectrophotometerUnit* unit : units)
            unit->SaveCalibrationPoints();
        InformationBox(L"Save calibration points ready");
    });
    if (platform::ShowMessageBox(
            L"Do you want to burn calibration data to µC FLASH ?\n\nClick Yes to save, or No to leave old data...",
            platform::ApplicationName(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    CDialogWindow::Guarded([&] {
        // The call goes to the selected unit only; without a selection nothing is burned and no
        // success is reported.
        if (CSpectrophotometerUnit* unit = SelectedUnit()) {
            unit->BurnCalibrationToFlash();
            InformationBox(L"Successfully saved calibration data !\n\nPlease restart system.");
        }
    });
}
