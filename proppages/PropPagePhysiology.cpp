/*
 * Edits the physiology settings kept in the state of the active image window, on two option pages.
 * Both work the same way: InitControls registers the controls with the dialog exchanger, a change
 * arrives in OnControlChanged, OnOK writes the controls into the settings and updates the window,
 * and UpdateControls shows the settings again. The settings are changed in place inside the
 * viewer, so the pages look up the viewer anew for each action and change nothing when there is
 * none. Two small buttons on the first page paint the chosen LUT and error colour.
 */
#include "proppages/PropPagePhysiology.h"

#include "automation/windows/ModelImageViewer.h"
#include "controls/exchange/ExchangeEditCtrl.h"
#include "controls/exchange/UpDownCtrl.h"
#include "dialogs/DialogWindow.h"
#include "dialogs/DlgLutSelect.h"
#include "dialogs/LUTPicture.h"
#include "foundation/gui/DisplayBuffer.h"
#include "foundation/gui/ItemPlacement.h"
#include "imagemodel/NDMultiDimImage.h"
#include "platform/DialogHook.h"
#include "platform/dc/DC.h"
#include "platform/dc/WindowHandles.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cmath>
#include <optional>

using namespace item_placement;

namespace {

constexpr COLORREF kButtonFace = RGB(200, 200, 200);

// Null when no viewer is active and also when the active one is of another class, so callers have
// to test the result.
CModelImageViewer* ActiveViewer() {
    return dynamic_cast<CModelImageViewer*>(CPropPageBase::GetActiveImageViewer());
}

// The number an edit holds, read in the C locale; none for a text that is no number.
std::optional<double> EditNumber(const QWidget& page, UINT id) {
    // Text such as 1.5 is read whatever the system's locale, while 1,5 counts as no number.
    auto* edit = ItemOf<QLineEdit>(page, id);
    bool ok = false;
    const double value = edit ? edit->text().trimmed().toDouble(&ok) : 0.0;
    return ok ? std::optional<double>(value) : std::nullopt;
}

CLExchangeNumEditCtrl* NumEdit(CPropPageBase& page, UINT id) {
    return dynamic_cast<CLExchangeNumEditCtrl*>(page.Exchanger().GetControl(id));
}

void ShowNumber(CPropPageBase& page, UINT id, double value) {
    if (CLExchangeNumEditCtrl* edit = NumEdit(page, id))
        edit->SetValue(value);
}

// These bounds are only a start for the grey-value edits: the second page replaces them with the
// image's own range in UpdateControls. KD and the two ratios keep them. An up-down id of 0 is
// passed for edits without arrows.
CLDialogExchanger::SNumEditDesc NumEditDesc(UINT edit, UINT upDown, int decimals, bool wholeNumbers) {
    CLDialogExchanger::SNumEditDesc desc;
    desc.integerOnly = wholeNumbers;
    desc.decimals = decimals;
    desc.valueMin = desc.shownMin = 0;
    desc.valueMax = desc.shownMax = edit == CPropPagePhysiologyCalibration::kKD ? 100000 : 4095;
    desc.step = 1;
    desc.editId = int(edit);
    desc.upDownId = int(upDown);
    return desc;
}

// The grey values of the window's image: 2 to the power of its bits, 256 without image data.
int32_t GreyValueCount(CModelImageViewer& viewer) {
    const int32_t bits = viewer.GetImage() ? viewer.GetBitsPerSample() : 0;
    return bits > 0 ? int32_t(1u << uint32_t(bits)) : 256;
}

void FramedFace(CDC& dc, const RECT& rect) {
    dc.FillSolidRect(rect, kButtonFace);
    const LogPen old = dc.SelectPen({PS_SOLID, 1, RGB(0, 0, 0)});
    dc.MoveTo(rect.left, rect.top);
    dc.LineTo(rect.right - 1, rect.top);
    dc.LineTo(rect.right - 1, rect.bottom - 1);
    dc.LineTo(rect.left, rect.bottom - 1);
    dc.LineTo(rect.left, rect.top);
    dc.SelectPen(old);
}

} // namespace

