/*
 * Shows a colour bar per visible channel beside a value axis and carries an edited table back to
 * the previews. OnUpdate reads the parameters and the first preview's tables and range into
 * members, then rebuilds, places and repaints from those members. A bar's change arrives in event
 * as WM_NOTIFY, goes to every preview, and raises two observed counters, which leads back to
 * OnUpdate. The first preview is the source of what is shown; the others only receive tables.
 */
#include "Applications/core/App_LUTWnd.h"

#include "Applications/core/App_PreView.h"
#include "Applications/core/App_SingleLUTWnd.h"
#include "foundation/LChangeManager.h"
#include "foundation/gui/Axis2D.h"
#include "foundation/gui/WindowMessage.h"
#include "platform/dc/DC.h"
#include "platform/texts/PaintedTexts.h"
#include "workspace/core/ColorFactory.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr QRgb kLabelColour = qRgb(128, 14, 9);

QColor ButtonFace() {
    CColorFactory colours;
    colours.Initialize();
    const COLORREF face = colours.GetButtonFaceColor();
    return QColor(GetRValue(face), GetGValue(face), GetBValue(face));
}

} // namespace

CApp_LUTWnd::CApp_LUTWnd(std::vector<CApp_PreView*> previews, QWidget* parent)
    : QWidget(parent), m_previews(std::move(previews)) {}

CApp_LUTWnd::~CApp_LUTWnd() {
    DestroyBars();
    m_previews.clear();
}

void CApp_LUTWnd::SetParameterIds(uint32_t visibilityId, uint32_t firstCounterId, uint32_t secondCounterId) {
    m_visibilityId = visibilityId;
    m_firstCounterId = firstCounterId;
    m_secondCounterId = secondCounterId;
    for (uint32_t id : {visibilityId, firstCounterId, secondCounterId})
        if (id != 0)
            AddObservedID(id);
}

void CApp_LUTWnd::OnUpdate(const std::vector<uint32_t>& changedIds) {
    // An empty list of ids counts as a change of everything.
    auto changed = [&changedIds](uint32_t id) {
        return changedIds.empty() || std::find(changedIds.begin(), changedIds.end(), id) != changedIds.end();
    };
    Refresh();
    // The rebuild has to precede the layout, because new bars have no place yet. A change of the
    // second counter alone leads only to a refresh and a repaint.
    if (changed(m_firstCounterId))
        Rebuild();
    if (changed(m_firstCounterId) || changed(m_visibilityId))
        Layout();
    update();
}

void CApp_LUTWnd::Refresh() {
    CLChangeManager* manager = GetChangeManager();
    const CLSubject* subject = manager ? manager->GetSubject() : nullptr;
    if (subject) {
        subject->GetValue(m_visibilityId, m_visibility);
        subject->GetValue(m_firstCounterId, m_firstCounter);
        subject->GetValue(m_secondCounterId, m_secondCounter);
    }
    if (!m_previews.empty() && m_previews.front()) {
        m_luts = m_previews.front()->GetPreviewLUTs();
        m_range = m_previews.front()->GetValueRange();
    }
}

// Tables and visibility flags come from different sources and may differ in number; an index below
// the smaller count is valid in both.
int CApp_LUTWnd::ChannelCount() const {
    return std::min(m_luts.GetSize(), m_visibility.GetParamCount());
}

bool CApp_LUTWnd::IsVisible(int index) const {
    bool visible = false;
    m_visibility.GetValueByName(m_visibility.GetNameAt(index), visible);
    return visible;
}

int32_t CApp_LUTWnd::GetDesiredWidth() const {
    int visible = 0;
    for (int i = 0; i < ChannelCount(); ++i)
        visible += IsVisible(i) ? 1 : 0;
    // With no visible channel the width is 0, without even the strip of kFrameWidth that holds the
    // axis.
    return visible == 0 ? 0 : kChannelWidth * visible + kFrameWidth;
}

void CApp_LUTWnd::Rebuild() {
    const int channels = ChannelCount();
    // Bars are kept while their number and tables still match. After an edit in a bar, the tables
    // read back equal that bar's as long as the preview returns what it was given, so the bar the
    // operator is working in is not deleted.
    bool same = int(m_bars.size()) == channels;
    for (int i = 0; same && i < channels; ++i)
        same = m_bars[size_t(i)]->GetLUT().IsEqual(m_luts.ElementAt(i));
    if (same)
        return;
    DestroyBars();
    for (int i = 0; i < channels; ++i) {
        auto* bar = new CApp_SingleLUTWnd(m_luts.ElementAt(i), this);
        bar->show();
        m_bars.push_back(bar);
    }
}

void CApp_LUTWnd::Layout() {
    // Visible bars close up from the left: with channels 0 and 2 visible, bar 2 stands at
    // kChannelWidth, where a visible bar 1 would have stood.
    QRect place(0, 0, kBarWidth, height());
    for (int i = 0; i < int(m_bars.size()) && i < m_visibility.GetParamCount(); ++i) {
        CApp_SingleLUTWnd* bar = m_bars[size_t(i)];
        if (IsVisible(i)) {
            if (bar->geometry() != place) {
                bar->setGeometry(place);
                bar->update();
            }
            place.translate(kChannelWidth, 0);
        } else {
            // A hidden bar gets an empty rectangle but stays in m_bars, so that a bar's index
            // remains its channel's index in m_luts and m_visibility.
            bar->setGeometry(QRect());
        }
    }
}

