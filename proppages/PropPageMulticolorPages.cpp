/*
 * Turns operator actions on three option pages into queued commands and loads the active window's
 * cytofluorogram settings back into the controls. On the coloring and view pages a click runs
 * ReadControls, which takes the controls into members, and then queues a command; RefreshPage goes
 * the other way, from viewer to members to controls. The input page keeps its values in the range
 * controls instead, hears of their changes through WM_NOTIFY and queues commands only when a drag
 * ends. Loading relies on Qt setters that do not raise the click and activation signals, so a
 * refresh queues nothing.
 */
#include "proppages/PropPageMulticolorPages.h"
#include "proppages/ViewerPageSupport.h"

#include "automation/ModelApplication.h"
#include "automation/windows/ModelImageViewer.h"
#include "commands/cmd/CytoCommands.h"
#include "commands/cmd/ProjectionCommands.h"
#include "commands/core/CommandLogic.h"
#include "controls/ranges/MultiRange2Ctrl.h"
#include "foundation/gui/ItemPlacement.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "render3d/core/MIVContext.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <algorithm>
#include <climits>
#include <vector>

using namespace item_placement;
using namespace viewer_pages;
using MultiRange2::CMultiRangeCtrl;

namespace {

// Samples of b bits have 2 to the power b grey values: 8 bits give 256, and callers subtract 1 to
// get the highest value, 255. Without a viewer the count is 0.
int32_t GreyValueCount(CModelImageViewer* viewer) {
    return viewer ? int32_t(1u << uint32_t(viewer->GetBitsPerSample())) : 0;
}

// The control must hold at least one range, which RangeControl adds when it makes the control.
// Nothing is changed through the const_cast.
void FirstRange(const CMultiRangeCtrl& control, double& begin, double& end) {
    const_cast<CMultiRangeCtrl&>(control).GetRanges().GetAt(0)->Get(begin, end);
}

void SetFirstRange(CMultiRangeCtrl& control, double begin, double end) {
    MultiRange2::CMRRange* range = control.GetRanges().GetAt(0);
    range->SetBegin(begin);
    range->SetEnd(end);
}

void SetScale(CMultiRangeCtrl& control, double minimum, double maximum) {
    control.SetMinimum(minimum);
    control.SetMaximum(maximum);
}

// The number of the channel a per-channel image shows. A view selected along the channels keeps a
// channel dimension whose origin counts its channel from 1. A plane cut out of an image whose channels
// come last has none: it counts the same way by its place among the planes the split of stage 0 made.
// The image of an image without channels, shown as it is, counts 0.
int ChannelNumber(CMIVContext& context, const CNDMultiDimImage& image) {
    CNDDimensionSingle channel;
    if (image.GetDimensionByKind(NDKind::Channel, channel))
        return int(channel.GetOrigin().GetValue());
    // Stage 0 supplies both lists used here: owned tells whether this very image, compared by
    // address, was made by the split, and images gives its place. The third plane has index 2 and
    // so counts 3.
    const CMIVContext::SStage& split = context.GetStage(0);
    const bool cut = std::any_of(split.owned.begin(), split.owned.end(),
                                 [&image](const OwnedImage& owned) { return owned.get() == &image; });
    for (int32_t c = 0; cut && c < split.images.GetCount(); ++c)
        if (split.images.GetAt(c) == &image)
            return c + 1;
    return 0;
}

// "Ch<n>" with the channel number of each of the first three per-channel images.
std::array<CString, 3> ChannelLabels(CModelImageViewer& viewer) {
    std::array<CString, 3> labels;
    CMIVContext& context = viewer.GetContext();
    CNDImageCollection* channels = context.GetStage1Collection();
    // The row advances only for entries that are a CNDMultiDimImage, so a skipped entry leaves no
    // gap. Rows without an image keep an empty label.
    for (int32_t i = 0, row = 0; channels && i < channels->GetCount() && row < 3; ++i)
        if (const auto* data = dynamic_cast<const CNDMultiDimImage*>(channels->GetAt(i)))
            labels[size_t(row++)].Format(L"Ch%d", ChannelNumber(context, *data));
    return labels;
}

// Radio buttons of consecutive or listed ids forming one exclusive group whose ids are the indices.
QButtonGroup* RadioGroup(QWidget& page, const std::vector<std::pair<UINT, QString>>& radios, int x, int y,
                         int width, int spacing) {
    auto* group = new QButtonGroup(&page);
    // The group id is the position in the list, not the dialog id. The pages send checkedId as the
    // mode or quality, so the order of the entries carries meaning: the third mode button, 1033,
    // is mode 2.
    for (size_t i = 0; i < radios.size(); ++i)
        group->addButton(Place<QRadioButton>(page, radios[i].first, {x, y + int(i) * spacing, width, 20},
                                             radios[i].second),
                         int(i));
    return group;
}

// -1 unchecks every button.
void SetRadioIndex(QButtonGroup& group, int32_t index) {
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while the
    // states are set. Otherwise index -1 could not clear the group.
    group.setExclusive(false);
    for (QAbstractButton* button : group.buttons())
        button->setChecked(group.id(button) == index);
    group.setExclusive(true);
}

// The id set here is the one WindowMessage compares with idFrom. The range has to be added before
// SetFirstRange, which writes to entry 0; scale and range stay at 0 to 1 until a refresh brings
// real limits.
CMultiRangeCtrl* RangeControl(QWidget& page, UINT id, QRect geometry, bool logarithmic) {
    auto* control = new CMultiRangeCtrl;
    control->setParent(&page);
    SetDlgCtrlID(*control, id);
    control->setGeometry(geometry);
    SetScale(*control, 0, 1);
    control->GetRanges().Add();
    SetFirstRange(*control, 0, 1);
    control->m_snapStep = 1.0;
    control->m_showArrows = true;
    control->m_scaleKind = logarithmic ? 1 : 0;
    control->show();
    return control;
}

} // namespace

