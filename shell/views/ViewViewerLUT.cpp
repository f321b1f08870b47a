/*
 * Keeps one slider per channel in step with the image window's model and paints the axis column to
 * their right. Settings live in the sliders, in m_records and in the model's channel LUTs.
 * SavePersistentData carries them from sliders to records, LoadPersistentData from records to
 * sliders and on to the model, and Apply runs the two in that order. Slider notifications,
 * commands and subscribed model messages lead to Apply, while UpdateInteractors makes or destroys
 * sliders between the same two steps. m_busy marks the stretches in which model messages set off
 * by the strip's own work are dropped.
 */
#include "shell/views/ViewViewerLUT.h"

#include "automation/windows/ImageViewerMessages.h"
#include "automation/windows/ModelImageViewer.h"
#include "foundation/gui/Axis2D.h"
#include "foundation/gui/WindowMessage.h"
#include "imagemodel/NDAImage.h"
#include "imagemodel/NDImageDescription.h"
#include "platform/dc/DC.h"
#include "platform/texts/PaintedTexts.h"
#include "shell/core/WindowMessage.h"
#include "shell/views/ViewViewerLUTInteractor.h"

#include <QPainter>
#include <QPalette>
#include <QResizeEvent>
#include <QTimer>
#include <climits>
#include <cmath>
#include <mutex>

namespace {

constexpr UINT kCodeWindowChanged = 1080;
constexpr COLORREF kUnitColor = RGB(128, 14, 9);
constexpr int32_t kAxisTicks = 12;

COLORREF ButtonFace(const QWidget& widget) {
    const QColor face = widget.palette().color(QPalette::Button);
    return RGB(BYTE(face.red()), BYTE(face.green()), BYTE(face.blue()));
}

// Inner and outer start as the same LUT, so an untouched slider shows one continuous scale
// whatever its window.
CLUTInteractorPersistentData DefaultRecord(int32_t channel) {
    CLUTInteractorPersistentData record;
    record.channel = channel;
    record.inner = CNDLUTDescription::FromName(L"Gray");
    record.outer = record.inner;
    return record;
}

} // namespace

CViewViewerLUT::CViewViewerLUT() {
    setObjectName(QStringLiteral("LUTStrip"));
    for (int32_t channel = 0; channel < kRecordCount; ++channel)
        m_records[size_t(channel)] = DefaultRecord(channel);
    Subscribe(typeid(TM_APPLOGIC_UpdateLUTs), kSubscribeDecoupled);
    Subscribe(typeid(TM_APP_MODELIMAGEVIEWERS_UPDATECONTROLELEMENTS), kSubscribeDecoupled);
}

CViewViewerLUT::~CViewViewerLUT() {
    // The subscriptions end before the sliders go, so that no message is taken up by a
    // half-destroyed strip.
    Unsubscribe(typeid(TM_APPLOGIC_UpdateLUTs));
    Unsubscribe(typeid(TM_APP_MODELIMAGEVIEWERS_UPDATECONTROLELEMENTS));
    DestroyInteractors();
}

bool CViewViewerLUT::Create(QWidget* frame, const RECT& rect) {
    setParent(frame);
    setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    show();
    return true;
}

CModelImageViewer* CViewViewerLUT::GetImageViewerModel() const {
    // Null both without a model and with a model of another kind; callers test for it.
    return dynamic_cast<CModelImageViewer*>(GetModel());
}

void CViewViewerLUT::SetDrawingEnabled(bool enabled) {
    // Switching off only sets the flag. The sliders stay until the next UpdateInteractors destroys
    // them.
    m_drawingEnabled = enabled;
    if (enabled)
        Apply(false);
}

int32_t CViewViewerLUT::GetChannelCount() const {
    CModelImageViewer* model = GetImageViewerModel();
    // The floor of 1 also keeps GetInteractorRect from dividing by zero.
    return model ? std::max(model->GetChannelCount(), 1) : 1;
}

int32_t CViewViewerLUT::GetWidth() const {
    const int32_t count = GetChannelCount();
    return count == 0 ? 0 : (count + 1) * kColumnWidth;
}

