#include "panels/core/PMTSelection.h"

#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDLookUpTable.h"
#include "platform/dc/DC.h"
#include "viewer/display/FastDIB.h"

#include <algorithm>

void CPMTSelection::ShowLUT(CDBLookUpTables& catalogue, const CNDLUTDescription& description) {
    CNDLookUpTable* table = catalogue.AddLUTReference(description, kBarEntries, false);
    if (table == nullptr)
        return;
    // One row of 32-bit pixels: blue, green, red and a zero byte, as the table holds its entries.
    CFastDIB row(true);
    if (row.Create(kBarEntries, 1, 32) != nullptr) {
        BYTE* pixel = row.GetBits();
        for (uint32_t entry = 0; entry < uint32_t(kBarEntries); ++entry, pixel += 4) {
            BYTE red = 0, green = 0, blue = 0;
            table->GetEntryRGB(entry, red, green, blue);
            pixel[0] = blue;
            pixel[1] = green;
            pixel[2] = red;
            pixel[3] = 0;
        }
        const int width = m_barRect.right - m_barRect.left;
        const int height = m_barRect.bottom - m_barRect.top;
        m_barBitmap = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
        CDC dc(m_barBitmap);
        const RECT bar{0, 0, width, height};
        row.Draw(dc, bar, bar, RECT{0, 0, kBarEntries, 1});
    }
    m_lutName = table->GetName();
    m_lutDescription = description;
    catalogue.ReleaseLUTReference(table);
}