// ---- Input ----------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CPropPageMulticolorInput, CObject)

CPropPageMulticolorInput::CPropPageMulticolorInput(QWidget* parent) : CPropPageMulticolor(kId, parent) {
    setWindowTitle(QStringLiteral("Input"));
    resize(300, 210);
    Place<QGroupBox>(*this, 0, {8, 8, 284, 130}, QStringLiteral(" Intensity Ranges "));
    for (int row = 0; row < 3; ++row) {
        const int y = 30 + row * 34;
        Place<QLabel>(*this, kLabels[row], {16, y, 40, 18}, QStringLiteral("Chn%1:").arg(row + 1));
        Place<QLabel>(*this, kRangeTexts[row], {200, y, 86, 18}, QStringLiteral("0 - 255"));
    }
    auto* lock = Place<QCheckBox>(*this, kLockSliders, {16, 114, 150, 20}, QStringLiteral("Lock sliders"));
    connect(lock, &QCheckBox::clicked, this, [this](bool checked) { m_lockSliders = checked ? 1 : 0; });
    Place<QGroupBox>(*this, 0, {8, 144, 284, 58}, QStringLiteral(" Visible Frequencies "));
    Place<QLabel>(*this, kFrequencyText, {16, 162, 270, 18}, QStringLiteral("1 - 1234032 (all)"));
}

// The frequency control is made last, so a non-null m_frequency tells UpdateControls and
// RefreshPage that all four controls exist.
void CPropPageMulticolorInput::InitControls() {
    // The leading :: picks the file's helper; the page's own member RangeControl(int) would hide
    // it here.
    for (int row = 0; row < 3; ++row)
        m_ranges[size_t(row)] = ::RangeControl(*this, kRanges[row], {60, 28 + row * 34, 136, 22}, false);
    m_frequency = ::RangeControl(*this, kFrequencyRange, {16, 180, 270, 20}, true);
    SetChecked(*this, kLockSliders, m_lockSliders != 0);
}