// The sliders share the width left of the axis column, with a 2 pixel margin on each side. With 3
// channels and a strip 80 wide, w is 60: slider 1 spans x 22 to 38 and the axis, index 3, spans 60
// to 78. Multiplying before dividing spreads a remainder over the columns instead of leaving it at
// the end.
RECT CViewViewerLUT::GetInteractorRect(int32_t index) const {
    const int32_t n = GetChannelCount();
    const RECT client{0, 0, width(), height()};
    const int32_t w = client.right - client.left - kColumnWidth;
    if (index >= 0 && index < n)
        return RECT{client.left + w * index / n + 2, client.top + 2, client.left + w * (index + 1) / n - 2,
                    client.bottom - 2};
    if (index == n)
        return RECT{client.right - kColumnWidth, client.top + 2, client.right - 2, client.bottom - 2};
    return RECT{0, 0, 0, 0};
}

void CViewViewerLUT::SetChannelLUT(int32_t channel, const CNDLUTDescription& table) {
    if (CModelImageViewer* model = GetImageViewerModel()) {
        model->SetChannelLUT(channel, table, false);
        model->UpdateGUI();
    }
}

void CViewViewerLUT::SavePersistentData() {
    // Without sliders this changes nothing, so the records survive while drawing is off. Channels
    // from kRecordCount on have no record and lose their settings with their slider.
    for (size_t i = m_interactors.size(); i-- > 0;) {
        const auto channel = int32_t(i);
        if (channel < kRecordCount)
            m_records[size_t(channel)] = m_interactors[i]->GetPersistentData();
    }
}

bool CViewViewerLUT::HasChanges() {
    for (size_t i = 0; i < m_interactors.size(); ++i) {
        const auto channel = int32_t(i);
        // A channel without a record never counts as changed.
        if (channel < kRecordCount && !(m_interactors[i]->GetPersistentData() == m_records[size_t(channel)]))
            return true;
    }
    return false;
}

void CViewViewerLUT::LoadPersistentData() {
    // Model calls below can publish messages that come back to OnMessage; the mark makes it ignore
    // them while the sliders are being filled.
    const CBusy busy(m_busy);
    CModelImageViewer* model = GetImageViewerModel();
    bool handedOver = false;
    for (size_t i = m_interactors.size(); i-- > 0;) {
        const auto channel = int32_t(i);
        CLUTInteractorPersistentData record =
            channel < kRecordCount ? m_records[size_t(channel)] : DefaultRecord(channel);
        record.channel = channel;
        if (model) {
            // The model draws with the combined LUT; the channel's own LUT is the one inside it.
            const CNDLUTDescription table = CViewViewerLUTInteractor::PlainLUT(model->GetChannelLUT(channel));
            // A LUT without a name leaves the record's own inner LUT in force.
            if (!table.GetName().IsEmpty())
                record.inner = table;
            CMIVContext& context = model->GetContext();
            // The context stays locked while its stages and images are read; the lock ends with
            // this block, before SetChannelLUT is called on the model.
            const std::lock_guard lock(context);
            CNDImageCollection* input = context.GetCurrentStageInput();
            // The channel must exist in the first stage, but the range comes from image 0 of the
            // current stage's input, so all channels share that image's range. If a condition
            // fails, the record keeps its earlier range.
            if (context.GetStageCount() > 0 && context.GetStage(0).images.GetCount() > channel && input &&
                input->GetCount() > 0 && input->GetAt(0) && input->GetAt(0)->GetDescription())
                record.range = input->GetAt(0)->GetDescription()->GetSampleDescription().GetRange();
        }
        CViewViewerLUTInteractor& interactor = *m_interactors[i];
        interactor.SetPersistentData(record);
        if (!model)
            continue;
        // The name is derived from the slider's LUTs and window, so it is renewed after
        // SetPersistentData and before GetCombinedLUT copies it.
        interactor.RenameCombinedLUT();
        const CNDLUTDescription combined = interactor.GetCombinedLUT();
        // Only a LUT that differs is handed over, so a load that changes nothing sets off no GUI
        // update.
        if (!model->GetChannelLUT(channel).IsEqual(combined)) {
            model->SetChannelLUT(channel, combined, false);
            handedOver = true;
        }
    }
    // handedOver is set only where a model exists, so the pointer holds here.
    if (handedOver)
        model->UpdateGUI();
}

