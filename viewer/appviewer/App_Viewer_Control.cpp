/*
 * Implements two button panels over parameters shared with a parent: a column for channels, views
 * and zoom, and a row with slider and edit field for stepping or playing through positions. The
 * first works on parameters of its own that are connected to the parent's, the second reads and
 * writes the parent's directly. In both, a click arrives in OnNotify, changes a parameter, and
 * UpdateButtonStates then sets the buttons' look from the resulting values. Changes from outside
 * come through OnUpdate and end in the same refresh of what is shown. Parameter ids have to be set
 * before OnCreate, which builds the controls from the values.
 */
#include "viewer/appviewer/App_Viewer_Control.h"

#include "controls/Button.h"
#include "foundation/gui/WindowMessage.h"
#include "platform/dc/DC.h"
#include "workspace/core/ColorFactory.h"
#include "workspace/core/DescriptorControl.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QSlider>
#include <QTimerEvent>

#include <cwchar>
#include <iterator>

namespace {

// Used below, beside and between the buttons, and again between the last button and the slider.
constexpr int32_t kButtonGap = 5;
// Left free below the channel buttons, so that they read as a group.
constexpr int32_t kChannelGroupGap = 41;

// One row of the table from which OnCreate makes the slice buttons.
struct SButtonEntry {
    const wchar_t* name;
    UINT commandId;
    UINT bitmapId;
};

// Indexed by channel number minus one. Raising kMaxChannels without adding entries still compiles,
// and fills the rest with zero.
constexpr UINT kChannelBitmaps[CApp_Viewer_Control::kMaxChannels] = {654, 657,  658,  659,
                                                                     689, 1123, 1124, 1125};

constexpr SButtonEntry kSliceButtons[] = {
    {L"_ViewerCtrlFirst", CApp_ViewerSliceControlButtons::kFirstId, 1211},
    {L"_ViewerCtrlPrev", CApp_ViewerSliceControlButtons::kPrevId, 1210},
    {L"_ViewerCtrlStop", CApp_ViewerSliceControlButtons::kStopId, 1209},
    {L"_ViewerCtrlPlay", CApp_ViewerSliceControlButtons::kPlayId, 1214},
    {L"_ViewerCtrlNext", CApp_ViewerSliceControlButtons::kNextId, 1213},
    {L"_ViewerCtrlLast", CApp_ViewerSliceControlButtons::kLastId, 1212},
};
constexpr UINT kPlaySecondBitmap = 1222;

void FillPanel(QWidget& widget) {
    CColorFactory colours;
    colours.Initialize();
    QPainter painter(&widget);
    const COLORREF face = colours.GetButtonFaceColor();
    painter.fillRect(widget.rect(), QColor(GetRValue(face), GetGValue(face), GetBValue(face)));
}

// Applies a changed enabled flag or state and redraws only then.
void ShowButton(CDescriptorControl& button, bool enabled, int state) {
    // A click latches the window itself: its look counts too.
    const CLButton* shown = button.GetButtonWindow();
    if (button.IsEnabled() != enabled || button.GetState() != state ||
        (shown && shown->GetState() != state)) {
        button.SetEnabled(enabled);
        button.SetState(state);
        button.UpdateButton();
    }
    // Done on every call, whether or not anything changed, so buttons just made become visible
    // too.
    if (QWidget* window = button.GetWindow())
        window->show();
}

// Both codes count as a click, since a latching button reports one when it goes down and the other
// when it comes up.
bool IsButtonCode(UINT code) {
    return code == CLButton::CLBN_CHECKED || code == CLButton::CLBN_RELEASED;
}

// The subject holds one bool per channel, in channel order. A parameter that cannot be read counts
// as not selected.
int SelectedCount(const CLSubject& channels) {
    int count = 0;
    for (int i = 0; i < channels.GetParamCount(); ++i) {
        bool selected = false;
        count += channels.GetValueByName(channels.GetNameAt(i), selected) && selected;
    }
    return count;
}

} // namespace

