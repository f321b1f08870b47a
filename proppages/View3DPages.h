#pragma once
// The pages of the 3-D views: "Visualization " (the 2.5-D surface of a height image), "Display" (the
// graphic elements around a 3-D view) and "Navigation" (the view's rotation and translation). They
// apply while the operator types, 1200 ms after the last key, and change the image window only
// through queued commands of the values that differ.

#include "platform/classlib/CString.h"
#include "proppages/PropPageBase.h"

#include <array>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class CModelImageViewer;

class CPropPage25DMesh : public CPropPageBase {
public:
    static constexpr UINT kId = 565;
    static constexpr UINT kItemDetail = 1290, kItemStretch = 1225, kItemInterval = 1226,
                          kItemDownsample = 1259, kItemSurface = 1261, kItemWireframe = 1262,
                          kItemIsolines = 1263, kItemPlateau = 1264, kItemPerspective = 1322,
                          kItemParallel = 1323, kItemUnit = 1321, kItemClipping = 1308, kItemClipLow = 1309,
                          kItemClipHigh = 1310;
    static constexpr float kStretchMin = 0.001f, kStretchMax = 100.0f, kDetailMin = 1.0f,
                           kDetailMax = 1000.0f;

    explicit CPropPage25DMesh(QWidget* parent = nullptr);
    void RefreshPage() override;
    void OnOK() override;
    bool IsTopographyMode() const { return m_topographyMode; }

protected:
    bool OnInitDialog() override;

private:
    // The window while it shows the 2.5-D view, or null.
    static CModelImageViewer* MeshViewer();
    // The save direction: false, with the refusal shown and the members kept, for a value outside
    // its range; nothing is read without a window in the 2.5-D view.
    bool SaveControls();
    void LoadControls();
    void UpdateEnabledStates();
    // The grid's height range H (range times 10^-decade) and its unit text; nothing without grid data.
    static std::optional<std::pair<double, CString>> HeightScale(CModelImageViewer& viewer);

    QLineEdit *m_detail, *m_stretch, *m_interval, *m_clipLow, *m_clipHigh;
    QComboBox* m_downsample;
    QButtonGroup *m_renderMode, *m_projection;
    QCheckBox* m_clipping;
    int32_t m_renderModeValue = -1;
    int32_t m_projectionValue = -1;
    float m_stretchHeight = 0.0f;
    float m_isolineInterval = -1.0f;
    CString m_heightUnit;
    bool m_clippingEnabled = false;
    float m_clipLowValue = 0.0f, m_clipHighValue = 0.0f;
    float m_detailLevel = 0.0f;
    int32_t m_downsampleRate = 1;
    float m_intervalMax = 1.0f, m_intervalMin = 1.0f;
    bool m_topographyMode = false;
};

class CPropPage3DCoordSystem : public CPropPageBase {
public:
    static constexpr UINT kId = 604;
    static constexpr UINT kItemLUT = 1295, kItemLattice = 1297, kItemScale = 1296, kItemBoundingBox = 1298,
                          kItemAxes = 1299, kItemDuringMotion = 1210;
    static constexpr uint32_t kMaskLUT = 16, kMaskLattice = 4, kMaskScale = 2, kMaskBoundingBox = 1,
                              kMaskAxes = 8;

    explicit CPropPage3DCoordSystem(QWidget* parent = nullptr);
    void RefreshPage() override;
    void OnOK() override;

private:
    QCheckBox *m_lut, *m_lattice, *m_scale, *m_boundingBox, *m_axes, *m_duringMotion;
};

class CPropPage3DNavigation : public CPropPageBase {
public:
    static constexpr UINT kId = 605;
    static constexpr UINT kItemRotX = 1301, kItemRotY = 1302, kItemRotZ = 1303, kItemTransX = 1306,
                          kItemTransY = 1307, kItemTransZ = 1308, kItemTopView = 1304, kItemSideView = 1305;
    static constexpr float kTranslationLimit = 15.0f;

    explicit CPropPage3DNavigation(QWidget* parent = nullptr);
    void RefreshPage() override;
    void OnOK() override;
    void OnTopView();
    void OnSideView();
    // The angle brought into [0, 360) and the whole turns taken off; a non-finite angle shows 0.
    static std::pair<float, float> Normalise(float angle);

private:
    // Rotation and translation edits by transformation component: the fields labelled Y carry the
    // third component, those labelled Z the second.
    std::array<QLineEdit*, 3> m_rotation{}, m_translation{};
    std::array<float, 3> m_wholeTurns{};
    // Set while the shown rotation came from a non-finite angle: applying then sends nothing.
    bool m_notFinite = false;
};
