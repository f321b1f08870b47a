/*
 * Finds the factors that correct an image's X, Y and Z sizes, from two lines laid over the active
 * viewer, from a table with one row per zoom, or from a file. The handlers work on m_calibration,
 * ApplyToImage rescales the shown image by it, and MakeCurrent passes it to the application;
 * m_backup is what Cancel returns to. Show lays out and measures the lines, and later update
 * messages either refresh the zoom or hide the window when another viewer has become active. The
 * viewer can be closed at any time, so it is looked up among the open windows again through Viewer
 * and Image.
 */
#include "dialogs/DlgCalibrationXYZ.h"

#include "automation/ModelApplication.h"
#include "automation/core/ModelMessages.h"
#include "automation/core/ScannerSetting.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/ModelExperiments.h"
#include "automation/support/ModelHighLevelXYZCalibration.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelViews.h"
#include "commands/core/MainWindow.h"
#include "dialogs/XYZCalibrationFactors.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/WindowMessage.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "platform/DialogHook.h"
#include "platform/dc/WindowHandles.h"
#include "render3d/core/MIVROISets.h"
#include "roi/core/PSRepParametric.h"
#include "roi/core/PointSet.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIContainer.h"
#include "workspace/core/MessageBox.h"
#include "workspace/hardware/CtrlGridEdit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <cmath>
#include <cwchar>
#include <utility>

namespace {

// Warning icon, one OK button, warning colour.
constexpr UINT kWarningStyle = 0x821;
constexpr COLORREF kBlue = RGB(128, 128, 255), kRed = RGB(255, 64, 64);
constexpr const wchar_t* kFilter = L"XML-File (*.xml) | *.xml||";
constexpr double kMetresToMicrometres = 1e6;

// The first scanner record of the image with that description as a number; 0.0 when there is none.
double Attribute(const CNDMultiDimImage* image, const wchar_t* name) {
    const CNDImageDescription* description = image ? image->GetDescription() : nullptr;
    const CScannerSetting* setting = description ? description->GetScannerSetting() : nullptr;
    if (!setting)
        return 0.0;
    for (const auto& [key, record] : *setting) {
        // The first record with the name decides: when it holds neither a double nor a long, the
        // result is 0.0 and no later record is tried.
        if (record.m_csDescription != CString(name))
            continue;
        double value = 0.0;
        if (record.m_Variant.GetAsDouble(value) == VT_R8)
            return value;
        LONG whole = 0;
        return record.m_Variant.GetLong(whole) == VT_I4 ? double(whole) : 0.0;
    }
    return 0.0;
}

// v + 0.5 truncated.
double Round(double value) {
    return std::trunc(value + 0.5);
}

// The line of the ROI runs from one point to the other.
void SetLine(CROI& roi, double x1, double y1, double x2, double y2) {
    // The size keeps its sign and with it the slope: a line from (384, 0) to (256, 461) gets the
    // size (-128, 461) and the centre (320, 230.5).
    const double size[2] = {x2 - x1, y2 - y1};
    const double centre[2] = {0.5 * (x1 + x2), 0.5 * (y1 + y2)};
    roi.SetSize(size);
    roi.SetTranslation(centre);
}

// An extent of exactly one pixel is none.
double Extent(double pixels, double micrometresPerPixel) {
    // The direction is dropped here. At 0.5 micrometres per pixel, -40 pixels give 20 and a single
    // pixel gives 0.
    const double extent = std::fabs(pixels);
    return extent == 1.0 ? 0.0 : extent * micrometresPerPixel;
}

// Whether the window is one of the open experiments' windows; a closed one is never touched.
bool IsOpenWindow(const CModelImageViewer* viewer) {
    CModelApplication* application = CModelApplication::GetInstance();
    CModelExperiments* experiments = application ? application->GetExperiments() : nullptr;
    for (int32_t i = 0; experiments && i < experiments->GetChildCount(); ++i) {
        CModelExperiment* experiment = experiments->GetExperiment(i);
        auto* windows = experiment ? dynamic_cast<CModelViews*>(experiment->GetWindows()) : nullptr;
        // Only the addresses are compared; the viewer passed in is not dereferenced, since it may
        // already have been destroyed.
        for (int32_t w = 0; windows && w < windows->GetChildCount(); ++w)
            if (windows->GetWindow(w) == viewer)
                return true;
    }
    return false;
}

QString Number(double value, const char* format) {
    return QString::asprintf(format, value);
}

} // namespace

