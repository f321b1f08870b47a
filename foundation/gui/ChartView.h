#pragma once
// A chart: its ordered objects, the transform they share and an off-screen buffer, so that the whole
// chart is drawn flicker-free into a window or printed into any device context.

#include "foundation/gui/DisplayBuffer.h"
#include "foundation/gui/GrObject.h"

class CLChartView : public CLGrObject {
public:
    CLChartView() = default;

    // The transform that objects added later get.
    void SetScaleTransform(CLScaleTransform* transform) { m_viewTransform = transform; }
    bool AddObject(CLGrObject* object, QWidget* window) override;
    void RemoveObject(CLGrObject* object) override { m_objects.RemoveObject(object); }
    bool ContainsObject(const CLGrObject* object) const { return m_objects.Contains(object); }
    CLGrObjList& GetObjectList() { return m_objects; }

    void SetBackgroundColor(COLORREF color) { m_background = color; }
    COLORREF GetBackgroundColor() const { return m_background; }

    // Paints the objects; a paint requested while any view is painting becomes a repaint request.
    void Paint(CDC& dc) override;
    // Draws the chart through the off-screen buffer into the rectangle of the context.
    bool DrawInRect(const RECT& rect, CDC& dc);
    bool DrawClient(QWidget& window, CDC& dc);
    // The range the data of the objects scaled by the transform (the view's own when null) cover,
    // with the y range rounded outward.
    void GetDataRange(double& xMin, double& xMax, double& yMin, double& yMax,
                      const CLScaleTransform* transform = nullptr) const;
    void Broadcast(int value) override { m_objects.Broadcast(value); }

    // Whether some view is painting at the moment (one flag for the process).
    static bool IsPainting();

private:
    CDisplayBuffer m_buffer;
    COLORREF m_background = RGB(255, 255, 255);
    CLGrObjList m_objects;
    CLScaleTransform* m_viewTransform = nullptr;
};
