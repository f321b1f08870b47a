#pragma once
// The axes of a stage controller as its axis nodes below it in the tree describe them: a settings
// record per axis index, the nodes in child order and the letters of the active axes, and what the
// controllers' axis interfaces answer from them. Its errors carry the controller's source unit.

#include "devices/logical/DrvStageDevices.h"
#include "drivers/peripherals/DrvAxis.h"

#include <array>
#include <vector>

class CStageAxisTable {
public:
    explicit CStageAxisTable(const wchar_t* unit) : m_unit(unit) {}

    // Rebuilds the table from the controller's children; the configuration error 0x20002282 for more
    // than 11 children, a child that is no axis node, more active axes than maxActive, none active,
    // two active axes of different types on one channel.
    void Collect(const CDevice& controller, size_t maxActive);
    void Forget(const CDevice* device) { std::erase(m_axes, device); }

    // The record of a valid axis type (an invalid one raises 0x20002283 naming the controller).
    SAxisSettings& Record(const CDevice& controller, LONG type);
    // The first child of that type; null when there is none.
    CDrvAxis* Find(LONG type) const;
    const std::vector<CDrvAxis*>& Axes() const { return m_axes; }
    // The settings of the active children in child order.
    std::vector<SAxisSettings> Active() const;
    // The type of the first active child; 0 when none is active.
    LONG FirstActiveType() const;

    // Into the first child of the type, then back into the type's record; 0x20002283 naming the type
    // when no child has it.
    void StoreSettings(const CDevice& controller, LONG type, const SAxisSettings* settings);
    void LoadSettings(LONG type, SAxisSettings* settings) const;
    // Type and active flag of the n-th child, counted from 1; 0x20002282 outside the children.
    void Describe(const CDevice& controller, LONG n, LONG* type, BOOL* active) const;
    // 0x20002283 for a child of the type that is not active; a type no child has passes.
    void CheckActive(LONG type) const;

    [[noreturn]] void ThrowConfigurationError(const CDevice& controller, int line) const;
    [[noreturn]] void ThrowAxisNotValid(LONG type, int line) const;

    LONG ChildCount() const { return m_childCount; }
    LONG ActiveCount() const { return m_activeCount; }
    const CString& AxesText() const { return m_axesText; }
    bool HasXY() const { return m_hasXY; }
    bool HasXYZ() const { return m_hasXYZ; }

private:
    void BuildAxesText();
    CDrvAxis& Require(LONG type) const;

    const wchar_t* m_unit;
    std::array<SAxisSettings, CDrvAxis::kAxisCount> m_records{};
    std::vector<CDrvAxis*> m_axes;
    LONG m_childCount = 0;
    LONG m_activeCount = 0;
    CString m_axesText = L"?";
    bool m_hasXY = false;
    bool m_hasXYZ = false;
};
