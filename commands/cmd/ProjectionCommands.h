#pragma once
// What the image window computes from its stack (raw data, projection, depth map, ortho-section, free
// projection), how it renders it (2-D, 2.5-D, 3-D), and the options of the projection, topography,
// mesh and 3-D views.

#include "commands/cmd/ViewerCommand.h"
#include "render3d/core/MIVState.h"

class CCmdSetCalculationMethod : public CViewerCommand {
public:
    explicit CCmdSetCalculationMethod(int32_t method);
    CCommand* Clone() override { return new CCmdSetCalculationMethod(m_nMethod); }
    // What the window can compute from its image; a method that does not exist raises the internal
    // error.
    bool CanExecute(const NMHDR* context) override;
    bool IsChecked(const NMHDR* context) override;

    // The statement that records the method.
    static CString MacroLine(int32_t method);
    // The rule of CanExecute; the line names where an unknown method was met.
    static bool CanCalculate(const NMHDR* context, int32_t method, int32_t line);

protected:
    // A movie stops for any method but raw data; the materials and volume-curve quantifications end
    // for any method but the depth map.
    void ExecuteOn(CModelImageViewer& viewer) override;

private:
    int32_t m_nMethod;
};

class CCmdSetRendereringMethod : public CViewerCommand {
public:
    explicit CCmdSetRendereringMethod(int32_t method);
    CCommand* Clone() override { return new CCmdSetRendereringMethod(m_nMethod); }
    // With a window while the application is not busy.
    bool CanExecute(const NMHDR* context) override;
    bool IsChecked(const NMHDR* context) override;

    static CString MacroLine(int32_t method);

protected:
    void ExecuteOn(CModelImageViewer& viewer) override;

private:
    int32_t m_nMethod;
};

// A projection button: rendering, calculation and projection method at once, recorded as the
// calculation's line and then the rendering's.
class CCmdSetRendereringAndCalculationMethod : public CViewerCommand {
public:
    CCmdSetRendereringAndCalculationMethod(int32_t rendering, int32_t calculation, int32_t projection);
    CCommand* Clone() override {
        return new CCmdSetRendereringAndCalculationMethod(m_nRendering, m_nCalculation, m_nProjection);
    }
    // As the rendering and the calculation command; a computed 2.5-D or 3-D view not beside a
    // cytofluorogram.
    bool CanExecute(const NMHDR* context) override;
    bool IsChecked(const NMHDR* context) override;

protected:
    void ExecuteOn(CModelImageViewer& viewer) override;

private:
    int32_t m_nRendering;
    int32_t m_nCalculation;
    int32_t m_nProjection;
};

// A setting the property pages change with what the operator entered: never offered on a button,
// recorded as a comment.
template <class Derived, class Value> class CViewerOptionCommand : public CViewerCommand {
public:
    CCommand* Clone() override { return new Derived(m_value); }
    bool CanExecute(const NMHDR*) override { return false; }
    Value GetValue() const { return m_value; }

protected:
    CViewerOptionCommand(const wchar_t* description, Value value)
        : CViewerCommand(description, L"'ActiveWindow.OptionProjection = "), m_value(value) {}
    void ExecuteOn(CModelImageViewer& viewer) override { Derived::Apply(viewer, m_value); }

    Value m_value;
};

class CCmdSetProjectionMethod : public CViewerOptionCommand<CCmdSetProjectionMethod, int32_t> {
public:
    explicit CCmdSetProjectionMethod(int32_t method)
        : CViewerOptionCommand(L"CCmdSetProjectionMethod", method) {}
    static void Apply(CModelImageViewer& viewer, int32_t method);
};

class CCmdSetTransparentFactor : public CViewerOptionCommand<CCmdSetTransparentFactor, double> {
public:
    explicit CCmdSetTransparentFactor(double factor)
        : CViewerOptionCommand(L"CCmdSetTransparentFactor", factor) {}
    static void Apply(CModelImageViewer& viewer, double factor);
};

