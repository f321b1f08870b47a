/*
 * Shows and edits the data of a microscope objective in two dialogs, one to add and one to edit,
 * that share the field rows and handlers of CObjectiveFieldsDialog. The values live in m_fields:
 * ShowFields writes them to the controls and ReadFields takes them back, leniently while the
 * operator types and strictly on OK. Changes to aperture, immersion and magnification recompute
 * the resolutions or the colour on the spot. Since setting a control fires the same signals as
 * typing, m_showing is raised during program updates to keep the handlers quiet.
 */
#include "dialogs/ObjectiveDialogs.h"

#include "devices/logical/Objective.h"
#include "dialogs/DialogValues.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/DialogRun.h"
#include "platform/DialogHook.h"
#include "platform/UiHooks.h"
#include "platform/Utf.h"
#include "platform/dc/WindowHandles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace {

constexpr double kMaxDistance = 100000.0;
constexpr long kMaxOrderNumber = 99999999;
constexpr QSize kSwatchSize{40, 20};

QString Q(const CString& text) {
    return QString::fromStdWString(text.Str());
}

QString Number(double value) {
    return QString::fromStdString(fmt::format("{:.2f}", value));
}

// The class library's integer reading of an item: leading digits with a sign, 0 for none.
long IntegerReading(const QString& text) {
    // Reading stops at the first character that is no digit: "12.50" gives 12, "0.63" gives 0, and
    // so does an empty text.
    const QString trimmed = text.trimmed();
    int end = 0;
    if (end < trimmed.size() && (trimmed[end] == QLatin1Char('-') || trimmed[end] == QLatin1Char('+')))
        ++end;
    while (end < trimmed.size() && trimmed[end].isDigit())
        ++end;
    return trimmed.left(end).toLong();
}

} // namespace

// Copies the objective's values but leaves uvLens at its default, so a caller that replaces its
// fields with the result must carry the lens over itself.
SObjectiveFields SObjectiveFields::Of(const CObjective& o) {
    SObjectiveFields fields;
    fields.type = o.GetType();
    fields.magnification = o.GetMagnification();
    fields.numericalAperture = o.GetNumericalAperture();
    fields.freeWorkingDistance = o.GetFreeWorkingDistance();
    fields.immersion = o.GetImmersion();
    fields.orderNumber = o.GetOrderNumber();
    fields.uv = o.IsUV();
    fields.colour = o.GetColorRef();
    fields.coverGlass = o.GetCoverGlass();
    fields.technique = o.GetTechnique();
    fields.focusDepth = o.GetFocusDepth();
    fields.focusOffset = o.GetFocusOffset();
    fields.phaseRing = o.GetPhaseRing();
    fields.icPrism = o.GetICPrism();
    fields.description = o.GetDescription();
    // Rounded like the values from LateralResolution and AxialResolution, so that
    // OnApertureChanged compares figures of the same precision.
    fields.resolutionXY = objective_optics::Round(o.GetResolutionXY());
    fields.resolutionXZ = objective_optics::Round(o.GetResolutionXZ());
    return fields;
}

// The two resolutions and uvLens are not written to the objective; a caller that needs the lens
// has to take it from the fields.
void SObjectiveFields::ApplyTo(CObjective& o) const {
    o.SetType(type);
    o.SetFreeWorkingDistance(freeWorkingDistance);
    o.SetMagnification(magnification);
    o.SetNumericalAperture(numericalAperture);
    o.SetCoverGlass(coverGlass);
    o.SetImmersion(immersion);
    o.SetOrderNumber(orderNumber);
    o.SetTechnique(technique);
    o.SetUV(uv);
    o.SetColorRef(colour);
    o.SetFocusDepth(focusDepth);
    o.SetFocusOffset(focusOffset);
    o.SetPhaseRing(phaseRing);
    o.SetICPrism(icPrism);
    o.SetDescription(description);
}