// Each parameter starts with a usable default, which stays in force if it is never connected: one
// position, no channels, overlay and gallery on, zoom 1.
CApp_Viewer_Control::CApp_Viewer_Control(bool showTwoViews, CApp_HelpTipMap* helpTips, QWidget* parent)
    : CApp_Button_Container(helpTips, parent) {
    CLSubject& own = GetOwnSubject();
    m_isEnabledId = own.AddParamTyped<bool>(L"IsEnabled", true);
    m_positionId = own.AddParamTyped<int>(L"Position", 1);
    m_channelsId = own.AddParamTyped<CLSubject>(L"Channels", CLSubject());
    m_numberOfPositionsId = own.AddParamTyped<int>(L"NumberOfPositions", 1);
    m_showTwoViewsId = own.AddParamTyped<bool>(L"ShowTwoViews", showTwoViews);
    m_isOverlayId = own.AddParamTyped<bool>(L"IsOverlay", true);
    m_showGalleryId = own.AddParamTyped<bool>(L"ShowGallery", true);
    m_zoomFactorId = own.AddParamTyped<double>(L"ZoomFactor", 1.0);
}

// The first three ids are connected unconditionally; for the others, 0 means that the parent has
// no such parameter and the default remains. The overlay flag is not among them and stays private
// to this control.
void CApp_Viewer_Control::SetParameterIds(uint32_t positionId, uint32_t channelsId,
                                          uint32_t numberOfPositionsId, uint32_t showTwoViewsId,
                                          uint32_t showGalleryId, uint32_t zoomFactorId,
                                          uint32_t isEnabledId) {
    ConnectSubjectID(positionId, m_positionId);
    ConnectSubjectID(channelsId, m_channelsId);
    ConnectSubjectID(numberOfPositionsId, m_numberOfPositionsId);
    const std::pair<uint32_t, uint32_t> optional[] = {
        {showTwoViewsId, m_showTwoViewsId},
        {showGalleryId, m_showGalleryId},
        {zoomFactorId, m_zoomFactorId},
        {isEnabledId, m_isEnabledId},
    };
    for (const auto& [parentId, ownId] : optional)
        if (parentId != 0)
            ConnectSubjectID(parentId, ownId);
}

// Gives a value-initialised T, such as 0 or false, if the read leaves it untouched. The const_cast
// is needed because GetOwnSubject is not const; nothing is changed through it.
template <typename T> T CApp_Viewer_Control::Own(uint32_t id) const {
    T value{};
    const_cast<CApp_Viewer_Control*>(this)->GetOwnSubject().GetValue(id, value);
    return value;
}

void CApp_Viewer_Control::OnCreate() {
    // Comes before the buttons are made, because the channel and position parameters decide which
    // buttons there are.
    SynchronizeConnectors({});
    MakeButtons();
}

// Stacks the buttons downwards: with buttons 30 high, the first takes 0 to 30 and the second 35 to
// 65.
RECT CApp_Viewer_Control::GetNextButtonRect(SIZE size) {
    const RECT rect{0, m_nextTop, size.cx, m_nextTop + size.cy};
    m_nextTop += size.cy + kButtonGap;
    return rect;
}

// Also records the channel and position counts the set was built for, which UpdateButtonStates
// compares later. The recorded channel count is the real one, even if it exceeds the number of
// buttons.
void CApp_Viewer_Control::MakeButtons() {
    m_nextTop = 0;
    const int channels = Own<CLSubject>(m_channelsId).GetParamCount();
    m_channelCount = channels;
    m_positionCount = Own<int>(m_numberOfPositionsId);
    // With a single channel there is nothing to choose or overlay, so the whole group is left out.
    if (channels > 1) {
        AddButton(MakeButtonDescriptor(kOverlayId, 665), L"_ViewerCtrlOverlay");
        for (int k = 1; k <= std::min(channels, kMaxChannels); ++k) {
            CString name;
            name.Format(L"_ViewerCtrlChannel%d", k);
            AddButton(MakeButtonDescriptor(kFirstChannelId + UINT(k - 1), kChannelBitmaps[k - 1]), name);
        }
        // Adds to the normal gap already counted, so 46 pixels lie between this group and the next
        // button.
        m_nextTop += kChannelGroupGap;
    }
    if (Own<bool>(m_showTwoViewsId))
        AddButton(MakeButtonDescriptor(kOriginalId, 1219), L"_ViewerCtrlOriginal");
    AddButton(MakeButtonDescriptor(kZoomInId, 713), L"_ViewerCtrlZoom_In");
    AddButton(MakeButtonDescriptor(kZoomOutId, 1159), L"_ViewerCtrlZoom_Out");
    if (Own<int>(m_numberOfPositionsId) >= 2)
        AddButton(MakeButtonDescriptor(kGalleryId, 663), L"_ViewerCtrlGallery");
}

