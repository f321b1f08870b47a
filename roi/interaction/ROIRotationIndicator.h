#pragma once
// A ROI that shows the rotation of the scan field as a dial centred on its rectangle: the allowed range
// with degree ticks and labels, a dotted line at the current angle, a white radius carrying the rotation
// handle, and a red line at the current scan line. Moving and scaling leave it alone; rotating it with
// the handle is how the operator turns the scan field. Every value comes from a getter; the base
// class's answers are placeholders for the indicator of a real scan-rotation device.

#include "roi/core/ROI.h"

class CROIRotationIndicator : public CROI {
public:
    CROIRotationIndicator();

    bool IsRegularROI() const override { return false; }
    // The view's hit test finds it anywhere.
    bool IntersectsRectEdges(const SROIRect&) override { return true; }
    // The one rotation handle, whatever the index.
    void GetHandlePosition(int index, SROIPoint& position) const override;
    void Draw(CDC& dc) override;
    void DrawHandles(CDC& dc, int style, int first, int step) override;
    void DrawTracker(CDC&) override {}

    // Angles in radians. The value angle that points to the right on the dial.
    virtual double GetAngleOffset() const { return 0.0; }
    // +1 counter-clockwise, -1 clockwise.
    virtual int GetRotationDirection() const { return 1; }
    virtual double GetCurrentAngle() const { return 0.0; }
    virtual double GetMaxAngle() const { return 0.0; }
    virtual double GetMinAngle() const { return 0.0; }
    virtual bool IsScanLineShown() const { return true; }
    virtual bool IsScaleShown() const { return true; }
    virtual double GetScanPosition() const { return 10.0; }
    virtual double GetScanPositionMax() const { return 100.0; }
    virtual double GetScanPositionMin() const { return -100.0; }
    virtual double GetScanPositionCentre() const { return (GetScanPositionMax() + GetScanPositionMin()) / 2; }
    virtual double GetImageFactor() const { return 1.0; }
    virtual double GetZoom() const { return 1.0; }
    // The offset of the scan-line marker as a fraction of the image width.
    virtual double GetScanLineFactor() const { return ComputeScanLineFactor(); }
    virtual double ComputeScanLineFactor() const { return -1.0; }

    // Keeps the indicator where it is while it lies inside a view of the size, else centres it there
    // at half the view's size.
    void PlaceInView(SIZE viewSize);

    // The screen angle of a value angle on the dial.
    double ScreenAngle(double value) const;

private:
    // The dial's centre in window pixels.
    POINT Centre() const;
};
