// The map scan's work after its cycles: joining a cycle's tiles into a map, the topography and
// projection of each tile, and taking the tiles out of the experiment.

#include "automation/core/ExperimentAnalyser.h"
#include "automation/core/MirellExperiment.h"
#include "devices/logical/XYZStage.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/processing/core/COMDegreeOfFreedom.h"
#include "imagetools/processing/core/MergingTools.h"
#include "imagetools/processing/core/TopographyTools.h"
#include "jobs/JobMessages.h"
#include "jobs/MirellJobBioMapScan.h"
#include "numerics/imagecore/ProjectionTools.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Shared by both tile tools, so a change here moves topography and projection together.
constexpr uint32_t kProcessingThreshold = 123;

// Rounds half away from the first tile on the right, towards it on the left, as the stage panel has
// always placed tiles.
int32_t PixelOffset(double distance, double pixelsPerUnit) {
    // The cast cuts towards zero, so the two sides differ: 10.6 pixels plus 0.5 becomes 11, while
    // -10.6 becomes -10.1 and then -10.
    return int32_t(distance * pixelsPerUnit + 0.5);
}

// The extent covered along one axis, from the first tile's dimension.
struct SExtent {
    double low = 0.0;
    double high = 0.0;
    // Widens the range to hold the new stretch and leaves it alone when it already does. The range
    // has to be seeded with the first tile, since the default 0 to 0 would pull the origin into
    // the map.
    void Take(double start, double length) {
        low = std::min(low, start);
        high = std::max(high, start + length);
    }
};

// The numbers are given the first tile's unit without conversion, so the extent must already be in
// it.
CLinearTransform WithRange(const CNDDimensionSingle& first, const SExtent& extent) {
    const CUnit unit = first.GetRange().GetMinimum().GetUnit();
    return CLinearTransform(CQuantity(extent.low, unit), CQuantity(extent.high, unit));
}

} // namespace

CNDMultiDimImage* CMirellJobBioMapScan::FindImage(const CString& path) const {
    if (CExperimentAnalyser* analyser = CExperimentAnalyser::GetProgramAnalyser()) {
        CNDAImage* image = path.IsEmpty() ? nullptr : analyser->FindInExperiments(path);
        CNDMultiDimImage* multiDim = image ? image->AsMultiDimImage() : nullptr;
        // A registered analyser's answer is final: a path it cannot find, or an image that is not
        // valid, gives null without a look at the target experiment's collection.
        return multiDim && CImageAnalyser(multiDim).IsImageValid() ? multiDim : nullptr;
    }
    CMirellExperiment* experiment = GetExperiment();
    CNDImageCollection* images = experiment ? experiment->GetImageCollection() : nullptr;
    if (!images || path.IsEmpty())
        return nullptr;
    for (int32_t i = 0; i < images->GetCount(); ++i) {
        CNDAImage* image = images->GetAt(i);
        CNDMultiDimImage* multiDim = image ? image->AsMultiDimImage() : nullptr;
        // Tile records hold paths while images carry bare names, so the name is made a path before
        // comparing. The first valid match wins.
        if (multiDim && ImagePath(image->GetName()) == path && CImageAnalyser(multiDim).IsImageValid())
            return multiDim;
    }
    return nullptr;
}

// Rebuilt for each cycle, because the tile names differ by cycle while the grid places are shared.
// The places are the nominal ones, not the corrected ones the stage was sent to.
void CMirellJobBioMapScan::BuildMergeList(ULONG cycle) {
    const size_t n = TileCount();
    m_mergeList.assign(n, SXYPositionStage{});
    for (size_t i = 0; i < n; ++i) {
        const SXYPositionStage nominal =
            i < m_nominalPositions.size() ? m_nominalPositions[i] : SXYPositionStage{};
        // The records of all cycles lie one after another: with 6 tiles, tile 2 of cycle 1 is
        // record 8.
        const size_t scanned = i + n * cycle;
        SXYPositionStage& entry = m_mergeList[i];
        // The swap comes before the inversions, so those act on the swapped axes: (100, 200) with
        // swap and inverted X becomes (200, 100) and then (-200, 100).
        entry.X = m_swapXY ? nominal.Y : nominal.X;
        entry.Y = m_swapXY ? nominal.X : nominal.Y;
        if (m_invertX)
            entry.X = -entry.X;
        if (m_invertY)
            entry.Y = -entry.Y;
        // ProcessTiles puts the name of its result into the nominal record, and that result takes
        // precedence over the raw tile. It is a bare name and needs the path added; the scan
        // record's name already has it.
        if (!nominal.Name.IsEmpty())
            entry.Name = ImagePath(nominal.Name);
        else if (scanned < m_scanPositions.size())
            entry.Name = m_scanPositions[scanned].Name;
    }
}

