#pragma once
// The "Display" set of the viewer options: "Settings" (zoom, scale bar, grid, coordinates and the
// process-wide target finder) and "Movie" (the shared frame rate and the playback direction). Both read
// the active image window every time and keep nothing of their own.

#include "proppages/PropPageBase.h"

#include <mutex>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSlider;

class CPropPageDisp : public CPropPageBase {
public:
    static constexpr UINT kId = 802;
    static constexpr UINT kItemZoom = 1404, kItemScale = 1210, kItemGrid = 1287, kItemCoordinates = 1593,
                          kItemTargetFinder = 1211;
    // Entry i of the zoom list stands for the zoom code i - 7.
    static constexpr int kZoomEntries = 18, kZoomOffset = 7;

    explicit CPropPageDisp(QWidget* parent = nullptr);

    void UpdateControls() override;

    void OnZoomChanged();
    void OnScale();
    void OnTargetFinder();
    void OnGrid();
    void OnCoordinates();

private:
    // With the page's lock and an active window: the change, then the window redrawn.
    template <class Change> void Apply(Change&& change);
    void SetDecorationBit(uint32_t bit, bool on);

    std::recursive_mutex m_lock;
    QComboBox* m_zoom;
    QCheckBox *m_scale, *m_grid, *m_coordinates, *m_targetFinder;
};

class CPropPageMovie : public CPropPageBase {
public:
    static constexpr UINT kId = 621;
    static constexpr UINT kItemRateSlider = 1305, kItemRate = 1306, kItemPingPong = 1590;
    // Frames per second the rate edit takes, and the periods they give.
    static constexpr double kMinRate = 0.1, kMaxRate = 25.0;
    static constexpr double kMaxPeriodSeconds = 10.0, kMinPeriodSeconds = 0.04;

    explicit CPropPageMovie(QWidget* parent = nullptr);

    void UpdateControls() override;
    // The rate's period in whole milliseconds, kept between 40 ms and 10 s; a rate that is no
    // number gives the longest period.
    static uint32_t PeriodOfRate(double framesPerSecond);

protected:
    void OnControlChanged(bool changed, int32_t id, CLExchangeDialogCtrl* control) override;

private:
    std::recursive_mutex m_lock;
    QSlider* m_slider;
    QLineEdit* m_rate;
    QCheckBox* m_pingPong;
};
