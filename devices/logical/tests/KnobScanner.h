#pragma once
// The scanner model as the knob handlers see it, registered while it lives.

#include "devices/logical/PanelBoxSelectivityArray.h"
#include "jobs/core/ModelScannerFace.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

// A scanner model whose zoom runs from 4095 (smallest zoom) down to 100 (largest), with a zoom factor
// of 4096 / value; moves are recorded. Its z positioner spans 0 to 1000 at 0.1 µm per unit.
class CKnobScanner : public CModelScannerFace {
public:
    CKnobScanner() { Set(this); }
    ~CKnobScanner() { Set(nullptr); }
    LONG GetZoomMin() const override { return 4095; }
    LONG GetZoomMax() const override { return 100; }
    LONG GetZoom() const override { return zoom; }
    void SetZoom(LONG value) override { zoom = value; }
    double ZoomToFactor(LONG value) const override { return 4096.0 / value; }
    LONG FactorToZoom(double factor) const override { return LONG(4096.0 / factor); }
    void GetScanFormat(LONG& x, LONG& y) const override {
        x = pixelsX;
        y = pixelsY;
    }
    void MoveInDirection(LONG direction, double distance) override {
        moves.emplace_back(direction, distance);
    }
    bool IsZPositioningAvailable() const override { return zAvailable; }
    LONG GetZDevMin() const override { return 0; }
    LONG GetZDevMax() const override { return 1000; }
    LONG GetZDevSpan() const override { return 1001; }
    LONG QueryZPositioner() const override { return z; }
    double GetZPosition(LONG value) const override { return value * 0.0000001; }
    LONG SetZPosition(double metres) override { return LONG(std::floor(metres / 0.0000001 + 0.5)); }
    void MoveZ(LONG delta, LONG option) override {
        z += delta;
        zMoves.emplace_back(delta, option);
    }
    void SetPosition(LONG value) override { z = value; }
    CPanelBoxSelectivityArray* GetZStepTable() const override { return zTable.get(); }
    LONG GetZUseMode() const override { return zUseMode; }
    bool IsXTScan() const override { return xt; }

    LONG zoom = 2000;
    LONG pixelsX = 512;
    LONG pixelsY = 256;
    std::vector<std::pair<LONG, double>> moves;

    bool zAvailable = true;
    LONG z = 500;
    LONG zUseMode = 1;
    bool xt = false;
    std::unique_ptr<CPanelBoxSelectivityArray> zTable = std::make_unique<CPanelBoxSelectivityArray>();
    // (delta, option) of each relative z move.
    std::vector<std::pair<LONG, LONG>> zMoves;
};