CDlgCalibrationXYZ::CDlgCalibrationXYZ(QWidget* parent) : CDialogWindow(kId, parent) {
    setWindowTitle(QStringLiteral("Calibration"));
    setWindowFlag(Qt::Tool);
    BuildItems();
    if (CModelApplication* application = CModelApplication::GetInstance()) {
        m_viewer = dynamic_cast<CModelImageViewer*>(application->GetImageViewer());
        if (CModelHighLevelXYZCalibration* calibration = application->GetXYZCalibration())
            m_calibration = calibration->GetCalibList();
    }
    // Gives Cancel a state to return to even before Show has taken its own backup.
    m_backup = m_calibration;
    // The editor and the table both come from BuildItems, which therefore has to run before this
    // and before FillTable.
    m_cellEdit->SetGrid(m_table);
    FillTable();
    ShowLengths();
    Subscribe(typeid(TM_APPLOGIC_UpdateGUI), kSubscribeDecoupled);
}

CDlgCalibrationXYZ::~CDlgCalibrationXYZ() {
    // Ends the subscription before RemoveLines, which refreshes the viewer and so would cause
    // another update for a dialog that is going away.
    Unsubscribe(typeid(TM_APPLOGIC_UpdateGUI));
    RemoveLines();
}

void CDlgCalibrationXYZ::BuildItems() {
    // A box starts in a row of its own that holds just the title; the minimum height keeps that
    // row from collapsing, so the items start below the title. The row numbers of the groups
    // follow on from one another, and adding a row means moving all the later ones.
    const auto group = [this](const QString& title, int row, int rows) {
        Grid().addWidget(new QGroupBox(title, this), row, 0, rows, 4);
        Grid().setRowMinimumHeight(row, fontMetrics().height());
    };
    const auto button = [this](UINT id, const QString& text, int row, int column,
                               void (CDlgCalibrationXYZ::*run)()) {
        connect(AddButton(id, text, row, column), &QPushButton::clicked, this,
                [this, run] { Guarded([this, run] { (this->*run)(); }); });
    };
    group(QStringLiteral("Calibration File"), 0, 2);
    button(kItemOpen, QStringLiteral("Open..."), 1, 0, &CDlgCalibrationXYZ::OnOpen);
    button(kItemSaveAs, QStringLiteral("Save As..."), 1, 1, &CDlgCalibrationXYZ::OnSaveAs);

    group(QStringLiteral("XY  Interactive"), 2, 5);
    AddLabel(0, QStringLiteral("Zoom "), 3, 0);
    AddLabel(kItemZoom, QStringLiteral("1"), 3, 1);
    AddLabel(0, QStringLiteral("Calibration length BLUE:"), 4, 0);
    AddEdit(kItemLengthBlue, 4, 1, 2)->setAlignment(Qt::AlignRight);
    AddLabel(0, QStringLiteral("µm"), 4, 3);
    AddLabel(0, QStringLiteral("Calibration length RED:"), 5, 0);
    AddEdit(kItemLengthRed, 5, 1, 2)->setAlignment(Qt::AlignRight);
    AddLabel(0, QStringLiteral("µm"), 5, 3);
    button(kItemReset, QStringLiteral("Reset"), 6, 0, &CDlgCalibrationXYZ::OnReset);
    button(kItemApplyLines, QStringLiteral("Apply"), 6, 1, &CDlgCalibrationXYZ::OnApplyLines);

    group(QStringLiteral("XY  List"), 7, 3);
    m_table = new CFlexGridTable(1, 3, 1, 0, this);
    SetDlgCtrlID(*m_table, kItemTable);
    // The table's own editors stay off, because cells are edited in m_cellEdit, which is laid over
    // the cell.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setMinimumSize(240, 120);
    m_table->installEventFilter(this);
    Grid().addWidget(m_table, 8, 0, 1, 4);
    // The space stands for "keep the present text", see BeginCellEdit.
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this] { BeginCellEdit(QLatin1Char(' ')); });
    // Leaving the cell ends its edit.
    connect(m_table, &QTableWidget::currentCellChanged, this, [this] {
        if (IsEditingCell())
            CommitCellEdit();
    });
    // A child of the dialog and not of the table, which is why BeginCellEdit maps the cell's
    // rectangle to the dialog.
    m_cellEdit = new CCtrlGridEdit(this);
    SetDlgCtrlID(*m_cellEdit, kItemCellEdit);
    m_cellEdit->hide();
    m_cellEdit->installEventFilter(this);
    button(kItemResetAll, QStringLiteral("Reset All"), 9, 0, &CDlgCalibrationXYZ::OnResetAll);
    button(kItemApplyTable, QStringLiteral("Apply"), 9, 1, &CDlgCalibrationXYZ::OnApplyTable);

    group(QStringLiteral("Z"), 10, 3);
    AddLabel(0, QStringLiteral("Calibration Factor:"), 11, 0);
    AddEdit(kItemZFactor, 11, 1, 2);
    button(kItemResetZ, QStringLiteral("Reset"), 12, 0, &CDlgCalibrationXYZ::OnResetZ);
    button(kItemApplyZ, QStringLiteral("Apply"), 12, 1, &CDlgCalibrationXYZ::OnApplyZ);

    AddButton(IDOK, QStringLiteral("OK"), 13, 0);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 13, 1);
    // Return in the cell editor commits the cell; it presses no button.
    for (QPushButton* each : findChildren<QPushButton*>())
        each->setDefault(false);
}

