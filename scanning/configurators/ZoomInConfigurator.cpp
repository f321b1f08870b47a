/*
 * Turns a rectangle drawn on the image, or the bounding box of ROIs, into a new zoom, pan and,
 * where allowed, scan format. ComputeZoom does the arithmetic and keeps its outcome in members;
 * Apply sends it to the scan settings after saving an undo state, while GetZoomForRois only reads
 * it. The ROI path saves its own settings and places the box in the zoom-in container first; the
 * zoom-in PrepareScan then carries the zoom out and switches the ROI zoom off.
 */
#include "scanning/configurators/ZoomInConfigurator.h"

#include "devices/framework/Hardware.h"
#include "roi/core/ROIs.h"
#include "scanning/configurators/ConfiguratorInterfaces.h"
#include "scanning/engine/ScanND.h"
#include "scanning/settings/ScanProperties.h"
#include "scanning/settings/ScanSettingsResponder.h"

namespace {

constexpr int kGroupScanFormat = 5000;

void IncludeOnly(CInstrumentSettingsMask& mask, std::initializer_list<int> groups) {
    mask.Initialize();
    mask.ClearAll();
    for (int group : groups)
        mask.SetGroup(group, true);
}

bool IsSquareXYField(CScanSettingsResponder& responder) {
    return responder.IsSquareFormat() && responder.GetScanMode().IsXY();
}

constexpr LONG kMinLines = 32;
constexpr LONG kNoFormatYet = 100000;

// Truncation of v + 0.5 toward zero.
LONG Near(double v) {
    return LONG(v + 0.5);
}

// Shifts the range back inside 0 .. extent where it crosses an edge; a range wider than the extent
// ends up starting at 0.
void FitInto(double& low, double& high, double extent) {
    // Upper edge first, lower edge second: 450 to 550 in 512 becomes 412 to 512. A range of 0 to
    // 600 first moves to -88 to 512 and then back to 0 to 600, so its upper end still lies beyond
    // the extent.
    if (high > extent) {
        low += extent - high;
        high = extent;
    }
    if (low < 0.0) {
        high -= low;
        low = 0.0;
    }
}

const CScanProperties* Properties(const CScanSettingsResponder& responder) {
    const CScanND* engine = responder.GetOwner();
    return engine ? engine->GetScanProperties() : nullptr;
}

} // namespace

CZoomSettingsBackup::CZoomSettingsBackup()
    : m_zoomMask(CInstrumentSettingsMask::kInstrumentSetting),
      m_zoomFormatMask(CInstrumentSettingsMask::kInstrumentSetting) {
    IncludeOnly(m_zoomMask, {CInstrumentSettingsMask::kGroupGalvoZoom});
    IncludeOnly(m_zoomFormatMask, {CInstrumentSettingsMask::kGroupGalvoZoom, kGroupScanFormat});
}

void CZoomSettingsBackup::Save(CScanSettingsResponder& responder, bool withFormat) {
    m_filter = std::make_unique<CFilterSetting>();
    m_scanner = std::make_unique<CScannerSetting>();
    // The whole state is saved; what comes back is decided by the mask in Restore, the zoom group
    // alone or zoom and scan format.
    CInstrumentSettingsMask all(CInstrumentSettingsMask::kInstrumentSetting);
    all.Initialize();
    all.SetAllGroups();
    SaveFilterSettingOfAllDevices(*m_filter, all);
    responder.WriteSetting(*m_scanner, -1);
    m_withFormat = withFormat;
}

bool CZoomSettingsBackup::Restore(CScanSettingsResponder& responder) {
    if (!m_filter || !m_scanner)
        return false;
    const CInstrumentSettingsMask& mask = m_withFormat ? m_zoomFormatMask : m_zoomMask;
    LoadFilterSettingOfAllDevices(*m_filter, mask);
    responder.ReadSetting(*m_scanner, mask);
    return true;
}