// Brings every button in line with the parameters, and builds the set anew when the number of
// channels or positions has changed. Before the control is created there are no buttons to update.
void CApp_Viewer_Control::UpdateButtonStates() {
    if (!IsCreated())
        return;
    const CLSubject channels = Own<CLSubject>(m_channelsId);
    const int positions = Own<int>(m_numberOfPositionsId);
    if (channels.GetParamCount() != m_channelCount || positions != m_positionCount) {
        m_channelCount = channels.GetParamCount();
        m_positionCount = positions;
        RemoveAllButtons();
        MakeButtons();
    }
    m_zoom = Own<double>(m_zoomFactorId);
    const auto stateOf = [this](uint32_t id) {
        return Own<bool>(id) ? CDescriptorControl::kStateChecked : CDescriptorControl::kStateNormal;
    };
    for (const auto& [button, name] : GetButtons()) {
        const UINT id = button->GetCommandId();
        // Buttons whose branch does not set the flag keep the one they have.
        bool enabled = button->IsEnabled();
        int state = CDescriptorControl::kStateNormal;
        if (id == kGalleryId)
            state = stateOf(m_showGalleryId);
        else if (id == kOriginalId)
            state = stateOf(m_showTwoViewsId);
        else if (id == kOverlayId)
            state = stateOf(m_isOverlayId);
        else if (id == kZoomInId)
            enabled = m_zoom < kMaxZoom;
        else if (id == kZoomOutId)
            enabled = m_zoom > kMinZoom;
        else if (id >= kFirstChannelId && id < kFirstChannelId + kMaxChannels) {
            const int channel = int(id - kFirstChannelId);
            // Also guards GetNameAt below against an index past the last channel.
            enabled = channel < m_channelCount;
            bool selected = false;
            if (enabled && channels.GetValueByName(channels.GetNameAt(channel), selected) && selected)
                state = CDescriptorControl::kStateChecked;
        }
        ShowButton(*button, enabled, state);
    }
}

void CApp_Viewer_Control::OnUpdate(const std::vector<uint32_t>& changedIds) {
    // The base handles the changed ids first, and the states are then read from the own
    // parameters.
    CApp_Button_Container::OnUpdate(changedIds);
    UpdateButtonStates();
}

// The latched position of the button becomes the flag, so the two agree without reading the old
// value.
void CApp_Viewer_Control::Toggle(uint32_t id, UINT code) {
    CLSubjectFullAccess access = CLSubjectOwner::GetFullAccess();
    access->SetValue(id, code == CLButton::CLBN_CHECKED);
}

void CApp_Viewer_Control::Zoom(UINT code, double step) {
    // Only going down counts as a step; acting on the release too would zoom twice for one press
    // and release.
    if (code != CLButton::CLBN_CHECKED)
        return;
    double zoom = Own<double>(m_zoomFactorId);
    // The limit is tested in the direction of the step, so at the maximum zooming out still works.
    // At the limit the old value is simply written back.
    if (step > 0 ? zoom < kMaxZoom : zoom > kMinZoom)
        zoom += step;
    CLSubjectFullAccess access = CLSubjectOwner::GetFullAccess();
    access->SetValue(m_zoomFactorId, zoom);
}

// On selects all channels. Off reduces them to one: with channels 2 and 3 of three selected, only
// 2 remains, as kept is set once it has been passed.
void CApp_Viewer_Control::SelectOverlay(bool on) {
    CLSubject channels = Own<CLSubject>(m_channelsId);
    bool kept = false;
    for (int i = 0; i < channels.GetParamCount(); ++i) {
        const CString name = channels.GetNameAt(i);
        bool selected = false;
        channels.GetValueByName(name, selected);
        // Off keeps the first selected channel only.
        channels.SetValueByName(name, on || (selected && !kept));
        kept = kept || selected;
    }
    // With none selected before, the first channel is taken, so that leaving the overlay still
    // shows something.
    if (!on && !kept && channels.GetParamCount() > 0)
        channels.SetValueByName(channels.GetNameAt(0), true);
    CLSubjectFullAccess access = CLSubjectOwner::GetFullAccess();
    access->SetValue(m_isOverlayId, on);
    access->SetValue(m_channelsId, channels);
}

