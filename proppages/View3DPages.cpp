/*
 * Three option pages for the 3D views: the rendering of a height mesh, the graphic elements around
 * the scene, and rotation with translation. RefreshPage reads the active viewer into the controls;
 * OnOK reads the controls back and queues commands. User input asks the base page to apply, at
 * once through ApplyNow or delayed through RestartApplyTimer while a field is being typed in. The
 * mesh page keeps the values in members between the two steps and queues only what differs from
 * the viewer, while the other two queue without comparing. The navigation page shows angles within
 * one turn and adds the hidden turns again on the way back.
 */
#include "proppages/View3DPages.h"

#include "automation/windows/ModelImageViewer.h"
#include "commands/cmd/ProjectionCommands.h"
#include "commands/core/CmdSet3DTransformation.h"
#include "commands/core/CommandLogic.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageBase.h"
#include "platform/UiHooks.h"
#include "platform/classlib/Format.h"
#include "proppages/ViewerPageSupport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <cmath>

using namespace viewer_pages;

namespace {

// The edit's number when it lies in the range; else the refusal is shown and nothing comes back.
std::optional<float> CheckedNumber(const QLineEdit& edit, float minimum, float maximum) {
    // Both limits are allowed values. The comparison is written so that a NaN fails it, and a text
    // from which no number can be read is refused with the same message.
    const std::optional<double> value = NumberIn(edit);
    if (value && *value >= minimum && *value <= maximum)
        return float(*value);
    platform::ShowMessageBox(
        platform::Format(L"Please enter a number between %g and %g.", double(minimum), double(maximum)),
        platform::ApplicationName(), MB_OK | MB_ICONEXCLAMATION);
    return std::nullopt;
}

// Typing restarts the page's delayed apply, leaving the field applies at once.
void ApplyWhileTyping(CPropPageBase& page, QLineEdit& edit, bool skipEmpty) {
    // textEdited reports typing only, not setText, so numbers filled in by the program do not
    // start an apply. With skipEmpty a field just cleared for a new number waits for its first
    // character. The page is the context object, which ends the connection when the page is
    // destroyed.
    QObject::connect(&edit, &QLineEdit::textEdited, &page, [&page, &edit, skipEmpty] {
        if (!skipEmpty || !edit.text().isEmpty())
            page.RestartApplyTimer();
    });
    QObject::connect(&edit, &QLineEdit::editingFinished, &page, [&page] { page.ApplyNow(); });
}

// The command type is named by the caller and the value type is deduced from both arguments, so
// they must have the same type. The comparison lets OnOK go through all its settings without
// queueing commands for the untouched ones.
template <class Command, class Value> void QueueIfChanged(Value wanted, Value current) {
    if (!IsSameSetting(wanted, current))
        QueueCommand(new Command(wanted));
}

} // namespace