bool CZoomInConfigurator::CanZoomIn(bool bleachEnabled) const {
    const CScanND* engine = m_responder.GetOwner();
    if (!engine)
        return false;
    const bool belowLargest =
        m_responder.GetCurrentZoom() != m_responder.GetZoomValue(m_responder.GetZoomMax());
    const bool formatChangeWhileScanning =
        engine->GetScanProperties()->bChangeFormatZoomIn && engine->GetScanState() != 0;
    // The pan question is asked in every case, after the others.
    const bool others =
        belowLargest && IsSquareXYField(m_responder) && !bleachEnabled && !formatChangeWhileScanning;
    // Directions are bits: 1 and 2 move in x, 4 and 8 in y, so 15 asks for all four, 3 for x and
    // 12 for y.
    const bool canPan = m_responder.CanMoveInDirection(15);
    return others && canPan;
}

// Working values of one ComputeZoom run, shared with SearchFormat and Apply. Edges and sizes count
// in pixels of the field the rectangle was drawn on, even for the new field; the pans are
// percentages of the new field's size.
struct CZoomInConfigurator::SComputation {
    CScanFormat current;
    double z = 0.0;
    double zNew = 0.0;
    double zy = 0.0;
    bool formatChange = false;
    bool panXok = false;
    bool panYok = false;
    bool sizeCap = false;
    bool formatChosen = false;
    CScanFormat chosen;
    // The rectangle as the kind treats it.
    SROIRect r;
    double wNew = 0.0;
    double hNew = 0.0;
    SROIRect result;
    double cx = 0.0;
    double cy = 0.0;
    double panX = 0.0;
    double panY = 0.0;
};

CScanFormat CZoomInConfigurator::GetChosenFormat() const {
    if (m_formatChosenOnce)
        return m_chosenFormat;
    CScanFormat current;
    m_responder.GetScanFormat(current.first, current.second);
    return current;
}

bool CZoomInConfigurator::ZoomIn(SROIRect& rectangle, const SZoomInField& field) {
    SROIRect result;
    ComputeZoom(rectangle, field, result, true);
    rectangle = result;
    return true;
}

// Without x pan the zoom has to stay centred in x; where the format may change and y cannot pan
// either, a kind is chosen that leaves the zoom alone and changes only the format. Line reduction
// needs its property set, and with x pan also a changeable line count.
LONG CZoomInConfigurator::ChooseKind(bool formatChange, bool panXok, bool panYok, bool sizeCap) const {
    const CScanProperties* properties = Properties(m_responder);
    const bool lineReduction = properties && properties->bLineReductionZoomIn;
    if (!formatChange)
        return panXok ? kZoom : kSymmetric;
    if (panXok)
        return sizeCap && lineReduction ? kZoomFewerLines : kZoomSquareFormat;
    if (lineReduction)
        return panYok ? kSymmetricFewerLines : kLinesFromHeight;
    return panYok ? kSymmetricSquareFormat : kSquareFormat;
}

