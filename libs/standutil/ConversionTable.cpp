#include "libs/standutil/ConversionTable.h"

#include "libs/standutil/ExportGuard.h"
#include "libs/standutil/NamedValues.h"
#include "libs/standutil/Scaling.h"
#include "libs/standutil/StandText.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace zundel {
namespace {

constexpr int64_t kHandleLimit = 65536;
// The control column's name is read through a buffer of this size.
constexpr size_t kControlNameBuffer = 30;

struct TableLayout {
    int32_t rows;
    int32_t maxNameLen;
    int32_t maxUnitLen;

    // The values follow the two texts, aligned for int32.
    int64_t ValuesOffset() const {
        const int64_t texts = int64_t(sizeof(ConversionHandle)) + maxNameLen + 1 + maxUnitLen + 1;
        return (texts + 3) / 4 * 4;
    }
    int64_t Size() const { return ValuesOffset() + int64_t(rows) * 8; }
    bool Valid() const { return rows >= 0 && maxNameLen >= 0 && maxUnitLen >= 0 && Size() < kHandleLimit; }
};

TableLayout ReadLayout(std::string_view section, std::string_view file) {
    return {NamedInt(section, "TableLength", file, kValueBuffer),
            NamedInt(section, "MaxNameLen", file, kValueBuffer),
            NamedInt(section, "MaxUnitLen", file, kValueBuffer)};
}

int32_t TableInt(std::string_view section, std::string_view key, int32_t row, int32_t column,
                 std::string_view file) {
    return NamedArrayElement(section, key, row, column, file, kTableArray).value_or(0);
}

// Copies the text into a field of the length (and its terminator).
void CopyIntoField(std::string_view text, char* field, int32_t length) {
    CopyOut(text, field, length + 1);
}

// The logical column's unit, calibration and values, and the logical range they give.
void LoadLogicalColumn(std::string_view section, std::string_view file, int32_t column,
                       ConversionHandle& handle) {
    CopyIntoField(NamedWord(section, "ColumnUnit", column, file).value_or(""), handle.unit,
                  handle.maxUnitLen);
    handle.logFactor = TableInt(section, "ColumnFactor", 0, column, file);
    handle.logDivider = TableInt(section, "ColumnDivider", 0, column, file);
    for (int32_t row = 1; row <= handle.rowCount; ++row)
        handle.logValues[row - 1] = TableInt(section, "%Pos", row, column, file);
    const auto logicalOf = [&handle](int32_t physical) {
        return Interpolate(handle.rowCount, handle.controlValues, handle.logValues,
                           Scale(physical, handle.controlFactor, handle.controlDivider))
            .value_or(0);
    };
    handle.logMin = logicalOf(handle.phyMin);
    handle.logMax = logicalOf(handle.phyMax);
    if (handle.logMax < handle.logMin)
        std::swap(handle.logMin, handle.logMax);
}

} // namespace

int32_t HandleSize(std::string_view section, std::string_view file) {
    const TableLayout layout = ReadLayout(section, file);
    return layout.Valid() ? int32_t(layout.Size()) : 0;
}

bool InitHandle(std::string_view section, std::string_view file, std::string_view column,
                ConversionHandle& handle) {
    const TableLayout layout = ReadLayout(section, file);
    if (!layout.Valid())
        return false;
    const std::string control = NamedString(section, "ControlName", file, kControlNameBuffer).value_or("");
    const int32_t controlColumn = control.empty() ? 0 : NamedWordIndex(section, "ColumnName", control, file);
    const int32_t logicalColumn = NamedWordIndex(section, "ColumnName", column, file);
    if (controlColumn == 0 || logicalColumn == 0)
        return false;

    char* const base = reinterpret_cast<char*>(&handle);
    handle.rowCount = layout.rows;
    handle.maxNameLen = layout.maxNameLen;
    handle.maxUnitLen = layout.maxUnitLen;
    handle.name = base + sizeof(ConversionHandle);
    handle.unit = handle.name + layout.maxNameLen + 1;
    handle.controlValues = reinterpret_cast<int32_t*>(base + layout.ValuesOffset());
    handle.logValues = handle.controlValues + layout.rows;

    handle.phyMin = NamedInt(section, "MinPhyData", file, kTableValueBuffer);
    handle.phyMax = NamedInt(section, "MaxPhyData", file, kTableValueBuffer);
    handle.controlFactor = TableInt(section, "ColumnFactor", 0, controlColumn, file);
    handle.controlDivider = TableInt(section, "ColumnDivider", 0, controlColumn, file);
    for (int32_t row = 1; row <= layout.rows; ++row)
        handle.controlValues[row - 1] = TableInt(section, "%Pos", row, controlColumn, file);
    LoadLogicalColumn(section, file, logicalColumn, handle);
    CopyIntoField(column, handle.name, handle.maxNameLen);
    return true;
}