// Null as soon as the window is no longer open, although m_viewer itself keeps the old address. Go
// through here before using m_viewer, unless Image has just returned an image.
CModelImageViewer* CDlgCalibrationXYZ::Viewer() const {
    return m_viewer && IsOpenWindow(m_viewer) ? m_viewer : nullptr;
}

CNDMultiDimImage* CDlgCalibrationXYZ::Image() const {
    CModelImageViewer* viewer = Viewer();
    CNDAImage* image = viewer ? viewer->GetImage() : nullptr;
    return image ? image->AsMultiDimImage() : nullptr;
}

bool CDlgCalibrationXYZ::IsEditingCell() const {
    // The editor's visibility is the whole editing state. It also reads as false while the dialog
    // itself is hidden.
    return m_cellEdit->isVisible();
}

void CDlgCalibrationXYZ::Show(int command) {
    // Taking the lines away or laying them out refreshes the viewer, whose update comes back here.
    const bool nested = std::exchange(m_changing, true);
    // Has to come before m_viewer changes, because the old lines are taken out of the viewer that
    // m_viewer still names.
    RemoveLines();
    CModelApplication* application = CModelApplication::GetInstance();
    auto* active = application ? dynamic_cast<CModelImageViewer*>(application->GetImageViewer()) : nullptr;
    if (active) {
        m_viewer = active;
        if (command == kShow && Image()) {
            // Each showing takes a new backup, so Cancel goes back to the state at the last
            // showing or the last OK, whichever came later.
            m_backup = m_calibration;
            FillTable();
            // The order matters: the lines must exist to be measured, and ShowLengths writes the
            // measured lengths into the edits.
            PlaceLines();
            MeasureLines();
            ShowLengths();
            m_viewer->SetInteractionMode(0);
            m_viewer->UpdateGUI();
            ReadZoom();
        } else if (command == kShow) {
            // The active window shows no multidimensional image: the dialog still opens, but
            // without lines, and ApplyToImage finds nothing to change.
            m_viewer = nullptr;
        }
    }
    if (application && application->GetXYZCalibration())
        application->GetXYZCalibration()->SetShown(command == kShow);
    setVisible(command == kShow);
    // Puts back the earlier value instead of false, so that a nested call does not lift the guard
    // of the outer one.
    m_changing = nested;
}

