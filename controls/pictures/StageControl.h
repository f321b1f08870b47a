#pragma once
// The XY-stage panel's picture: the stage's travel area with x and y scales, the field of view at the
// stage position, and the tile region of a tile scan with its tiles in visiting order. The operator
// drags the field of view or moves it with the arrow keys; the parent hears of every change (0x0302)
// and, once the position has stayed put for the delay, of the commit (0x0303).

#include "controls/pictures/BufferedPicture.h"
#include "foundation/gui/Axis2D.h"
#include "foundation/gui/WindowMessage.h"

#include <QTimer>
#include <string>
#include <vector>

// Geometry and painting of the stage picture.
class CLStageControlDrawing {
public:
    struct SScale {
        double minimum = 0;
        double maximum = 0;
        COLORREF colour = 0;
    };

    void SetBackgroundColour(COLORREF colour) { m_background = colour; }
    void SetAreaColour(COLORREF colour) { m_area = colour; }
    void SetFieldOfViewColour(COLORREF colour) { m_fieldOfView = colour; }
    void SetOutlineColour(COLORREF colour) { m_outline = colour; }
    COLORREF GetOutlineColour() const { return m_outline; }
    void SetAreaRect(const RECT& rect) { m_areaRect = rect; }
    void SetScales(const SScale& x, const SScale& y);
    const SScale& GetXScale() const { return m_xScale; }
    const SScale& GetYScale() const { return m_yScale; }

    void DrawBackground(CDC& dc, const RECT& client);
    // The area and its scales; their labels stay inside the client rectangle.
    void DrawArea(CDC& dc, const RECT& client);
    // The room left of the area that the y scale of the range takes with its line, ticks and widest label.
    LONG YScaleRoom(double minimum, double maximum) const;
    // The scales' labels the last drawing of the area put out.
    const std::vector<C2DAxis::SLabel>& GetScaleLabels() const { return m_scaleLabels; }
    void DrawRegion(CDC& dc, const RECT& region, COLORREF colour);
    // A raised rectangle, or its top and bottom lines when it is narrower or lower than 3 pixels.
    void DrawTile(CDC& dc, const RECT& tile, COLORREF colour);
    void DrawFieldOfView(CDC& dc, const RECT& fieldOfView);
    void DrawDraggedFieldOfView(CDC& dc, const RECT& fieldOfView);
    void DrawCornerMarks(CDC& dc, const RECT& fieldOfView, COLORREF colour);

private:
    void DrawCrosshair(CDC& dc, const RECT& fieldOfView, COLORREF colour);

    COLORREF m_background = 0xC0C0C0;
    COLORREF m_area = 0x808080;
    COLORREF m_fieldOfView = 0x008080;
    COLORREF m_outline = 0;
    RECT m_areaRect{};
    RECT m_lastDrawn{};
    SScale m_xScale;
    SScale m_yScale;
    C2DAxis m_axis;
    std::vector<C2DAxis::SLabel> m_scaleLabels;
};

class CLStageControl : public CLBufferedPicture {
public:
    static constexpr UINT kPositionChanged = 0x0302;
    static constexpr UINT kPositionCommitted = 0x0303;
    static constexpr int32_t kNearFieldOfView = 25;
    static constexpr int32_t kMargin = 30;
    static constexpr int32_t kNudgeUp = 101, kNudgeDown = 102, kNudgeLeft = 103, kNudgeRight = 104;
    static constexpr COLORREF kRegionColour = 0x20FFFF;
    static constexpr COLORREF kTileColour = 0x20FF00;
    static constexpr COLORREF kRecentredScale = 255;

    explicit CLStageControl(QWidget* parent = nullptr);

