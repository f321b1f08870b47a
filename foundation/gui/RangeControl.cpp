/*
 * Keeps a selected x interval as two whole-pixel edges and paints it as a band. Setting an edge
 * also refreshes its axis value, its handle and the body between the handles. A press is tested
 * against the handles first, which sets the grab flags, and then against the body; the Move
 * methods shift an edge within the plot, and ReleaseAll ends the drag. The mark and the number
 * pairs are only stored for the owner.
 */
#include "foundation/gui/RangeControl.h"

#include <algorithm>

namespace {
// Normalizing first lets a rectangle with swapped sides be hit as well.
bool Contains(const RECT& r, int32_t x, int32_t y) {
    const RECT n = NormalizedRect(r);
    return x >= n.left && x < n.right && y >= n.top && y < n.bottom;
}
} // namespace

// The edges keep their pixels, and the stored axis values stay as they were until SetLeft or
// SetRight is called again.
void CRangeControl::SetTransform(CLScaleTransform* transform) {
    CLGrObject::SetTransform(transform);
    if (transform) {
        m_plotTop = transform->m_plotRect.top;
        m_plotBottom = transform->m_plotRect.bottom;
    }
    m_leftHandle = HandleAt(m_left);
    m_rightHandle = HandleAt(m_right);
    RebuildBody();
}

// Without a transform the pixel itself serves as the value.
double CRangeControl::ValueOf(int32_t pixelX) const {
    return m_transform ? m_transform->PixelToX(pixelX) : pixelX;
}

// Edges may be crossed, so the sides are ordered before the inset: 200 and 100 give a body from
// 105 to 195, clear of the handles that reach 3 pixels to either side.
void CRangeControl::RebuildBody() {
    m_body = NormalizedRect(RECT{m_left, m_plotTop, m_right, m_plotBottom});
    m_body.left += 5;
    m_body.right -= 5;
}

// The fraction is cut off before the value is computed, so 120.7 gives pixel 120 and the axis
// value of 120. No plot limit applies here, unlike in MoveLeft.
void CRangeControl::SetLeft(double pixelX) {
    m_left = int32_t(pixelX);
    m_leftValue = ValueOf(m_left);
    m_leftHandle = HandleAt(m_left);
    RebuildBody();
}

void CRangeControl::SetRight(double pixelX) {
    m_right = int32_t(pixelX);
    m_rightValue = ValueOf(m_right);
    m_rightHandle = HandleAt(m_right);
    RebuildBody();
}

void CRangeControl::SetBoth(double pixelX) {
    SetLeft(pixelX);
    SetRight(pixelX);
}

bool CRangeControl::WithinPlot(double pixelX) const {
    return !m_transform ||
           (pixelX >= m_transform->m_plotRect.left && pixelX <= m_transform->m_plotRect.right);
}

// False means that x was outside the plot and nothing changed.
bool CRangeControl::MoveLeft(double pixelX) {
    if (!WithinPlot(pixelX))
        return false;
    SetLeft(pixelX);
    return true;
}

bool CRangeControl::MoveRight(double pixelX) {
    if (!WithinPlot(pixelX))
        return false;
    SetRight(pixelX);
    return true;
}

// Returns the edges unsorted: left is the larger one after the edges have been dragged past each
// other.
void CRangeControl::GetEdges(int32_t& left, int32_t& right) const {
    left = m_left;
    right = m_right;
}

// Stores the result as the grab flag, so a miss lets go of the left edge; IsOverHandle tests
// without changing anything.
bool CRangeControl::IsLeftGrabbed(int32_t x, int32_t y) {
    m_leftGrabbed = Contains(m_leftHandle, x, y);
    return m_leftGrabbed;
}

bool CRangeControl::IsOverHandle(int32_t x, int32_t y) const {
    return Contains(m_leftHandle, x, y) || Contains(m_rightHandle, x, y);
}

bool CRangeControl::IsRightGrabbed(int32_t x, int32_t y) {
    m_rightGrabbed = Contains(m_rightHandle, x, y);
    return m_rightGrabbed;
}

// Relies on the grab flags, so the handles must be tested first for the same press.
bool CRangeControl::HitBody(int32_t x, int32_t y) const {
    return Contains(m_body, x, y) && !m_leftGrabbed && !m_rightGrabbed;
}

// Also drops the mark, but leaves the edges and the number pairs alone.
void CRangeControl::ReleaseAll() {
    m_leftGrabbed = m_rightGrabbed = m_hasMark = false;
    m_markStart = m_markEnd = 0;
}

// Starts the mark with no length; SetMarkEnd then moves only its end.
void CRangeControl::SetMark(int32_t value) {
    m_markStart = m_markEnd = value;
    m_hasMark = true;
}

void CRangeControl::GetMark(int32_t& start, int32_t& end) const {
    start = m_markStart;
    end = m_markEnd;
}

void CRangeControl::SetPair(int32_t a, int32_t b, int which) {
    // Any value of which other than 0 selects the second pair.
    int32_t* pair = m_pair[which == 0 ? 0 : 1];
    pair[0] = a;
    pair[1] = b;
}

void CRangeControl::GetPair(int32_t& a, int32_t& b, bool sorted) const {
    a = m_pair[0][0];
    b = m_pair[0][1];
    // Sorts only the returned copies: a stored 8, 3 comes back as 3, 8 and remains 8, 3 in the
    // control.
    if (sorted && a > b)
        std::swap(a, b);
}

void CRangeControl::GetSecondPair(int32_t& a, int32_t& b) const {
    a = m_pair[1][0];
    b = m_pair[1][1];
}

void CRangeControl::Paint(CDC& dc) {
    if (!m_visible)
        return;
    dc.SaveDC();
    dc.FillSolidRect(RECT{m_left, m_plotTop, m_right, m_plotBottom}, RGB(250, 249, 238));
    // Handles go over the band and the dotted line over its handle, so the exact edge stays
    // visible.
    for (const auto& [handle, x] : {std::pair{m_leftHandle, m_left}, std::pair{m_rightHandle, m_right}}) {
        dc.FillSolidRect(handle, RGB(192, 192, 192));
        dc.SelectPen(LogPen{PS_DOT, 1, 0});
        dc.MoveTo(x, m_plotTop);
        dc.LineTo(x, m_plotBottom);
    }
    dc.RestoreDC(-1);
}