void CDlgCalibrationXYZ::PlaceLines() {
    CMIVROISet* set = m_viewer->GetROISet(e_ROISET_XYZ_CALIBRATION);
    const CROIContext context = m_viewer->GetROIContext();
    if (!set || !context.IsValid())
        return;
    const auto line = [&context](COLORREF colour) {
        auto roi = std::make_unique<CROI>();
        roi->SetPointSet(std::make_unique<CPointSet>());
        roi->GetPointSet()->AddRepresentation(TPSRepPtr<CPSRepresentation>(new CPSRepLine));
        roi->SetColour(colour);
        roi->SetVisible(true);
        roi->m_lineFlag = true;
        roi->SetContext(context, true);
        // With real-world coordinates off, the lines are placed and read in pixels, as SetLine
        // writes them and OnApplyLines expects them.
        roi->EnableRealWorldPosition(false);
        roi->EnableRealWorldSize(false);
        return roi;
    };
    auto blue = line(kBlue), red = line(kRed);
    const double w = context.width, h = context.height;
    // In an image of 512 x 512 the blue line runs from (384, 0) to (256, 461) and the red one from
    // (0, 384) to (461, 256). They cross at a wide angle, which leaves two independent equations
    // for X and Y. OnReset repeats these formulas, so change both together.
    SetLine(*blue, Round(0.75 * w), 0.0, std::trunc((w + 1) * 0.5), Round(0.9 * h));
    SetLine(*red, 0.0, Round(0.75 * h), Round(0.9 * w), std::trunc((h + 1) * 0.5));
    // The pointers kept here do not own the lines; the container takes them over through release
    // below. They hold until RemoveLines empties the container.
    m_blue = blue.get();
    m_red = red.get();
    set->GetContainer()->AddROI(blue.release());
    set->GetContainer()->AddROI(red.release());
}

void CDlgCalibrationXYZ::MeasureLines() {
    if (!m_blue || !m_red)
        return;
    const CROIContext context = m_blue->GetContext();
    // Rounds to three decimals: 12.34567 becomes 12345.67, with the half added 12346.17, truncated
    // 12346, and so 12.346.
    const auto micrometres = [](double value) { return std::trunc(value * 1000.0 + 0.5) * 0.001; };
    m_lengthBlue = micrometres(m_blue->GetMeasureInPixels(1.0, 1.0) * context.GetPixelSizeX());
    m_lengthRed = micrometres(m_red->GetMeasureInPixels(1.0, 1.0) * context.GetPixelSizeY());
}

void CDlgCalibrationXYZ::RemoveLines() {
    if (CModelImageViewer* viewer = Viewer(); viewer && (m_blue || m_red)) {
        if (CMIVROISet* set = viewer->GetROISet(e_ROISET_XYZ_CALIBRATION)) {
            set->GetContainer()->ClearSelection();
            // Empties the whole calibration set of the viewer, not just the two lines; the
            // selection is cleared first, while its ROIs still exist.
            set->GetContainer()->DeleteAllROIs();
        }
        viewer->UpdateGUI();
    }
    // Done even when the viewer has been closed, as the lines can then no longer be reached
    // through it.
    m_blue = m_red = nullptr;
}

void CDlgCalibrationXYZ::ShowLengths() {
    // ReadEdits reads these texts back, so a value with more than twelve significant digits
    // returns rounded once an Apply has read it.
    SetItemText(kItemLengthBlue, QString::number(m_lengthBlue, 'g', 12));
    SetItemText(kItemLengthRed, QString::number(m_lengthRed, 'g', 12));
    SetItemText(kItemZFactor, QString::number(m_calibration.GetZFactor(), 'g', 12));
}