namespace objective_optics {

// Rounds to one decimal by adding a half and cutting off: 0.26 becomes 2.6, then 3.1, then 3, and
// comes back as 0.3. The half is added whatever the sign, so this is meant for values from zero
// up.
double Round(double value) {
    return std::trunc(value * 10.0 + 0.5) / 10.0;
}

double LateralResolution(double aperture) {
    // Written as a negation so that NaN is turned away along with zero and negative apertures; 0.0
    // stands for "no resolution".
    if (!(aperture > 0.0))
        return 0.0;
    CObjective scratch;
    scratch.SetNumericalAperture(aperture);
    return Round(scratch.GetLateralResolution(kWavelength, aperture));
}

double AxialResolution(double aperture, const CString& immersion) {
    if (!(aperture > 0.0))
        return 0.0;
    CObjective scratch;
    scratch.SetNumericalAperture(aperture);
    const double index = scratch.GetRefractiveIndex(immersion, aperture);
    // An aperture that reaches the refractive index has no usable axial figure. With an index of
    // 1.0, an aperture of 1.4 gives a ratio of 1.4 and the result 0.0; with 1.5 the ratio is about
    // 0.93 and the calculation goes on.
    if (aperture / index >= 1.0)
        return 0.0;
    return Round(scratch.GetAxialResolution(kWavelength, index, aperture));
}

std::vector<CString> ImmersionNames() {
    return {L"DRY", L"CORR", L"W CORR", L"W", L"IMM", L"COMBI", L"IMM/CORR", L"OIL"};
}

} // namespace objective_optics

CObjectiveFieldsDialog::CObjectiveFieldsDialog(UINT templateId, const SLayout& layout, QWidget* parent)
    : CDialogWindow(templateId, parent), m_layout(layout) {}

// Gives null when the item is missing or is not a combo box; the callers here use the result
// unchecked, so both combos must exist before they run.
QComboBox* CObjectiveFieldsDialog::Combo(UINT id) const {
    return qobject_cast<QComboBox*>(Item(id));
}

// Lays out the shared rows from the given row on and returns the first free row below them. It
// uses ten rows, so a start at 1 returns 11. The derived constructors place their own items by
// that number, which means a row added here moves them too.
int CObjectiveFieldsDialog::AddFieldRows(int row) {
    // The helpers capture row by reference, so each ++row below moves where the next items go. An
    // edit sits one column to the right of its label.
    const auto edit = [&](UINT label, const char* text, UINT id, int column) {
        AddLabel(label, QString::fromUtf8(text), row, column);
        AddEdit(id, row, column + 1);
    };
    const auto combo = [&](UINT id, int column) {
        auto* box = new QComboBox(this);
        SetDlgCtrlID(*box, id);
        Grid().addWidget(box, row, column);
        return box;
    };
    edit(1089, "Order Number:", kItemOrderNumber, 0);
    edit(1115, "Description:", kItemDescription, 2);
    ++row;
    edit(1108, "Type:", kItemType, 0);
    edit(1075, "Magnification:", kItemMagnification, 2);
    AddLabel(1098, QStringLiteral("x"), row, 4);
    ++row;
    edit(1079, "Numerical Aperture:", kItemAperture, 0);
    AddLabel(1080, QStringLiteral("Immersion:"), row, 2);
    QComboBox* immersion = combo(kItemImmersion, 3);
    ++row;
    edit(1081, "Coverglass:", kItemCoverGlass, 0);
    edit(1083, "Free Working Distance:", kItemFreeWorkingDistance, 2);
    ++row;
    edit(1085, "Focus Depth:", m_layout.focusDepthItem, 0);
    AddLabel(1099, QStringLiteral("nm"), row, 2);
    edit(1086, "Focus Offset:", kItemFocusOffset, 3);
    AddLabel(1100, QString::fromUtf8("\u00B5m"), row, 5);
    ++row;
    edit(m_layout.phaseRingLabel, "Phase Ring:", m_layout.phaseRingItem, 0);
    edit(m_layout.icPrismLabel, "IC Prisms:", kItemICPrism, 2);
    ++row;
    edit(1269, "Technique:", kItemTechnique, 0);
    ++row;
    edit(1976, "ResolutionXY (488nm):", kItemResolutionXY, 0);
    AddLabel(1977, Q(CObjective::GetResolutionUnit()), row, 2);
    edit(1978, "Resolution Z (488nm):", kItemResolutionXZ, 3);
    AddLabel(1979, Q(CObjective::GetResolutionUnit()), row, 5);
    ++row;
    auto* uv = new QCheckBox(QStringLiteral("UV Objective"), this);
    SetDlgCtrlID(*uv, kItemUV);
    Grid().addWidget(uv, row, 0);
    AddLabel(1271, QStringLiteral("UV Pinhole Optic:"), row, 1);
    QComboBox* uvLens = combo(kItemUVLens, 2);
    ++row;
    auto* swatch = new QLabel(this);
    SetDlgCtrlID(*swatch, kItemSwatch);
    swatch->setFixedSize(kSwatchSize);
    Grid().addWidget(swatch, row, 0);
    QPushButton* change = AddButton(kItemChangeColour, QStringLiteral("Change Color"), row, 1);
    ++row;

    for (UINT id : {kItemResolutionXY, kItemResolutionXZ})
        qobject_cast<QLineEdit*>(Item(id))->setReadOnly(true);
    connect(qobject_cast<QLineEdit*>(Item(kItemAperture)), &QLineEdit::textChanged, this, [this] {
        if (!m_showing)
            Guarded([this] { OnApertureChanged(); });
    });
    connect(qobject_cast<QLineEdit*>(Item(kItemMagnification)), &QLineEdit::textChanged, this, [this] {
        if (!m_showing)
            Guarded([this] { OnMagnificationChanged(); });
    });
    connect(immersion, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_showing)
            Guarded([this] { OnImmersionChosen(); });
    });
    // This handler is where a chosen lens gets into m_fields; ReadFields does not look at the lens
    // box.
    connect(uvLens, &QComboBox::currentIndexChanged, this, [this, uvLens] {
        if (!m_showing)
            m_fields.uvLens = CString(uvLens->currentText().toStdWString().c_str());
    });
    // clicked comes from the operator and not from setChecked, so unlike the handlers above this
    // one needs no m_showing test.
    connect(uv, &QCheckBox::clicked, this, [this] { Guarded([this] { OnUVClicked(); }); });
    connect(change, &QPushButton::clicked, this, [this] { Guarded([this] { ChangeColour(); }); });
    return row;
}