CPropPage25DMesh::CPropPage25DMesh(QWidget* parent) : CPropPageBase(kId, parent) {
    setWindowTitle(QStringLiteral("Visualization "));
    resize(kPageSize);
    Place<QGroupBox>(*this, 0, {6, 4, 112, 108}, QStringLiteral("Render mode"));
    // The buttons are numbered from 0, Surface, to 3, Plateau. UpdateEnabledStates compares with
    // these numbers and OnOK passes them on as the method, so the order of this list matters.
    m_renderMode = MakeRadioGroup(*this,
                                  {{kItemSurface, "Surface"},
                                   {kItemWireframe, "Wireframe"},
                                   {kItemIsolines, "Isolines"},
                                   {kItemPlateau, "Plateau"}},
                                  {12, 20}, 0, 22);
    Place<QGroupBox>(*this, 0, {124, 4, 114, 64}, QStringLiteral("Projection"));
    m_projection = MakeRadioGroup(*this, {{kItemPerspective, "Perspective"}, {kItemParallel, "Parallel"}},
                                  {130, 20}, 0, 22);
    Place<QLabel>(*this, 0, {124, 74, 70, 18}, QStringLiteral("Downsample"));
    m_downsample = Place<QComboBox>(*this, kItemDownsample, {194, 72, 44, 22});
    // Rate 1 stands at index 0, hence the shifts by one wherever the index is set or read.
    for (int rate = 1; rate <= 8; ++rate)
        m_downsample->addItem(QString::number(rate));
    Place<QLabel>(*this, 0, {8, 120, 150, 18}, QStringLiteral("Stretch height (factor)"));
    m_stretch = Place<QLineEdit>(*this, kItemStretch, {164, 118, 74, 22});
    Place<QLabel>(*this, 0, {8, 146, 110, 18}, QStringLiteral("Isoline interval"));
    m_interval = Place<QLineEdit>(*this, kItemInterval, {164, 144, 56, 22});
    // This label has an id, unlike the others, because LoadControls replaces its text with the
    // unit of the mesh height.
    Place<QLabel>(*this, kItemUnit, {222, 146, 20, 18}, QStringLiteral("m"));
    Place<QLabel>(*this, 0, {8, 172, 150, 18}, QStringLiteral("Isoline detail level"));
    m_detail = Place<QLineEdit>(*this, kItemDetail, {164, 170, 74, 22});
    m_clipping = Place<QCheckBox>(*this, kItemClipping, {8, 198, 110, 20}, QStringLiteral("Enable clipping"));
    m_clipLow = Place<QLineEdit>(*this, kItemClipLow, {120, 198, 56, 22});
    m_clipHigh = Place<QLineEdit>(*this, kItemClipHigh, {180, 198, 56, 22});
    // Clipping and the plateau are not offered yet.
    for (QWidget* hidden :
         std::initializer_list<QWidget*>{m_clipping, m_clipLow, m_clipHigh, GetDlgItem(*this, kItemPlateau)})
        hidden->hide();
    for (QLineEdit* edit : {m_stretch, m_interval, m_detail, m_clipLow, m_clipHigh})
        ApplyWhileTyping(*this, *edit, false);
    // activated comes from a choice by the user, not from setCurrentIndex, so a refresh does not
    // apply anything.
    connect(m_downsample, &QComboBox::activated, this, [this] { ApplyNow(); });
    connect(m_projection, &QButtonGroup::idClicked, this, [this] { ApplyNow(); });
    // The enabled states are updated first because SaveControls checks and stores the isoline
    // values only while their field is enabled. The other way round, a switch to isolines would be
    // applied without them.
    connect(m_renderMode, &QButtonGroup::idClicked, this, [this] {
        UpdateEnabledStates();
        ApplyNow();
    });
    // The box only opens or closes the two limit fields; it does not apply by itself.
    connect(m_clipping, &QCheckBox::clicked, this, [this] { UpdateEnabledStates(); });
}

// Narrows the active viewer to one that renders in 2.5D. Null tells the page that there is no mesh
// to edit, even though an image window may be open.
CModelImageViewer* CPropPage25DMesh::MeshViewer() {
    CModelImageViewer* viewer = ActiveImageWindow();
    return viewer && viewer->GetState().GetRenderingMethod() == eRender25D ? viewer : nullptr;
}

std::optional<std::pair<double, CString>> CPropPage25DMesh::HeightScale(CModelImageViewer& viewer) {
    // The height is the second component of the grid's extents, scaled by its decades: an extent
    // of 5 with 6 decades gives 5 * 10^-6, or 0.000005. Without a grid there is no result, and the
    // callers skip the isoline interval.
    const C3DGridData* grid = viewer.GetContext().GetMeshContext().GetGridData(0);
    if (!grid)
        return std::nullopt;
    return std::pair{double(grid->GetExtents()[1]) * std::pow(10.0, -double(grid->GetDecades()[1])),
                     grid->GetUnitText1()};
}

bool CPropPage25DMesh::OnInitDialog() {
    CPropPageBase::OnInitDialog();
    // A rate outside the list is moved to its nearest end: 0 selects index 0, 12 selects index 7.
    m_downsample->setCurrentIndex(std::clamp(m_downsampleRate - 1, 0, 7));
    UpdateEnabledStates();
    // The disabling has to follow UpdateEnabledStates, which would otherwise switch some of these
    // controls on again, such as the downsample list.
    EnableItems(*this, {kItemPlateau, kItemClipping}, false);
    if (!MeshViewer())
        EnableItems(*this,
                    {kItemDetail, kItemIsolines, kItemWireframe, kItemParallel, kItemStretch, kItemInterval,
                     kItemDownsample, kItemSurface, kItemPerspective, kItemUnit, kItemClipping, kItemClipLow,
                     kItemClipHigh},
                    false);
    return true;
}