    void SetTravelLimits(double xMin, double xMax, double yMin, double yMax);
    void SetFieldOfViewSize(double width, double height);
    void SetPosition(double x, double y, bool clamp);
    void GetPosition(double& x, double& y) const;
    void GetMaxPosition(double& x, double& y) const;
    void GetVisibleExtent(double& width, double& height) const;
    void AddOffset(double dx, double dy);
    void SetZoom(int32_t zoom) { m_zoom = zoom; }
    int32_t GetZoom() const { return m_zoom; }
    // The scales show the new unit at once, the area giving their labels the room they need.
    void SetUnit(int32_t code);
    int32_t GetUnit() const { return m_unit; }
    std::wstring GetUnitText() const;
    void SetBackgroundColour(COLORREF colour) { m_drawing.SetBackgroundColour(colour); }
    void SetAreaColour(COLORREF colour) { m_drawing.SetAreaColour(colour); }
    void SetFieldOfViewColour(COLORREF colour) { m_drawing.SetFieldOfViewColour(colour); }
    void SetOutlineColour(COLORREF colour) { m_drawing.SetOutlineColour(colour); }
    void SetReleaseDelay(int32_t ticks) { m_releaseDelay = ticks; }
    int32_t GetReleaseDelay() const { return m_releaseDelay; }
    void SetKeyDelay(int32_t ticks) { m_keyDelay = ticks; }
    int32_t GetKeyDelay() const { return m_keyDelay; }
    void CommitKeyDelay() { m_currentDelay = m_keyDelay; }
    void SetDragging(bool dragging) { m_dragging = dragging; }
    bool IsDragging() const { return m_dragging; }
    void SetMoved(bool moved) { m_moved = moved; }
    void RequestRepaint() { update(); }
    void StartTimer(int32_t id, int32_t milliseconds);

    void SetTileGrid(int32_t columns, int32_t rows);
    void BuildTileOrder(int32_t columns, int32_t rows, int32_t count);
    int32_t FitZoomForTiles(int32_t extraColumns, int32_t extraRows);

    void UpdateView(bool notify);
    bool Recentre(bool force);
    bool ApplyZoom(bool force, bool notify);
    bool FitsArea() const;
    void NudgePixel(int32_t direction);
    void ScrollView() { Recentre(false); }

    // One tick of the commit timer (timer 1).
    void TimerTick();
    bool IsTimerRunning() const { return m_timer.isActive(); }

    const RECT& GetAreaRect() const { return m_area; }
    const RECT& GetFieldOfViewRect() const { return m_fieldOfView; }
    const RECT& GetRegionRect() const { return m_region; }
    const std::vector<RECT>& GetTiles() const { return m_tiles; }
    int32_t GetTileDrawCount() const { return m_tileCount; }
    bool IsHovering() const { return m_hover; }
    const CLStageControlDrawing& GetDrawing() const { return m_drawing; }
    // A world value in the display unit.
    double ToDisplayUnit(double value) const;
    double FromDisplayUnit(double value) const;

    void Draw(CDC& dc) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct SWindow {
        double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    };

    void Notify(UINT code);
    void Layout();
    void PlaceFieldOfView();
    void ClampPixels();
    void ClampWorld();
    void TakePositionFromPixels();
    void SetScales(COLORREF colour);
    void Commit();
    bool IsNearFieldOfView(QPoint point) const;
    void RestartCommitTimer(int32_t delay);
    SWindow TravelWindow() const;
    bool TilesFit(int32_t zoom, int32_t extraColumns, int32_t extraRows) const;
    int32_t ToPixelX(double x) const;
    int32_t ToPixelY(double y) const;
    double ToWorldX(int32_t px) const;
    double ToWorldY(int32_t py) const;

    CLStageControlDrawing m_drawing;
    bool m_hover = false;
    bool m_dragging = false;
    bool m_outside = false;
    bool m_moved = false;
    int32_t m_zoom = 1;
    SWindow m_limits;
    RECT m_area{};
    RECT m_fieldOfView{};
    RECT m_start{};
    RECT m_region{};
    RECT m_currentTile{};
    std::vector<RECT> m_tiles;
    int32_t m_tileWidth = 1;
    int32_t m_tileHeight = 1;
    int32_t m_tileCount = 0;
    SWindow m_visible;
    double m_x = 0, m_y = 0;
    double m_fovWidth = 0, m_fovHeight = 0;
    double m_offsetX = 0, m_offsetY = 0;
    double m_homeX = 0, m_homeY = 0;
    int32_t m_tickCount = 0;
    QPoint m_lastPoint;
    int32_t m_releaseDelay = 1;
    int32_t m_keyDelay = 1;
    int32_t m_currentDelay = 1;
    int32_t m_unit = 1;
    QTimer m_timer;
};