void CObjectiveFieldsDialog::OnInitDialog() {
    setWindowTitle(Q(m_caption));
    // Clearing and filling the combos changes their current index. With the handlers awake, the
    // half-filled lists would overwrite the immersion and lens in m_fields before ShowFields has
    // shown them.
    m_showing = true;
    QComboBox* immersion = Combo(kItemImmersion);
    immersion->clear();
    std::vector<CString> names = objective_optics::ImmersionNames();
    std::sort(names.begin(), names.end(),
              [](const CString& a, const CString& b) { return a.Str() < b.Str(); });
    for (const CString& name : names)
        immersion->addItem(Q(name));
    QComboBox* uvLens = Combo(kItemUVLens);
    uvLens->clear();
    // The empty entry stays at index 0, ahead of the sorted lenses, and means no lens. OnUVClicked
    // and ShowFields both rely on that position.
    uvLens->addItem(QString());
    std::vector<CString> lenses = m_uvLensChoices;
    std::sort(lenses.begin(), lenses.end(),
              [](const CString& a, const CString& b) { return a.Str() < b.Str(); });
    for (const CString& lens : lenses)
        uvLens->addItem(Q(lens));
    m_showing = false;
    ShowFields();
}

// Both items need a lens kind of zero or more, and the lens box also needs the UV flag. It reads
// m_fields.uv, so call it after that field has its new value.
void CObjectiveFieldsDialog::EnableUVItems(bool editable) {
    auto* uv = qobject_cast<QCheckBox*>(Item(kItemUV));
    uv->setEnabled(editable && m_uvLensKind >= 0);
    Combo(kItemUVLens)->setEnabled(editable && m_fields.uv && m_uvLensKind >= 0);
}