bool CDlgCalibrationXYZ::ReadEdits() {
    double z = m_calibration.GetZFactor();
    // The lengths are read straight into the members, so a blue length read before a failing red
    // one stays. The Z factor goes through a local and reaches the list only when all three were
    // read. As OnApplyLines also reads here, it takes over a typed Z factor as well, though it
    // rescales only X and Y.
    if (!ExchangeDouble(kItemLengthBlue, -1e300, 1e300, m_lengthBlue) ||
        !ExchangeDouble(kItemLengthRed, -1e300, 1e300, m_lengthRed) ||
        !ExchangeDouble(kItemZFactor, -1e300, 1e300, z))
        return false;
    m_calibration.SetZFactor(z);
    return true;
}

void CDlgCalibrationXYZ::ReadZoom() {
    const CNDMultiDimImage* image = Image();
    const double zoom = Attribute(image, L"Zoom");
    // An image without a zoom record leaves the last zoom in place. m_zoom selects the entry that
    // OnApplyLines and OnReset write and the factors that ApplyToImage uses.
    if (image && zoom != 0.0) {
        m_zoom = zoom;
        SetItemText(kItemZoom, Number(m_zoom, "%.1lf"));
    }
}

void CDlgCalibrationXYZ::FillTable() {
    // Without the blocker a change of the current cell during the refill could commit an open edit
    // into a list that is just being shown anew.
    const QSignalBlocker quiet(m_table);
    const std::vector<SHighLevelXYZCalibFactors>& entries = m_calibration.GetEntries();
    // Row 0 holds the headings, so entry i stands in row i + 1; CommitCellEdit counts back the
    // same way.
    m_table->setRowCount(int(entries.size()) + 1);
    const QString headings[] = {QStringLiteral("Zoom"), QStringLiteral("Factor X"),
                                QStringLiteral("Factor Y")};
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < m_table->rowCount(); ++row) {
            if (!m_table->item(row, column))
                m_table->setItem(row, column, new QTableWidgetItem);
            m_table->item(row, column)
                ->setTextAlignment((column == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
        }
        m_table->item(0, column)->setText(headings[column]);
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        m_table->item(int(i) + 1, 0)->setText(Number(entries[i].m_dZoom, "%4.1lf"));
        // Only the display is rounded to three decimals. The list keeps the full factor until that
        // very cell is edited.
        m_table->item(int(i) + 1, 1)->setText(Number(entries[i].m_dXFactor, "%.3lf"));
        m_table->item(int(i) + 1, 2)->setText(Number(entries[i].m_dYFactor, "%.3lf"));
    }
    // Shares the width out as 2 : 4 : 4 tenths. A viewport of 238 pixels gives a unit of 24 and
    // columns of 48, 96 and 96.
    const int unit = (m_table->viewport()->width() + 2) / 10;
    m_table->setColumnWidth(0, 2 * unit);
    m_table->setColumnWidth(1, 4 * unit);
    m_table->setColumnWidth(2, 4 * unit);
}

void CDlgCalibrationXYZ::MakeCurrent() {
    // Until this runs, changes stay within the dialog. Without an application or its calibration
    // object nothing happens.
    if (CModelApplication* application = CModelApplication::GetInstance())
        if (CModelHighLevelXYZCalibration* calibration = application->GetXYZCalibration())
            calibration->SetCalibList(m_calibration);
}

