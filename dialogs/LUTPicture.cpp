/*
 * Renders a colour table as an image one pixel high with one pixel per entry, borrowing the table
 * from the catalogue only while its colours are copied.
 */
#include "dialogs/LUTPicture.h"

#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDLUTDescription.h"

QImage LUTRowPicture(const CNDLUTDescription& description, int32_t entries) {
    CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    CNDLookUpTable* table =
        catalogue && entries > 0 ? catalogue->AddLUTReference(description, entries, false) : nullptr;
    if (!table)
        return {};
    QImage row(entries, 1, QImage::Format_RGB32);
    for (int32_t entry = 0; entry < entries; ++entry) {
        BYTE red = 0, green = 0, blue = 0;
        table->GetEntryRGB(uint32_t(entry), red, green, blue);
        row.setPixel(entry, 0, qRgb(red, green, blue));
    }
    // Balances AddLUTReference; the early return above holds no reference.
    catalogue->ReleaseLUTReference(table);
    return row;
}