// The colour is read from the settings at each paint, so the button needs only the viewer. The
// inset of 2 pixels keeps the black frame visible.
void CPropPagePhysiologyCalibrationButtonErrCol::DrawItem() {
    CDC dc(static_cast<QPaintDevice&>(*this));
    const RECT rect{0, 0, width(), height()};
    FramedFace(dc, rect);
    if (CModelImageViewer* viewer = GetViewer())
        dc.FillSolidRect(RECT{2, 2, width() - 2, height() - 2},
                         viewer->GetState().GetPhysiologySettings().GetErrorColor());
}

void CPropPagePhysiologyCalibrationButtonLUT::DrawItem() {
    CDC screen(static_cast<QPaintDevice&>(*this));
    CDisplayBuffer buffer;
    // Everything is drawn into a buffer first and reaches the button with the Flush at the end.
    // Without a device context for the buffer nothing is painted; without a viewer or a picture
    // the plain face remains.
    CDC* dc = buffer.GetDC(screen, width(), height(), kButtonFace);
    if (!dc)
        return;
    FramedFace(*dc, RECT{0, 0, width(), height()});
    if (CModelImageViewer* viewer = GetViewer())
        if (const QImage strip = LUTRowPicture(viewer->GetState().GetPhysiologySettings().GetLUT(), 256);
            !strip.isNull())
            dc->StretchBlt(2, 2, width() - 4, height() - 4, strip, 0, 0, strip.width(), strip.height(),
                           SRCCOPY);
    buffer.Flush(screen, RECT{0, 0, width(), height()}, true);
}

// ---- Calibration ----------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CPropPagePhysiologyCalibration, CObject)

CPropPagePhysiologyCalibration::CPropPagePhysiologyCalibration(QWidget* parent) : CPropPageBase(kId, parent) {
    setWindowTitle(QStringLiteral("Calibration"));
    resize(300, 260);
    Place<QGroupBox>(*this, 1749, {8, 8, 284, 110}, QStringLiteral(" Measurement "));
    Place<QLabel>(*this, 1755, {16, 28, 80, 20}, QStringLiteral("Calibration:"));
    Place<QComboBox>(*this, kCalibration, {100, 26, 120, 22});
    Place<QLabel>(*this, 1748, {16, 56, 80, 20}, QStringLiteral("Dye:"));
    Place<QComboBox>(*this, kDye, {100, 54, 150, 22});
    Place<QLabel>(*this, 1747, {16, 86, 40, 20}, QStringLiteral("KD="));
    Place<QLineEdit>(*this, kKD, {100, 84, 110, 22})->setEnabled(false);
    Place<QLabel>(*this, 1753, {214, 86, 30, 20}, QStringLiteral("nM"))->setAlignment(Qt::AlignRight);
    auto* calibrate = Place<QPushButton>(*this, 1485, {226, 26, 60, 22}, QStringLiteral("Calibrate"));
    calibrate->hide();
    calibrate->setEnabled(false);
    Place<QPushButton>(*this, kEstimate, {226, 84, 60, 22}, QStringLiteral("Estimate"));
    Place<QGroupBox>(*this, 1750, {8, 124, 284, 76}, QStringLiteral(" Coloring "));
    m_lut = Place<CPropPagePhysiologyCalibrationButtonLUT>(*this, kLUT, {16, 144, 268, 20});
    m_errorColour = Place<CPropPagePhysiologyCalibrationButtonErrCol>(*this, kErrorColour, {16, 172, 40, 20});
    Place<QLabel>(*this, 1754, {64, 172, 200, 20}, QStringLiteral("No Physiological Signal"));
    Place<QGroupBox>(*this, 1751, {8, 206, 284, 48}, QStringLiteral(" Smoothness "));
    Place<QComboBox>(*this, kSmoothness, {16, 224, 150, 22});
    // These lists report by id with a null control. Their activated signal comes only from the
    // operator, which is why UpdateControls can set an index without starting another OnOK.
    for (UINT id : {kCalibration, kDye, kSmoothness})
        connect(ItemOf<QComboBox>(*this, id), &QComboBox::activated, this,
                [this, id] { OnControlChanged(true, int32_t(id), nullptr); });
}

