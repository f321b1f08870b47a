#pragma once
// Published by a scan data source driver that was given no lines-ready target: lines now stored in
// the acquisition buffer.

#include "foundation/LSubscriptive.h"
#include "platform/wintypes.h"

class TM_HW_ScanDataSource : public CLSubscriptive {
public:
    TM_HW_ScanDataSource(LONG firstLine, LONG lineCount) : m_nFirstLine(firstLine), m_nLineCount(lineCount) {}

    LONG GetFirstLine() const { return m_nFirstLine; }
    LONG GetLineCount() const { return m_nLineCount; }

private:
    LONG m_nFirstLine;
    LONG m_nLineCount;
};