// The bounds shown come from the range controls, not from the viewer, so the texts follow a drag
// before any command has changed the window. The labels, the limits and the number of visible rows
// come from the viewer.
void CPropPageMulticolorInput::UpdateControls() {
    if (!m_frequency)
        return;
    CModelImageViewer* viewer = ActiveImageWindow();
    const int32_t greyValues = viewer ? GreyValueCount(viewer) : 0;
    const int32_t shown = viewer ? viewer->GetVisibleChannelCount() : 0;
    std::array<CString, 3> labels;
    int32_t lowest = 0, highest = 0;
    if (viewer) {
        labels = ChannelLabels(*viewer);
        viewer->GetCytoFreqLimits(lowest, highest);
    }
    EnableItems(*this, {kLockSliders}, shown > 1);
    for (int row = 0; row < 3; ++row) {
        ShowItems(*this, {kRanges[row], kLabels[row], kRangeTexts[row]}, shown > row);
        SetControlText(kLabels[row], labels[size_t(row)].Str());
        double begin = 0, end = 0;
        FirstRange(*m_ranges[size_t(row)], begin, end);
        SetRangeText(kRangeTexts[row], int(begin), int(end), 0, greyValues - 1);
    }
    double begin = 0, end = 0;
    FirstRange(*m_frequency, begin, end);
    SetRangeText(kFrequencyText, int(begin), int(end), lowest, highest);
}

// While a drag is in progress the viewer still holds the old ranges, and loading them would move
// the slider away from where the operator has dragged it. UpdateControls runs after the ranges are
// set because it builds the texts from them.
void CPropPageMulticolorInput::RefreshPage() {
    if (m_dragInProgress || !m_frequency)
        return;
    CModelImageViewer* viewer = ActiveImageWindow();
    if (viewer) {
        const int32_t top = GreyValueCount(viewer) - 1;
        for (int channel = 0; channel < 3; ++channel) {
            CMultiRangeCtrl& control = *m_ranges[size_t(channel)];
            int32_t lower = 0, upper = 0;
            viewer->GetCytoGrayScaleRange(channel, lower, upper);
            SetScale(control, 0, top);
            SetFirstRange(control, lower, upper);
        }
        int32_t lowest = 0, highest = 0, lower = 0, upper = 0;
        viewer->GetCytoFreqLimits(lowest, highest);
        viewer->GetCytoFreqRange(lower, upper);
        SetScale(*m_frequency, lowest, highest);
        SetFirstRange(*m_frequency, lower, upper);
    } else {
        for (CMultiRangeCtrl* control : {m_ranges[0], m_ranges[1], m_ranges[2], m_frequency}) {
            SetScale(*control, 0, 1);
            SetFirstRange(*control, 0, 1);
        }
    }
    for (CMultiRangeCtrl* control : {m_ranges[0], m_ranges[1], m_ranges[2], m_frequency})
        control->Refresh();
    SetChecked(*this, kLockSliders, m_lockSliders != 0);
    UpdateControls();
}

// The range controls report with lParam pointing to an NMHDR: idFrom tells which control it was
// and code what happened. Notifications from other ids go on to the base class.
bool CPropPageMulticolorInput::WindowMessage(CWindowMessageEvent& message) {
    if (message.Message() == WM_NOTIFY && message.LParam() != 0) {
        const auto& header = *reinterpret_cast<const NMHDR*>(message.LParam());
        // Handled with the answer 0, so that a range double-clicked opens its properties dialog.
        for (int channel = 0; channel < 3; ++channel)
            if (header.idFrom == kRanges[channel]) {
                OnIntensityChanged(channel, header.code);
                return true;
            }
        if (header.idFrom == kFrequencyRange) {
            OnFrequencyChanged(header.code);
            return true;
        }
    }
    return CPropPageMulticolor::WindowMessage(message);
}

