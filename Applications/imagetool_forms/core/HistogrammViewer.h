#pragma once
// The per-channel histograms of an image as line graphs in one chart (green, red, blue, black, then
// again), with one interval mark per channel in that channel's colour. The threshold tool's viewer
// derives from it and fills the intervals; nothing here reacts to the mouse.

#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/processing/NDILToolCPThreshold.h"

#include <QWidget>

#include <deque>
#include <memory>
#include <vector>

class CHistogrammViewer : public QWidget {
public:
    explicit CHistogrammViewer(QWidget* parent = nullptr);
    ~CHistogrammViewer() override;

    // Histograms only for grey raw data; with the display flag, 1000 x log10(count + 1) per bin. The
    // same image with the same flag and samples left alone keeps what is shown. The caller repaints.
    void SetImage(CNDMultiDimImage* image, bool logarithmic);

    // One record per channel in channel order; the lower and upper bounds are fractions 0 to 1.
    std::deque<SThresholdRange>& GetIntervals() { return m_intervals; }
    const std::vector<std::unique_ptr<CNDMultiDimImage>>& GetHistogramImages() const { return m_histograms; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::deque<SThresholdRange> m_intervals;
    std::vector<std::unique_ptr<CNDMultiDimImage>> m_histograms;
    uint32_t m_lastImageId = 0;
    uint32_t m_lastSampleStamp = 0;
    bool m_lastDisplayFlag = false;
};