// The groups are nested: the KD edit lies in the group of the dye, and that in the group of the
// page. UpdateControls takes a negative m_pageGroup as the sign that this has not run yet.
void CPropPagePhysiologyCalibration::InitControls() {
    CLDialogExchanger& exchanger = Exchanger();
    m_pageGroup = exchanger.CreateElementGroup(-1);
    m_dyeGroup = exchanger.CreateElementGroup(m_pageGroup);
    m_kdGroup = exchanger.CreateElementGroup(m_dyeGroup);
    exchanger.AddNumEdit(NumEditDesc(kKD, 0, 5, false), m_kdGroup);
    exchanger.AddToElementGroup(m_dyeGroup, 1747);
    for (UINT id : {kEstimate, kLUT, kErrorColour})
        exchanger.AddButton(id, m_pageGroup);
    const auto fill = [](QComboBox& list, const QStringList& texts) {
        list.clear();
        list.addItems(texts);
    };
    // The index of an entry is itself the value stored as calibration or smoothness, so the order
    // of the texts must not change.
    fill(*ItemOf<QComboBox>(*this, kCalibration), {QStringLiteral("None"), QStringLiteral("Calcium")});
    fill(*ItemOf<QComboBox>(*this, kSmoothness),
         {QStringLiteral("Original"), QStringLiteral("Smooth"), QStringLiteral("Smooth more"),
          QStringLiteral("Smooth maximal")});
    QStringList dyes;
    // List indices double as indices into kDyes, so the dyes go in table order and [other] follows
    // them.
    for (const SDye& dye : kDyes)
        dyes << QString::fromWCharArray(dye.name);
    fill(*ItemOf<QComboBox>(*this, kDye), dyes << QStringLiteral("[other]"));
    exchanger.AddIdsToElementGroup(m_pageGroup, {kCalibration, kSmoothness, 1749, 1750, 1751, 1755, 1754});
    exchanger.AddIdsToElementGroup(m_dyeGroup, {kDye, 1748, 1753});
}

// Finds the list entry for a stored KD, since this page stores the number and not the dye. Values
// less than 0.01 apart count as equal: 100.005 matches a dye of 100, 100.02 does not. The dye
// chosen last is tried first, so that among dyes with the same KD the operator's choice stays
// selected.
int CPropPagePhysiologyCalibration::DyeIndexFor(double kd, int lastChosen) {
    const auto near = [kd](int dye) { return std::fabs(kd - double(kDyes[size_t(dye)].kd)) < 0.01; };
    if (lastChosen >= 0 && lastChosen < kDyeCount && near(lastChosen))
        return lastChosen;
    for (int dye = 0; dye < kDyeCount; ++dye)
        if (near(dye))
            return dye;
    return kOtherDye;
}

void CPropPagePhysiologyCalibration::UpdateControls() {
    if (m_pageGroup < 0)
        return;
    CModelImageViewer* viewer = ActiveViewer();
    m_errorColour->SetViewer(viewer);
    m_lut->SetViewer(viewer);
    CLDialogExchanger& exchanger = Exchanger();
    if (viewer) {
        const CPhysiologySettings& settings = viewer->GetState().GetPhysiologySettings();
        ItemOf<QComboBox>(*this, kCalibration)->setCurrentIndex(settings.GetCalibration());
        ItemOf<QComboBox>(*this, kSmoothness)->setCurrentIndex(settings.GetSmoothness());
        ShowNumber(*this, kKD, settings.GetKD());
        const bool calcium = settings.GetCalibration() == CPhysiologySettings::kCalibrationCalcium;
        // The dye group is active only for the calcium calibration. Within it the KD edit opens
        // only when no listed dye fits; for a listed dye the table fixes the number.
        if (calcium) {
            const int dye = DyeIndexFor(settings.GetKD(), m_lastDye);
            ItemOf<QComboBox>(*this, kDye)->setCurrentIndex(dye);
            exchanger.SetElementGroupActive(m_kdGroup, dye == kOtherDye);
        }
        exchanger.SetElementGroupActive(m_dyeGroup, calcium);
    }
    exchanger.SetElementGroupActive(m_pageGroup, viewer != nullptr);
    exchanger.EnableElementGroups();
}