void CPropPage25DMesh::RefreshPage() {
    if (CModelImageViewer* viewer = ActiveImageWindow()) {
        m_topographyMode = viewer->GetState().GetCalculationMethod() == eCalcDepthMap;
        // A depth map and an ordinary mesh have separate height factors. The mode is remembered so
        // that OnOK sends the factor back to the one it came from.
        m_stretchHeight = m_topographyMode ? viewer->GetTopoScaleHeight() : viewer->GetMeshScaleHeight();
        m_renderModeValue = viewer->Get25DMethod();
        m_projectionValue = viewer->Get3DProjectionType();
        m_downsampleRate = viewer->GetMeshLOD();
        m_clippingEnabled = viewer->IsMeshClipping();
        viewer->GetMeshClippingRange(m_clipLowValue, m_clipHighValue);
        m_detailLevel = viewer->GetMeshMinIsolineLength();
        // Without grid data the unit, the limits and the interval keep their former values.
        if (const auto scale = HeightScale(*viewer)) {
            const auto& [height, unit] = *scale;
            m_heightUnit = unit;
            m_intervalMax = float(height);
            m_intervalMin = float(height * 0.02);
            // The viewer holds the interval as a fraction of the height, while the page shows it
            // in height units. For a height of 50, a stored 0.1 is shown as 5, and entries from 1
            // to 50 are accepted.
            m_isolineInterval = float(viewer->GetMeshIsolineInterval() * height);
            // A negative stored interval is replaced by a tenth of the height, 5 for a height of
            // 50.
            if (m_isolineInterval < 0)
                m_isolineInterval = float(height * 0.1);
        }
        LoadControls();
    }
    m_downsample->setCurrentIndex(std::clamp(m_downsampleRate - 1, 0, 7));
}

void CPropPage25DMesh::LoadControls() {
    CheckMethod(*m_renderMode, m_renderModeValue);
    CheckMethod(*m_projection, m_projectionValue);
    ShowNumber(*m_stretch, m_stretchHeight, 3);
    ShowNumber(*m_interval, m_isolineInterval, 3);
    ShowNumber(*m_detail, m_detailLevel, 1);
    ShowNumber(*m_clipLow, m_clipLowValue, 3);
    ShowNumber(*m_clipHigh, m_clipHighValue, 3);
    m_clipping->setChecked(m_clippingEnabled);
    // An intensity height has no unit: the label then stays empty rather than showing a length unit.
    SetControlText(kItemUnit, m_heightUnit.Str());
    // Skipped without a mesh, because it would enable the downsample list that OnInitDialog has
    // disabled.
    if (MeshViewer())
        UpdateEnabledStates();
}

// SaveControls depends on the outcome: the enabled state of the interval field decides whether the
// isoline values are checked at all. Downsampling is open for surface and wireframe only.
void CPropPage25DMesh::UpdateEnabledStates() {
    const bool isolines = m_renderMode->checkedId() == 2;
    const bool plateau = m_renderMode->checkedId() == 3;
    m_downsample->setEnabled(!isolines && !plateau);
    m_interval->setEnabled(isolines);
    m_detail->setEnabled(isolines);
    m_clipLow->setEnabled(m_clipping->isChecked());
    m_clipHigh->setEnabled(m_clipping->isChecked());
}

bool CPropPage25DMesh::SaveControls() {
    // With no mesh to edit, nothing is checked and the members keep the loaded values. This counts
    // as success, so OnOK goes on.
    if (!MeshViewer())
        return true;
    const std::optional<float> stretch = CheckedNumber(*m_stretch, kStretchMin, kStretchMax);
    if (!stretch)
        return false;
    // The isoline values are checked only while they can be edited: without grid data their range
    // would refuse every value and with it every other change.
    if (m_interval->isEnabled()) {
        const std::optional<float> interval = CheckedNumber(*m_interval, m_intervalMin, m_intervalMax);
        if (!interval)
            return false;
        const std::optional<float> detail = CheckedNumber(*m_detail, kDetailMin, kDetailMax);
        if (!detail)
            return false;
        // The members are written only after every check has passed, so a refused number leaves
        // the earlier values complete.
        m_isolineInterval = *interval;
        m_detailLevel = *detail;
    }
    m_stretchHeight = *stretch;
    m_renderModeValue = m_renderMode->checkedId();
    m_projectionValue = m_projection->checkedId();
    m_clippingEnabled = m_clipping->isChecked();
    // The clipping limits are not checked against a range; a text without a number keeps the
    // previous limit.
    m_clipLowValue = float(NumberIn(*m_clipLow).value_or(m_clipLowValue));
    m_clipHighValue = float(NumberIn(*m_clipHigh).value_or(m_clipHighValue));
    return true;
}

