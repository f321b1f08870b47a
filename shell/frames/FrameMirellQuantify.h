#pragma once
// The window of an image window's quantification: one graph pane per graph of the model above the
// statistics table, in a splitter, or the table alone when the model has no graph. Its title follows
// the model's; closing it switches the image window's quantification off, which removes the window.

#include "shell/frames/MirellFrameWnd.h"

#include <vector>

class CModelQuantificationViewer;
class CViewQCtrl;
class CViewQGraph;
class QMdiArea;
class QMdiSubWindow;
class QSplitter;

class CFrameMirellQuantify : public CMirellFrameWnd {
public:
    static constexpr UINT kLoneTableId = 4712;
    // The size the workspace makes the window in.
    static constexpr int kDefaultWidth = 400;
    static constexpr int kDefaultHeight = 600;

    explicit CFrameMirellQuantify(CModel* model);

    // The frames the workspace makes for quantification models are of this class.
    static void RegisterAsQuantificationFrames();

    void SetCascadeOffset(int offset) { m_cascadeOffset = offset; }
    // Placed in front in the area, beside the other document windows or over them clear of their
    // buttons, smaller where it must be; at the size the person last gave a window of its
    // method, if he did, else at the size asked for; the panes built for the size it got. A press on its
    // image window leaves it in front, as a tool window of it, and a change of the room around that
    // window's pictures places it anew until the person moves or sizes it.
    bool Create(QMdiArea* area, int cx, int cy);
    // Rebuilds the panes for a client of that size; raises an internal error when they cannot be made.
    void OnCreateClient(int cx, int cy);

    CModelQuantificationViewer* GetQuantificationViewer() const;
    QSplitter* GetSplitter() const { return m_splitter; }
    // The table: the splitter's last row or the lone table.
    CViewQCtrl* GetTable() const { return m_table; }
    const std::vector<CViewQGraph*>& GetGraphs() const { return m_graphs; }
    int GetPaneCount() const { return m_paneCount; }
    // The height each row got when the panes were built.
    int GetRowHeight() const { return m_rowHeight; }

    void UpdateFromModel() override;
    bool CloseFrame() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int GraphCount() const;
    // The client size below which the window would not show its graphs and a few rows of the table.
    QSize LeastSize() const;
    // The place in the document area for the size asked for at its making, as its least size allows.
    QRect PlaceInArea(QMdiSubWindow& sub) const;
    // The window's document window while the program places it: neither sized nor moved by the person,
    // nor maximised; none otherwise.
    QMdiSubWindow* PlacedByTheProgram() const;
    void PlaceAnew(QMdiSubWindow& sub);
    // While the program places the window, graphs that come only with the model's result, too many for
    // the height it got without them, place it anew as high as they need where the room allows.
    void HeightenForTheGraphs();
    // While the program places the window, a change of the room around the image window's pictures
    // places it anew, as it would open there now.
    void FollowTheRoomAround();
    // While the program places the window, a table whose columns stand wider than it widens the window
    // as far as the room beside the pictures allows, or, where that room is too narrow for the window,
    // over the pictures where it leaves the greater part of them in sight: cut numbers mislead.
    void WidenForTheTable();
    // A table still wider than the window ends at the last channel it shows whole, narrower where need
    // be: the channels beyond are scrolled to.
    void EndTheTableAtAChannelsEnd(QMdiSubWindow& sub, QSize frame);
    void RefreshTitle();
    void DestroyPanes();

    QSplitter* m_splitter = nullptr;
    CViewQCtrl* m_table = nullptr;
    std::vector<CViewQGraph*> m_graphs;
    bool m_panesBuilt = false;
    bool m_rebuildPending = false;
    int m_paneCount = -1;
    int m_rowHeight = 0;
    int m_cascadeOffset = 0;
    // The model's quantification method, and whether the window got its place in the document area.
    int32_t m_method = -1;
    QSize m_askedSize;
    bool m_placed = false;
    bool m_sizedByPerson = false;
    // The width the table last asked for to show every column.
    int m_widthWanted = -1;
};
