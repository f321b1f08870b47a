#pragma once
// The record a logical device files in an instrument parameter setting: keyed by its class and name.

#include "automation/core/FilterSetting.h"
#include "devices/framework/Device.h"

inline CFilterSettingRecord NewSettingRecord(const CDevice& device, const wchar_t* attribute,
                                             const CString& description, DWORD data, const CLVariant& value) {
    CFilterSettingRecord record;
    record.m_csObjectName = device.GetName();
    record.m_csClassName = device.GetClassName();
    record.m_csAttribute = attribute;
    record.m_csDescription = description;
    record.m_dwData = data;
    record.m_Variant = value;
    return record;
}
