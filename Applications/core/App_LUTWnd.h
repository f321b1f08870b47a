#pragma once
// The colour look-up-table strip of an application's viewers: one narrow column per visible channel
// beside the images. It observes the channel selection and the data statuses it is given and asks for
// the width its visible channels need.

#include "foundation/LObserver.h"

#include <QWidget>

#include <vector>

class CApp_PreView;

class CApp_LUTWnd : public QWidget, public CLObserver {
public:
    static constexpr int32_t kChannelWidth = 12;
    static constexpr int32_t kFrameWidth = 22;

    explicit CApp_LUTWnd(std::vector<CApp_PreView*> data, QWidget* parent = nullptr);

    void SetParameterIds(uint32_t channelsId, uint32_t statusOriginalId, uint32_t statusCalcId);
    void OnUpdate(const std::vector<uint32_t>& changedIds) override;
    // 12 pixels per visible channel and 22 more when any is visible; 0 when none.
    int32_t GetDesiredWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int VisibleChannels() const;

    std::vector<CApp_PreView*> m_data;
    uint32_t m_channelsId = 0;
    std::vector<bool> m_visible;
};