bool SwitchLogicalColumn(std::string_view section, std::string_view file, std::string_view column,
                         ConversionHandle& handle) {
    const int32_t logicalColumn = NamedWordIndex(section, "ColumnName", column, file);
    if (logicalColumn == 0 || !handle.name)
        return false;
    LoadLogicalColumn(section, file, logicalColumn, handle);
    CopyIntoField(column, handle.name, handle.maxNameLen);
    return true;
}

int32_t LogicalToPhysical(int32_t value, ConversionHandle& handle) {
    const int32_t logical = std::clamp(value, std::min(handle.logMin, handle.logMax), handle.logMax);
    handle.lastLog = logical;
    const int32_t control =
        Interpolate(handle.rowCount, handle.logValues, handle.controlValues, logical).value_or(0);
    const int32_t physical = Scale(control, handle.controlDivider, handle.controlFactor);
    handle.lastPhy = std::clamp(physical, std::min(handle.phyMin, handle.phyMax), handle.phyMax);
    return handle.lastPhy;
}

int32_t PhysicalToLogical(int32_t value, ConversionHandle& handle) {
    handle.lastPhy = value;
    const int32_t control = Scale(value, handle.controlFactor, handle.controlDivider);
    handle.lastLog =
        Interpolate(handle.rowCount, handle.controlValues, handle.logValues, control).value_or(0);
    return handle.lastLog;
}

} // namespace zundel

int32_t LcvGetDataHandleSize(const char* section, const char* file) {
    if (!zundel::Given(section, file))
        return 0;
    return zundel::Guarded(0, [&] { return zundel::HandleSize(section, file); });
}

int32_t LcvInitDataHandle(const char* section, const char* file, const char* column,
                          ConversionHandle* handle) {
    if (!zundel::Given(section, file, column) || !handle)
        return 0;
    return zundel::Guarded(0, [&] { return zundel::InitHandle(section, file, column, *handle) ? 1 : 0; });
}

int32_t LcvNewLogDataUnit(const char* section, const char* file, const char* column,
                          ConversionHandle* handle) {
    if (!zundel::Given(section, file, column) || !handle)
        return 0;
    return zundel::Guarded(
        0, [&] { return zundel::SwitchLogicalColumn(section, file, column, *handle) ? 1 : 0; });
}

int32_t LcvLogToPhy(int32_t value, ConversionHandle* handle) {
    return handle ? zundel::LogicalToPhysical(value, *handle) : 0;
}

int32_t LcvPhyToLog(int32_t value, ConversionHandle* handle) {
    return handle ? zundel::PhysicalToLogical(value, *handle) : 0;
}

int32_t LcvGetMinLogDataValue(const ConversionHandle* handle) {
    return handle ? handle->logMin : 0;
}

int32_t LcvGetMaxLogDataValue(const ConversionHandle* handle) {
    return handle ? handle->logMax : 0;
}

int32_t LcvSetMinLogDataValue(int32_t value, ConversionHandle* handle) {
    if (handle)
        handle->logMin = value;
    return value;
}

int32_t LcvSetMaxLogDataValue(int32_t value, ConversionHandle* handle) {
    if (handle)
        handle->logMax = value;
    return value;
}

char* LcvGetLogDataNames(const char* section, const char* file, char* buffer, int32_t size, int32_t) {
    return GetNamedString(section, "ColumnName", buffer, size, file);
}

char* LcvToAsc(char* buffer, int32_t size, int32_t value, int32_t decimals, const char* unit,
               const ConversionHandle* handle) {
    if (!handle)
        return nullptr;
    return LcvBinToAsc(buffer, size, handle->logDivider, handle->logFactor, value, unit ? unit : handle->unit,
                       decimals);
}