void CObjectiveFieldsDialog::ShowFields() {
    m_showing = true;
    const SObjectiveFields& f = m_fields;
    SetItemText(kItemOrderNumber, QString::number(f.orderNumber));
    SetItemText(kItemDescription, Q(f.description));
    SetItemText(kItemType, Q(f.type));
    SetItemText(kItemMagnification, Number(f.magnification));
    SetItemText(kItemAperture, Number(f.numericalAperture));
    // An immersion that is not in the list gives index -1, which leaves the box without a
    // selection; a later ReadFields then takes an empty name from it.
    Combo(kItemImmersion)->setCurrentIndex(Combo(kItemImmersion)->findText(Q(f.immersion)));
    SetItemText(kItemCoverGlass, Q(f.coverGlass));
    SetItemText(kItemFreeWorkingDistance, Number(f.freeWorkingDistance));
    SetItemText(m_layout.focusDepthItem, Number(f.focusDepth));
    SetItemText(kItemFocusOffset, Number(f.focusOffset));
    SetItemText(m_layout.phaseRingItem, Q(f.phaseRing));
    SetItemText(kItemICPrism, Q(f.icPrism));
    SetItemText(kItemTechnique, Q(f.technique));
    SetItemText(kItemResolutionXY, QString::number(f.resolutionXY, 'f', 1));
    SetItemText(kItemResolutionXZ, QString::number(f.resolutionXZ, 'f', 1));
    qobject_cast<QCheckBox*>(Item(kItemUV))->setChecked(f.uv);
    // A lens that is not in the list falls back from -1 to the empty entry. As the handler is
    // quiet, m_fields.uvLens still keeps its name.
    Combo(kItemUVLens)->setCurrentIndex(std::max(0, Combo(kItemUVLens)->findText(Q(f.uvLens))));
    m_showing = false;
    RedrawSwatch();
}

// With refuse set, the Exchange calls check each item and the first failure stops the reading and
// returns false. Without it, a value that is unreadable or out of range is skipped, the field
// keeps its last good value and the result is true. That suits handlers that run in the middle of
// typing.
bool CObjectiveFieldsDialog::ReadFields(bool refuse) {
    SObjectiveFields& f = m_fields;
    const auto text = [&](UINT id, int maxChars, CString& field) {
        if (refuse)
            return ExchangeText(id, maxChars, field);
        const QString value = qobject_cast<QLineEdit*>(Item(id))->text();
        if (value.size() <= maxChars)
            field = CString(value.toStdWString().c_str());
        return true;
    };
    const auto number = [&](UINT id, double minimum, double maximum, double& field) {
        if (refuse)
            return ExchangeDouble(id, minimum, maximum, field);
        const auto value = dialog_values::ReadDouble({{id, GetDialogItemValue(*this, id).value_or(L"")}}, id);
        // For the magnification, with limits 1 and 1000, a typed "0.5" or "2000" leaves the former
        // value in place.
        if (value && *value >= minimum && *value <= maximum)
            field = *value;
        return true;
    };
    long order = f.orderNumber;
    bool ok = true;
    if (refuse) {
        ok = ExchangeInteger(kItemOrderNumber, 0, kMaxOrderNumber, order);
    } else if (const auto value = dialog_values::ReadInteger(
                   {{kItemOrderNumber, GetDialogItemValue(*this, kItemOrderNumber).value_or(L"")}},
                   kItemOrderNumber);
               value && *value >= 0 && *value <= kMaxOrderNumber) {
        order = *value;
    }
    // The && chain stops at the first refused item. Fields ahead of it are already stored in
    // m_fields by then, while the order number, immersion and UV flag are taken only after the
    // whole chain has passed.
    ok = ok && text(kItemDescription, 80, f.description) && text(kItemType, 30, f.type) &&
         number(kItemMagnification, 1.0, 1000.0, f.magnification) &&
         number(kItemAperture, 0.0, 10.0, f.numericalAperture) &&
         text(kItemCoverGlass, m_layout.coverGlassMaxChars, f.coverGlass) &&
         number(kItemFreeWorkingDistance, 0.0, kMaxDistance, f.freeWorkingDistance) &&
         number(m_layout.focusDepthItem, 0.0, kMaxDistance, f.focusDepth) &&
         number(kItemFocusOffset, 0.0, kMaxDistance, f.focusOffset) &&
         text(m_layout.phaseRingItem, 30, f.phaseRing) && text(kItemICPrism, 30, f.icPrism) &&
         text(kItemTechnique, 150, f.technique);
    if (!ok)
        return false;
    f.orderNumber = LONG(order);
    f.immersion = CString(Combo(kItemImmersion)->currentText().toStdWString().c_str());
    f.uv = qobject_cast<QCheckBox*>(Item(kItemUV))->isChecked();
    return true;
}

