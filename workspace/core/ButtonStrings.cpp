/*
 * Answers, for a command id, which texts its button bears and what to do when it is greyed.
 * LoadButtonTexts searches one constant table and turns the row it finds into CString values,
 * while UsableWhen and IsRegionTool decide by ids written into their own code and do not consult
 * the table. An id can therefore have texts without a hint, and a new command needs a row for its
 * texts and, separately, a branch for its hint. The data is constant, so the calls depend on no
 * order and no earlier set-up.
 */
#include "workspace/core/ButtonStrings.h"

#include <algorithm>
#include <array>

namespace {

// One button's texts as pointers to string literals, which lets the whole table be a compile-time
// constant; CString objects are made only when a row is asked for.
struct SButtonStringRow {
    // The key of the search. Captions cannot serve as one, since some repeat: Rect stands for both
    // 35062 and 35071, Zoom for both 35084 and 35033.
    UINT id;
    // Must be given in every row: LoadButtonTexts hands it on without a test for null, and it also
    // stands in for a missing second caption.
    const wchar_t* caption;
    // Null where the second line repeats the caption.
    const wchar_t* subCaption;
    // Passed on untested like the caption, so it needs a text in every row too.
    const wchar_t* toolTip;
};

// The element count is deduced from the rows, so a row can be added without adjusting a number;
// each row names its type for that deduction to work. The rows are not sorted by id (35076 follows
// 35047, 35014 follows 35131), so a lookup must not assume an order. An id entered twice would
// still compile, and the earlier row would win. Only 35049 has a second caption of its own, Stop
// beside Play.
constexpr std::array kRows{
    SButtonStringRow{35008, L"Origi", nullptr, L"Undo projection and topography image"},
    SButtonStringRow{35010, L"Open", nullptr, L"Open experiment or annotation file"},
    SButtonStringRow{35013, L"Topo", nullptr, L"Visualize specimen topography"},
    SButtonStringRow{35016, L"Rot", nullptr, L"Rotate a 3D graph"},
    SButtonStringRow{35021, L"New", nullptr, L"Create new experiment"},
    SButtonStringRow{35022, L"Max.", nullptr, L"Create 2D maximum projection of a series along fixed axis"},
    SButtonStringRow{35023, L"Save", nullptr, L"Save changes in currently active experiment"},
    SButtonStringRow{35024, L"All", nullptr, L"Save changes in all experiments"},
    SButtonStringRow{35025, L"Save..", nullptr, L"Save an experiment in different format or location"},
    SButtonStringRow{35027, L"Pr. (z)", nullptr,
                     L"Measure z-profile and statistics within regions of interest"},
    SButtonStringRow{35029, L"Avg.", nullptr, L"Create 2D average projection of a series along fixed axis"},
    SButtonStringRow{35032, L"Prof.", nullptr, L"Measure profile and statistics along line segment"},
    SButtonStringRow{35035, L"Trans.", nullptr,
                     L"Create 2D transparent projection of a series along fixed axis"},
    SButtonStringRow{35036, L"O.Proj", nullptr,
                     L"Display projection image of maximum or average intensities"},
    SButtonStringRow{35037, L"Gall.", nullptr, L"Display gallery of all single images in series"},
    SButtonStringRow{35038, L"Single", nullptr, L"Display one single image"},
    SButtonStringRow{35039, L"Tiled", nullptr, L"Display images of all active channels"},
    SButtonStringRow{35040, L"Ovl", nullptr, L"Display true color overlay image of active channels"},
    SButtonStringRow{35042, L"Lut", nullptr, L"Select look up table to assign intensity to color"},
    SButtonStringRow{35043, L"Print", nullptr, L"Print image displayed in Viewer window"},
    SButtonStringRow{35044, L"Ch 1", nullptr, L"Display image data acquired in channel 1"},
    SButtonStringRow{35045, L"Ch 2", nullptr, L"Display image data acquired in channel 2"},
    SButtonStringRow{35046, L"Ch 3", nullptr, L"Display image data acquired in channel 3"},
    SButtonStringRow{35047, L"Ch 4", nullptr, L"Display image data acquired in channel 4"},
    SButtonStringRow{35076, L"Ch 5", nullptr, L"Display image data acquired in channel 5"},
    SButtonStringRow{35111, L"Ch 6", nullptr, L"Display image data acquired in channel 6"},
    SButtonStringRow{35112, L"Ch 7", nullptr, L"Display image data acquired in channel 7"},
    SButtonStringRow{35113, L"Ch 8", nullptr, L"Display image data acquired in channel 8"},
    SButtonStringRow{35048, L"Mat.", nullptr,
                     L"Measure surface and volume of 3D spatial data (1 channel at a time)"},
    SButtonStringRow{35049, L"Play", L"Stop", L"Start / stop displaying images as movie"},
    SButtonStringRow{35050, L"Sel", nullptr, L"Select and display any image in a series"},
    SButtonStringRow{35051, L"Next", nullptr, L"Display next image in a series"},
    SButtonStringRow{35052, L"Prev", nullptr, L"Display previous image in a series"},
    SButtonStringRow{35055, L"R-Area", nullptr, L"Measure roughness values within regions of interest"},
    SButtonStringRow{35056, L"Display", nullptr, L"Zoom in on or out of image in Viewer window for display"},
    SButtonStringRow{35058, L"3D-V.", nullptr, L"Create a 3D graph of a 2D image"},
    SButtonStringRow{35060, L"Hist", nullptr, L"Display a histogram of intensities and statistical data"},
    SButtonStringRow{35061, L"Q LUT", nullptr, L"Switch between original and over-/underflow coloring"},
    SButtonStringRow{35062, L"Rect", nullptr, L"Draw rectangles on image as region of interest"},
    SButtonStringRow{35063, L"Ellip", nullptr, L"Draw ellipses on image as region of interest"},
    SButtonStringRow{35064, L"Poly", nullptr, L"Draw polygons on image as region of interest"},
    SButtonStringRow{35065, L"Clear", nullptr, L"Clear all regions of interest"},
    SButtonStringRow{35066, L"Annot.", nullptr, L"Open new annotation sheet for data documentation"},
    SButtonStringRow{35067, L"Snap", nullptr, L"Snap image in Viewer window to annotation sheet"},
    SButtonStringRow{35070, L"Line", nullptr, L"Draw lines on annotation sheet"},
    SButtonStringRow{35071, L"Rect", nullptr, L"Draw rectangles on annotation sheet"},
    SButtonStringRow{35072, L"Text", nullptr, L"Add text boxes to annotation sheet"},
    SButtonStringRow{35073, L"Pos", nullptr, L"Determine the z or y position in the specimen"},
    SButtonStringRow{35079, L"Sect.", nullptr, L"Visualize cross-sections of image series"},
    SButtonStringRow{35083, L"Move", nullptr, L"Move a 3D graph"},
    SButtonStringRow{35084, L"Zoom", nullptr, L"Zoom a 3D graph"},
    SButtonStringRow{35085, L"Range", nullptr, L"Define a range as region of interest (apply for xt scan)"},
    SButtonStringRow{35088, L"Last", nullptr, L"Display last image in a series"},
    SButtonStringRow{35089, L"First", nullptr, L"Display first image in a series"},
    SButtonStringRow{35093, L"Help", nullptr, L"Click this and another button to open online help"},
    SButtonStringRow{35095, L"Sel.", nullptr,
                     L"Select and move region of interest: click a region's outline to select it; drag it "
                     L"to move it"},
    SButtonStringRow{35096, L"Wiz.", nullptr,
                     L"Double-click image detail to define it as region of interest"},
    SButtonStringRow{35098, L"QSnap", nullptr, L"Snap quantification graphs to annotation sheet"},
    SButtonStringRow{35099, L"QExp.", nullptr, L"Export quantification data in ASCII format"},
    SButtonStringRow{35100, L"QPrint.", nullptr, L"Print quantification graphs and statistics"},
    SButtonStringRow{35104, L"Rot.", nullptr, L"Move and rotate region of interest"},
    SButtonStringRow{35116, L"Area", nullptr, L"Display intensity statistics within region of interest"},
    SButtonStringRow{35129, L"A.Gain", nullptr,
                     L"Automatically the system appointed the best gain and offset settings"},
    SButtonStringRow{35130, L"Calib.", nullptr, L"Calibrate XYZ"},
    SButtonStringRow{35131, L"Scale", nullptr, L"Create a scalebar"},
    SButtonStringRow{35014, L"Pinh", nullptr, L"Adjust diameter of detection pinhole"},
    SButtonStringRow{35019, L"Signal", nullptr, L"Set gain and offset values for detectors"},
    SButtonStringRow{35026, L"Format", nullptr, L"Select pixel format for acquisition"},
    SButtonStringRow{35028, L"Speed", nullptr, L"Select scanning speed"},
    SButtonStringRow{35033, L"Zoom", nullptr, L"Zoom in on image to increase magnification"},
    SButtonStringRow{35122, L"Welvar", nullptr, L"Set the beam splitter's intensity for each laser line"},
    SButtonStringRow{35006, L"Obj", nullptr, L"Select objective installed in beam path"},
    SButtonStringRow{35034, L"Mode", nullptr, L"Select dimensions to be used for scanning"},
    SButtonStringRow{35117, L"ExtDyn", nullptr,
                     L"Set gain and offset values for detectors with extended dynamics"},
    SButtonStringRow{35123, L"PolFW", nullptr, L"Set Polarization Filter Wheel"},
    SButtonStringRow{35114, L"Lapse", nullptr, L"Acquire scans repeatedly at set intervals"},
    SButtonStringRow{35115, L"Bleach", nullptr, L"Define bleach points and bleach them"},
    SButtonStringRow{35118, L"Point", nullptr, L"Mark points on image as region of interest"},
};

} // namespace

