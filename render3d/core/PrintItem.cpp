#include "render3d/core/PrintItem.h"

#include "platform/dc/DC.h"

QImage CPrintItem::RenderToImage() {
    if (m_width <= 0 || m_height <= 0)
        return {};
    QImage image(m_width, m_height, QImage::Format_RGB32);
    image.fill(Qt::white);
    bool drawn = false;
    {
        CDC dc(image);
        drawn = m_object->Draw(dc, RECT{0, 0, m_width, m_height});
    }
    return drawn ? image : QImage();
}