class CCmdSetSFPAbsorption : public CViewerOptionCommand<CCmdSetSFPAbsorption, double> {
public:
    explicit CCmdSetSFPAbsorption(double absorption)
        : CViewerOptionCommand(L"CCmdSetSFPAbsorption", absorption) {}
    static void Apply(CModelImageViewer& viewer, double absorption);
};

// The two angles of the light of the SFP projection.
struct SLightDirection {
    double first = 0.0;
    double second = 0.0;
};

class CCmdSetSFPLightDirection : public CViewerOptionCommand<CCmdSetSFPLightDirection, SLightDirection> {
public:
    explicit CCmdSetSFPLightDirection(SLightDirection direction)
        : CViewerOptionCommand(L"CCmdSetSFPLightDirection", direction) {}
    CCmdSetSFPLightDirection(double first, double second)
        : CCmdSetSFPLightDirection(SLightDirection{first, second}) {}
    static void Apply(CModelImageViewer& viewer, SLightDirection direction);
};

class CCmdSetProjectionThreshold : public CViewerOptionCommand<CCmdSetProjectionThreshold, int32_t> {
public:
    explicit CCmdSetProjectionThreshold(int32_t threshold)
        : CViewerOptionCommand(L"CCmdSetProjectionThreshold", threshold) {}
    static void Apply(CModelImageViewer& viewer, int32_t threshold);
};

class CCmdSetTopoThreshold : public CViewerOptionCommand<CCmdSetTopoThreshold, int32_t> {
public:
    explicit CCmdSetTopoThreshold(int32_t threshold)
        : CViewerOptionCommand(L"CCmdSetTopoThreshold", threshold) {}
    static void Apply(CModelImageViewer& viewer, int32_t threshold);
};

class CCmdSetProjectionDoReScaleToMaximum
    : public CViewerOptionCommand<CCmdSetProjectionDoReScaleToMaximum, bool> {
public:
    explicit CCmdSetProjectionDoReScaleToMaximum(bool rescale)
        : CViewerOptionCommand(L"CCmdSetProjectionDoReScaleToMaximum", rescale) {}
    static void Apply(CModelImageViewer& viewer, bool rescale);
};

// Methods of the overlay and the topography: offered with a window and always shown checked.
class CCmdSetOverlayMethod : public CViewerSettingCommand<CCmdSetOverlayMethod, int32_t> {
public:
    explicit CCmdSetOverlayMethod(int32_t method);
    bool IsChecked(const NMHDR*) override { return true; }
    static int32_t Current(CModelImageViewer& viewer);
    static void Apply(CModelImageViewer& viewer, int32_t method);
};

class CCmdSetTopoMethod : public CViewerSettingCommand<CCmdSetTopoMethod, int32_t> {
public:
    explicit CCmdSetTopoMethod(int32_t method);
    bool IsChecked(const NMHDR*) override { return true; }
    static int32_t Current(CModelImageViewer& viewer);
    static void Apply(CModelImageViewer& viewer, int32_t method);
};

class CCmdSet25DMethod : public CViewerSettingCommand<CCmdSet25DMethod, int32_t> {
public:
    explicit CCmdSet25DMethod(int32_t method);
    static int32_t Current(CModelImageViewer& viewer);
    static void Apply(CModelImageViewer& viewer, int32_t method);
};

class CCmdSetMeshIsolineInterval : public CViewerSettingCommand<CCmdSetMeshIsolineInterval, float> {
public:
    explicit CCmdSetMeshIsolineInterval(float interval)
        : CViewerSettingCommand(L"CCmdSetMeshIsolineInterval", interval) {}
    static float Current(CModelImageViewer& viewer);
    static void Apply(CModelImageViewer& viewer, float interval);
};

class CCmdSetMeshMinIsolineLength : public CViewerSettingCommand<CCmdSetMeshMinIsolineLength, float> {
public:
    explicit CCmdSetMeshMinIsolineLength(float length)
        : CViewerSettingCommand(L"CCmdSetMeshMinIsolineLength", length) {}
    static float Current(CModelImageViewer& viewer);
    static void Apply(CModelImageViewer& viewer, float length);
};