// Goes through the rows from the front and stops at the first match. For example, 35049 yields
// Play, Stop and its tip; 35010 yields Open twice, because its null second caption is replaced by
// the first; 35009 has no row and yields nullopt.
std::optional<SButtonTexts> LoadButtonTexts(UINT id) {
    const auto found =
        std::find_if(kRows.begin(), kRows.end(), [id](const SButtonStringRow& row) { return row.id == id; });
    // The end iterator refers to no row, so this test has to come before found is dereferenced.
    if (found == kRows.end())
        return std::nullopt;
    // The null second caption is replaced here, so that callers can use both captions without
    // knowing how the table marks a repeat.
    return SButtonTexts{found->caption, found->subCaption != nullptr ? found->subCaption : found->caption,
                        found->toolTip};
}

// Decides by a list of its own, not by the tips: other buttons whose tips mention regions of
// interest, such as 35085 or 35095, get false, and so does 35071, the Rect of the annotation
// sheet. UsableWhen asks it first, so an id added to the list also takes on the region tools'
// hint.
bool IsRegionTool(UINT id) {
    constexpr UINT kRegionTools[] = {35062, 35063, 35064};
    // The search returns the end of the list when nothing matches, so an unknown id is simply
    // false.
    return std::find(std::begin(kRegionTools), std::end(kRegionTools), id) != std::end(kRegionTools);
}

