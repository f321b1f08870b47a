#pragma once
// One instance of each of the thirty image-tool operations, ids 42000 to 42029, made by class name;
// a tool whose class is not registered has no instance.

#include "imagetools/framework/core/ImageToolOperation.h"

#include <vector>

class CImageToolOperationList {
public:
    // The first tool id; the list's tools follow it in order.
    static constexpr int32_t kFirstToolId = 42000;
    static constexpr int32_t kToolCount = 30;

    CImageToolOperationList(CHardwareInformationStains* stains, const CString& cacheFolder);

    // The first operation with that id, or null.
    CImageToolOperation* FindById(int32_t toolId) const;
    int32_t GetCount() const { return int32_t(m_operations.size()); }

    // The operation's class name for a tool id, empty outside the list's ids.
    static CString ClassNameOf(int32_t toolId);

private:
    std::vector<std::unique_ptr<CImageToolOperation>> m_operations;
};