bool CMirellJobBioMapScan::MergeTiles(const CString& stem, CString& errorText, ULONG cycle) {
    BuildMergeList(cycle);
    if (!m_stage || !GetExperiment()) {
        errorText = L"Object not valid.";
        return false;
    }
    // List mode has no grid and a tile count of 0, so a merge asked for there ends here as well.
    if (m_mergeList.size() < 2) {
        errorText = L"A single image cannot be combined!";
        return false;
    }
    CNDMultiDimImage* first = FindImage(m_mergeList.front().Name);
    CNDDimensionSingle firstX, firstY;
    const CImageAnalyser analyser(first);
    // Without a pixel size the stage distances have no place in pixels.
    const auto placeable = [](const CNDDimensionSingle& axis) {
        return std::isfinite(axis.GetStepSize()) && axis.GetStepSize() != 0.0;
    };
    // The null test has to stand first, so that the dimensions are not asked of a missing tile.
    // The step sizes are divided by below, which is why zero is refused.
    if (!first || !analyser.FindDimension(NDKind::X, firstX) || !analyser.FindDimension(NDKind::Y, firstY) ||
        !placeable(firstX) || !placeable(firstY)) {
        errorText = L"Image not valid!";
        return false;
    }
    CMirellExperiment& experiment = *GetExperiment();
    const CString mapName = FreeImageName(stem, L"_Merged");

    // Pixels per unit: a step of 0.5 gives 2, so a tile 90 units to the right is shifted by 180
    // pixels.
    const double sx = 1.0 / firstX.GetStepSize(), sy = 1.0 / firstY.GetStepSize();
    const double width = firstX.GetLength().GetValue(), height = firstY.GetLength().GetValue();
    const double x0 = m_stage->ToPhysical(m_mergeList.front().X, kStageAxisX);
    const double y0 = m_stage->ToPhysical(m_mergeList.front().Y, kStageAxisY);
    // The first tile is the origin of all shifts and the seed of the extent. Its width and height
    // stand in for those of every tile.
    SExtent extentX{x0, x0 + width}, extentY{y0, y0 + height};

    const std::unique_ptr<CNDILToolCP> tool = CNDILToolCP::Create(CNDILToolCPMultiMerging::kClassName);
    // A tool that could not be created and one of another class both end as null here.
    auto* merging = dynamic_cast<CNDILToolCPMultiMerging*>(tool.get());
    if (!merging) {
        errorText = L"Object not valid.";
        return false;
    }
    CNDImageCollection sources;
    SMultiMergingParameters parameters;
    for (const SXYPositionStage& entry : m_mergeList) {
        CNDMultiDimImage* tile = FindImage(entry.Name);
        if (!tile) {
            errorText = L"Image not valid!";
            return false;
        }
        sources.Add(tile);
        const double xi = m_stage->ToPhysical(entry.X, kStageAxisX);
        const double yi = m_stage->ToPhysical(entry.Y, kStageAxisY);
        extentX.Take(xi, width);
        extentY.Take(yi, height);
        std::map<CNDDegreeOfFreedom, int32_t> offsets;
        // Zero shifts are left out, so the first tile gets an empty map. That map is pushed all
        // the same, to keep the shifts parallel to the sources.
        if (const int32_t dx = PixelOffset(xi - x0, sx))
            offsets[NDKind::X] = dx;
        if (const int32_t dy = PixelOffset(yi - y0, sy))
            offsets[NDKind::Y] = dy;
        parameters.shiftMaps.push_back(std::move(offsets));
    }
    // The joined map's axes span all tiles: tiles 100 wide at 0 and 90 give a range of 0 to 190.
    parameters.transformMap[NDKind::X] = WithRange(firstX, extentX);
    parameters.transformMap[NDKind::Y] = WithRange(firstY, extentY);
    merging->SetParameters(parameters);
    merging->SetSource(&sources);
    merging->Run(CNDILToolCP::kTargetCollection);
    sources.RemoveAll();

    CNDAImage* map = ProcessedImage(*merging);
    if (!map) {
        errorText = L"Image not valid!";
        return false;
    }
    map->SetNameAndComment(mapName, L"");
    experiment.AddImage(map, 0);
    PublishNew(new TM_JobBioMapWorking(mapName));
    return true;
}

// Tiles of one pass would otherwise share one name, and the merge would find the first of them for all.
CString CMirellJobBioMapScan::FreeImageName(const CString& stem, const wchar_t* suffix) const {
    CMirellExperiment& experiment = *GetExperiment();
    const auto format = [&](LONG number) {
        CString name;
        name.Format(L"%s%03d%s", stem.GetString(), number, suffix);
        return name;
    };
    // Stem "Series", counter 7 and suffix "_Merged" give "Series007_Merged". A free name leaves
    // the counter where it is, so the image has to be added before the next name is asked for.
    CString name = format(experiment.GetImageCounter());
    while (!experiment.IsImageNameFree(name))
        name = format(experiment.NextImageCounter());
    return name;
}

