#include "Applications/core/App_LUTWnd.h"

#include "foundation/LChangeManager.h"
#include "foundation/LSubject.h"

#include <QPainter>

#include <algorithm>

CApp_LUTWnd::CApp_LUTWnd(std::vector<CApp_PreView*> data, QWidget* parent)
    : QWidget(parent), m_data(std::move(data)) {}

void CApp_LUTWnd::SetParameterIds(uint32_t channelsId, uint32_t statusOriginalId, uint32_t statusCalcId) {
    m_channelsId = channelsId;
    for (uint32_t id : {channelsId, statusOriginalId, statusCalcId})
        if (id != 0)
            AddObservedID(id);
}

void CApp_LUTWnd::OnUpdate(const std::vector<uint32_t>&) {
    m_visible.clear();
    CLChangeManager* manager = GetChangeManager();
    CLSubject channels;
    if (manager && manager->GetSubject() && manager->GetSubject()->GetValue(m_channelsId, channels))
        for (int i = 0; i < channels.GetParamCount(); ++i) {
            bool visible = false;
            channels.GetValueByName(channels.GetNameAt(i), visible);
            m_visible.push_back(visible);
        }
    update();
}

int CApp_LUTWnd::VisibleChannels() const {
    return int(std::count(m_visible.begin(), m_visible.end(), true));
}

int32_t CApp_LUTWnd::GetDesiredWidth() const {
    const int visible = VisibleChannels();
    return visible == 0 ? 0 : kChannelWidth * visible + kFrameWidth;
}

void CApp_LUTWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    int32_t x = kFrameWidth / 2;
    for (bool visible : m_visible) {
        if (!visible)
            continue;
        QLinearGradient ramp(0, height(), 0, 0);
        ramp.setColorAt(0, Qt::black);
        ramp.setColorAt(1, Qt::white);
        painter.fillRect(QRect(x, 0, kChannelWidth - 2, height()), ramp);
        x += kChannelWidth;
    }
}
