#pragma once
// The offset pages of the galvanometer calibration: each galvanometer keeps one offset record (Diff,
// Ratio, Zoom, Middle). The offset page sets Middle of x, y and z while a zoom-1 scan runs and can turn
// the scan field by 90 degrees in steps; the zoom-offset page sets Zoom of x and y so that a feature
// keeps its distance from the field's corner as the zoom grows. Every change goes to the controller
// at once; "Save" makes the controller keep it or sends back the records read at opening.

#include "platform/wintypes.h"

#include <QWidget>
#include <array>
#include <functional>
#include <vector>

class CDrvHadrel2Controller;
class CDrvHadrel2GalvoV2;
class QComboBox;
class QPushButton;
class QSlider;
class QTableWidget;

struct SOffsetRecord {
    LONG diff = 0, ratio = 0, zoom = 0, middle = 0;
    friend bool operator==(const SOffsetRecord&, const SOffsetRecord&) = default;
};

// What both pages share: the zoom-1 speed, the galvanometers, the records read, sent and restored, the
// one-row list and the save question.
class CPropPageCalGalvoOffsetBase : public QWidget {
public:
    static constexpr UINT kItemStartScan = 1451, kItemOldValues = 103, kItemList = 1453;
    static constexpr LONG kFullGain = 4095;

    void SetController(CDrvHadrel2Controller* controller) { m_controller = controller; }

    // False without a controller or galvanometers.
    virtual bool OnInitDialog() = 0;
    void OnOK();
    void OnCancel();
    bool OnKillActive();
    void OnStartScan();
    void OnGetOldValues();
    void OnSet(int axis);
    void OnSliderMoved(int axis, int position);

    LONG GetZoom1Speed() const { return m_zoom1Speed; }
    LONG GetShownValue(int axis) const { return m_shown[size_t(axis)]; }
    const SOffsetRecord& GetWorkingRecord(int axis) const { return m_working[size_t(axis)]; }
    bool IsXAdjustable() const { return m_xAdjustable; }
    QString ListCell(int column) const;

protected:
    struct SAxisItems {
        UINT slider, edit, set;
    };

    CPropPageCalGalvoOffsetBase(const QString& caption, std::vector<SAxisItems> axes, bool withZ);

    // The record's field that the page edits, and the amount by which the page shows it shifted.
    virtual LONG& Field(SOffsetRecord& record) const = 0;
    virtual LONG Shift() const = 0;
    virtual const wchar_t* SaveQuestion() const = 0;
    virtual bool MustAsk() const { return m_modified; }
    // After a value went to the controller: where the galvanometer stands.
    virtual void PositionGalvo(int axis) = 0;
    // The shown value to the controller, the galvanometer placed.
    virtual void Apply(int axis);
    // The scan settings and the items a started or stopped scan enables.
    virtual void PrepareScan() = 0;
    virtual void EnableWhileScanning(bool on) = 0;

    // Shared opening steps: the zoom-1 speed and the galvanometers; false without x or y.
    bool FindSpeedAndGalvos();
    void ReadCalibration();
    // Axis sliders and the list after the read.
    void FillAxes();
    void FillList();
    void ApplyEdits();
    void RestoreCalibration();
    void Send(int axis, LONG shownValue);
    void UpdateEdits();
    void ReadEdits();
    QSlider* Slider(int axis) const;
    void Enable(std::initializer_list<UINT> items, bool on);
    void EnableAxis(int axis, bool on);
    QPushButton* AddButton(UINT id, const QString& text, int row, int column, std::function<void()> handler);
    QWidget* AddItem(QWidget* item, UINT id, int row, int column, int span = 1);
    int AxisCount() const { return m_galvos[2] != nullptr ? 3 : 2; }

    CDrvHadrel2Controller* m_controller = nullptr;
    std::vector<SAxisItems> m_axes;
    bool m_withZ;
    QTableWidget* m_list = nullptr;
    std::array<CDrvHadrel2GalvoV2*, 3> m_galvos{};
    std::array<LONG, 3> m_shown{};
    std::array<SOffsetRecord, 3> m_working{}, m_opening{}, m_copies{};
    LONG m_zoom1Speed = 0;
    bool m_hasZoom1Speed = false;
    bool m_calibrationRead = false;
    bool m_modified = false;
    bool m_xAdjustable = true;
};

class CPropPageCalGalvoOffset : public CPropPageCalGalvoOffsetBase {
public:
    static constexpr UINT kTemplateId = 842;
    static constexpr UINT kItemRotate = 104, kItemScanMode = 1527, kItemAutoDataset = 1287;
    static constexpr LONG kMiddleShift = 2047;

    CPropPageCalGalvoOffset();
    bool OnInitDialog() override;
    void OnRotateGalvo();
    bool IsRotated() const { return m_rotated; }

private:
    LONG& Field(SOffsetRecord& record) const override { return record.middle; }
    LONG Shift() const override { return kMiddleShift; }
    const wchar_t* SaveQuestion() const override;
    void PositionGalvo(int axis) override;
    // The galvanometer goes to the middle before the record is sent.
    void Apply(int axis) override;
    void PrepareScan() override;
    void EnableWhileScanning(bool on) override;
    int ScanMode() const;

    QComboBox* m_scanMode = nullptr;
    bool m_rotated = false;
};

class CPropPageCalGalvoOffsZoom : public CPropPageCalGalvoOffsetBase {
public:
    static constexpr UINT kTemplateId = 899;
    static constexpr UINT kItemZoomSlider = 1366, kItemCurrentZoom = 1294, kItemHint = 1781;

    CPropPageCalGalvoOffsZoom();
    bool OnInitDialog() override;
    void OnZoomSliderMoved(int position);
    // OffsetDevMax - truncate((OffsetDevMax - OffsetDevMin) / (2 zoom)) of the x actuator.
    LONG PositionForZoom(double zoom) const;
    double GetZoomFactor() const { return m_zoomFactor; }

private:
    LONG& Field(SOffsetRecord& record) const override { return record.zoom; }
    LONG Shift() const override { return 0; }
    const wchar_t* SaveQuestion() const override;
    bool MustAsk() const override { return m_modified || m_preCalibrated; }
    void PositionGalvo(int axis) override;
    void PrepareScan() override;
    void EnableWhileScanning(bool on) override;
    void PreCalibrate();

    QSlider* m_zoomSlider = nullptr;
    LONG m_zoom1Gain = kFullGain;
    LONG m_smallestZoomGain = kFullGain;
    LONG m_offsetMin = 0;
    LONG m_offsetMax = 0;
    LONG m_zoomGain = kFullGain;
    double m_zoomFactor = 1.0;
    bool m_preCalibrated = false;
};
