/*
 * Edits a series' section count and step against the live scanner model. The constructor takes a
 * snapshot of the count, the step and both marks; each computation first puts the snapshot's marks
 * back, lets the scanner derive one value from the other, then reads the extent again and
 * refreshes the fields. The dialog works in micrometres and the scanner in metres, so values are
 * converted on each crossing. OK writes the fields to the scanner, while Cancel and Reset write
 * the snapshot back. Without a scanner nothing is computed.
 */
#include "dialogs/DlgSections.h"

#include "automation/ModelApplication.h"
#include "foundation/NumberHelpers.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "jobs/ModelScanner.h"
#include "platform/classlib/Format.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>

namespace {

// Scales between the scanner's metres and the dialog's micrometres: 0.0000005 m times 1e6 is a
// step of 0.5.
constexpr double kMicrometresPerMetre = 1e6;

// The axis stands in the extent's caption, unit and all like the step's: a letter in a column of its own
// beyond the buttons reads as the rest of a cut text.
QString ExtentCaption(const QString& axis) {
    return QStringLiteral("Image dim. %1 [µm]").arg(axis);
}

CQuantity Metres(double value) {
    CQuantity quantity;
    quantity.SetFromUnitText(value, L"m");
    return quantity;
}

} // namespace

CDlgSections::CDlgSections(QWidget* parent)
    : CDialogWindow(kId, parent), m_scanner(CModelApplication::GetInstance()->GetScanner()) {
    setWindowTitle(QStringLiteral("Sections Configuration"));
    AddLabel(kItemAxis, ExtentCaption(QStringLiteral("z")), 0, 0);
    AddEdit(kItemExtent, 0, 1)->setReadOnly(true);
    AddLabel(0, QStringLiteral("# Sections"), 1, 0);
    AddEdit(kItemSections, 1, 1);
    connect(AddButton(kItemCalcSections, QStringLiteral("<-Calculate"), 1, 2), &QPushButton::clicked, this,
            [this] { Guarded([this] { CalcSections(); }); });
    AddLabel(0, QStringLiteral("Step size [µm]"), 2, 0);
    AddEdit(kItemStep, 2, 1);
    connect(AddButton(kItemCalcStep, QStringLiteral("<-Calculate"), 2, 2), &QPushButton::clicked, this,
            [this] { Guarded([this] { CalcStepSize(); }); });
    connect(AddButton(kItemReset, QStringLiteral("Reset"), 3, 0), &QPushButton::clicked, this,
            [this] { Guarded([this] { Reset(); }); });
    AddButton(IDOK, QStringLiteral("OK"), 3, 1);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 3, 2);
    connect(static_cast<QLineEdit*>(Item(kItemSections)), &QLineEdit::editingFinished, this,
            [this] { Guarded([this] { OnSectionsLeft(); }); });
    connect(static_cast<QLineEdit*>(Item(kItemStep)), &QLineEdit::editingFinished, this,
            [this] { Guarded([this] { OnStepLeft(); }); });

    if (m_scanner) {
        m_sections = m_scanner->GetSections();
        // Four decimals, as many as ShowValues prints, so that an untouched step field reads back
        // equal to m_stepSize: 0.33333 becomes 0.3333 in both.
        m_stepSize = RoundToDecimals(m_scanner->GetStepSize().GetValue() * kMicrometresPerMetre, 4);
        m_initialBegin = m_scanner->GetBeginMark();
        m_initialEnd = m_scanner->GetEndMark();
    }
    ComputeImageExtent();
    m_initialSections = m_sections;
    m_initialStepSize = m_stepSize;
}

void CDlgSections::OnInitDialog() {
    // A dialog object opened a second time still has the flag set from its last closing, which
    // would keep the field handlers from computing.
    m_ending = false;
    PlaceWindow(this);
    const CString mode = m_scanner ? m_scanner->GetScanMode() : CString();
    const auto is = [&mode](std::initializer_list<const wchar_t*> names) {
        return std::any_of(names.begin(), names.end(), [&mode](const wchar_t* name) { return mode == name; });
    };
    // Any other mode, and the empty one of a missing scanner, keeps the title and the z caption
    // set by the constructor.
    if (is({L"xyz", L"xyzt", L"xyt"})) {
        setWindowTitle(QStringLiteral("Z-Configuration"));
        SetItemText(kItemAxis, ExtentCaption(QStringLiteral("z")));
    } else if (is({L"xzy", L"xt", L"xzt"})) {
        setWindowTitle(QStringLiteral("Y-Configuration"));
        SetItemText(kItemAxis, ExtentCaption(QStringLiteral("y")));
    }
    ShowValues();
}

