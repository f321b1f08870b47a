#pragma once
// The beam path at the specimen in the instrument-parameter panel: the laser beam coming down, the main
// beam splitter with its name under it, the path down to the specimen and back out, and the lines to
// the panel's reflected- and transmitted-light detector views. A click on the splitter picks another
// filter of its wheel; the acousto-optical splitter has none to pick. On a stand of type 10 two shutter
// boxes sit beside the specimen; their states live in the workspace's surface data and go to the
// automation clients as On4PIShutter.

#include "foundation/LSubscriber.h"
#include "panels/core/IPSBase.h"
#include "panels/core/PanelView.h"
#include "platform/classlib/CObject.h"

#include <optional>
#include <vector>

class QCheckBox;
class QLabel;

class CIPSSpecimenView : public CPanelView, public CIPSBase, public CObject, public CLSubscriber {
    DECLARE_DYNCREATE(CIPSSpecimenView)

public:
    static constexpr LONG kSplitterWheel = 40;
    static constexpr UINT kSplitterFilterId = 1038;
    static constexpr int kBeamX = 100, kWidth = 130, kHeight = 170;
    static constexpr UINT kShutter1Id = 1050, kShutter2Id = 1051;
    // The stand type whose two shutters the view shows.
    static constexpr LONG kShutterStandType = 10;

    CIPSSpecimenView();
    ~CIPSSpecimenView() override;

    int OnCreate() override;
    void OnMessage(CLSubscriptive* message) override;

    QLabel* GetSplitterLabel() const { return m_splitterLabel; }
    // -1 until created, or when the stand's type cannot be read.
    LONG GetStandType() const { return m_standType; }
    QCheckBox* GetShutterBox(UINT id) const;
    // Empty with the acousto-optical splitter.
    RECT GetFilterRect() const { return m_filterRect; }
    // The height where detector views at these heights join the returning light; none for no views.
    static std::optional<int> ReflectedJoin(const std::vector<LONG>& positions);
    // The height where they join below the specimen; none when no view stands level with or below it.
    static std::optional<int> TransmittedJoin(const std::vector<LONG>& positions);

    void UpdateFilterLabel();
    // The filter of the pop-up's item goes into the splitter's wheel.
    void OnFilterCommand(UINT id);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void DrawBackground(CDC& dc) override;
    void DrawContent(CDC& dc) override;

private:
    void CreateSplitterLabel();
    void CreateShutterBoxes();
    // A box was clicked: both states go to the automation clients and into the surface data.
    void OnShutterBox();
    // The stubs of the views at the left edge, their collector and the line joining the beam at x.
    static void DrawDetectorLines(CDC& dc, const std::vector<LONG>& positions, std::optional<int> join, int x,
                                  int turnUpTo);

    QLabel* m_splitterLabel = nullptr;
    RECT m_filterRect{};
    bool m_hasSplitter = false;
    LONG m_standType = -1;
    QCheckBox* m_shutter1 = nullptr;
    QCheckBox* m_shutter2 = nullptr;
};