// Works on a copy of the channel list and writes it back as a whole. In overlay mode the button
// switches its own channel; otherwise it selects its channel and clears all others.
void CApp_Viewer_Control::SelectChannel(int channel, UINT code) {
    CLSubject channels = Own<CLSubject>(m_channelsId);
    // The list may have become shorter since the buttons were made.
    if (channel >= channels.GetParamCount())
        return;
    if (Own<bool>(m_isOverlayId)) {
        // The last channel shown stays: a view of none would leave the picture blank.
        if (code == CLButton::CLBN_CHECKED || SelectedCount(channels) > 1)
            channels.SetValueByName(channels.GetNameAt(channel), code == CLButton::CLBN_CHECKED);
    } else {
        // The code is ignored here: a click on the channel already shown releases its button but
        // keeps the channel, and the refresh in OnNotify latches the button again.
        for (int i = 0; i < channels.GetParamCount(); ++i)
            channels.SetValueByName(channels.GetNameAt(i), i == channel);
    }
    CLSubjectFullAccess access = CLSubjectOwner::GetFullAccess();
    access->SetValue(m_channelsId, channels);
}

bool CApp_Viewer_Control::OnNotify(const NMHDR& header) {
    if (!IsButtonCode(header.code))
        return false;
    const UINT id = header.idFrom;
    if (id == kGalleryId)
        Toggle(m_showGalleryId, header.code);
    else if (id == kOriginalId)
        Toggle(m_showTwoViewsId, header.code);
    else if (id == kZoomInId)
        Zoom(header.code, 1.0);
    else if (id == kZoomOutId)
        Zoom(header.code, -1.0);
    else if (id == kOverlayId)
        SelectOverlay(header.code == CLButton::CLBN_CHECKED);
    else if (id >= kFirstChannelId && id < kFirstChannelId + kMaxChannels)
        SelectChannel(int(id - kFirstChannelId), header.code);
    GetOwnChangeManager().Update(nullptr);
    // Needed even when a click changed no parameter, since the button has altered its own look by
    // then.
    UpdateButtonStates();
    return true;
}

void CApp_Viewer_Control::paintEvent(QPaintEvent*) {
    FillPanel(*this);
}

CApp_ViewerSliceControlButtons::CApp_ViewerSliceControlButtons(CApp_HelpTipMap* helpTips, QWidget* parent)
    : CApp_Button_Container(helpTips, parent) {}

CApp_ViewerSliceControlButtons::~CApp_ViewerSliceControlButtons() = default;

// Keeps the parent's ids and observes them, without own copies. An id of 0 for the enabled flag
// means there is none to observe.
void CApp_ViewerSliceControlButtons::SetParameterIds(uint32_t positionId, uint32_t numberOfPositionsId,
                                                     uint32_t isEnabledId) {
    m_positionId = positionId;
    m_numberOfPositionsId = numberOfPositionsId;
    AddObservedID(positionId);
    AddObservedID(numberOfPositionsId);
    if (isEnabledId != 0) {
        m_isEnabledId = isEnabledId;
        AddObservedID(isEnabledId);
    }
}

// Gives 0 when there is no parent subject, which is why the slider's upper end is held at 1 or
// more.
int CApp_ViewerSliceControlButtons::ReadInt(uint32_t id) const {
    int value = 0;
    if (CLSubject* subject = GetParentSubject())
        subject->GetValue(id, value);
    return value;
}

// Lines the buttons up from left to right, in the order they are added.
RECT CApp_ViewerSliceControlButtons::GetNextButtonRect(SIZE size) {
    const RECT rect{m_nextLeft, 0, m_nextLeft + size.cx, size.cy};
    m_nextLeft += size.cx + kButtonGap;
    return rect;
}

