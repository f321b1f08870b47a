#pragma once
// One detection channel as the instrument-parameter views show it: where its LUT bar lies, its check
// boxes, the bar's picture of the channel's LUT with the LUT's name, and the channel.

#include "imagemodel/NDLUTDescription.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <QImage>

class CDBLookUpTables;
class QCheckBox;
class QLabel;

class CPMTSelection {
public:
    // Entries of the LUT the bar shows.
    static constexpr int32_t kBarEntries = 128;

    CPMTSelection() = default;
    virtual ~CPMTSelection() = default;
    CPMTSelection(const CPMTSelection&) = delete;
    CPMTSelection& operator=(const CPMTSelection&) = delete;

    // The bar's picture becomes the LUT, stretched to the bar rectangle, and the name the LUT image's.
    // A LUT the catalogue cannot make leaves the picture blank, name and description as they were.
    void ShowLUT(CDBLookUpTables& catalogue, const CNDLUTDescription& description);
    // The LUT's row of entries stretched over the whole picture, and the LUT image's name; false,
    // leaving it blank, when the catalogue cannot make the LUT.
    static bool DrawLUT(CDBLookUpTables& catalogue, const CNDLUTDescription& description, QImage& picture,
                        CString* name);

    // In the owner window's client coordinates.
    RECT m_barRect{0, 0, 0, 0};
    // The owner's windows; the view that made the selection deletes them with it.
    QLabel* m_label = nullptr;
    QCheckBox* m_active = nullptr;
    QCheckBox* m_extendedDynamics = nullptr;
    QImage m_barBitmap;
    CString m_lutName;
    CNDLUTDescription m_lutDescription;
    LONG m_channel = 0;
};