void CDlgCalibrationXYZ::ApplyToImage(bool xy, bool z) {
    CNDMultiDimImage* image = Image();
    CNDImageDescription* description = image ? image->GetDescription() : nullptr;
    if (!description)
        return;
    SHighLevelXYZCalibFactors factors;
    m_calibration.GetFactors(m_zoom, factors);
    // Starts from the sizes recorded at the scan and not from the present lengths, so applying
    // twice does not scale twice: a recorded width of 100 with a factor of 1.25 becomes 80 each
    // time. A factor of 1 brings the recorded size back.
    const double sizes[3] = {Attribute(image, L"Size-Width") / factors.m_dXFactor,
                             Attribute(image, L"Size-Height") / factors.m_dYFactor,
                             Attribute(image, L"Size-Depth") / m_calibration.GetZFactor()};
    const uint32_t kinds[3] = {NDKind::X, NDKind::Y, NDKind::Z};
    for (int32_t i = 0; i < description->GetDimensionCount(); ++i) {
        CNDDimensionSingle* dimension = description->GetDimension(i);
        for (int axis = 0; axis < 3; ++axis) {
            // Dimensions of other kinds, and axes the caller did not ask for, keep their length.
            if (!dimension || dimension->GetDegreeOfFreedom().GetKind() != kinds[axis] ||
                (axis < 2 ? !xy : !z))
                continue;
            // Works on a copy of the present length and replaces just the number, so the unit and
            // the origin stay as they are.
            CQuantity length = dimension->GetLength();
            length.SetValue(sizes[axis]);
            dimension->SetOriginAndLength(dimension->GetOrigin(), length);
        }
    }
    image->SetModified(true);
    // m_viewer can be used directly here: Image returned an image, so the viewer was found among
    // the open windows.
    m_viewer->UpdateGUI();
}

void CDlgCalibrationXYZ::OnApplyLines() {
    if (!ReadEdits())
        return;
    // Collected in a flag so that both lines are reported in one go when both lengths are zero.
    bool refused = false;
    if (m_lengthBlue == 0.0) {
        ShowMessageBox(L"ROI 1 (blue) is too small.", nullptr, kWarningStyle);
        refused = true;
    }
    if (m_lengthRed == 0.0) {
        ShowMessageBox(L"ROI 2 (red) is too small.", nullptr, kWarningStyle);
        refused = true;
    }
    if (refused || !m_blue || !m_red)
        return;
    const CNDMultiDimImage* image = Image();
    // Brought to micrometres to match the lengths, which the operator enters in that unit.
    const double voxelX = Attribute(image, L"Voxel-Width") * kMetresToMicrometres;
    const double voxelY = Attribute(image, L"Voxel-Height") * kMetresToMicrometres;
    const auto measured = [&](const CROI& roi, double length) {
        // Reads the line as it lies now, so whatever the operator has dragged since Show counts.
        // The extents come from the image's recorded voxel size, while the length is the one in
        // the edit.
        const CLVectorD size = roi.GetSize();
        return xyz_calibration::SLine{Extent(size[0], voxelX), Extent(size[1], voxelY), length};
    };
    const xyz_calibration::SFactors factors =
        xyz_calibration::Solve(measured(*m_blue, m_lengthBlue), measured(*m_red, m_lengthRed));
    using EOutcome = xyz_calibration::SFactors::EOutcome;
    if (factors.outcome == EOutcome::kNoSolution) {
        ShowMessageBox(L"No valid calibration for these lengths.", nullptr, kWarningStyle);
        return;
    }
    if (factors.outcome == EOutcome::kParallel)
        ShowMessageBox(L"ROI 1 and ROI 2 cannot be parallel. Please readjust.", nullptr, kWarningStyle);
    // Must precede ApplyToImage, which takes its factors from the list by the same zoom.
    m_calibration.SetFactors({m_zoom, factors.x, factors.y});
    FillTable();
    ApplyToImage(true, false);
    MakeCurrent();
}

void CDlgCalibrationXYZ::OnReset() {
    // Only the entry of the current zoom goes back to 1; OnResetAll deals with the whole list.
    m_calibration.SetFactors({m_zoom, 1.0, 1.0});
    if (m_blue && m_red) {
        CModelImageViewer* viewer = Viewer();
        const CROIContext context = m_blue->GetContext();
        const double w = context.width, h = context.height;
        SetLine(*m_blue, Round(0.75 * w), 0.0, std::trunc((w + 1) * 0.5), Round(0.9 * h));
        SetLine(*m_red, 0.0, Round(0.75 * h), Round(0.9 * w), std::trunc((h + 1) * 0.5));
        // The lines have just moved, so the lengths measured before no longer belong to them.
        MeasureLines();
        if (viewer)
            viewer->UpdateGUI();
    }
    MakeCurrent();
    ApplyToImage(true, false);
    FillTable();
}