// Runs for notifications during a drag as well as at its end. The page sends its commands only at
// the end, so until then the comparison is with the ranges from before the drag. If all channels
// stand at 0 to 255 and one is moved to 10 to 200, three commands are built when locked and one
// when not.
void CPropPageMulticolorInput::OnIntensityChanged(int moved, UINT code) {
    UpdateControls();
    CModelImageViewer* viewer = ActiveImageWindow();
    if (!viewer)
        return;
    m_dragInProgress = true;
    double low = 0, high = 0;
    FirstRange(*m_ranges[size_t(moved)], low, high);
    const bool locked = m_lockSliders != 0;
    CCommands commands;
    for (int channel = 0; channel < 3; ++channel) {
        int32_t lower = 0, upper = 0;
        viewer->GetCytoGrayScaleRange(channel, lower, upper);
        // A channel that already has the new range needs neither a moved slider nor a command. The
        // bounds are compared as whole numbers, since that is how they are sent.
        if (lower == int32_t(low) && upper == int32_t(high))
            continue;
        if (locked) {
            SetFirstRange(*m_ranges[size_t(channel)], low, high);
            m_ranges[size_t(channel)]->Refresh();
        }
        if (channel == moved || locked)
            commands.Add(new CCmdSetCytoGrayScaleRange(channel, int32_t(low), int32_t(high)));
    }
    UpdateControls();
    if (code != CMultiRangeCtrl::kCodeDragEnded)
        return; // a change while dragging: the window hears of it when the drag ends
    // Cleared before the commands are queued, so that a refresh they bring about is no longer held
    // off.
    m_dragInProgress = false;
    while (commands.GetCount() > 0) {
        CCommand* command = commands.GetAt(0);
        commands.RemoveAt(0);
        QueueCommand(command);
    }
}

// Takes the same course as an intensity slider, but without comparing with the viewer: the end of
// a drag queues a command even when the bounds are the same as before.
void CPropPageMulticolorInput::OnFrequencyChanged(UINT code) {
    if (!ActiveImageWindow())
        return;
    m_dragInProgress = true;
    double low = 0, high = 0;
    FirstRange(*m_frequency, low, high);
    UpdateControls();
    if (code != CMultiRangeCtrl::kCodeDragEnded)
        return;
    m_dragInProgress = false;
    QueueCommand(new CCmdSetCytoFreqRange(int32_t(low), int32_t(high)));
}

// ---- Color ----------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CPropPageMulticolorColoring, CObject)

CPropPageMulticolorColoring::CPropPageMulticolorColoring(QWidget* parent) : CPropPageMulticolor(kId, parent) {
    setWindowTitle(QStringLiteral("Color"));
    resize(360, 220);
    m_modes = RadioGroup(*this,
                         {{1031, QStringLiteral("Binary with fixed color")},
                          {1032, QStringLiteral("Binary with image colors")},
                          {1033, QStringLiteral("Binary with custom colors")},
                          {1034, QStringLiteral("Frequency coded, linear")},
                          {1035, QStringLiteral("Frequency coded, logarithmic")},
                          {1036, QStringLiteral("Frequency and Intensity weighted")}},
                         8, 8, 200, 24);
    connect(m_modes, &QButtonGroup::idClicked, this, [this] {
        ReadControls();
        QueueCommand(new CCmdSetCytoColorMode(m_colorMode));
    });
    Place<QLabel>(*this, 0, {214, 8, 140, 18}, QStringLiteral("Custom color LUT"));
    auto* smoothing = Place<QCheckBox>(*this, kSmoothing, {214, 26, 140, 20}, QStringLiteral("Smoothing"));
    connect(smoothing, &QCheckBox::clicked, this, [this] {
        ReadControls();
        QueueCommand(new CCmdSetCytoCLutSmoothing(m_smoothing == 1));
    });
    auto* custom = Place<QComboBox>(*this, kCustomLUTs, {214, 48, 140, 22});
    // The activated signal comes only from a choice by the operator. Refilling the list or setting
    // its index in FillLUTList does not raise it, so a refresh cannot send the name back as a
    // command.
    connect(custom, &QComboBox::activated, this, [this, custom] {
        ReadControls();
        QueueCommand(new CCmdSetCytoBinaryCLutName(CString(custom->currentText().toStdWString())));
    });
    Place<QLabel>(*this, 0, {214, 80, 140, 18}, QStringLiteral("Frequency color LUT"));
    auto* frequency = Place<QComboBox>(*this, kFrequencyLUTs, {214, 98, 140, 22});
    connect(frequency, &QComboBox::activated, this, [this, frequency] {
        ReadControls();
        QueueCommand(new CCmdSetCytoFrequencyCLutName(CString(frequency->currentText().toStdWString())));
    });
    Place<QLabel>(*this, 0, {8, 156, 200, 18}, QStringLiteral("Max. frequency in LUT range"));
    auto* edit = Place<QLineEdit>(*this, kMaxFrequency, {8, 176, 100, 22});
    // With this validator Qt holds back editingFinished while the text is empty or out of range,
    // so the handler below sees a whole number from 0 to INT_MAX.
    edit->setValidator(new QIntValidator(0, INT_MAX, edit));
    connect(edit, &QLineEdit::editingFinished, this, [this] {
        ReadControls();
        QueueCommand(new CCmdSetCytoFreqScale(int32_t(m_maxFrequency)));
    });
    auto* upDown = Place<QScrollBar>(*this, kUpDown, {108, 176, 16, 22});
    upDown->setOrientation(Qt::Vertical);
    upDown->setRange(-1, 1);
    upDown->setValue(0);
    connect(upDown, &QScrollBar::actionTriggered, this, [this, upDown](int action) {
        if (action == QAbstractSlider::SliderSingleStepSub || action == QAbstractSlider::SliderSingleStepAdd)
            StepMaxFrequency(action == QAbstractSlider::SliderSingleStepSub ? 1 : -1);
        // The signal arrives before Qt copies the slider position into the value. Resetting the
        // position here keeps the value at 0, midway between -1 and 1, so the next click on either
        // arrow again finds room to move.
        upDown->setSliderPosition(0);
    });
    auto* autoScale = Place<QCheckBox>(*this, kAutoScale, {140, 176, 120, 20}, QStringLiteral("Auto scale"));
    connect(autoScale, &QCheckBox::clicked, this, [this] {
        ReadControls();
        QueueCommand(new CCmdToggleCytoFreqAutoScale());
    });
}

