/*
 * Builds scanner and filter records from plain arguments, with Number and Text wrapping their
 * values, and gives the report tests a fixture on a store of their own name.
 */
#pragma once
// Images in the real store with hand-made scanner and filter settings for the report's tests.

#include "imagemodel/NDImageDescription.h"
#include "numerics/imagecore/tests/StoredImages.h"
#include "store/client/testing/RealVessamoService.h"

namespace report_testing {

inline CScannerSettingRecord Scanner(const wchar_t* identifier, const wchar_t* description,
                                     const CLVariant& value, const wchar_t* unit = L"") {
    CScannerSettingRecord record;
    record.m_csIdentifier = identifier;
    record.m_csDescription = description;
    record.m_Variant = value;
    record.m_csUnit = unit;
    return record;
}

inline CFilterSettingRecord Filter(const wchar_t* object, const wchar_t* attribute,
                                   const wchar_t* description, const CLVariant& value) {
    CFilterSettingRecord record;
    record.m_csObjectName = object;
    // The class name is the same for all these records, so tests tell them apart by object,
    // attribute and description.
    record.m_csClassName = L"CDevice";
    record.m_csAttribute = attribute;
    record.m_csDescription = description;
    record.m_Variant = value;
    return record;
}

// The value is held as a double even when it is whole, so converters see 12 as a floating-point
// number.
inline CLVariant Number(double value) {
    return CLVariant(COleVariant(value));
}
inline CLVariant Text(const wchar_t* text) {
    return CLVariant(CString(text));
}

class ReportStoreTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    ReportStoreTest() : RealVessamoServiceTest(u"proppages_report_tests") {}
};

} // namespace report_testing