void CDlgCalibrationXYZ::OnResetAll() {
    m_calibration.ResetFactors();
    // An edit still open would otherwise commit its old text after the reset.
    m_cellEdit->setText(QStringLiteral("1.000"));
    MakeCurrent();
    ApplyToImage(true, false);
    FillTable();
}

void CDlgCalibrationXYZ::OnApplyTable() {
    // An open edit is committed first. If its text is not a positive number, nothing is applied
    // and the editor stays open for correction.
    if (IsEditingCell() && !CommitCellEdit())
        return;
    update();
    ApplyToImage(true, false);
    MakeCurrent();
}

void CDlgCalibrationXYZ::OnResetZ() {
    m_calibration.SetZFactor(1.0);
    SetItemText(kItemZFactor, QStringLiteral("1"));
    MakeCurrent();
}

void CDlgCalibrationXYZ::OnApplyZ() {
    // ReadEdits has put the factor into the list, and ApplyToImage divides the recorded depth by
    // it: 20 with a factor of 2 becomes 10. The application gets it with the next MakeCurrent,
    // such as the one in OnOK.
    if (ReadEdits())
        ApplyToImage(false, true);
}

void CDlgCalibrationXYZ::OnOpen() {
    platform::FileDialogOptions options;
    options.title = L"Open";
    options.filter = kFilter;
    options.owner = platform::HandleOf(this);
    options.pathMustExist = true;
    std::wstring chosen;
    // A cancelled file dialog ends here with list, table and image unchanged.
    if (platform::DoFileDialog(options, chosen) != IDOK || chosen.empty())
        return;
    if (!m_calibration.LoadFromFile(CString(chosen))) {
        ShowMessageBox(L"The calibration file " + chosen + L" cannot be read.", nullptr, kWarningStyle);
        return;
    }
    FillTable();
    ShowLengths();
    // The loaded list reaches the image at once but not the application; OnOK passes it on, and
    // OnCancel replaces it with the backup.
    ApplyToImage(true, true);
}

void CDlgCalibrationXYZ::OnSaveAs() {
    platform::FileDialogOptions options;
    options.open = false;
    options.title = L"Save As";
    options.filter = kFilter;
    options.defaultExtension = L"XML";
    options.owner = platform::HandleOf(this);
    options.overwritePrompt = true;
    options.pathMustExist = true;
    std::wstring chosen;
    if (platform::DoFileDialog(options, chosen) != IDOK || chosen.empty())
        return;
    // Writes the dialog's own list, including changes the application has not received yet. Text
    // in an open cell editor is not part of it.
    if (!m_calibration.SaveToFile(CString(chosen)))
        ShowMessageBox(L"The calibration could not be written to " + chosen + L" !", nullptr, kWarningStyle);
}

void CDlgCalibrationXYZ::BeginCellEdit(QChar key) {
    const int row = m_table->currentRow(), column = m_table->currentColumn();
    // Row 0 is the heading row and cannot be edited; a negative index means that no cell is
    // current.
    if (row < 1 || column < 0)
        return;
    const QTableWidgetItem* cell = m_table->item(row, column);
    // A space opens the cell with its present text, while any other key starts afresh: typing 7
    // over 1.250 leaves 7 in the editor.
    m_cellEdit->setText(key == QLatin1Char(' ') ? (cell ? cell->text().trimmed() : QString()) : QString(key));
    // Puts the cursor behind the text without selecting it, so the next key adds to the text
    // instead of replacing it.
    m_cellEdit->end(false);
    const QRect area = m_table->visualItemRect(cell);
    m_cellEdit->setGeometry(QRect(m_table->viewport()->mapTo(this, area.topLeft()), area.size()));
    // The cell is remembered because the current cell may already be another one when the edit is
    // committed, as it is when leaving the cell triggers the commit.
    m_editRow = row;
    m_editColumn = column;
    m_cellEdit->show();
    m_cellEdit->raise();
    m_cellEdit->setFocus();
}