void CObjectiveFieldsDialog::OnApertureChanged() {
    // Kept from before the recalculation, to tell whether the shown figure changes. Only the
    // resolution edits are rewritten below, because ShowFields would also reformat the aperture
    // and turn a typed "0.6" into "0.60".
    const double previousXY = m_fields.resolutionXY;
    ReadFields(false);
    m_fields.resolutionXY = objective_optics::LateralResolution(m_fields.numericalAperture);
    m_fields.resolutionXZ = objective_optics::AxialResolution(m_fields.numericalAperture, m_fields.immersion);
    if (m_fields.resolutionXY != previousXY) {
        // Showing again must not move the caret out of the aperture the operator is typing.
        m_showing = true;
        SetItemText(kItemResolutionXY, QString::number(m_fields.resolutionXY, 'f', 1));
        SetItemText(kItemResolutionXZ, QString::number(m_fields.resolutionXZ, 'f', 1));
        m_showing = false;
    }
}

void CObjectiveFieldsDialog::OnMagnificationChanged() {
    // An empty text or one such as "0.5" reads as 0 and keeps the present colour. "2.5" reads as 2
    // and passes, and the colour then follows from the full 2.5.
    if (IntegerReading(qobject_cast<QLineEdit*>(Item(kItemMagnification))->text()) == 0)
        return;
    ReadFields(false);
    m_fields.colour = CObjective::ColorFromMagnification(m_fields.magnification);
    RedrawSwatch();
}

// Only the axial resolution depends on the immersion, so the lateral one is left alone. ShowFields
// rewrites every edit, so a text that the lenient reading skipped goes back to its stored value.
void CObjectiveFieldsDialog::OnImmersionChosen() {
    ReadFields(false);
    m_fields.resolutionXZ = objective_optics::AxialResolution(m_fields.numericalAperture, m_fields.immersion);
    ShowFields();
}

void CObjectiveFieldsDialog::OnUVClicked() {
    m_fields.uv = qobject_cast<QCheckBox*>(Item(kItemUV))->isChecked();
    if (!m_fields.uv) {
        Combo(kItemUVLens)->setCurrentIndex(0);
        // Needed besides the index change above: if the box already stood at index 0, no signal
        // comes and the handler does not clear the lens.
        m_fields.uvLens.Empty();
    }
    // The lens kind needs no test here, since EnableUVItems leaves the check box disabled, and so
    // not clickable, for a negative kind.
    Combo(kItemUVLens)->setEnabled(m_fields.uv);
}

void CObjectiveFieldsDialog::ChangeColour() {
    // The chooser works on a copy, and m_fields takes the colour only when it reports success.
    COLORREF colour = m_fields.colour;
    if (platform::ChooseColour(colour, platform::HandleOf(this))) {
        m_fields.colour = colour;
        RedrawSwatch();
    }
}

void CObjectiveFieldsDialog::RedrawSwatch() {
    auto* swatch = qobject_cast<QLabel*>(Item(kItemSwatch));
    QPixmap fill(kSwatchSize);
    const COLORREF c = m_fields.colour;
    fill.fill(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
    swatch->setPixmap(fill);
}

// The swatch is a plain label that does not handle the double click, so the event reaches the
// dialog. Its position and the label's geometry are both in dialog coordinates. The enabled test
// keeps the colour fixed when the edit dialog has disabled the swatch.
void CObjectiveFieldsDialog::mouseDoubleClickEvent(QMouseEvent* event) {
    const QWidget* swatch = Item(kItemSwatch);
    if (swatch != nullptr && swatch->isEnabled() && swatch->geometry().contains(event->position().toPoint()))
        Guarded([this] { ChangeColour(); });
}

// A refused item leaves the dialog open, so IDOK is returned only with all fields read.
void CObjectiveFieldsDialog::OnOK() {
    if (ReadFields(true))
        done(IDOK);
}

// The add dialog.

CDlgAddObjective::CDlgAddObjective(QWidget* parent)
    : CObjectiveFieldsDialog(kId, {1110, 1112, 1087, 1088, 30}, parent) {
    AddLabel(1105, QStringLiteral("Add new Objective with No.:"), 0, 0, 2);
    AddLabel(kItemNumber, QString(), 0, 2);
    // Row 0 holds the heading, so the fields start at row 1. The search button goes into that
    // first field row, next to the order number, and OK and Cancel into the free row returned
    // here.
    const int row = AddFieldRows(1);
    QPushButton* search = AddButton(kItemSearch, QStringLiteral("Search Database"), 1, 5);
    connect(search, &QPushButton::clicked, this, [this] { Guarded([this] { SearchDatabase(); }); });
    AddButton(IDOK, QStringLiteral("OK"), row, 3);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), row, 4);
    m_fields.magnification = 10.0;
}