// Example with both axes free and no format change: a 512 x 512 field at zoom 1 and a rectangle
// from 100 to 228 in x and 200 to 264 in y. The width allows zoom 4, the height 8, so 4 is taken.
// The new field is 128 x 128 and reaches from 168 to 296 in y. Its centre (164, 232) gives pans of
// 71.875 and 18.75 percent.
bool CZoomInConfigurator::ComputeZoom(const SROIRect& rectangle, const SZoomInField& field, SROIRect& result,
                                      bool apply) {
    SComputation c;
    m_responder.GetScanFormat(c.current.first, c.current.second);
    c.z = m_responder.GetCurrentZoom();
    // The rectangle is measured against the field it was drawn on, whatever was set since.
    if (field.known) {
        c.current = {LONG(field.width), LONG(field.height)};
        c.z = field.zoom;
    }
    const double W = c.current.first;
    const double H = c.current.second;
    c.chosen = c.current;
    const CScanProperties* properties = Properties(m_responder);
    c.formatChange = properties && properties->bChangeFormatZoomIn;
    const double w = rectangle.right - rectangle.left;
    const double h = rectangle.bottom - rectangle.top;
    if (w == 0.0 || h == 0.0 || c.z == 0.0)
        return false;

    c.panXok = m_responder.CanMoveInDirection(3);
    c.panYok = m_responder.CanMoveInDirection(12);
    const double zx = c.panXok ? W / w * c.z : c.z;
    c.zy = c.panYok ? H / h * c.z : c.z;
    // The smaller zoom keeps the whole rectangle in view. An axis that cannot pan offers the
    // present zoom, so the result cannot rise above it unless a symmetric kind recomputes it.
    c.zNew = std::min(zx, c.zy);
    const double zLo = m_responder.GetZoomValue(m_responder.GetZoomMin());
    const double zHi = m_responder.GetZoomValue(m_responder.GetZoomMax());
    c.sizeCap = m_responder.CanChangeLineCount();
    // Format changes start only from square formats.
    if (c.current.first != c.current.second)
        c.formatChange = false;
    if (w > W || h > H) {
        result = {0.0, 0.0, W, H};
        return false;
    }

    LONG kind = m_zoomKind;
    if (kind == kAutomatic)
        kind = ChooseKind(c.formatChange, c.panXok, c.panYok, c.sizeCap);
    if (kind == kSquareFormat || kind == kLinesFromHeight) {
        c.zNew = c.z;
        c.panXok = false;
    }
    c.r = rectangle;
    // A centred range needs no x pan. For W = 512 and a rectangle from 100 to 300 the margins are
    // 100 and 212; the smaller less one pixel gives 99 to 413, a width of 314 and a zoom factor of
    // about 1.63. A rectangle touching an edge has margin 0, which keeps the full width.
    if (kind == kSymmetric || kind == kSymmetricSquareFormat || kind == kSymmetricFewerLines) {
        // The x range becomes symmetric about the centre, with the smaller of the two margins.
        const double leftMargin = rectangle.left > 0.0 ? rectangle.left : 0.0;
        const double rightMargin = W - std::min(rectangle.right, W);
        const double margin = std::max((leftMargin < rightMargin ? leftMargin : rightMargin) - 1.0, 0.0);
        c.r.left = margin;
        c.r.right = W - margin;
        c.zNew = std::min(W / (W - 2.0 * margin) * c.z, c.zy);
    }
    if (c.zNew < zLo)
        c.zNew = zLo;
    if (c.zNew > zHi)
        c.zNew = zHi;
    c.wNew = W * c.z / c.zNew;
    c.hNew = H * c.z / c.zNew;
    // Has to come before the centring, since a format with fewer lines also lowers hNew.
    if (c.formatChange)
        SearchFormat(c, kind);

    const double wr = c.r.Width();
    const double hr = c.r.Height();
    const double dx = c.wNew > wr ? (c.wNew - wr) / 2.0 : 0.0;
    const double dy = c.hNew > hr ? (c.hNew - hr) / 2.0 : 0.0;
    c.result.left = c.r.left - dx;
    c.result.top = c.r.top - dy;
    c.result.right = c.result.left + c.wNew;
    c.result.bottom = c.result.top + c.hNew;
    FitInto(c.result.left, c.result.right, W);
    FitInto(c.result.top, c.result.bottom, H);
    result = c.result;

    c.cx = (c.result.left + c.result.right) / 2.0;
    c.cy = (c.result.top + c.result.bottom) / 2.0;
    c.panX = (W / 2.0 - c.cx) / W * c.zNew / c.z * 100.0;
    c.panY = (H / 2.0 - c.cy) / H * c.zNew / c.z * 100.0;
    // Kept also when nothing is applied, because GetZoomForRois and GetChosenFormat read these
    // members.
    m_chosenFormat = c.chosen;
    m_formatChosenOnce = true;
    m_panX = c.panX;
    m_panY = c.panY;
    m_zoom = c.zNew;
    if (apply)
        Apply(c, field);
    return true;
}