CNDAImage* CMirellJobBioMapScan::ProcessedImage(CNDILToolCP& tool) {
    OwnedImage result = tool.TakeTarget();
    CNDImageCollection* images = result ? result->AsImageCollection() : nullptr;
    if (!images || images->GetCount() == 0)
        return nullptr;
    // The result is destroyed on return, so the image must leave its collection first or the
    // caller would hold a dangling pointer. From here on the image is the caller's.
    CNDAImage* first = images->GetAt(0);
    images->RemoveAt(0);
    return first;
}

bool CMirellJobBioMapScan::TopographyTiles(CString& errorText, ULONG cycle) {
    return ProcessTiles(errorText, cycle, true);
}

bool CMirellJobBioMapScan::ProjectTiles(CString& errorText, ULONG cycle) {
    return ProcessTiles(errorText, cycle, false);
}

bool CMirellJobBioMapScan::ProcessTiles(CString& errorText, ULONG cycle, bool topography) {
    const size_t n = TileCount();
    const CString& prefix = topography ? m_topographyPrefix : m_projectionPrefix;
    for (size_t i = 0; i < n; ++i) {
        const size_t scannedIndex = n * cycle + i;
        CNDMultiDimImage* tile =
            scannedIndex < m_scanPositions.size() ? FindImage(m_scanPositions[scannedIndex].Name) : nullptr;
        // The nominal record is rewritten below, so it must exist too. Results of earlier tiles
        // stay in the experiment when a later tile fails.
        if (!tile || i >= m_nominalPositions.size()) {
            errorText = L"Image not valid! Processing stopped.";
            return false;
        }
        std::unique_ptr<CNDILToolCP> tool;
        if (topography) {
            tool = CNDILToolCP::Create(CNDILToolCPTopo::kClassName);
            if (auto* topo = dynamic_cast<CNDILToolCPTopo*>(tool.get())) {
                topo->m_method = 1;
                topo->m_threshold = int32_t(kProcessingThreshold);
                topo->m_invertHeight = false;
                topo->m_fourthByte = 0;
            }
        } else {
            tool = CNDILToolCP::Create(CNDILToolCPOrthoProjection::kClassName);
            if (auto* projection = dynamic_cast<CNDILToolCPOrthoProjection*>(tool.get())) {
                projection->SetProjectionThreshold(int32_t(kProcessingThreshold));
                projection->SetInvertDirection(false);
                projection->SetReScaleToMaximum(true);
                projection->SetProjectionDirection(eITCZ);
            }
        }
        CNDAImage* processed = tool ? ProcessTile(*tool, *tile) : nullptr;
        // A tool that made nothing leaves nothing to name or add.
        if (!processed) {
            errorText = L"Image not valid! Processing stopped.";
            return false;
        }
        CMirellExperiment& experiment = *GetExperiment();
        const CString name = FreeImageName(prefix, L"");
        m_mergePrefix = prefix;
        const SXYPositionStage nominal = m_nominalPositions[i];
        // Keeps the grid place but names the processed image, which makes BuildMergeList pick it
        // over the raw tile. The next cycle or the next kind of processing overwrites the name.
        m_nominalPositions[i] = {name, nominal.X, nominal.Y, m_scanPositions[scannedIndex].Z};
        processed->SetNameAndComment(name, L"");
        experiment.AddImage(processed, 0);
    }
    // By now every nominal record names a result of this cycle, so the map is joined from those,
    // under a name such as "Topo007_Merged".
    return MergeTiles(m_mergePrefix, m_errorText, cycle);
}

CNDAImage* CMirellJobBioMapScan::ProcessTile(CNDILToolCP& tool, CNDMultiDimImage& tile) {
    CNDImageCollection source;
    source.Add(&tile);
    tool.SetSource(&source);
    tool.Run(CNDILToolCP::kTargetCollection);
    source.RemoveAll();
    return ProcessedImage(tool);
}

void CMirellJobBioMapScan::RemovePositionImages(ULONG cycles) {
    if (m_keepPositionImages || !GetExperiment())
        return;
    // With 6 tiles and 2 cycles the first 12 records are walked. In list mode the product is 0,
    // and the images of single positions stay.
    const size_t tiles = size_t(TileCount()) * cycles;
    // A stopped run can leave fewer records than the product, and a record without a name finds no
    // image and is passed over.
    for (size_t i = 0; i < tiles && i < m_scanPositions.size(); ++i)
        if (CNDMultiDimImage* tile = FindImage(m_scanPositions[i].Name))
            GetExperiment()->RemoveImage(tile, false);
}