void CDlgAddObjective::OnInitDialog() {
    // Must come first: it fills the immersion list in which ResetFields then selects "DRY".
    CObjectiveFieldsDialog::OnInitDialog();
    QFont bold(QStringLiteral("Arial"));
    bold.setPixelSize(24);
    bold.setWeight(QFont::ExtraBold);
    for (UINT id : {UINT(1105), kItemNumber})
        Item(id)->setFont(bold);
    SetItemText(kItemNumber, QString::number(m_number));
    ResetFields();
}

// Blanks the form for a new entry. The order number, aperture and resolutions keep their values.
// The magnification becomes 0, below the minimum of 1 that ReadFields demands, so the operator has
// to enter one before OK succeeds.
void CDlgAddObjective::ResetFields() {
    SObjectiveFields& f = m_fields;
    f.description.Empty();
    f.type.Empty();
    f.technique.Empty();
    f.magnification = f.freeWorkingDistance = f.focusDepth = f.focusOffset = 0.0;
    f.immersion = L"DRY";
    f.coverGlass = f.phaseRing = f.icPrism = L"-";
    f.uv = false;
    f.uvLens.Empty();
    f.colour = 0;
    ShowFields();
    EnableUVItems(true);
    Item(kItemOrderNumber)->setFocus();
}

// Looks up the typed order number, first in the present objectives and then through m_lookup. A
// number already in the list resets the form and skips the lookup; a failed lookup leaves m_fields
// as it was.
void CDlgAddObjective::SearchDatabase() {
    const LONG order = LONG(IntegerReading(qobject_cast<QLineEdit*>(Item(kItemOrderNumber))->text()));
    bool duplicate = false;
    // The loop does not stop at a hit, so each match gets its own message. Empty slots are
    // skipped, and without a table there is nothing to compare. The number shown counts from 1:
    // index 2 is reported as objective 3.
    for (size_t i = 0; m_table != nullptr && i < m_table->size(); ++i)
        if ((*m_table)[i] != nullptr && (*m_table)[i]->GetOrderNumber() == order) {
            platform::ShowMessageBox(
                platform::Utf8ToWide(fmt::format(
                    "The same order number was found in the list as objective number {}. ", i + 1)),
                L"Information", MB_OK);
            duplicate = true;
        }
    if (duplicate) {
        ResetFields();
        return;
    }
    // The scratch objective carries the order number into the lookup and brings the found data
    // back.
    CObjective scratch;
    scratch.SetOrderNumber(order);
    if (!m_lookup || !m_lookup(scratch)) {
        platform::ShowMessageBox(L"No objective data found !", L"", MB_OK);
        Item(kItemOrderNumber)->setFocus();
        return;
    }
    const CString uvLens = m_fields.uvLens;
    const double aperture = scratch.GetNumericalAperture();
    m_fields = SObjectiveFields::Of(scratch);
    // Of does not fill the lens, so the operator's choice is put back. The colour and resolutions
    // are then derived from the magnification, aperture and immersion, replacing those copied from
    // the scratch objective.
    m_fields.uvLens = uvLens;
    m_fields.colour = CObjective::ColorFromMagnification(m_fields.magnification);
    m_fields.resolutionXY = objective_optics::LateralResolution(aperture);
    m_fields.resolutionXZ = objective_optics::AxialResolution(aperture, m_fields.immersion);
    ShowFields();
    EnableUVItems(true);
}