// An index of -1, meaning no selection, is stored as 0. Text that is no number leaves the stored
// KD alone, and UpdateControls then shows that KD again. The window is updated last, when all the
// settings are in place.
void CPropPagePhysiologyCalibration::OnOK() {
    CModelImageViewer* viewer = ActiveViewer();
    if (!viewer)
        return;
    CPhysiologySettings& settings = viewer->GetState().GetPhysiologySettings();
    settings.SetCalibration(std::max(0, ItemOf<QComboBox>(*this, kCalibration)->currentIndex()));
    if (const std::optional<double> kd = EditNumber(*this, kKD))
        settings.SetKD(*kd);
    settings.SetSmoothness(std::max(0, ItemOf<QComboBox>(*this, kSmoothness)->currentIndex()));
    UpdateControls();
    viewer->UpdateGUI();
}

void CPropPagePhysiologyCalibration::OnDyeChosen() {
    const int dye = ItemOf<QComboBox>(*this, kDye)->currentIndex();
    if (dye >= 0 && dye < kDyeCount) {
        // The remembered dye and the KD in the edit both have to be set before OnOK: it reads the
        // KD from the edit, and its UpdateControls looks up the dye again with m_lastDye first.
        m_lastDye = dye;
        ShowNumber(*this, kKD, double(kDyes[size_t(dye)].kd));
        OnOK();
        return;
    }
    // The operator types the KD of another dye; it applies when the edit commits.
    Exchanger().SetElementGroupActive(m_kdGroup, true);
    // OnOK is not called here. The stored KD may still belong to the former dye, and
    // UpdateControls would then select that dye again and close the edit.
    Exchanger().EnableElementGroups();
}

void CPropPagePhysiologyCalibration::ChooseLUT() {
    CModelImageViewer* viewer = ActiveViewer();
    if (!viewer)
        return;
    CPhysiologySettings& settings = viewer->GetState().GetPhysiologySettings();
    CDlgLutSelect dialog(settings.GetLUT());
    if (dialog.DoModal(platform::HandleOf(this)) != IDOK)
        return;
    // The LUT is not among the controls OnOK reads, so it goes into the settings directly, as the
    // error colour does below. OnOK then commits the rest of the page and updates the window.
    settings.SetLUT(dialog.GetLUTDescription());
    OnOK();
}

void CPropPagePhysiologyCalibration::ChooseErrorColour() {
    CModelImageViewer* viewer = ActiveViewer();
    if (!viewer)
        return;
    COLORREF colour = RGB(0, 0, 0);
    if (!platform::ChooseColour(colour, platform::HandleOf(this)))
        return;
    viewer->GetState().GetPhysiologySettings().SetErrorColor(colour);
    OnOK();
}

void CPropPagePhysiologyCalibration::OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl* control) {
    CDialogWindow::Guarded([&] { OnItemChanged(control ? int32_t(control->GetId()) : id); });
}

void CPropPagePhysiologyCalibration::OnItemChanged(int32_t id) {
    switch (id) {
    case kEstimate:
        if (CModelImageViewer* viewer = ActiveViewer(); viewer && viewer->GetImage()) {
            // The estimate changes the settings, and OnOK writes the controls into them.
            // UpdateControls must therefore come between the two, or the old KD in the edit would
            // overwrite an estimated one.
            viewer->EstimatePhysiologyCalibration();
            UpdateControls();
            OnOK();
        }
        break;
    case kLUT:
        ChooseLUT();
        break;
    case kErrorColour:
        ChooseErrorColour();
        break;
    case kCalibration:
    case kSmoothness:
    case kKD:
        OnOK();
        break;
    case kDye:
        OnDyeChosen();
        break;
    default:
        break;
    }
}

