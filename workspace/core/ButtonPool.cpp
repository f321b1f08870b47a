#include "workspace/core/ButtonPool.h"

#include <algorithm>
#include <array>

namespace {

struct SPoolRow {
    UINT id;
    const wchar_t* label;
    const wchar_t* help;
    int group;
    int type;
    UINT bitmap;
};

// In the order the catalogue lists them.
constexpr std::array kRows{
    SPoolRow{35008, L"Origi", L"Undo projection and topography image", 5, 1, 701},
    SPoolRow{35010, L"Open", L"Open experiment or annotation file", 1, 1, 661},
    SPoolRow{35013, L"Topo", L"Visualize specimen topography", 5, 0, 682},
    SPoolRow{35016, L"Rot", L"Rotate a 3D graph", 6, 1, 768},
    SPoolRow{35021, L"New", L"Create new experiment", 1, 1, 687},
    SPoolRow{35022, L"Max.", L"Create 2D maximum projection of a series along fixed axis", 5, 1, 698},
    SPoolRow{35023, L"Save", L"Save changes in currently active experiment", 1, 1, 671},
    SPoolRow{35024, L"All", L"Save changes in all experiments", 1, 1, 673},
    SPoolRow{35025, L"Save..", L"Save an experiment in different format or location", 1, 1, 674},
    SPoolRow{35027, L"Pr. (z)", L"Measure z-profile and statistics within regions of interest", 9, 1, 497},
    SPoolRow{35029, L"Avg.", L"Create 2D average projection of a series along fixed axis", 5, 1, 698},
    SPoolRow{35032, L"Prof.", L"Measure profile and statistics along line segment", 9, 1, 498},
    SPoolRow{35035, L"Trans.", L"Create 2D transparent projection of a series along fixed axis", 5, 1, 698},
    SPoolRow{35036, L"O.Proj", L"Display projection image of maximum or average intensities", 0, 0, 698},
    SPoolRow{35037, L"Gall.", L"Display gallery of all single images in series", 5, 1, 663},
    SPoolRow{35038, L"Single", L"Display one single image", 5, 2, 706},
    SPoolRow{35039, L"Tiled", L"Display images of all active channels", 5, 2, 681},
    SPoolRow{35040, L"Ovl", L"Display true color overlay image of active channels", 5, 1, 665},
    SPoolRow{35042, L"Lut", L"Select look up table to assign intensity to color", 5, 1, 697},
    SPoolRow{35043, L"Print", L"Print image displayed in Viewer window", 1, 0, 667},
    SPoolRow{35044, L"Ch 1", L"Display image data acquired in channel 1", 5, 1, 654},
    SPoolRow{35045, L"Ch 2", L"Display image data acquired in channel 2", 5, 1, 657},
    SPoolRow{35046, L"Ch 3", L"Display image data acquired in channel 3", 5, 1, 658},
    SPoolRow{35047, L"Ch 4", L"Display image data acquired in channel 4", 5, 1, 659},
    SPoolRow{35076, L"Ch 5", L"Display image data acquired in channel 5", 5, 1, 689},
    SPoolRow{35111, L"Ch 6", L"Display image data acquired in channel 6", 5, 1, 1123},
    SPoolRow{35112, L"Ch 7", L"Display image data acquired in channel 7", 5, 1, 1124},
    SPoolRow{35113, L"Ch 8", L"Display image data acquired in channel 8", 5, 1, 1125},
    SPoolRow{35048, L"Mat.", L"Measure surface and volume of 3D spatial data (1 channel at a time)", 9, 1,
             491},
    SPoolRow{35049, L"Play", L"Start / stop displaying images as movie", 5, 1, 702},
    SPoolRow{35050, L"Sel", L"Select and display any image in a series", 5, 1, 704},
    SPoolRow{35051, L"Next", L"Display next image in a series", 5, 0, 700},
    SPoolRow{35052, L"Prev", L"Display previous image in a series", 5, 0, 716},
    SPoolRow{35055, L"R-Area", L"Measure roughness values within regions of interest", 9, 1, 878},
    SPoolRow{35056, L"Display", L"Zoom in on or out of image in Viewer window for display", 5, 1, 713},
    SPoolRow{35058, L"3D-V.", L"Create a 3D graph of a 2D image", 7, 1, 708},
    SPoolRow{35060, L"Hist", L"Display a histogram of intensities and statistical data", 9, 1, 693},
    SPoolRow{35061, L"Q LUT", L"Switch between original and over-/underflow coloring", 5, 0, 879},
    SPoolRow{35062, L"Rect", L"Draw rectangles on image as region of interest", 8, 1, 501},
    SPoolRow{35063, L"Ellip", L"Draw ellipses on image as region of interest", 8, 1, 504},
    SPoolRow{35064, L"Poly", L"Draw polygons on image as region of interest", 8, 1, 503},
    SPoolRow{35065, L"Clear", L"Clear all regions of interest", 8, 1, 692},
    SPoolRow{35066, L"Annot.", L"Open new annotation sheet for data documentation", 12, 0, 774},
    SPoolRow{35067, L"Snap", L"Snap image in Viewer window to annotation sheet", 12, 0, 771},
    SPoolRow{35070, L"Line", L"Draw lines on annotation sheet", 12, 1, 775},
    SPoolRow{35071, L"Rect", L"Draw rectangles on annotation sheet", 12, 1, 766},
    SPoolRow{35072, L"Text", L"Add text boxes to annotation sheet", 12, 1, 709},
    SPoolRow{35073, L"Pos", L"Determine the z or y position in the specimen", 0, 1, 668},
    SPoolRow{35079, L"Sect.", L"Visualize cross-sections of image series", 5, 1, 897},
    SPoolRow{35083, L"Move", L"Move a 3D graph", 6, 1, 769},
    SPoolRow{35084, L"Zoom", L"Zoom a 3D graph", 6, 1, 800},
    SPoolRow{35085, L"Range", L"Define a range as region of interest (apply for xt scan)", 8, 1, 640},
    SPoolRow{35088, L"Last", L"Display last image in a series", 5, 1, 715},
    SPoolRow{35089, L"First", L"Display first image in a series", 5, 1, 714},
    SPoolRow{35093, L"Help", L"Click this and another button to open online help", 1, 1, 684},
    SPoolRow{35095, L"Sel.", L"Select and move region of interest", 8, 1, 642},
    SPoolRow{35096, L"Wiz.", L"Double-click image detail to define it as region of interest", 8, 0, 645},
    SPoolRow{35098, L"QSnap", L"Snap quantification graphs to annotation sheet", 9, 1, 771},
    SPoolRow{35099, L"QExp.", L"Export quantification data in ASCII format", 9, 1, 1129},
    SPoolRow{35100, L"QPrint.", L"Print quantification graphs and statistics", 9, 1, 1128},
    SPoolRow{35104, L"Rot.", L"Move and rotate region of interest", 8, 1, 776},
    SPoolRow{35116, L"Area", L"Display intensity statistics within region of interest", 9, 1, 896},
    SPoolRow{35129, L"A.Gain", L"Automatically the system appointed the best gain and offset settings", 4, 1,
             1249},
    SPoolRow{35130, L"Calib.", L"Calibrate XYZ", 3, 1, 1273},
    SPoolRow{35131, L"Scale", L"Create a scalebar", 5, 1, 1272},
};

// Their pictures are 27 x 27 pixels; all others fit the smaller cell.
constexpr std::array kLargeCellIds{35010u, 35021u, 35023u, 35024u, 35025u, 35043u, 35093u};
constexpr std::array kRedSubTextIds{35049u, 35130u};
constexpr UINT kPlayId = 35049;
constexpr UINT kLastOldCodeId = 35063;
constexpr DWORD kCommandCodeBase = 0x90000000;
constexpr COLORREF kRed = 0x0000FF;

template <size_t N> bool IsIn(const std::array<UINT, N>& ids, UINT id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

SButtonRecord MakeRecord(const SPoolRow& row) {
    SButtonRecord record;
    record.commandId = row.id;
    record.type = row.type;
    record.text = row.label;
    record.subText = row.id == kPlayId ? CString(L"Stop") : CString(row.label);
    if (IsIn(kLargeCellIds, row.id))
        record.cellRect = {1, 1, 28, 28};
    if (IsIn(kRedSubTextIds, row.id))
        record.subTextColor = kRed;
    record.firstBitmapId = row.bitmap;
    record.helpText = row.help;
    record.group = row.group;
    record.commandCode = kCommandCodeBase + row.id - (row.id <= kLastOldCodeId ? 35001 : 35000);
    return record;
}

} // namespace

const CButtonPool& CButtonPool::Get() {
    static const CButtonPool pool;
    return pool;
}

CButtonPool::CButtonPool() {
    m_entries.reserve(kRows.size());
    for (const SPoolRow& row : kRows)
        m_entries.push_back(MakeRecord(row));
}

const SButtonRecord* CButtonPool::FindButton(UINT commandId) const {
    const auto found =
        std::find_if(m_entries.begin(), m_entries.end(),
                     [commandId](const SButtonRecord& entry) { return entry.commandId == commandId; });
    return found != m_entries.end() ? &*found : nullptr;
}

std::optional<SButtonRecord> CButtonPool::GetRecordById(UINT commandId) const {
    if (const SButtonRecord* entry = FindButton(commandId))
        return *entry;
    return std::nullopt;
}

std::vector<const SButtonRecord*> CButtonPool::GetGroup(int group) const {
    std::vector<const SButtonRecord*> entries;
    for (const SButtonRecord& entry : m_entries)
        if (group == kAllGroups || entry.group == group)
            entries.push_back(&entry);
    return entries;
}