void CViewViewerLUT::Apply(bool force) {
    if (!force && !HasChanges())
        return;
    // Saving must come first: loading writes the records back into the sliders and would undo a
    // window the user has just dragged.
    SavePersistentData();
    LoadPersistentData();
    if (CModelImageViewer* model = GetImageViewerModel())
        model->UpdateGUI();
}

std::pair<double, double> CViewViewerLUT::GetAxisRange() const {
    const CQuantityRange& range = m_records[0].range;
    // A range of -200 to 1000 gives an axis from -1000 to 1000, so zero lies at its middle.
    const double most =
        std::max(std::fabs(range.GetMinimum().GetValue()), std::fabs(range.GetMaximum().GetValue()));
    return {-most, most};
}

void CViewViewerLUT::DestroyInteractors() {
    m_interactors.clear();
}

// Appends to m_interactors, so the list must be empty on entry. The settings are loaded before the
// controls are created, yet Create sets each window to the whole scale again; the caller has to
// load once more.
void CViewViewerLUT::CreateInteractors() {
    CModelImageViewer* model = GetImageViewerModel();
    const int32_t count = GetChannelCount();
    for (int32_t i = 0; i < count; ++i) {
        auto interactor = std::make_unique<CViewViewerLUTInteractor>();
        interactor->SetModel(model);
        m_interactors.push_back(std::move(interactor));
    }
    LoadPersistentData();
    for (size_t i = 0; i < m_interactors.size(); ++i) {
        m_interactors[i]->Create(this, GetInteractorRect(int32_t(i)), kFirstInteractorId + UINT(i));
        m_interactors[i]->setObjectName(QStringLiteral("LUTBar%1").arg(i + 1));
    }
}

void CViewViewerLUT::UpdateInteractors() {
    const CBusy busy(m_busy);
    // Saved before the sliders may be destroyed, so that their successors start with the same
    // settings.
    SavePersistentData();
    if (!GetImageViewerModel())
        return;
    const bool countChanged = int32_t(m_interactors.size()) != GetChannelCount();
    // With drawing off the sliders go and none are made; the records carry the settings until it
    // is on again.
    if (countChanged || !m_drawingEnabled)
        DestroyInteractors();
    if (m_drawingEnabled && m_interactors.empty())
        CreateInteractors();
    // Brings back the saved windows, which Create has just reset on new sliders.
    if (m_drawingEnabled)
        LoadPersistentData();
    // The strip's width follows the channel count: the frame lays its children out anew.
    if (countChanged)
        SendWindowMessage(parentWidget(), WM_SIZE);
}

void CViewViewerLUT::paintEvent(QPaintEvent*) {
    // Sliders are made outside a paint: a new channel count makes them anew right after it.
    if (GetImageViewerModel() && int32_t(m_interactors.size()) != GetChannelCount())
        QTimer::singleShot(0, this, [this] { UpdateInteractors(); });
    {
        // The block ends this painter before the CDC opens on the same widget; Qt allows one
        // active painter per device.
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Button));
    }
    if (!m_interactors.empty()) {
        CDC dc(*this);
        DrawAxis(dc);
    }
}

void CViewViewerLUT::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (size_t i = 0; i < m_interactors.size(); ++i)
        m_interactors[i]->setGeometry(ToQRect(GetInteractorRect(int32_t(i))));
}

