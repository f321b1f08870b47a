#pragma once
// The two control bars beside the viewers of a slice-and-gallery layout. The viewer control is a
// vertical strip that picks the channels shown (one, or an overlay of several), switches the second
// view and the gallery and zooms; the slice bar is a horizontal strip that steps through the positions
// of a stack with first, previous, stop, play/pause, next and last buttons, a slider and a number field.

#include "Applications/core/App_Button_Container.h"

#include <QBasicTimer>

class QLineEdit;
class QSlider;

class CApp_Viewer_Control : public CApp_Button_Container {
public:
    static constexpr UINT kGalleryId = 30001, kOriginalId = 30002, kZoomInId = 30003, kZoomOutId = 30004,
                          kOverlayId = 30005, kFirstChannelId = 30006;
    static constexpr int kMaxChannels = 8;
    static constexpr double kMaxZoom = 10.0, kMinZoom = 1.0;

    CApp_Viewer_Control(bool showTwoViews, CApp_HelpTipMap* helpTips, QWidget* parent = nullptr);

    // The first three are always connected, the others unless 0.
    void SetParameterIds(uint32_t positionId, uint32_t channelsId, uint32_t numberOfPositionsId,
                         uint32_t showTwoViewsId, uint32_t showGalleryId, uint32_t zoomFactorId,
                         uint32_t isEnabledId);

    void OnUpdate(const std::vector<uint32_t>& changedIds) override;
    bool OnNotify(const NMHDR& header) override;

    uint32_t GetChannelsId() const { return m_channelsId; }
    uint32_t GetShowTwoViewsId() const { return m_showTwoViewsId; }
    uint32_t GetIsOverlayId() const { return m_isOverlayId; }
    uint32_t GetShowGalleryId() const { return m_showGalleryId; }
    uint32_t GetZoomFactorId() const { return m_zoomFactorId; }

protected:
    RECT GetNextButtonRect(SIZE size) override;
    void UpdateButtonStates() override;
    void OnCreate() override;

    void paintEvent(QPaintEvent* event) override;

private:
    void MakeButtons();
    void Toggle(uint32_t id, UINT code);
    void Zoom(UINT code, double step);
    void SelectOverlay(bool on);
    void SelectChannel(int channel, UINT code);
    template <typename T> T Own(uint32_t id) const;

    uint32_t m_isEnabledId = 0;
    uint32_t m_positionId = 0;
    uint32_t m_channelsId = 0;
    uint32_t m_numberOfPositionsId = 0;
    uint32_t m_showTwoViewsId = 0;
    uint32_t m_isOverlayId = 0;
    uint32_t m_showGalleryId = 0;
    uint32_t m_zoomFactorId = 0;
    int m_channelCount = -1;
    int m_positionCount = -1;
    double m_zoom = 1.0;
    int32_t m_nextTop = 0;
};

class CApp_ViewerSliceControlButtons : public CApp_Button_Container {
public:
    static constexpr UINT kFirstId = 45669, kPrevId = 45670, kStopId = 45672, kPlayId = 45673,
                          kNextId = 45674, kLastId = 45675;
    static constexpr UINT kSliderId = 10, kEditId = 5946;
    static constexpr UINT kPlayTimerId = 23575;
    static constexpr int kPlayPeriod = 200;

    explicit CApp_ViewerSliceControlButtons(CApp_HelpTipMap* helpTips, QWidget* parent = nullptr);
    ~CApp_ViewerSliceControlButtons() override;

    void SetParameterIds(uint32_t positionId, uint32_t numberOfPositionsId, uint32_t isEnabledId);

    void OnUpdate(const std::vector<uint32_t>& changedIds) override;
    bool OnNotify(const NMHDR& header) override;
    void OnTimer(UINT id);
    // Return in the number field: a number of range becomes the position, anything else is undone.
    void OnReturn();
    // The number field lost the focus: it shows the position again.
    void OnEditKillFocus();
    void OnSliderMoved();

    QSlider* GetSlider() const { return m_slider; }
    QLineEdit* GetEdit() const { return m_edit; }
    bool IsPlaying() const { return m_playing; }
    int GetPosition() const { return m_position; }

protected:
    RECT GetNextButtonRect(SIZE size) override;
    void UpdateButtonStates() override;
    void OnCreate() override;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int ReadInt(uint32_t id) const;
    void SetPosition(int position);
    void ShowPosition();
    void StopPlaying();
    void PlaceSlider();

    QSlider* m_slider = nullptr;
    QLineEdit* m_edit = nullptr;
    int32_t m_buttonsRight = 0;
    int32_t m_nextLeft = 0;
    int m_positionCount = 1;
    bool m_playing = false;
    int m_position = 1;
    uint32_t m_positionId = 0;
    uint32_t m_numberOfPositionsId = 0;
    uint32_t m_isEnabledId = 0;
    QBasicTimer m_playTimer;
};
