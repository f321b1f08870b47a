/*
 * Holds an AVI clip as a list of ARGB images and shows one of them. Open loads the clip and sets
 * the timer's interval, Play picks the range and starts the timer, and each timeout runs Step,
 * which moves m_current on for paintEvent to draw.
 */
#include "controls/AnimateCtrl.h"

#include "platform/avi/AviClip.h"

#include <QPainter>
#include <algorithm>

CAnimateCtrl::CAnimateCtrl(QWidget* parent) : QWidget(parent) {
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Step(); });
}

bool CAnimateCtrl::Open(const std::filesystem::path& path) {
    Stop();
    m_frames.clear();
    m_current = 0;
    platform::avi::VideoClip clip;
    if (FAILED(platform::avi::ReadVideoClip(path, clip))) {
        update();
        return false;
    }
    const uint32_t background = clip.frames.front().front();
    for (auto& pixels : clip.frames) {
        // The background colour shows what lies behind the control.
        for (uint32_t& pixel : pixels)
            if (pixel == background)
                pixel = 0;
        // QImage only wraps the buffer it is given, so copy() is needed: the pixels belong to
        // clip, which ends with this call.
        m_frames.push_back(QImage(reinterpret_cast<const uchar*>(pixels.data()), clip.width, clip.height,
                                  QImage::Format_ARGB32)
                               .copy());
    }
    m_timer.setInterval(std::max(1, int(clip.microSecondsPerFrame / 1000)));
    update();
    return true;
}

bool CAnimateCtrl::Play(int from, int to, int repeat) {
    const int last = GetFrameCount() - 1;
    if (to == -1)
        to = last;
    if (!IsOpen() || from < 0 || from > to || to > last || repeat == 0)
        return false;
    m_from = from;
    m_to = to;
    m_current = from;
    m_repeatsLeft = repeat;
    m_timer.start();
    update();
    return true;
}

void CAnimateCtrl::Stop() {
    m_timer.stop();
}

void CAnimateCtrl::Step() {
    if (!IsOpen())
        return;
    // The count drops only at the end of a pass: repeat 2 goes to 1 and restarts at m_from, then
    // to 0 and stops on the last frame.
    if (m_current < m_to) {
        ++m_current;
    } else if (m_repeatsLeft == -1 || --m_repeatsLeft > 0) {
        m_current = m_from;
    } else {
        Stop();
    }
    update();
}

void CAnimateCtrl::paintEvent(QPaintEvent*) {
    if (!IsOpen())
        return;
    const QImage& frame = m_frames[size_t(m_current)];
    QPainter(this).drawImage((width() - frame.width()) / 2, (height() - frame.height()) / 2, frame);
}