class CCmdSet3DCoordSystemElements : public CViewerSettingCommand<CCmdSet3DCoordSystemElements, int32_t> {
public:
    explicit CCmdSet3DCoordSystemElements(int32_t elements)
        : CViewerSettingCommand(L"CCmdSet3DCoordSystemElements", elements) {}
    static int32_t Current(CModelImageViewer& viewer);
    static void Apply(CModelImageViewer& viewer, int32_t elements);
};

// The 3-D rendering's volatile mode changes no picture: the window is not refreshed.
class CCmdRender3DDataInVolatileMode : public CViewerSettingCommand<CCmdRender3DDataInVolatileMode, bool> {
public:
    explicit CCmdRender3DDataInVolatileMode(bool isVolatile)
        : CViewerSettingCommand(L"CCmdRender3DDataInVolatileMode", isVolatile) {}
    bool IsChecked(const NMHDR*) override { return true; }
    static bool Current(CModelImageViewer& viewer);
    static void Apply(CModelImageViewer& viewer, bool isVolatile);
};

class CCmdSetMeshScaleHeight : public CViewerSettingCommand<CCmdSetMeshScaleHeight, float> {
public:
    explicit CCmdSetMeshScaleHeight(float height)
        : CViewerSettingCommand(L"CCmdSetMeshScaleHeight", height) {}
    static float Current(CModelImageViewer& viewer);
    static void Apply(CModelImageViewer& viewer, float height);
};

class CCmdSetTopoScaleHeight : public CViewerSettingCommand<CCmdSetTopoScaleHeight, float> {
public:
    explicit CCmdSetTopoScaleHeight(float height)
        : CViewerSettingCommand(L"CCmdSetTopoScaleHeight", height) {}
    static float Current(CModelImageViewer& viewer);
    static void Apply(CModelImageViewer& viewer, float height);
};

class CCmdSetMeshLOD : public CViewerSettingCommand<CCmdSetMeshLOD, int32_t> {
public:
    explicit CCmdSetMeshLOD(int32_t level);
    static int32_t Current(CModelImageViewer& viewer);
    static void Apply(CModelImageViewer& viewer, int32_t level);
};

// Move, rotate or zoom the 3-D view: offered while the window shows one.
class CCmdSet3DNavigationMode : public CViewerSettingCommand<CCmdSet3DNavigationMode, int32_t> {
public:
    explicit CCmdSet3DNavigationMode(int32_t mode)
        : CViewerSettingCommand(L"CCmdSet3DNavigationMode", mode) {}
    bool CanExecute(const NMHDR* context) override;
    static int32_t Current(CModelImageViewer& viewer);
    static void Apply(CModelImageViewer& viewer, int32_t mode);
};

class CCmdSet3DProjectionType : public CViewerSettingCommand<CCmdSet3DProjectionType, int32_t> {
public:
    explicit CCmdSet3DProjectionType(int32_t type);
    static int32_t Current(CModelImageViewer& viewer);
    static void Apply(CModelImageViewer& viewer, int32_t type);
};

// The mesh's clipping: on or off, with its bounds.
struct SMeshClipping {
    bool on = false;
    float lower = 0.0f;
    float upper = 0.0f;
};
// The switch alike and both bounds bit for bit.
inline bool IsSameSetting(SMeshClipping stored, SMeshClipping current) {
    return stored.on == current.on && IsSameSetting(stored.lower, current.lower) &&
           IsSameSetting(stored.upper, current.upper);
}

class CCmdSetMeshClipping : public CViewerSettingCommand<CCmdSetMeshClipping, SMeshClipping> {
public:
    explicit CCmdSetMeshClipping(SMeshClipping clipping)
        : CViewerSettingCommand(L"CCmdSetMeshClipping", clipping) {}
    CCmdSetMeshClipping(bool on, float lower, float upper)
        : CCmdSetMeshClipping(SMeshClipping{on, lower, upper}) {}
    static SMeshClipping Current(CModelImageViewer& viewer);
    static void Apply(CModelImageViewer& viewer, SMeshClipping clipping);
};