// The sum is formed in 64 bits so that a step up from INT_MAX cannot overflow before it is
// clamped. The result is at least 1: a step down from 1 stays at 1, and an empty edit, read as 0,
// steps up to 1. Setting the text by code raises no editingFinished, hence the command queued
// here.
void CPropPageMulticolorColoring::StepMaxFrequency(int direction) {
    auto* edit = ItemOf<QLineEdit>(*this, kMaxFrequency);
    const qint64 value = std::clamp<qint64>(edit->text().toLongLong() + direction, 1, INT_MAX);
    edit->setText(QString::number(value));
    ReadControls();
    QueueCommand(new CCmdSetCytoFreqScale(int32_t(m_maxFrequency)));
}

// Ends with UpdateControls because a new mode changes which controls are enabled. The two LUT
// names are not kept in members; their handlers read them from the lists.
void CPropPageMulticolorColoring::ReadControls() {
    m_colorMode = m_modes->checkedId();
    m_maxFrequency = ItemOf<QLineEdit>(*this, kMaxFrequency)->text().toUInt();
    m_autoScale = IsChecked(*this, kAutoScale) ? 1 : 0;
    m_smoothing = IsChecked(*this, kSmoothing) ? 1 : 0;
    UpdateControls();
}

void CPropPageMulticolorColoring::LoadControls() {
    SetRadioIndex(*m_modes, m_colorMode);
    ItemOf<QLineEdit>(*this, kMaxFrequency)->setText(QString::number(m_maxFrequency));
    SetChecked(*this, kAutoScale, m_autoScale != 0);
    SetChecked(*this, kSmoothing, m_smoothing != 0);
    UpdateControls();
}

void CPropPageMulticolorColoring::UpdateControls() {
    CModelImageViewer* viewer = ActiveImageWindow();
    const int32_t shown = viewer ? viewer->GetVisibleChannelCount() : 0;
    const int mode = m_modes->checkedId();
    const bool frequencyCoded = mode == 3 || mode == 4;
    const bool shows3D = viewer && (viewer->GetState().GetOverlayFlags() & CMIVState::kFlagCyto3D) != 0;
    // Custom LUTs and smoothing go with mode 2, the frequency LUTs with modes 3 and 4. The
    // frequency limit is also open in mode 5, and in any mode with one visible channel or with two
    // shown in 3D. In mode 0 with two channels it is thus enabled only while kFlagCyto3D is set.
    EnableItems(*this, {kSmoothing, kCustomLUTs}, mode == 2);
    EnableItems(*this, {kFrequencyLUTs}, frequencyCoded);
    EnableItems(*this, {kMaxFrequency, kUpDown, kAutoScale},
                frequencyCoded || mode == 5 || shown == 1 || (shown == 2 && shows3D));
}

