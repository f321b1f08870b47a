/*
 * Turns a LUT into the picture of a channel's bar: ShowLUT sizes the bitmap from the bar
 * rectangle, and DrawLUT fills it from a table referenced in the catalogue for just that long.
 */
#include "panels/core/PMTSelection.h"

#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDLookUpTable.h"
#include "platform/dc/DC.h"
#include "viewer/display/FastDIB.h"

#include <algorithm>

bool CPMTSelection::DrawLUT(CDBLookUpTables& catalogue, const CNDLUTDescription& description, QImage& picture,
                            CString* name) {
    picture.fill(Qt::white);
    // A table obtained here is paired with the ReleaseLUTReference at the end, which must follow
    // the last use of the table, the reading of its name included.
    CNDLookUpTable* table = catalogue.AddLUTReference(description, kBarEntries, false);
    if (table == nullptr)
        return false;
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
        CDC dc(picture);
        const RECT whole{0, 0, picture.width(), picture.height()};
        row.Draw(dc, whole, whole, RECT{0, 0, kBarEntries, 1});
    }
    if (name != nullptr)
        *name = table->GetName();
    catalogue.ReleaseLUTReference(table);
    return true;
}

void CPMTSelection::ShowLUT(CDBLookUpTables& catalogue, const CNDLUTDescription& description) {
    const int width = m_barRect.right - m_barRect.left;
    const int height = m_barRect.bottom - m_barRect.top;
    // At least one pixel each way, since a QImage with a zero side is null and could not be
    // painted on.
    m_barBitmap = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    if (DrawLUT(catalogue, description, m_barBitmap, &m_lutName))
        m_lutDescription = description;
}