void CZoomInConfigurator::SearchFormat(SComputation& c, LONG kind) const {
    const auto [W, H] = c.current;
    const double wr = c.r.Width();
    const double hr = c.r.Height();
    const double ratio = wr / hr;
    const auto choose = [&](const CScanFormat& candidate) {
        if (!CanPan(c.current, candidate, c.z, c.zNew, c.r))
            return false;
        c.chosen = candidate;
        c.formatChosen = true;
        return true;
    };
    if (kind == kLinesFromHeight) {
        if (W > hr)
            choose({W, std::max(std::min(Near(hr), W) + 1, kMinLines)});
    } else if (kind == kZoomFewerLines || kind == kSymmetricFewerLines) {
        // The rectangle's aspect ratio sets the line count: 200 x 100 in a width of 512 gives 257
        // lines. Only rectangles wider than high reduce it.
        if (hr < wr)
            choose({W, std::clamp(Near(W / ratio) + 1, kMinLines, W)});
    } else if (kind == kZoomSquareFormat || kind == kSquareFormat || kind == kSymmetricSquareFormat) {
        CScanFormatList formats;
        m_responder.GetScanFormats(formats);
        const LONG minSize = std::max(LONG(hr), LONG(wr));
        LONG best = kNoFormatYet;
        for (const auto& [fx, fy] : formats) {
            // Finds the smallest square format not below the rectangle's longer side, in whatever
            // order the list comes, because best moves only after an accepted candidate. For 200 x
            // 100 with sizes 128, 256 and 512 that is 256, scanned with 129 lines where the line
            // count may change.
            if (fx < minSize || fx != fy || fx >= best)
                continue;
            const LONG lines = c.sizeCap ? std::clamp(Near(fx / ratio) + 1, kMinLines, fx) : fx;
            if (choose({fx, lines}))
                best = fx;
        }
    }
    if (c.formatChosen) {
        const auto [gx, gy] = c.chosen;
        // Only a format relatively wider than the present one shortens the field. Going from 512 x
        // 512 at zoom 1 to 512 x 257 at zoom 2 makes hNew 128.5 instead of 256.
        if ((double(gx) / double(gy)) / (double(W) / double(H)) > 1.0)
            c.hNew = double(W) / gx * gy * c.z / c.zNew;
    }
}

bool CZoomInConfigurator::CanPan(const CScanFormat& current, const CScanFormat& candidate, double z,
                                 double zNew, SROIRect r) const {
    if (candidate == current)
        return true;
    const auto [W, H] = current;
    const auto [gx, gy] = candidate;
    if (double(gx / gy) / double(W / H) > 1.0)
        r.bottom = r.top + gy * z / zNew;
    // The rectangle is a copy, so fitting it here does not disturb the caller's. The moves are
    // then asked for at the new zoom, with the same directions Apply uses; an axis already centred
    // is not asked.
    FitInto(r.left, r.right, W);
    FitInto(r.top, r.bottom, H);
    const double cx = (r.left + r.right) / 2.0;
    const double cy = (r.top + r.bottom) / 2.0;
    const double ax = std::abs(W / 2.0 - cx) / W * zNew / z * 100.0;
    const double ay = std::abs(H / 2.0 - cy) / H * zNew / z * 100.0;
    bool ok = true;
    if (ax != 0.0)
        ok = m_responder.CanMoveInDirectionAtZoom(cx > W / 2.0 ? 2 : 1, ax, zNew);
    if (ay != 0.0)
        ok = ok && m_responder.CanMoveInDirectionAtZoom(cy < H / 2.0 ? 4 : 8, ay, zNew);
    return ok;
}

