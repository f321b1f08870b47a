#pragma once
// An animation control: plays the frames of an AVI clip centred in its rectangle, with the clip's
// background colour (its first pixel) left transparent. Without a clip it stays empty.

#include "platform/wintypes.h"

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <vector>

class CAnimateCtrl : public QWidget {
public:
    explicit CAnimateCtrl(QWidget* parent = nullptr);

    // The clip of the file; false, with the control empty, when it is missing or refused.
    bool Open(const std::filesystem::path& path);
    // Shows frames from .. to (-1: the last), played repeat times (-1: without end).
    bool Play(int from, int to, int repeat);
    void Stop();
    // The next frame, as the clip's clock shows it.
    void Step();

    bool IsOpen() const { return !m_frames.empty(); }
    bool IsPlaying() const { return m_timer.isActive(); }
    int GetFrameCount() const { return int(m_frames.size()); }
    int GetCurrentFrame() const { return m_current; }
    int GetFrameInterval() const { return m_timer.interval(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QImage> m_frames;
    QTimer m_timer;
    int m_from = 0;
    int m_to = 0;
    int m_current = 0;
    int m_repeatsLeft = 0;
};