// The edit dialog.

CDlgEditObjective::CDlgEditObjective(QWidget* parent)
    : CObjectiveFieldsDialog(kId, {1120, 1126, 0, 0, 50}, parent) {
    // This label and the "Name:" one both have id 0, so Item could not tell them apart; the
    // pointers are kept for setting their fonts.
    m_numberLabel = AddLabel(0, QStringLiteral("No.:"), 0, 0);
    AddLabel(kItemNumber, QString(), 0, 1);
    m_nameLabel = AddLabel(0, QStringLiteral("Name:"), 0, 2);
    AddLabel(kItemName, QString(), 0, 3, 3);
    int row = AddFieldRows(1);
    // Shares row 3, column 3 with the immersion combo; OnInitDialog shows one of the two.
    AddEdit(kItemImmersionText, 3, 3);
    AddLabel(1274, QStringLiteral("Cond. Prism DIC (S1):"), row, 0);
    AddEdit(kItemPrism, row, 1);
    AddLabel(1276, QStringLiteral("405 Pinhole Optic:"), row, 2);
    AddEdit(kItemPinholeOptic, row, 3);
    // With row at 11 this is row 9, column 2, the cell of the lens combo. Adding or moving shared
    // rows below the UV row breaks this offset.
    AddEdit(kItemUVLensText, row - 2, 2);
    ++row;
    AddButton(IDOK, QStringLiteral("OK"), row, 3);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), row, 4);
    m_fields.colour = RGB(200, 0, 0);
    m_fields.immersion.Empty();
    m_fields.phaseRing.Empty();
}

void CDlgEditObjective::OnInitDialog() {
    CObjectiveFieldsDialog::OnInitDialog();
    QFont label(QStringLiteral("Arial"));
    label.setPixelSize(16);
    label.setBold(true);
    label.setUnderline(true);
    QFont large(QStringLiteral("Arial"));
    large.setPixelSize(24);
    large.setBold(true);
    m_numberLabel->setFont(label);
    m_nameLabel->setFont(label);
    Item(kItemNumber)->setFont(large);
    Item(kItemName)->setFont(large);
    SetItemText(kItemNumber, Q(m_numberText));
    SetItemText(kItemName, Q(m_name));
    SetItemText(kItemPrism, Q(m_prismText));
    SetItemText(kItemPinholeOptic, Q(m_pinholeOpticText));
    SetItemText(kItemUVLensText, Q(m_uvLensText));
    SetItemText(kItemImmersionText, Q(m_fields.immersion));
    // Goes through every line edit, so one added to the shared rows follows m_editable by itself.
    // The six named here stay read-only in both modes and must be listed by hand.
    for (auto* edit : findChildren<QLineEdit*>())
        edit->setReadOnly(!m_editable || edit == Item(kItemResolutionXY) || edit == Item(kItemResolutionXZ) ||
                          edit == Item(kItemPrism) || edit == Item(kItemPinholeOptic) ||
                          edit == Item(kItemUVLensText) || edit == Item(kItemImmersionText));
    Item(kItemChangeColour)->setEnabled(m_editable);
    Item(kItemSwatch)->setEnabled(m_editable);
    // Each combo trades places with the text edit in its cell: the combos show when editing, the
    // texts when only viewing.
    Item(kItemImmersion)->setVisible(m_editable);
    Item(kItemUVLens)->setVisible(m_editable);
    Item(kItemImmersionText)->setVisible(!m_editable);
    Item(kItemUVLensText)->setVisible(!m_editable);
    Item(kItemPinholeOptic)->setVisible(!m_editable);
    Item(1276)->setVisible(!m_editable);
    Item(IDOK)->setVisible(m_editable);
    qobject_cast<QPushButton*>(Item(IDCANCEL))
        ->setText(m_editable ? QStringLiteral("Cancel") : QStringLiteral("Close"));
    EnableUVItems(m_editable);
}

void CDlgEditObjective::OnOK() {
    // When only viewing, the dialog ends with IDCANCEL even if OnOK is reached, so the caller is
    // not told of changes.
    if (!m_editable) {
        done(IDCANCEL);
        return;
    }
    CObjectiveFieldsDialog::OnOK();
}