bool CDlgCalibrationXYZ::CommitCellEdit() {
    double value = 0.0;
    // Reads the number at the start of the text, so "1.5x" counts as 1.5. The negated comparison
    // refuses zero and negative values and also NaN. On refusal the editor stays open.
    if (std::swscanf(m_cellEdit->text().toStdWString().c_str(), L"%lf", &value) != 1 || !(value > 0.0))
        return false;
    m_cellEdit->hide();
    const std::vector<SHighLevelXYZCalibFactors>& entries = m_calibration.GetEntries();
    const int entry = m_editRow - 1;
    // The table may have been refilled with fewer rows since the edit began. An edit in the zoom
    // column also ends here: it counts as done but changes nothing, because the zoom identifies
    // the entry.
    if (entry < 0 || entry >= int(entries.size()) || (m_editColumn != 1 && m_editColumn != 2))
        return true;
    if (QTableWidgetItem* cell = m_table->item(m_editRow, m_editColumn))
        cell->setText(m_cellEdit->text());
    // A copy of the whole entry, so that the zoom and the other factor go back unchanged with the
    // edited one.
    SHighLevelXYZCalibFactors factors = entries[size_t(entry)];
    (m_editColumn == 1 ? factors.m_dXFactor : factors.m_dYFactor) = value;
    m_calibration.SetFactors(factors);
    return true;
}

bool CDlgCalibrationXYZ::eventFilter(QObject* watched, QEvent* event) {
    // Escape drops the cell's edit and leaves the window as it is.
    if (watched == m_cellEdit && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        m_cellEdit->hide();
        m_table->setFocus();
        return true;
    }
    // While no edit is open, a printable key on the table starts one and is used up here. Arrow
    // and function keys carry no printable text and go on to the table.
    if (watched == m_table && event->type() == QEvent::KeyPress && !IsEditingCell()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Ctrl+V pastes nothing here.
        if (!key->matches(QKeySequence::Paste) && text.size() == 1 && text[0].isPrint()) {
            BeginCellEdit(text[0]);
            return true;
        }
    }
    return CDialogWindow::eventFilter(watched, event);
}

void CDlgCalibrationXYZ::NotifyDone() {
    // Neither OK nor Cancel closes the window here; the parent, or the main window when there is
    // no parent, is told and decides what follows.
    if (QWidget* owner = parentWidget() ? parentWidget() : GetMainWnd())
        SendNotify(owner, this, kNotifyId, kDoneCode);
}

void CDlgCalibrationXYZ::OnOK() {
    if (IsEditingCell())
        CommitCellEdit();
    MakeCurrent();
    // A Cancel after this OK returns to the values just accepted.
    m_backup = m_calibration;
    NotifyDone();
}

void CDlgCalibrationXYZ::OnCancel() {
    m_calibration = m_backup;
    // Needed because the Apply and Reset handlers may already have passed their changes to the
    // application.
    MakeCurrent();
    FillTable();
    NotifyDone();
}

void CDlgCalibrationXYZ::OnMessage(CLSubscriptive* message) {
    // m_changing is set while Show runs, whose own refreshes would otherwise lead back into Show.
    // A hidden window ignores updates altogether.
    if (!dynamic_cast<TM_APPLOGIC_UpdateGUI*>(message) || !isVisible() || m_changing)
        return;
    CModelApplication* application = CModelApplication::GetInstance();
    const auto* active =
        application ? dynamic_cast<CModelImageViewer*>(application->GetImageViewer()) : nullptr;
    // Another viewer, or none, has become active: the lines are taken away and the window is
    // hidden. With the same viewer the image may have changed, so its zoom is read again.
    if (active != m_viewer)
        Show(0);
    else
        ReadZoom();
}