void CDlgSections::ComputeImageExtent() {
    if (!m_scanner)
        return;
    std::vector<double> extents;
    SScanModes mode;
    m_scanner->GetImageSize(extents, mode);
    const LONG zPosition = mode.FindDimension(NDKind::Z);
    const LONG yPosition = mode.FindDimension(NDKind::Y);
    // The later of the two positions is the sectioned axis: z at 1 and y at 2 give 2, and so do y
    // at 1 and z at 2. When neither reaches 2, position 0 is taken.
    const LONG axis = zPosition < 2 && yPosition < 2 ? 0 : std::max(zPosition, yPosition);
    // A position past the end of the extents gives 0 instead of a read out of bounds.
    const double length = size_t(axis) < extents.size() ? extents[size_t(axis)] : 0.0;
    // The sectioned axis may run from a higher mark down to a lower one: its extent is the distance.
    m_imageExtent = RoundToDecimals(std::abs(length) * kMicrometresPerMetre, 2);
}

void CDlgSections::ShowValues() {
    SetItemText(kItemExtent, QString::fromStdWString(platform::Format(L"%.2f", m_imageExtent)));
    SetItemText(kItemSections, QString::number(m_sections));
    SetItemText(kItemStep, QString::fromStdWString(platform::Format(L"%.4f", m_stepSize)));
}

void CDlgSections::CalcStepSize() {
    long sections = 0;
    // When the exchange fails, neither the members nor the scanner have been touched.
    if (!m_scanner || !ExchangeInteger(kItemSections, 1, kMaxSections, sections))
        return;
    m_sections = LONG(sections);
    // An earlier computation may have left other marks in the scanner; starting from the opening
    // ones keeps repeated computations from building on each other.
    m_scanner->SetBeginMark(m_initialBegin);
    m_scanner->SetEndMark(m_initialEnd);
    CQuantity step = Metres(m_stepSize / kMicrometresPerMetre);
    m_scanner->CalcStepSizeFromSections(m_sections, step);
    m_stepSize = RoundToDecimals(step.GetValue() * kMicrometresPerMetre, 4);
    ComputeImageExtent();
    ShowValues();
}

void CDlgSections::CalcSections() {
    double step = 0;
    if (!m_scanner || !ExchangeDouble(kItemStep, 0, kMaxStep, step))
        return;
    m_stepSize = step;
    m_scanner->SetBeginMark(m_initialBegin);
    m_scanner->SetEndMark(m_initialEnd);
    CQuantity quantity = Metres(m_stepSize / kMicrometresPerMetre);
    // The count comes back in m_sections. The step is read back as well, so a value the scanner
    // changed is what the field then shows.
    m_scanner->CalcSectionsFromStepSize(m_sections, quantity);
    m_stepSize = RoundToDecimals(quantity.GetValue() * kMicrometresPerMetre, 4);
    ComputeImageExtent();
    ShowValues();
}

void CDlgSections::OnSectionsLeft() {
    long sections = 0;
    // editingFinished also comes when the focus leaves an unchanged field, hence the comparison
    // with the stored count.
    if (!m_ending && ExchangeInteger(kItemSections, 1, kMaxSections, sections) &&
        LONG(sections) != m_sections)
        CalcStepSize();
}

void CDlgSections::OnStepLeft() {
    double step = 0;
    if (!m_ending && ExchangeDouble(kItemStep, 0, kMaxStep, step) && step != m_stepSize)
        CalcSections();
}

void CDlgSections::RestoreInitialValues() {
    m_sections = m_initialSections;
    m_stepSize = RoundToDecimals(m_initialStepSize, 4);
    if (!m_scanner)
        return;
    m_scanner->SetSections(m_sections);
    CQuantity step = Metres(m_stepSize / kMicrometresPerMetre);
    m_scanner->SetStepSize(step);
    // The marks follow the count and the step, so they end at the snapshot's values even if one of
    // those setters moves them.
    m_scanner->SetBeginMark(m_initialBegin);
    m_scanner->SetEndMark(m_initialEnd);
}

void CDlgSections::Reset() {
    RestoreInitialValues();
    ComputeImageExtent();
    ShowValues();
}

void CDlgSections::OnOK() {
    long sections = 0;
    double step = 0;
    // Both fields must read before anything is stored; a failure in either leaves the dialog open
    // and the scanner as it was.
    if (!ExchangeInteger(kItemSections, 1, kMaxSections, sections) ||
        !ExchangeDouble(kItemStep, 0, kMaxStep, step))
        return;
    m_sections = LONG(sections);
    if (m_scanner) {
        m_scanner->SetSections(m_sections);
        CQuantity quantity = Metres(step / kMicrometresPerMetre);
        m_scanner->SetStepSize(quantity);
        m_stepSize = quantity.GetValue() * kMicrometresPerMetre;
    }
    // Set before done, because hiding the dialog takes the focus from an edit, whose handler could
    // otherwise still compute.
    m_ending = true;
    done(IDOK);
}

void CDlgSections::OnCancel() {
    // Computations have already changed the scanner, so closing alone would not undo them.
    RestoreInitialValues();
    m_ending = true;
    done(IDCANCEL);
}