// ---- Segmentation ---------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CPropPagePhysiologySegmenation, CObject)

namespace {

struct SGreyRow {
    UINT edit, upDown;
};
// InitControls takes these rows by index, so their order matters: saturated dye at 0 and 1, free
// dye at 2 and 3, background at 4 and 5.
constexpr SGreyRow kGreyRows[] = {{1294, 1215}, {1295, 1216}, {1297, 1217},
                                  {1298, 1218}, {1300, 1219}, {1301, 1220}};

} // namespace

CPropPagePhysiologySegmenation::CPropPagePhysiologySegmenation(QWidget* parent) : CPropPageBase(kId, parent) {
    setWindowTitle(QStringLiteral(" Edit "));
    resize(300, 260);
    // Builds one frame with an edit for each of two channels, at x 14 and 152. A ratio id of 0
    // leaves out the third line and reduces the height from 82 to 58; the third label id is then
    // unused.
    const auto frame = [this](UINT id, int y, const QString& title, std::array<UINT, 3> labels,
                              std::array<UINT, 2> edits, std::array<UINT, 2> upDowns, UINT ratio) {
        Place<QGroupBox>(*this, id, {8, y, 284, ratio ? 82 : 58}, title);
        for (int row = 0; row < 2; ++row) {
            const int rowY = y + 20;
            const int x = 14 + row * 138;
            Place<QLabel>(*this, labels[size_t(row)], {x, rowY, 44, 20}, row == 0 ? "Chn. 1:" : "Chn. 2:");
            Place<QLineEdit>(*this, edits[size_t(row)], {x + 46, rowY, 74, 22});
            Place<CLUpDownCtrl>(*this, upDowns[size_t(row)], {x + 120, rowY, 16, 22});
        }
        if (ratio) {
            Place<QLabel>(*this, labels[2], {16, y + 50, 44, 20}, QStringLiteral("Ratio:"));
            Place<QLineEdit>(*this, ratio, {62, y + 50, 100, 22})->setEnabled(false);
        }
    };
    frame(1736, 8, QStringLiteral(" Saturated Dye"), {1737, 1738, 1739}, {kSaturated1, kSaturated2},
          {1215, 1216}, kSaturatedRatio);
    frame(1740, 96, QStringLiteral(" Free Dye"), {1741, 1742, 1743}, {kFree1, kFree2}, {1217, 1218},
          kFreeRatio);
    frame(1744, 184, QStringLiteral(" Background "), {1745, 1746, 0}, {kBackground1, kBackground2},
          {1219, 1220}, 0);
}

void CPropPagePhysiologySegmenation::InitControls() {
    CLDialogExchanger& exchanger = Exchanger();
    m_pageGroup = exchanger.CreateElementGroup(-1);
    m_ratioGroup = exchanger.CreateElementGroup(m_pageGroup);
    const auto grey = [&](const SGreyRow& row, bool whole) {
        exchanger.AddNumEdit(NumEditDesc(row.edit, row.upDown, whole ? 0 : 5, whole), m_pageGroup);
    };
    grey(kGreyRows[0], false);
    grey(kGreyRows[1], false);
    exchanger.AddNumEdit(NumEditDesc(kSaturatedRatio, 0, 5, false), m_ratioGroup);
    grey(kGreyRows[2], false);
    grey(kGreyRows[3], false);
    exchanger.AddNumEdit(NumEditDesc(kFreeRatio, 0, 5, false), m_ratioGroup);
    grey(kGreyRows[4], true);
    grey(kGreyRows[5], true);
    exchanger.AddIdsToElementGroup(m_pageGroup,
                                   {1737, 1738, 1739, 1741, 1742, 1743, 1745, 1746, 1736, 1740, 1744});
}