void CPropPageMulticolorColoring::FillLUTList(QComboBox& list, int32_t kind, const CString& selected) {
    list.clear();
    const CDBLookUpTables* catalogue = CModelApplication::GetLookUpTables();
    for (int32_t i = 0; catalogue && i < catalogue->GetLUTCount(); ++i) {
        const CNDLUTDescription lut = catalogue->GetLUTDescription(i);
        // The kind is the number of dimensions a LUT must have: the number of visible channels for
        // the custom list, so 2 for two channels, and 1 for the frequency list.
        if (lut.GetDimensionCount() == kind)
            list.addItem(QString::fromStdWString(lut.GetFullName().Str()));
    }
    // A prefix search from the second entry round to the first.
    const QString prefix = QString::fromStdWString(selected.Str());
    const int count = list.count();
    list.setCurrentIndex(-1);
    // With three entries the order is 1, 2, 0, and a single entry is tried as 0. In an empty list
    // the body never runs, so the remainder is not taken with a count of 0. If nothing matches,
    // the list stays without a selection.
    for (int step = 0; step < count; ++step) {
        const int index = (step + 1) % count;
        if (list.itemText(index).startsWith(prefix, Qt::CaseInsensitive)) {
            list.setCurrentIndex(index);
            break;
        }
    }
}

void CPropPageMulticolorColoring::RefreshPage() {
    CModelImageViewer* viewer = ActiveImageWindow();
    if (!viewer) {
        UpdateControls();
        return;
    }
    m_colorMode = viewer->GetCytoColorMode();
    FillLUTList(*ItemOf<QComboBox>(*this, kCustomLUTs), viewer->GetVisibleChannelCount(),
                viewer->GetCytoBinaryCLutName());
    FillLUTList(*ItemOf<QComboBox>(*this, kFrequencyLUTs), 1, viewer->GetCytoFrequencyCLutName());
    m_maxFrequency = uint32_t(viewer->GetCytoFreqScale());
    m_autoScale = viewer->IsCytoFreqAutoScale() ? 1 : 0;
    m_smoothing = viewer->GetCytoCLutSmoothing() ? 1 : 0;
    LoadControls();
}

// ---- View -----------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CPropPageMulticolorView, CObject)

CPropPageMulticolorView::CPropPageMulticolorView(QWidget* parent) : CPropPageMulticolor(kId, parent) {
    setWindowTitle(QStringLiteral("View"));
    resize(300, 200);
    Place<QGroupBox>(*this, 0, {8, 8, 140, 120}, QStringLiteral(" 2D "));
    Place<QCheckBox>(*this, kAxes2D, {16, 28, 128, 20}, QStringLiteral("Show axes"));
    Place<QCheckBox>(*this, kLUTs2D, {16, 52, 128, 20}, QStringLiteral("Show color LUTs"));
    Place<QCheckBox>(*this, kHistograms, {16, 76, 128, 20}, QStringLiteral("Show histograms"));
    Place<QCheckBox>(*this, kMaskHistograms, {16, 100, 128, 20}, QStringLiteral("Mask histograms"))->hide();
    Place<QGroupBox>(*this, 0, {152, 8, 140, 96}, QStringLiteral(" 3D "));
    Place<QCheckBox>(*this, kAxes3D, {160, 28, 128, 20}, QStringLiteral("Show axes"));
    Place<QCheckBox>(*this, kLUTs3D, {160, 52, 128, 20}, QStringLiteral("Show color LUTs"));
    Place<QCheckBox>(*this, kBox3D, {160, 76, 128, 20}, QStringLiteral("Show bounding box"));
    Place<QGroupBox>(*this, 0, {152, 110, 140, 76}, QStringLiteral(" Rendering "));
    m_quality = RadioGroup(*this, {{kFast, QStringLiteral("Fast")}, {kAccurate, QStringLiteral("Accurate")}},
                           160, 130, 120, 24);
    connect(m_quality, &QButtonGroup::idClicked, this, [this] {
        ReadControls();
        QueueCommand(new CCmdSetCyto3DRenderQuality(m_renderQuality));
    });
    for (UINT id : {kAxes3D, kBox3D, kLUTs3D})
        connect(ItemOf<QCheckBox>(*this, id), &QCheckBox::clicked, this, [this] {
            ReadControls();
            QueueCommand(new CCmdSet3DCoordSystemElements(int32_t(Elements3D())));
        });
    for (UINT id : {kAxes2D, kLUTs2D, kHistograms, kMaskHistograms})
        connect(ItemOf<QCheckBox>(*this, id), &QCheckBox::clicked, this, [this] {
            ReadControls();
            QueueCommand(new CCmdSetCytoVisibleElements(int32_t(Elements2D())));
        });
}