void CApp_LUTWnd::DestroyBars() {
    for (CApp_SingleLUTWnd* bar : m_bars)
        delete bar;
    m_bars.clear();
}

void CApp_LUTWnd::resizeEvent(QResizeEvent*) {
    Layout();
}

void CApp_LUTWnd::OnLUTChanged(const QWidget* sender) {
    // The sender is only compared by address, so a notification from a window that is not a
    // present bar is ignored.
    const auto found = std::find(m_bars.begin(), m_bars.end(), sender);
    if (found == m_bars.end())
        return;
    const auto index = int32_t(found - m_bars.begin());
    if (index < m_luts.GetSize())
        m_luts.ElementAt(index) = (*found)->GetLUT();
    for (CApp_PreView* preview : m_previews)
        if (preview)
            preview->SetPreviewLUTs(m_luts);
    if (!GetChangeManager())
        return;
    // Each change writes the last read values plus one; the next refresh reads them back.
    CLSubjectFullAccess access = GetFullAccess();
    access->SetValue(m_firstCounterId, m_firstCounter + 1);
    access->SetValue(m_secondCounterId, m_secondCounter + 1);
}

bool CApp_LUTWnd::event(QEvent* event) {
    if (event->type() != CWindowMessageEvent::EventType())
        return QWidget::event(event);
    auto& message = static_cast<CWindowMessageEvent&>(*event);
    if (message.Message() == WM_NOTIFY) {
        const NMHDR& header = *ParamPointer<const NMHDR>(message.LParam());
        if (header.idFrom == CApp_SingleLUTWnd::kNotifyId &&
            header.code == CApp_SingleLUTWnd::kLUTChangedCode)
            OnLUTChanged(static_cast<const QWidget*>(header.hwndFrom));
    }
    // Every window message event is answered with TRUE, whether or not it was a bar's
    // notification; other events go to QWidget above.
    message.SetResult(TRUE);
    return true;
}

void CApp_LUTWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ButtonFace());
    DrawAxis(painter);
}

void CApp_LUTWnd::DrawAxis(QPainter& painter) {
    const double minimum = m_range.GetMinimum().GetValue();
    const double maximum = m_range.GetMaximum().GetValue();
    const double span = std::abs(maximum - minimum);
    // With a decade of 3, range ends of 0 and 4000 are multiplied by 0.001 and drawn as 0 and 4,
    // and the label further down reads "x10^3" before the unit. Equal ends skip the calculation
    // and keep decade 0 and scale 1.
    const int32_t decade = span != 0.0 ? CQuantity(span, m_range.GetMinimum().GetUnit()).GetDecade() : 0;
    const double scale = span != 0.0 ? std::pow(10.0, -decade) : 1.0;
    const int left = width() - kFrameWidth;
    {
        CDC dc(*painter.device());
        C2DAxis axis;
        axis.m_start = POINT{left + 2, height() - 1};
        axis.m_end = POINT{left + 2, 0};
        axis.m_tickDirection = POINT{1, 0};
        axis.m_color = 0;
        // The labels of the range's ends stand inside the strip, whole.
        axis.m_labelArea = RECT{0, 0, width(), height()};
        axis.SetMin(minimum * scale);
        axis.SetMax(maximum * scale);
        axis.SetAutoTicks(true);
        axis.Draw(dc);
        // The labels tell the check of texts a person cannot read where they were painted.
        QList<QPair<QString, QRect>> labels;
        for (const C2DAxis::SLabel& label : axis.DrawnLabels())
            labels.push_back({QString::fromStdWString(label.text), ToQRect(label.box)});
        platform::RecordPaintedTexts(*this, rect(), labels);
    }
    CString label = m_range.GetMinimum().GetUnitText();
    if (decade != 0)
        label.Format(L"x10^%d %s", int(decade), m_range.GetMinimum().GetUnitText().GetString());
    if (label.IsEmpty())
        return;
    QFont font = painter.font();
    // Half the font's height, but at least 1, since Qt does not accept a pixel size of 0.
    font.setPixelSize(std::max(1, QFontMetrics(font).height() / 2));
    painter.setFont(font);
    painter.save();
    // The origin moves close to the middle of the right edge and the text turns to read upwards,
    // so negative y now points left into the strip. A 40 by 10 box therefore covers 20 pixels
    // above and below the middle and 10 to the left, and its fill hides what the axis painted
    // there.
    painter.translate(width() - 2, height() / 2);
    painter.rotate(-89.9);
    const QString text = QString::fromWCharArray(label.GetString());
    const QRect box = QFontMetrics(font).boundingRect(text);
    painter.fillRect(QRect(-box.width() / 2, -box.height(), box.width(), box.height()), ButtonFace());
    painter.setPen(QColor(kLabelColour));
    painter.drawText(-box.width() / 2, -2, text);
    painter.restore();
}
