#pragma once
// Decorators that let the operator pick one point of the shown slice and show it as regions over the
// picture: a cross-hair, a circle, a laser point or marker circles. The point is a pair of relative
// coordinates (0 to 1 across the picture) in two parameters of the application, so the application can
// set it too; a click or drag in the picture moves it, and the data at the point is published as with
// the one-slice decorator. The regions live in a ROI set "Hasendraht" registered with the program's
// ROI-set index, and a dashed cursor cross marks the point.

#include "roi/core/ROIAttachmentSlicePositions.h"
#include "roi/core/ROIContext.h"
#include "viewer/appviewer/App_ViewerDecorator.h"

#include <array>
#include <memory>

class CApp_ROISet;
class CROI;
class CSectioningPaneCross;

class CApp_ViewerDecorator_PointPosition : public CApp_ViewerDecorator_OneSlice {
public:
    static constexpr int32_t kROISetNumber = 3;

    CApp_ViewerDecorator_PointPosition();
    ~CApp_ViewerDecorator_PointPosition() override;

    // The application's positional data, relative x and y (doubles), the ROI-set description (written
    // only) and the slice positions of the shown slice; 0 for none.
    void SetParameterIds(uint32_t dataAtMouse, uint32_t x, uint32_t y, uint32_t roiSet,
                         uint32_t slicePositions);

    void SetGeometry(const CApp_ViewerGeometry& geometry) override;
    void Draw(CDC& dc) override;
    void OnUpdate(const std::vector<uint32_t>& changedIds) override;
    void OnMouseAt(CDC& dc, POINT point) override;
    void WriteDataAtMouse() override;

    // Makes the kind's regions once, then places them.
    virtual void CreateROIs() = 0;
    virtual void OnDoubleClick() {}
    // The point in pixels of the slice.
    virtual void PlaceROIs();

    bool OnLButtonDown(QWidget* window, const RECT& client, UINT flags, POINT point) override;
    bool OnMouseMove(QWidget* window, const RECT& client, UINT flags, POINT point) override;
    // The point, and the data published of it, stay where they are.
    void OnMouseLeave() override {}
    bool OnLButtonDblClk(QWidget* window, const RECT& client, UINT flags, POINT point) override;
    bool OnLButtonUp(QWidget*, const RECT&, UINT, POINT) override { return true; }
    bool OnRButtonDown(QWidget*, const RECT&, UINT, POINT) override { return true; }
    bool OnRButtonUp(QWidget*, const RECT&, UINT, POINT) override { return true; }
    bool OnKeyDown(QWidget*, const RECT&, UINT, UINT, UINT) override { return true; }
    bool OnSetCursor(QWidget*, const RECT&, UINT, UINT, POINT) override { return true; }

    // A copy of the kind's region under the name, shown, added to the set.
    void AddNamedPoint(const CString& name);
    // Takes every region but the first out of the set's list without deleting them.
    void RemoveExtraROIs();
    // The first region's visibility; shown, it hides all others.
    void ShowFirstOnly(bool visible);

    double GetRelativeX() const { return m_relativeX; }
    double GetRelativeY() const { return m_relativeY; }
    const std::array<double, 3>& GetPixelPoint() const { return m_pixel; }
    CApp_ROISet* GetROISet() const { return m_roiSet.get(); }
    int32_t GetResourceId() const { return m_resourceId; }

protected:
    // A region of the shape, shown, of the colour, placed in pixels, added to the set with a free number.
    CROI* AddRegion(std::unique_ptr<CROI> roi, COLORREF colour);
    // The kind's region that AddNamedPoint copies.
    virtual CROI* GetTemplateRegion() const = 0;
    // The regions of the set, first to last.
    std::vector<CROI*> Regions() const;
    // Centre and extent in pixels.
    static void Place(CROI* roi, const std::array<double, 3>& centre, const std::array<double, 3>& extent);
    // A circle region of the radius at the point.
    void PlaceCircle(CROI* circle, int32_t radius) const;
    void SetContext();

    std::array<double, 3> m_pixel{};

private:
    void MovePoint(QWidget* window, POINT point);

    uint32_t m_xId = 0, m_yId = 0, m_roiSetId = 0, m_slicePositionsId = 0;
    std::unique_ptr<CApp_ROISet> m_roiSet;
    CROIContext m_context;
    int32_t m_resourceId = 0;
    double m_relativeX = 0.0, m_relativeY = 0.0;
    CROIAttachmentSlicePositions m_slicePositions;
    std::unique_ptr<CSectioningPaneCross> m_cross;
};

// The cross-hair: a horizontal line "Hor" and a vertical one "Ver" through the point, yellow.
class CApp_ViewerDecorator_PointPosition_Position : public CApp_ViewerDecorator_PointPosition {
public:
    CApp_ViewerDecorator_PointPosition_Position(bool showHorizontal, bool showVertical);

    void CreateROIs() override;
    void PlaceROIs() override;
    CROI* GetHorizontal() const { return m_horizontal; }
    CROI* GetVertical() const { return m_vertical; }

protected:
    CROI* GetTemplateRegion() const override { return m_horizontal ? m_horizontal : m_vertical; }

private:
    bool m_showHorizontal, m_showVertical;
    CROI* m_horizontal = nullptr;
    CROI* m_vertical = nullptr;
};

// A white circle of a radius the application sets.
class CApp_ViewerDecorator_PointPosition_Circle : public CApp_ViewerDecorator_PointPosition {
public:
    CApp_ViewerDecorator_PointPosition_Circle() = default;

    void SetParameterIds(uint32_t dataAtMouse, uint32_t x, uint32_t y, uint32_t roiSet,
                         uint32_t slicePositions, uint32_t radius);
    void OnUpdate(const std::vector<uint32_t>& changedIds) override;
    void CreateROIs() override;
    void PlaceROIs() override;
    int32_t GetRadius() const { return m_radius; }

protected:
    CROI* GetTemplateRegion() const override { return m_circle; }

private:
    uint32_t m_radiusId = 0;
    int32_t m_radius = 10;
    CROI* m_circle = nullptr;
};

// The laser's measuring point "Laser", white.
class CApp_ViewerDecorator_PointPosition_BleachPoint : public CApp_ViewerDecorator_PointPosition {
public:
    void CreateROIs() override;
    void PlaceROIs() override;

protected:
    CROI* GetTemplateRegion() const override { return m_point; }

private:
    CROI* m_point = nullptr;
};

// Marker circles of a radius and count the application sets; a double click sends the command value
// given at construction.
class CApp_ViewerDecorator_PointPosition_Points : public CApp_ViewerDecorator_PointPosition {
public:
    explicit CApp_ViewerDecorator_PointPosition_Points(int32_t commandValue) : m_commandValue(commandValue) {}

    void SetParameterIds(uint32_t dataAtMouse, uint32_t x, uint32_t y, uint32_t roiSet,
                         uint32_t slicePositions, uint32_t command, uint32_t count, uint32_t radius);
    void OnUpdate(const std::vector<uint32_t>& changedIds) override;
    void CreateROIs() override;
    void PlaceROIs() override;
    void OnDoubleClick() override;
    int32_t GetCount() const { return m_count; }

protected:
    CROI* GetTemplateRegion() const override { return m_circle; }

private:
    int32_t m_commandValue;
    uint32_t m_commandId = 0, m_countId = 0, m_radiusId = 0;
    int32_t m_radius = 10;
    int32_t m_count = 0;
    CROI* m_circle = nullptr;
};