// The box adds 1, the LUTs 16 and the axes 14, which is the three bits 2, 4 and 8 at once. Box and
// axes give 15, all three 31.
uint32_t CPropPageMulticolorView::Elements3D() const {
    return (m_box3D ? 1u : 0u) + (m_luts3D ? 16u : 0u) + (m_axes3D ? 14u : 0u);
}

uint32_t CPropPageMulticolorView::Elements2D() const {
    // Bit 1 is part of each mask, whatever the boxes say. With LUTs and axes but no histograms the
    // result is 1 + 4 + 2 = 7.
    uint32_t elements = 1;
    if (m_histograms)
        elements = m_maskHistograms ? 17 : 25;
    return elements + (m_luts2D ? 4u : 0u) + (m_axes2D ? 2u : 0u);
}

void CPropPageMulticolorView::ReadControls() {
    m_renderQuality = m_quality->checkedId();
    m_axes3D = IsChecked(*this, kAxes3D);
    m_box3D = IsChecked(*this, kBox3D);
    m_luts3D = IsChecked(*this, kLUTs3D);
    m_maskHistograms = IsChecked(*this, kMaskHistograms);
    m_histograms = IsChecked(*this, kHistograms);
    m_luts2D = IsChecked(*this, kLUTs2D);
    m_axes2D = IsChecked(*this, kAxes2D);
}

void CPropPageMulticolorView::LoadControls() {
    SetRadioIndex(*m_quality, m_renderQuality);
    SetChecked(*this, kAxes3D, m_axes3D);
    SetChecked(*this, kBox3D, m_box3D);
    SetChecked(*this, kLUTs3D, m_luts3D);
    SetChecked(*this, kMaskHistograms, m_maskHistograms);
    SetChecked(*this, kHistograms, m_histograms);
    SetChecked(*this, kLUTs2D, m_luts2D);
    SetChecked(*this, kAxes2D, m_axes2D);
}

// Takes apart the masks that the clicks send. The 3-D axes are recognised by bit 8 alone, so a
// mask of 15 checks box and axes, and 16 checks only the LUTs. Without a window the page keeps
// what it last showed.
void CPropPageMulticolorView::RefreshPage() {
    CModelImageViewer* viewer = ActiveImageWindow();
    if (!viewer)
        return;
    const uint32_t elements3D = viewer->Get3DCoordSystemElements();
    m_box3D = (elements3D & 1) != 0;
    m_luts3D = (elements3D & 16) != 0;
    m_axes3D = (elements3D & 8) != 0;
    m_renderQuality = viewer->GetCyto3DRenderQuality();
    const uint32_t elements2D = viewer->GetCytoVisibleElements();
    m_luts2D = (elements2D & 4) != 0;
    m_axes2D = (elements2D & 2) != 0;
    m_histograms = (elements2D & (8 | 16)) != 0;
    m_maskHistograms = (elements2D & 16) != 0;
    LoadControls();
}
