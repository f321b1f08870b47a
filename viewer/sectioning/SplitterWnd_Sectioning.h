#pragma once
// The sectioning window: one image shown as orthogonal sections through a common cursor, the x-y
// section large at the top left, the z-y section to its right, the x-z section below it and the mixed
// channel colour under the cursor in the corner; a single-plane image gets intensity profiles in place
// of the two side sections. Dragging in any section moves the cursor in all of them. The window names
// its source and publishes its cursor in parameters of its own subject ("MY_SOURCE", "XPosition",
// "YPosition", "ZPosition" in voxel indices, "ChannelNr" with a negative value for all channels,
// "FourthDimNr"), connected to those of the parent that observes it. A 2 x 2 grid of splitters that only
// Create builds.

#include "foundation/LObserverWithSubject.h"
#include "viewer/sectioning/Wnd_Sectioning_Pane.h"

#include <QSplitter>
#include <array>
#include <memory>
#include <vector>

class CNDImageCollection;

class CSplitterWnd_Sectioning : public QSplitter, public CLObserverWithSubject {
public:
    // The class library's id of the first pane.
    static constexpr int32_t kFirstPaneId = 59648;
    // Splitter bars and borders between the two columns and the two rows.
    static constexpr int32_t kGap = 10;

    CSplitterWnd_Sectioning();
    ~CSplitterWnd_Sectioning() override;

    // Builds the grid and its four panes in the rectangle of the parent; each side below 10 pixels
    // counts as 100. False when the window was made before.
    bool Create(QWidget* parent, const RECT& rect);
    // The parent's parameter that names the source and its cursor parameters in the order of the own
    // ones; both are observed and connected.
    void SetSourceParameter(uint32_t sourceId, const std::vector<uint32_t>& positionIds);
    void ConnectToParent();

    void OnUpdate(const std::vector<uint32_t>& changedIds) override;

    // Rebuilds the panes for the image, the channels (empty: all), the fourth dimension and the index
    // along it.
    void SetSource(CNDMultiDimImage* source, const std::vector<int32_t>& channels, uint32_t fourthKind,
                   int32_t fourthIndex);
    // A position in voxel indices; an index outside the volume (-1: none) leaves that axis as it is.
    void SetCursorIndex(const SectioningVector& index);
    // A centred position: 0 is the middle of the volume. Published only while an image is shown.
    void SetCursor(const SectioningVector& position);
    SectioningVector CursorToIndex() const;
    const SectioningVector& GetCursor() const { return m_cursor; }

    void DeleteView(int32_t row, int32_t column);
    void EnsureSliceView(int32_t row, int32_t column);
    void EnsureChart(int32_t row, int32_t column);
    CWnd_Sectioning_Pane_Base* GetPane(int32_t row, int32_t column) const;
    CWnd_Sectioning_ColorCiew* GetColorView() const;
    bool IsStack() const { return m_stack; }
    // The shown channels; null while nothing is shown.
    const CWnd_Sectioning_Pane_Base::SSubImageInfoQue* GetQueue() const { return m_queue.get(); }

    uint32_t GetOwnSourceId() const { return m_ownSourceId; }
    const std::vector<uint32_t>& GetOwnPositionIds() const { return m_ownPositionIds; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct SSelection {
        CNDMultiDimImage* image = nullptr;
        std::vector<int32_t> channels;
        uint32_t fourthKind = 0;
        int32_t fourthIndex = 0;
    };

    template <class Pane> void EnsurePane(int32_t row, int32_t column);
    // A new pane of the class for the cell, wired to move the cursor.
    template <class Pane> Pane* MakePane(int32_t row, int32_t column);
    // Whether the image can be shown; makes the side panes slice views or charts.
    bool ChoosePaneKinds(CNDMultiDimImage* source);
    std::vector<CWnd_Sectioning_Pane*> SectionPanes() const;
    void ClearPanes();
    void ReleaseSource();
    // The volume's centred position of a voxel index, and back.
    double IndexToCentred(int32_t axis, double index) const;
    double CentredToIndex(int32_t axis, double position) const;

    uint32_t m_sourceId = 0;
    std::vector<uint32_t> m_parentPositionIds;
    uint32_t m_ownSourceId = 0;
    // "XPosition", "YPosition", "ZPosition", "ChannelNr", "FourthDimNr".
    std::vector<uint32_t> m_ownPositionIds;

    SSelection m_selection;
    int32_t m_channel = 0;
    int32_t m_fourthIndex = 0;
    std::unique_ptr<CWnd_Sectioning_Pane_Base::SSubImageInfoQue> m_queue;
    std::unique_ptr<CNDImageCollection> m_subImages;
    std::unique_ptr<CNDImageCollection> m_tables;
    SectioningVector m_cursor{};
    SectioningVector m_extents{1, 1, 1};
    SectioningCounts m_counts{1, 1, 1};
    bool m_stack = false;

    std::array<QSplitter*, 2> m_rows{};
    bool m_created = false;
};