void CZoomInConfigurator::Apply(const SComputation& c, const SZoomInField& field) {
    const double W = c.current.first;
    const double H = c.current.second;
    const bool withFormat = c.formatChange && c.formatChosen && c.chosen != c.current;
    // Saved before the first change, so that undo returns to the state ahead of field move, zoom
    // and pan.
    SaveUndoState(withFormat);
    // The pans count from the centre of the field the rectangle was drawn on.
    if (field.known)
        m_responder.MoveFieldToBegins(field.beginX, field.beginY);
    // The zoom is set only if no required pan is impossible, and before the pans, whose
    // percentages refer to the new zoom. With panX 0 a free y axis is enough; with x fixed and
    // panX 15 the present zoom stays.
    if ((c.panXok && c.panYok) || (c.panX == 0.0 && (c.panYok || c.panY == 0.0)))
        m_responder.SetZoom(m_responder.ZoomToGain(c.zNew));
    if (c.panXok && c.panX != 0.0)
        m_responder.MoveInDirection(c.cx < W / 2.0 ? 1 : 2, std::abs(c.panX));
    if (c.panYok && c.panY != 0.0)
        m_responder.MoveInDirection(c.cy < H / 2.0 ? 4 : 8, std::abs(c.panY));
    zoomInEnabled = false;
    if (withFormat)
        m_responder.SetScanSize(c.chosen.first, c.chosen.second);
}

LONG CZoomInConfigurator::GetScanState() {
    const CScanND* engine = m_responder.GetOwner();
    return engine ? engine->GetScanState() : 0;
}

IZoomInTarget& CZoomInConfigurator::GetZoomInTarget() {
    return m_responder.GetZoomInInterface();
}

void CZoomInConfigurator::SetZoomInRoi(CROIZoomIn* roi) {
    ClearZoomInRois();
    m_zoomInContainer.AddROI(roi);
}

void CZoomInConfigurator::ClearZoomInRois() {
    m_zoomInContainer.GetROIs()->DeleteAll();
}

double CZoomInConfigurator::GetZoomForRois(CScanFormat& format, double& panX, double& panY) {
    if (!m_zoomInContainer.HasROIs())
        return 1.0;
    SROIRect box;
    (*m_zoomInContainer.GetROIs()->begin())->GetBoundingBox(box);
    SROIRect result;
    ComputeZoom(box, {}, result, false);
    format = GetChosenFormat();
    panX = m_panX;
    panY = m_panY;
    return m_zoom;
}

bool CZoomInConfigurator::PrepareScan() {
    CZoomRoiConfigurator& roiZoom = m_responder.GetZoomRoiConfigurator();
    const bool roiZoomActive = roiZoom.IsActive();
    if (!zoomInEnabled) {
        if (!roiZoomActive)
            return false;
        // A zoom that comes from ROIs alone has its own backup in CZoomRoiConfigurator, so it must
        // not overwrite the undo state of the rectangle zoom.
        m_undoAllowed = false;
    }
    m_zoomInContainer.ApplyFirstZoom();
    // Has to follow the zoom, because switching off empties the container that ApplyFirstZoom
    // works on.
    if (roiZoomActive)
        roiZoom.SetActive(false, false);
    if (!zoomInEnabled)
        m_undoAllowed = true;
    return true;
}

void CZoomInConfigurator::SaveUndoState(bool withFormat) {
    if (!m_undoAllowed)
        return;
    m_backup.Save(m_responder, withFormat);
    m_undoAvailable = true;
}

bool CZoomInConfigurator::Undo() {
    if (m_undoAvailable) {
        m_backup.Restore(m_responder);
        m_undoAvailable = false;
    }
    return false;
}

bool CZoomInConfigurator::CanUndo() const {
    return m_undoAvailable && m_responder.GetScanMode().IsXY();
}

bool CZoomRoiConfigurator::CanBeActive(bool bleachEnabled) {
    const CScanND* engine = m_responder.GetOwner();
    if (engine && IsSquareXYField(m_responder) && !bleachEnabled && engine->GetScanState() == 0)
        return true;
    m_active = false;
    return false;
}

