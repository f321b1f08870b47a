#pragma once
// The scan-rotation dial of the main image window: it reads its angles from the image the active
// window shows, from the scan-field rotator and from the scanner, and turning it turns the rotator by
// the same angle.

#include "roi/interaction/ROIRotationIndicator.h"

class CFilterSetting;
class CLVariant;
class CMIVContext;
class CNDMultiDimImage;

class CMIVROIRotationIndicator : public CROIRotationIndicator {
public:
    // Makes every image-window context embed a dial of this kind.
    static void Install();

    // The context that embeds the indicator; not owned.
    void SetContext(CMIVContext* context) { m_context = context; }
    CMIVContext* GetMIVContext() const { return m_context; }

    // A target that is a scan-rotation dial of this kind also gets the context.
    bool CopyTo(CROI& target) const override;
    // Turns the shape, then the rotator by the same angle.
    void Rotate(const double* delta) override;

    // The "Scan Rotation" the image was scanned with; 0 without one.
    double GetAngleOffset() const override;
    // The image's "Rotation Direction"; 1 without one.
    int GetRotationDirection() const override;
    // The rotator's angle and range; 0 without a rotator.
    double GetCurrentAngle() const override;
    double GetMaxAngle() const override;
    double GetMinAngle() const override;
    // Only with a rotator.
    bool IsScaleShown() const override;
    // The y scan actuator's position and offset range, in device units.
    double GetScanPosition() const override;
    double GetScanPositionMax() const override;
    double GetScanPositionMin() const override;
    // The image's "dblZoom"; 1 without one.
    double GetImageFactor() const override;
    // The scanner's present zoom factor; 1 without a scanner.
    double GetZoom() const override;

    // The first record of the rotator class whose name is exactly the one asked for; false when the
    // setting holds none.
    static bool FindRotatorRecord(const CFilterSetting& setting, const CString& name, CLVariant& value);
    // Where the rotator goes when the dial turns by the angle (radians) from its angle (degrees): the
    // turn taken between -180 and 180 degrees the other way, kept within the range, cut to five
    // decimals.
    static double RotatorTarget(double turn, double current, double minimum, double maximum);

private:
    // The image of the application's active image window, or null.
    static CNDMultiDimImage* ShownImage();

    CMIVContext* m_context = nullptr;
};