void CViewViewerLUT::DrawAxis(CDC& screen) {
    // The slider count serves as the axis index, which holds while it equals the channel count.
    // With more sliders than channels the rectangle is empty and nothing is drawn.
    const RECT column = GetInteractorRect(int32_t(m_interactors.size()));
    const int32_t width = column.right - column.left;
    const int32_t height = column.bottom - column.top;
    if (width <= 0 || height <= 0)
        return;
    // Everything is drawn into a buffer and copied in one step, so the column does not flicker.
    QImage buffer(width, height, QImage::Format_RGB32);
    buffer.fill(QColor(palette().color(QPalette::Button)));
    {
        CDC dc(buffer);
        const CLUTInteractorPersistentData& record = m_records[0];
        const double low = record.range.GetMinimum().GetValue();
        const double high = record.range.GetMaximum().GetValue();
        const auto [minimum, maximum] = GetAxisRange();
        // Low at the column's bottom, high at its top.
        const auto position = [&](double value) {
            // The column covers the channel's real range, not the symmetric axis range. With a
            // height of 101 and a range of 0 to 1000, 1000 lands at y 0 and 0 at y 100, while the
            // axis minimum of -1000 lands at y 200, below the column. A range of no extent maps to
            // the middle instead of dividing by zero.
            return high == low ? height / 2
                               : int32_t(std::lround((high - value) * (height - 1) / (high - low)));
        };
        C2DAxis axis;
        // The axis runs from its minimum to its maximum: up the column.
        axis.m_start = POINT{0, position(minimum)};
        axis.m_end = POINT{0, position(maximum)};
        axis.m_color = RGB(0, 0, 0);
        // The ticks and their numbers stand right of the line, the numbers kept inside its width (the
        // axis puts a text a pixel right of its box); a number the column's ends would cut, or one beyond
        // the channel's range, is left out.
        axis.m_tickDirection = POINT{1, 0};
        axis.m_labelArea = RECT{0, INT_MIN, width - 1, INT_MAX};
        axis.m_labelSight = RECT{0, 0, width, height};
        // The ticks count from the minimum: the maximum's own number would overlap the last of them.
        axis.m_drawEnd = false;
        axis.SetMin(minimum);
        axis.SetMax(maximum);
        axis.SetAutoTicks(true);
        axis.SetTickCount(kAxisTicks);
        axis.Draw(dc);
        // Where they went, cut by the column's edges, for the check of texts a person cannot read whole.
        platform::ForgetPaintedTexts(*this);
        // Label boxes are in buffer coordinates; moving them by the column's corner gives strip
        // coordinates.
        for (const C2DAxis::SLabel& label : axis.DrawnLabels())
            platform::RecordPaintedText(*this, QString::fromStdWString(label.text),
                                        ToQRect(label.box).translated(column.left, column.top), -1,
                                        ToQRect(column));
        const CString unit = record.range.GetMinimum().GetUnit().Format(true, 0);
        if (!unit.IsEmpty()) {
            // The saved state keeps the small turned font and the colours from outlasting the unit
            // text.
            const int state = dc.SaveDC();
            LogFont font = dc.GetFont();
            font.height = std::max(dc.GetTextHeight() / 2, 1);
            // Escapement counts tenths of a degree, so the text runs almost straight up.
            font.escapement = 899;
            dc.SelectFont(font);
            dc.SetTextColor(kUnitColor);
            dc.SetBkColor(ButtonFace(*this));
            // The opaque background, widened by a space at each end, blanks the axis parts beneath
            // the unit.
            dc.SetBkMode(OPAQUE);
            const std::wstring text = L" " + unit.Str() + L" ";
            // The text starts half its length below the middle and so ends up centred: at height
            // 200 and length 40 it runs from y 120 up to 80.
            dc.TextOut(width / 2, height / 2 + dc.GetTextExtent(text).cx / 2, text);
            dc.RestoreDC(state);
        }
    }
    screen.BitBlt(column.left, column.top, width, height, buffer, 0, 0, SRCCOPY);
}

bool CViewViewerLUT::event(QEvent* event) {
    // Presses on the strip itself are consumed here and do not travel on to the parent widget.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        return true;
    if (event->type() != CWindowMessageEvent::EventType())
        return QWidget::event(event);
    auto& message = static_cast<CWindowMessageEvent&>(*event);
    if (message.Message() == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(message.LParam());
        if (header && header->code == kCodeWindowChanged)
            Apply(false);
    } else if (message.Message() == WM_COMMAND && message.WParam() == kApplyCommand) {
        // A nonzero LParam forces the apply even when no setting has changed.
        Apply(message.LParam() != 0);
    }
    // Window messages other than the two above also count as handled and do not reach QWidget.
    return true;
}

void CViewViewerLUT::OnMessage(CLSubscriptive* message) {
    const auto* notice = dynamic_cast<const TM_APPLOGIC_ModelMsg*>(message);
    // A paint the strip set off publishes too; the sliders it works on must stay.
    if (!notice || notice->GetModel() != GetModel() || !GetModel() || m_busy)
        return;
    Apply(false);
    update();
    // A new image may have brought another channel count.
    if (m_drawingEnabled)
        UpdateInteractors();
}