void CPropPage25DMesh::OnOK() {
    // A refused entry ends the apply before the first command is queued, so no part of the page
    // takes effect.
    if (!SaveControls())
        return;
    CModelImageViewer* viewer = ActiveImageWindow();
    if (!viewer)
        return;
    QueueIfChanged<CCmdSet25DMethod>(m_renderModeValue, viewer->Get25DMethod());
    QueueIfChanged<CCmdSet3DProjectionType>(m_projectionValue, viewer->Get3DProjectionType());
    if (m_topographyMode)
        QueueIfChanged<CCmdSetTopoScaleHeight>(m_stretchHeight, viewer->GetTopoScaleHeight());
    else
        QueueIfChanged<CCmdSetMeshScaleHeight>(m_stretchHeight, viewer->GetMeshScaleHeight());
    // The index is read here and not in SaveControls, which can return before it touches any
    // control.
    m_downsampleRate = m_downsample->currentIndex() + 1;
    QueueIfChanged<CCmdSetMeshLOD>(m_downsampleRate, viewer->GetMeshLOD());
    // Switch and limits form one setting: they are compared together, and a change to one of them
    // sends all three.
    SMeshClipping current{viewer->IsMeshClipping(), 0.0f, 0.0f};
    viewer->GetMeshClippingRange(current.lower, current.upper);
    const SMeshClipping wanted{m_clippingEnabled, m_clipLowValue, m_clipHighValue};
    if (!IsSameSetting(wanted, current))
        QueueCommand(new CCmdSetMeshClipping(wanted));
    C3DMeshContext& mesh = viewer->GetContext().GetMeshContext();
    // The interval is divided by the height, so a height of 0 is excluded along with a missing
    // grid or isoline builder. This reverses RefreshPage: 5 at a height of 50 goes back as 0.1.
    if (const auto scale = HeightScale(*viewer); scale && mesh.GetIsolineBuilder(0) && scale->first != 0) {
        QueueIfChanged<CCmdSetMeshIsolineInterval>(float(m_isolineInterval / scale->first),
                                                   viewer->GetMeshIsolineInterval());
        QueueIfChanged<CCmdSetMeshMinIsolineLength>(m_detailLevel, viewer->GetMeshMinIsolineLength());
    }
}

CPropPage3DCoordSystem::CPropPage3DCoordSystem(QWidget* parent) : CPropPageBase(kId, parent) {
    setWindowTitle(QStringLiteral("Display"));
    resize(kPageSize);
    Place<QGroupBox>(*this, 0, {6, 4, 232, 150}, QStringLiteral("Graphic Elements"));
    m_lut = Place<QCheckBox>(*this, kItemLUT, {16, 22, 200, 20}, QStringLiteral("Show LUT"));
    m_lattice =
        Place<QCheckBox>(*this, kItemLattice, {16, 44, 200, 20}, QStringLiteral("Show scale lattice"));
    // The hidden box shares its place with the bounding box switch. RefreshPage still loads it and
    // OnOK still reads it, so the lattice bit of the viewer survives an apply.
    m_lattice->hide();
    m_boundingBox =
        Place<QCheckBox>(*this, kItemBoundingBox, {16, 44, 200, 20}, QStringLiteral("Show bounding box"));
    m_scale = Place<QCheckBox>(*this, kItemScale, {32, 66, 180, 20}, QStringLiteral("Show scale"));
    m_axes = Place<QCheckBox>(*this, kItemAxes, {16, 88, 200, 20}, QStringLiteral("Show axes"));
    m_duringMotion = Place<QCheckBox>(*this, kItemDuringMotion, {16, 124, 216, 20},
                                      QStringLiteral("Show data during 3D-motion"));
    m_duringMotion->setChecked(true);
    // The scale can be switched only while the bounding box is on. Disabling its box does not
    // uncheck it, so its bit is still sent as it was.
    connect(m_boundingBox, &QCheckBox::clicked, this, [this] {
        m_scale->setEnabled(m_boundingBox->isChecked());
        ApplyNow();
    });
    for (QCheckBox* box : {m_lut, m_lattice, m_scale, m_axes, m_duringMotion})
        connect(box, &QCheckBox::clicked, this, [this] { ApplyNow(); });
}