// The cases test different ids, so their order carries no meaning. The hints name the buttons
// Hist, Annot. and 3D-V. by their captions in kRows, so a caption changed there has to be changed
// in these sentences too.
CString UsableWhen(UINT id) {
    // The region tools draw only for a tool that takes regions: the histogram, a Quantify page's tool or
    // a zoom-in waiting for its field.
    if (IsRegionTool(id))
        return CString(L"Greyed until a tool takes regions: press Hist in this window, open a tool of "
                       L"the Quantify page, or press Z.In");
    // The snapshots paste into an open annotation sheet; QSnap pastes a quantification's graphs.
    if (id == 35067)
        return CString(L"Greyed until an annotation sheet is open: press Annot. in an image window");
    // QSnap waits on two conditions where Snap waits on one, so its hint gives two presses in the
    // order they are to be made.
    if (id == 35098)
        return CString(L"Greyed until an annotation sheet is open beside an image window that shows a "
                       L"quantification: press Hist, then Annot.");
    // Scale places its bars on the 2-D image only.
    if (id == 35131)
        return CString(L"Greyed in the 3-D view, which draws no scale bars: release 3D-V. to place them on "
                       L"the image");
    // Ids without a row in the table end here too, so an empty hint does not tell whether the id
    // has a button; LoadButtonTexts does.
    return CString();
}