void CApp_ViewerSliceControlButtons::OnCreate() {
    m_positionCount = ReadInt(m_numberOfPositionsId);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("10"));
    m_slider->setTickPosition(QSlider::TicksAbove);
    // Set before the signal is connected: a new slider stands at 0, so the range alone moves it to
    // 1, and OnSliderMoved could write that to the parent as a position.
    m_slider->setRange(1, std::max(m_positionCount, 1));
    m_slider->show();
    connect(m_slider, &QSlider::valueChanged, this, [this] { OnSliderMoved(); });
    AddControl(m_slider, L"_ViewerCtrlSlider");
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("5946"));
    m_edit->setAlignment(Qt::AlignCenter);
    // The filter is how the Return key and the loss of focus in the field reach this class.
    m_edit->installEventFilter(this);
    m_edit->show();
    m_position = std::max(ReadInt(m_positionId), 1);
    ShowPosition();
    m_nextLeft = 0;
    for (const SButtonEntry& entry : kSliceButtons) {
        auto button = MakeButtonDescriptor(entry.commandId, entry.bitmapId);
        if (entry.commandId == kPlayId) {
            button->SetImageKind(CDescriptorControl::kImageBitmapPair);
            button->SetSecondBitmap(kPlaySecondBitmap, button->GetBitmapRect());
        }
        AddButton(std::move(button), entry.name);
    }
    // Finds the right edge of the buttons, from which the slider and the field get their places.
    UpdateButtonStates();
}

void CApp_ViewerSliceControlButtons::ShowPosition() {
    if (!m_slider)
        return;
    // The slider clamps to its range: for position 12 in a range of 1 to 10 it would signal 10,
    // and OnSliderMoved would write that over the 12. Blocking the signal prevents it.
    const QSignalBlocker blocker(m_slider);
    m_slider->setValue(m_position);
    m_edit->setText(QString::number(m_position));
}

// Writes the position as given, without a range check. The member is set before the parent's
// value, so it is already current if the change comes back as an update.
void CApp_ViewerSliceControlButtons::SetPosition(int position) {
    m_position = position;
    CLSubjectFullAccess access = GetFullAccess();
    access->SetValue(m_positionId, position);
    ShowPosition();
}

void CApp_ViewerSliceControlButtons::OnUpdate(const std::vector<uint32_t>& changedIds) {
    CApp_Button_Container::OnUpdate(changedIds);
    // Updates can arrive before OnCreate has made the slider and the field.
    if (!m_slider)
        return;
    const auto changed = [&changedIds](uint32_t id) {
        // An empty list means that everything is to be taken as changed.
        return changedIds.empty() || std::find(changedIds.begin(), changedIds.end(), id) != changedIds.end();
    };
    if (changed(m_positionId)) {
        m_position = ReadInt(m_positionId);
        m_edit->setText(QString::number(m_position));
    }
    if (changed(m_numberOfPositionsId)) {
        // Playing was heading for the old last position, so a new count ends it.
        StopPlaying();
        m_positionCount = ReadInt(m_numberOfPositionsId);
        const QSignalBlocker blocker(m_slider);
        m_slider->setRange(1, std::max(m_positionCount, 1));
    }
    const QSignalBlocker blocker(m_slider);
    // Comes after the new range: when the count grows from 10 to 20 and the position is 12, the
    // old range would hold the slider at 10.
    m_slider->setValue(m_position);
}

void CApp_ViewerSliceControlButtons::OnSliderMoved() {
    // A value equal to the current position is not written again.
    if (m_slider->value() != m_position)
        SetPosition(m_slider->value());
}

void CApp_ViewerSliceControlButtons::OnTimer(UINT id) {
    if (id != kPlayTimerId)
        return;
    // Starting at position 1 of 3, the first two ticks show 2 and 3, and the third one stops the
    // playing.
    if (m_position < m_positionCount)
        SetPosition(m_position + 1);
    else
        StopPlaying();
}

void CApp_ViewerSliceControlButtons::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_playTimer.timerId())
        OnTimer(kPlayTimerId);
}

// Text typed but not confirmed with Return is discarded in favour of the current position.
void CApp_ViewerSliceControlButtons::OnEditKillFocus() {
    m_edit->setText(QString::number(m_position));
}