void CPropPage3DCoordSystem::RefreshPage() {
    CModelImageViewer* viewer = ActiveImageWindow();
    if (!viewer)
        return;
    const uint32_t mask = viewer->Get3DCoordSystemElements();
    // Setting the boxes from here does not raise clicked, so a refresh does not trigger an apply.
    m_lut->setChecked((mask & kMaskLUT) != 0);
    m_lattice->setChecked((mask & kMaskLattice) != 0);
    m_scale->setChecked((mask & kMaskScale) != 0);
    m_boundingBox->setChecked((mask & kMaskBoundingBox) != 0);
    m_axes->setChecked((mask & kMaskAxes) != 0);
    m_duringMotion->setChecked(viewer->IsRender3DVolatile());
}

void CPropPage3DCoordSystem::OnOK() {
    // The mask starts from 0 and takes its bits from these five boxes alone; another bit set in
    // the viewer would not be carried over.
    uint32_t mask = 0;
    for (const auto& [box, bit] :
         {std::pair{m_lut, kMaskLUT}, std::pair{m_lattice, kMaskLattice}, std::pair{m_scale, kMaskScale},
          std::pair{m_boundingBox, kMaskBoundingBox}, std::pair{m_axes, kMaskAxes}})
        if (box->isChecked())
            mask |= bit;
    QueueCommand(new CCmdSet3DCoordSystemElements(int32_t(mask)));
    QueueCommand(new CCmdRender3DDataInVolatileMode(m_duringMotion->isChecked()));
}

CPropPage3DNavigation::CPropPage3DNavigation(QWidget* parent) : CPropPageBase(kId, parent) {
    setWindowTitle(QStringLiteral("Navigation"));
    resize(kPageSize);
    // By position: X, Y, Z; the fields labelled Y and Z carry the third and the second component.
    constexpr std::array<size_t, 3> kComponentOfField{0, 2, 1};
    const std::array<UINT, 3> rotationIds{kItemRotX, kItemRotY, kItemRotZ};
    const std::array<UINT, 3> translationIds{kItemTransX, kItemTransY, kItemTransZ};
    const std::array<const char*, 3> labels{"X :", "Y :", "Z :"};
    Place<QGroupBox>(*this, 0, {6, 4, 114, 100}, QStringLiteral(" Rotation "));
    Place<QGroupBox>(*this, 0, {124, 4, 114, 100}, QStringLiteral(" Translation "));
    // The edits are stored by component, not by position: the field labelled Y goes to index 2 and
    // the one labelled Z to index 1. RefreshPage and OnOK can then run over the components without
    // knowing the labels. The rows lie at 22, 48 and 74.
    for (size_t field = 0; field < 3; ++field) {
        const int y = 22 + 26 * int(field);
        Place<QLabel>(*this, 0, {12, y + 2, 24, 18}, QString::fromLatin1(labels[field]));
        m_rotation[kComponentOfField[field]] = Place<QLineEdit>(*this, rotationIds[field], {38, y, 76, 22});
        Place<QLabel>(*this, 0, {130, y + 2, 24, 18}, QString::fromLatin1(labels[field]));
        m_translation[kComponentOfField[field]] =
            Place<QLineEdit>(*this, translationIds[field], {156, y, 76, 22});
    }
    Place<QGroupBox>(*this, 0, {6, 108, 232, 56}, QStringLiteral(" Predefined "));
    auto* top = Place<QPushButton>(*this, kItemTopView, {16, 128, 100, 26}, QStringLiteral("Top view"));
    auto* side = Place<QPushButton>(*this, kItemSideView, {128, 128, 100, 26}, QStringLiteral("Side view"));
    connect(top, &QPushButton::clicked, this, [this] { OnTopView(); });
    connect(side, &QPushButton::clicked, this, [this] { OnSideView(); });
    // Here an emptied field does not start the delayed apply, since OnOK would find no number in
    // it.
    for (QLineEdit* edit :
         {m_rotation[0], m_rotation[1], m_rotation[2], m_translation[0], m_translation[1], m_translation[2]})
        ApplyWhileTyping(*this, *edit, true);
}

// Splits an angle into the part shown, from 0 up to but not including 360, and the remainder that
// OnOK adds again. 450 gives 90 and 360; -30 gives 330 and -360.
std::pair<float, float> CPropPage3DNavigation::Normalise(float angle) {
    // fmod of an infinite angle would be NaN, so such angles leave here as 0 without turns.
    if (!std::isfinite(angle))
        return {0.0f, 0.0f};
    float shown = std::fmod(angle, 360.0f);
    if (shown < 0)
        shown += 360.0f;
    // A tiny negative angle such as -1e-9 rounds to exactly 360 when 360 is added in float; it is
    // shown as 0 instead.
    if (shown >= 360.0f)
        shown = 0.0f;
    return {shown, angle - shown};
}