bool CZoomRoiConfigurator::SetActive(bool on, bool bleachEnabled) {
    // Read before CanBeActive, which clears m_active itself on a refusal; otherwise a refused
    // request would leave the ROIs of the former zoom in the container. Switching off needs no
    // check.
    const bool previous = m_active;
    const bool accepted = !on || CanBeActive(bleachEnabled);
    m_active = accepted && on;
    if (previous && !m_active)
        m_responder.GetZoomInConfigurator().ClearZoomInRois();
    return accepted;
}

bool CZoomRoiConfigurator::PrepareZoom() {
    CROI box;
    SROIRect rectangle;
    if (!m_responder.GetRoiInterface().GetRoisBoundingBox(box, rectangle))
        return false;
    // Comes after the box is known, so a call without ROIs neither replaces the backup nor marks a
    // restore as due.
    SaveSettings();
    CZoomInConfigurator& zoomIn = m_responder.GetZoomInConfigurator();
    zoomIn.SetZoomInRoi(new CROIZoomIn(box, m_responder.GetZoomInInterface()));
    CScanFormat format;
    double panX = 0.0;
    double panY = 0.0;
    const double zoom = zoomIn.GetZoomForRois(format, panX, panY);
    CROIContext context;
    m_responder.MakeZoomInContext(context, panX, panY, format.first, format.second, zoom);
    m_responder.GetRoiInterface().SetRoiContext(context);
    return true;
}

void CZoomRoiConfigurator::PrepareScan() {
    // Must run before the zoom-in PrepareScan, which uses the ROI placed here and then clears
    // m_active.
    if (m_active)
        PrepareZoom();
}

void CZoomRoiConfigurator::ZoomToRois() {
    const bool previous = m_active;
    // The zoom-in PrepareScan goes ahead only with an active ROI zoom or an enabled rectangle
    // zoom, so the flag is set before calling it; without ROIs the former value returns.
    m_active = true;
    if (!PrepareZoom()) {
        m_active = previous;
        return;
    }
    CZoomInConfigurator& zoomIn = m_responder.GetZoomInConfigurator();
    zoomIn.SetUndoBlocked(true);
    zoomIn.PrepareScan();
    zoomIn.SetUndoBlocked(false);
}

SROIRect CZoomRoiConfigurator::GetZoomRectForRois() {
    SROIRect result;
    CROI box;
    SROIRect rectangle;
    if (!m_active || !m_responder.GetRoiInterface().GetRoisBoundingBox(box, rectangle))
        return result;
    CZoomInConfigurator& zoomIn = m_responder.GetZoomInConfigurator();
    zoomIn.SetZoomInRoi(new CROIZoomIn(box, m_responder.GetZoomInInterface()));
    zoomIn.GetZoom(rectangle, result);
    return result;
}

void CZoomRoiConfigurator::Reset() {
    m_active = false;
    // The backup itself stays; only the claim to restore it is dropped.
    m_restorePending = false;
}

void CZoomRoiConfigurator::SaveSettings() {
    const CScanND* engine = m_responder.GetOwner();
    m_backup.Save(m_responder, engine && engine->GetScanProperties()->bChangeFormatZoomIn);
    m_restorePending = true;
}

bool CZoomRoiConfigurator::RestoreSettings() {
    if (!m_backup.Restore(m_responder))
        return false;
    m_responder.GetRoiInterface().OnRoisChanged();
    return true;
}

bool CZoomRoiConfigurator::RestorePending() {
    // The flag makes each saved state come back at most once through this path.
    if (m_restorePending) {
        RestoreSettings();
        m_restorePending = false;
    }
    return false;
}

bool CZoomRoiConfigurator::CanRestore() const {
    return m_restorePending && m_responder.GetScanMode().IsXY();
}