void CPropPagePhysiologySegmenation::UpdateControls() {
    if (m_pageGroup < 0)
        return;
    CModelImageViewer* viewer = ActiveViewer();
    if (viewer) {
        const int32_t greyValues = GreyValueCount(*viewer);
        const CPhysiologySettings& settings = viewer->GetState().GetPhysiologySettings();
        for (const SGreyRow& row : kGreyRows)
            if (CLExchangeNumEditCtrl* edit = NumEdit(*this, row.edit))
                edit->SetRange(0, greyValues, false);
        // A stored value above the image's range is cut for display only, so 4000 shows as 256 in
        // an 8-bit image. The settings keep it until the next OnOK, which reads the edits.
        const auto show = [&](UINT first, UINT second, CPhysiologySettings::GreyPair values) {
            ShowNumber(*this, first, std::min(values.first, greyValues));
            ShowNumber(*this, second, std::min(values.second, greyValues));
        };
        show(kSaturated1, kSaturated2, settings.GetSaturatedDye());
        ShowNumber(*this, kSaturatedRatio, settings.GetSaturatedRatio());
        show(kFree1, kFree2, settings.GetFreeDye());
        ShowNumber(*this, kFreeRatio, settings.GetFreeRatio());
        show(kBackground1, kBackground2, settings.GetBackground());
    }
    // The ratios are shown from the settings and OnOK does not read them, so their group is kept
    // inactive.
    Exchanger().SetElementGroupActive(m_ratioGroup, false);
    Exchanger().SetElementGroupActive(m_pageGroup, viewer != nullptr);
    Exchanger().EnableElementGroups();
}

void CPropPagePhysiologySegmenation::OnOK() {
    CModelImageViewer* viewer = ActiveViewer();
    if (!viewer)
        return;
    const int32_t greyValues = GreyValueCount(*viewer);
    CPhysiologySettings& settings = viewer->GetState().GetPhysiologySettings();
    // A pair of edits as grey values from the lower bounds up to the number of grey values.
    const auto read =
        [&](UINT first, UINT second,
            CPhysiologySettings::GreyPair lowest) -> std::optional<CPhysiologySettings::GreyPair> {
        const std::optional<double> one = EditNumber(*this, first), two = EditNumber(*this, second);
        if (!one || !two)
            return std::nullopt;
        // The value is first held within the 32-bit range, because converting a larger double to
        // int32_t is undefined. The cast drops the fraction. In an 8-bit image with background 20,
        // typed values of 10, 99.7 and 300 become 20, 99 and 256. The max keeps the upper bound
        // from falling below the lower one, as std::clamp requires.
        const auto limit = [greyValues](double value, int32_t low) {
            return std::clamp(int32_t(std::clamp(value, -2147483648.0, 2147483647.0)), low,
                              std::max(low, greyValues));
        };
        return CPhysiologySettings::GreyPair{limit(*one, lowest.first), limit(*two, lowest.second)};
    };
    // The background comes first because it is the lower bound for both dyes. A pair is stored
    // once both its edits hold numbers; text that is no number ends the method at that pair.
    const std::optional<CPhysiologySettings::GreyPair> background = read(kBackground1, kBackground2, {0, 0});
    if (!background)
        return;
    settings.SetBackground(*background);
    const std::optional<CPhysiologySettings::GreyPair> saturated =
        read(kSaturated1, kSaturated2, *background);
    if (!saturated)
        return;
    settings.SetSaturatedDye(*saturated);
    const std::optional<CPhysiologySettings::GreyPair> free = read(kFree1, kFree2, *background);
    if (!free)
        return;
    settings.SetFreeDye(*free);
    viewer->UpdateGUI();
}

void CPropPagePhysiologySegmenation::OnControlChanged(bool, int32_t, CLExchangeDialogCtrl*) {
    CDialogWindow::Guarded([this] {
        // UpdateControls follows so that the edits show the values as limited by OnOK, and get the
        // stored number back where the text could not be read.
        OnOK();
        UpdateControls();
    });
}