void CPropPage3DNavigation::RefreshPage() {
    CModelImageViewer* viewer = ActiveImageWindow();
    if (!viewer)
        return;
    const C3DTransformation& transformation = viewer->Get3DTransformation();
    const C3DVector& rotation = transformation.GetRotation();
    const C3DVector& translation = transformation.GetTranslation();
    const std::array<float, 3> angles{rotation.x, rotation.y, rotation.z};
    const std::array<float, 3> offsets{translation.x, translation.y, translation.z};
    // Starts afresh at each refresh and ends true if at least one of the three angles is not
    // finite.
    m_notFinite = false;
    for (size_t component = 0; component < 3; ++component) {
        const auto [shown, turns] = Normalise(angles[component]);
        m_notFinite = m_notFinite || !std::isfinite(angles[component]);
        // Kept per component, so that an edit of the visible angle does not lose the full turns.
        m_wholeTurns[component] = turns;
        ShowNumber(*m_rotation[component], shown, 2);
        ShowNumber(*m_translation[component], offsets[component], 2);
    }
}

void CPropPage3DNavigation::OnOK() {
    std::array<float, 3> angles{}, offsets{};
    for (size_t component = 0; component < 3; ++component) {
        // An unreadable angle ends the apply silently, while a bad translation shows a message. As
        // the command is built only after the loop, either all six numbers are applied or none.
        const std::optional<double> angle = NumberIn(*m_rotation[component]);
        if (!angle)
            return;
        // For a stored 450 the field shows 90; typing 100 gives 100 + 360 = 460.
        angles[component] = float(*angle) + m_wholeTurns[component];
        const std::optional<float> offset =
            CheckedNumber(*m_translation[component], -kTranslationLimit, kTranslationLimit);
        if (!offset)
            return;
        offsets[component] = *offset;
    }
    CModelImageViewer* viewer = ActiveImageWindow();
    if (!viewer)
        return;
    // A view turned by an angle that is no number is shown at 0; only a new angle replaces it.
    if (m_notFinite) {
        // The rotation is read from the viewer again, so the decision rests on its present angles.
        // While a non-finite component still stands at 0 in its field, nothing is sent, not even a
        // changed translation.
        const C3DVector& stored = viewer->Get3DTransformation().GetRotation();
        const std::array<float, 3> current{stored.x, stored.y, stored.z};
        for (size_t component = 0; component < 3; ++component)
            if (!std::isfinite(current[component]) && angles[component] == 0.0f)
                return;
    }
    // One command carries rotation and translation together, so changing one field sends the other
    // five values again.
    C3DTransformation transformation;
    transformation.SetRotation(angles[0], angles[1], angles[2]);
    transformation.SetTranslation(offsets[0], offsets[1], offsets[2]);
    QueueCommand(new CCmdSet3DTransformation(transformation));
}

void CPropPage3DNavigation::OnTopView() {
    C3DTransformation transformation;
    // The arguments are components, not labels: the 90 degrees belong to the X field, and the -5
    // in the third component belongs to the field labelled Y.
    transformation.SetRotation(90.0f, 0.0f, 0.0f);
    transformation.SetTranslation(0.0f, 0.0f, -5.0f);
    CCommandLogic* logic = GetCommandLogic();
    if (!logic)
        return;
    // The error of a failed command stops here, at the button, and is shown.
    try {
        // Executed directly rather than queued, so that a failure is thrown inside this try block.
        // The command is not used after the call.
        logic->ExecuteAndRelease(new CCmdSet3DTransformation(transformation));
    } catch (const CLErrorPtr& error) {
        // An error without a message has no text to show and is dropped silently.
        if (error.GetMessage() != nullptr)
            platform::ShowMessageBox(error->GetText().Str(), platform::ApplicationName(),
                                     MB_OK | MB_ICONEXCLAMATION);
    }
}

void CPropPage3DNavigation::OnSideView() {
    C3DTransformation transformation;
    // The -30 is the second component, so after a refresh the field labelled Z shows it as 330.
    // This view is queued like the page's other changes, unlike the top view.
    transformation.SetRotation(20.0f, -30.0f, 0.0f);
    transformation.SetTranslation(0.0f, 0.0f, -5.0f);
    QueueCommand(new CCmdSet3DTransformation(transformation));
}