void CApp_ViewerSliceControlButtons::OnReturn() {
    // Read like "%lf": leading blanks skipped, whatever follows the number ignored.
    const std::wstring text = m_edit->text().toStdWString();
    wchar_t* end = nullptr;
    const double value = std::wcstod(text.c_str(), &end);
    // Catches text without a number, where nothing was read, and values outside 1 to the count.
    // The range test is negated so that a NaN, for which every comparison is false, is refused
    // too.
    if (end == text.c_str() || !(value >= 1.0 && value <= double(m_positionCount))) {
        m_edit->setText(QString::number(m_position));
        return;
    }
    // Cuts off the fraction: 3.7 goes to position 3. The cast cannot overflow after the range
    // test.
    m_position = int(value);
    CLSubjectFullAccess access = GetFullAccess();
    access->SetValue(m_positionId, m_position);
    const QSignalBlocker blocker(m_slider);
    m_slider->setValue(m_position);
}

bool CApp_ViewerSliceControlButtons::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return) {
            OnReturn();
            // Return is consumed here and does not reach the field. The loss of focus below is
            // passed on, since the field has to handle it too.
            return true;
        }
        if (event->type() == QEvent::FocusOut)
            OnEditKillFocus();
    }
    return CApp_Button_Container::eventFilter(watched, event);
}

// Does nothing when not playing, so callers need not ask first.
void CApp_ViewerSliceControlButtons::StopPlaying() {
    if (!m_playing)
        return;
    m_playTimer.stop();
    m_playing = false;
    UpdateButtonStates();
}

bool CApp_ViewerSliceControlButtons::OnNotify(const NMHDR& header) {
    if (!IsButtonCode(header.code))
        return false;
    switch (header.idFrom) {
    case kFirstId:
        SetPosition(1);
        break;
    case kPrevId:
        StopPlaying();
        SetPosition(std::max(m_position - 1, 1));
        break;
    case kStopId:
        StopPlaying();
        SetPosition(1);
        break;
    case kPlayId:
        // A click while playing pauses at the current position, whereas the stop button goes back
        // to the first.
        if (m_playing) {
            StopPlaying();
            break;
        }
        // At the end, playing starts over from the first position; otherwise the first tick would
        // stop it at once.
        if (m_position >= m_positionCount)
            SetPosition(1);
        m_playTimer.start(kPlayPeriod, this);
        m_playing = true;
        break;
    case kNextId:
        StopPlaying();
        SetPosition(std::min(m_position + 1, m_positionCount));
        break;
    case kLastId:
        StopPlaying();
        SetPosition(m_positionCount);
        break;
    default:
        break;
    }
    // Releases the buttons latched by their click; only the play button stays down, and only while
    // playing.
    UpdateButtonStates();
    return true;
}

void CApp_ViewerSliceControlButtons::UpdateButtonStates() {
    if (!IsCreated())
        return;
    int32_t right = 0;
    for (const auto& [button, name] : GetButtons()) {
        const bool checked = button->GetCommandId() == kPlayId && m_playing;
        ShowButton(*button, button->IsEnabled(),
                   checked ? CDescriptorControl::kStateChecked : CDescriptorControl::kStateNormal);
        right = std::max(right, int32_t(button->GetRect().right));
    }
    // The slider is moved only when the right edge of the buttons has changed, not at every
    // refresh.
    if (right != m_buttonsRight) {
        m_buttonsRight = right;
        PlaceSlider();
        update();
    }
}

// The field takes the last 40 pixels and the slider the space between it and the buttons, with 5
// pixels free on either side. At a width of 400 and buttons ending at 200, the slider runs from
// 205 to 355 and the field from 360. In a narrow window the slider's width stops at 0.
void CApp_ViewerSliceControlButtons::PlaceSlider() {
    if (!m_slider)
        return;
    const int cx = width();
    const int cy = height();
    m_slider->setGeometry(m_buttonsRight + kButtonGap, 0, std::max(cx - 45 - m_buttonsRight - kButtonGap, 0),
                          cy);
    // Leaves a tenth of the height free above and below: at a height of 20 the field starts at 2
    // and is 16 high.
    m_edit->setGeometry(cx - 40, int(0.1 * cy), 40, int(0.9 * cy) - int(0.1 * cy));
}

void CApp_ViewerSliceControlButtons::resizeEvent(QResizeEvent*) {
    PlaceSlider();
}

void CApp_ViewerSliceControlButtons::paintEvent(QPaintEvent*) {
    FillPanel(*this);
}
