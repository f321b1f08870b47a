/*
 * Keeps one cursor and one set of channel sub-images for a grid of four panes. Parameter changes
 * arrive in OnUpdate, which looks up the named image and hands it to SetSource; mouse input
 * arrives through the handler that MakePane installs and goes straight to SetCursor. SetSource
 * builds a new queue, points the panes at it and only then frees the old one, because the panes
 * hold raw pointers into it. The cursor is held in centred volume units and converted to voxel
 * indices for the colour view and the published parameters. Create must have run before a source
 * can be shown.
 */
#include "viewer/sectioning/SplitterWnd_Sectioning.h"

#include "automation/core/ExperimentAnalyser.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDLookUpTable.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/ITParamManager_Position.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/processing/core/VolumeRotation.h"
#include "viewer/sectioning/Wnd_Sectioning_SliceView.h"

#include <QResizeEvent>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kLargeShare = 0.85;
constexpr int32_t kSmallestSide = 10;
constexpr int32_t kReplacedSide = 100;
// Floor applied in resizeEvent: a total of 100 gives the shares 85 and 5, and the 5 becomes 10.
constexpr int32_t kSmallestCell = 10;

// The orientation of the section pane in each cell.
int32_t OrientationOf(int32_t row, int32_t column) {
    // The numbers select rows of the axis table of the section panes, so both must change
    // together. Cell (1, 1) would give 2 as well, but Create puts the colour view there, which has
    // no orientation.
    return row == 0 ? (column == 0 ? 0 : 1) : 2;
}

// The large cell takes 85 %, the small one the rest less the gap.
std::pair<int32_t, int32_t> Shares(int32_t total) {
    const int32_t large = int32_t(total * kLargeShare);
    // The cast cuts the fraction and the small share takes it up: 333 gives 283 and 40, which with
    // the gap of 10 make 333 again.
    return {large, total - large - CSplitterWnd_Sectioning::kGap};
}

} // namespace

CSplitterWnd_Sectioning::CSplitterWnd_Sectioning() : QSplitter(Qt::Vertical), CLObserverWithSubject(true) {
    CLSubject& own = GetOwnSubject();
    m_ownSourceId = own.AddParamTyped<CString>(L"MY_SOURCE", CString());
    const CITParamManager_Position position;
    // OnUpdate and SetCursor address these ids by place (0 to 2 the axes, 3 the channel, 4 the
    // fourth index), so another order would silently mix them up.
    own.AddAllParams(position.GetSubject(), m_ownPositionIds);
    setHandleWidth(kGap);
    setChildrenCollapsible(false);
}

// Deleting a row also deletes the panes in it, as its Qt children. The row pointers are null if
// Create never ran, which delete accepts.
CSplitterWnd_Sectioning::~CSplitterWnd_Sectioning() {
    // The panes point into the queue and collections.
    for (QSplitter* row : m_rows)
        delete row;
    ReleaseSource();
}

bool CSplitterWnd_Sectioning::Create(QWidget* parent, const RECT& rect) {
    // A second grid would overwrite the row pointers, so a window is built just once.
    if (m_created)
        return false;
    int32_t width = rect.right - rect.left;
    int32_t height = rect.bottom - rect.top;
    if (width < kSmallestSide)
        width = kReplacedSide;
    if (height < kSmallestSide)
        height = kReplacedSide;
    setParent(parent);
    setObjectName(QString::number(kFirstPaneId));
    setGeometry(rect.left, rect.top, width, height);
    const auto [c0, c1] = Shares(width);
    const auto [r0, r1] = Shares(height);
    for (QSplitter*& row : m_rows) {
        row = new QSplitter(Qt::Horizontal, this);
        row->setHandleWidth(kGap);
        row->setChildrenCollapsible(false);
        addWidget(row);
    }
    for (int32_t row = 0; row < 2; ++row)
        for (int32_t column = 0; column < 2; ++column) {
            // The colour view takes no input and has no section plane, so it gets neither a cursor
            // handler nor an orientation. addWidget makes the row the parent of either kind of
            // pane.
            QWidget* pane = row == 1 && column == 1 ? static_cast<QWidget*>(new CWnd_Sectioning_ColorCiew())
                                                    : MakePane<CWnd_Sectioning_SliceView>(row, column);
            m_rows[size_t(row)]->addWidget(pane);
        }
    // Both rows keep their columns aligned.
    for (size_t row = 0; row < 2; ++row) {
        QSplitter* other = m_rows[1 - row];
        // setSizes does not emit splitterMoved, so the two mirrored connections cannot call each
        // other in a loop.
        connect(m_rows[row], &QSplitter::splitterMoved, other,
                [this, row, other](int, int) { other->setSizes(m_rows[row]->sizes()); });
    }
    // Sized before the cells are shared out, so that the shares need no scaling.
    m_rows[0]->resize(width, r0);
    m_rows[1]->resize(width, r1);
    for (QSplitter* row : m_rows)
        row->setSizes({c0, c1});
    setSizes({r0, r1});
    show();
    // SetSource refuses images until this is set, so panes are not looked for in a half-built
    // grid.
    m_created = true;
    return true;
}

template <class Pane> Pane* CSplitterWnd_Sectioning::MakePane(int32_t row, int32_t column) {
    auto* pane = new Pane();
    pane->SetOrientation(OrientationOf(row, column));
    // A press or drag in a section pane thus reaches SetCursor, which passes the position to all
    // section panes, the sender included.
    pane->SetCursorHandler([this](const SectioningVector& position) { SetCursor(position); });
    return pane;
}

void CSplitterWnd_Sectioning::SetSourceParameter(uint32_t sourceId,
                                                 const std::vector<uint32_t>& positionIds) {
    m_sourceId = sourceId;
    m_parentPositionIds = positionIds;
    ConnectToParent();
}

void CSplitterWnd_Sectioning::ConnectToParent() {
    // Id 0 means that no source parameter was given, so a call before SetSourceParameter connects
    // no source.
    if (m_sourceId)
        ConnectSubjectID(m_sourceId, m_ownSourceId);
    // Pairs go by place and the longer list is cut: a parent with three ids connects x, y and z,
    // while the channel and the fourth index stay unconnected.
    const size_t pairs = std::min(m_parentPositionIds.size(), m_ownPositionIds.size());
    ConnectSubjectIDLists(
        std::vector<uint32_t>(m_parentPositionIds.begin(), m_parentPositionIds.begin() + pairs),
        std::vector<uint32_t>(m_ownPositionIds.begin(), m_ownPositionIds.begin() + pairs));
}

void CSplitterWnd_Sectioning::OnUpdate(const std::vector<uint32_t>& changedIds) {
    CLObserverWithSubject::OnUpdate(changedIds);
    const CLSubject& own = GetOwnSubject();
    // An empty list counts as a change of everything. A call that brings only new x, y or z values
    // leaves this false and ends after SetCursorIndex, which spares rebuilding the sub-images for
    // a mere cursor move.
    bool changed =
        changedIds.empty() || std::find(changedIds.begin(), changedIds.end(), m_sourceId) != changedIds.end();
    int32_t channel = m_channel, fourth = m_fourthIndex;
    own.GetValue(m_ownPositionIds[3], channel);
    own.GetValue(m_ownPositionIds[4], fourth);
    changed = changed || channel != m_channel || fourth != m_fourthIndex;
    m_channel = channel;
    m_fourthIndex = fourth;
    CString name;
    own.GetValue(m_ownSourceId, name);
    SectioningVector index{};
    for (size_t axis = 0; axis < 3; ++axis) {
        // The start value -1 lies outside any axis, and SetCursorIndex leaves such an axis alone.
        int32_t value = -1;
        own.GetValue(m_ownPositionIds[axis], value);
        index[axis] = value;
    }
    SetCursorIndex(index);
    if (!changed)
        return;

    CExperimentAnalyser* experiments = CExperimentAnalyser::GetProgramAnalyser();
    CNDAImage* found = experiments && !name.IsEmpty() ? experiments->FindInExperiments(name) : nullptr;
    CNDMultiDimImage* image = found ? found->AsMultiDimImage() : nullptr;
    std::vector<int32_t> channels;
    // With a negative channel the list stays empty, which SetSource expands to the channels of the
    // image.
    if (m_channel >= 0)
        channels.push_back(m_channel);
    const CImageAnalyser analyser(image);
    uint32_t fourthKind = NDKind::Undefined;
    if (analyser.FindNonSpatialDimension(fourthKind, true) < 0)
        fourthKind = NDKind::Undefined;
    uint32_t stride = 0, size = 0;
    // An index kept from a longer series starts again at 0: index 12 in an image with 10 steps
    // becomes 0.
    if (fourthKind == NDKind::Undefined || !analyser.GetDimensionStrideAndSize(fourthKind, stride, size) ||
        m_fourthIndex >= int32_t(size))
        m_fourthIndex = 0;
    SetSource(image, channels, fourthKind, m_fourthIndex);
    // Repeated because the counts are new now: a z index of 5 is ignored by the first call while
    // the old image has one plane, and accepted here if the new one has 20.
    SetCursorIndex(index);
    update();
}

bool CSplitterWnd_Sectioning::ChoosePaneKinds(CNDMultiDimImage* source) {
    const CImageAnalyser analyser(source);
    if (!analyser.IsImageValid())
        return false;
    std::array<uint32_t, 3> kinds{};
    m_stack = false;
    // Three spatial dimensions alone do not make a stack: an image with a single z plane goes on
    // to the two-dimensional test and gets charts.
    if (analyser.GetSpatialDOFOrder(kinds, 3)) {
        uint32_t stride = 0, size = 0;
        m_stack = analyser.GetDimensionStrideAndSize(NDKind::Z, stride, size) && size > 1;
    }
    if (m_stack) {
        EnsureSliceView(0, 1);
        EnsureSliceView(1, 0);
    } else if (analyser.GetSpatialDOFOrder(kinds, 2)) {
        EnsureChart(0, 1);
        EnsureChart(1, 0);
    } else
        return false;
    return true;
}

// The order of steps matters: the pane kinds come first, so that replaced panes receive the new
// data; geometry and position come before the images, since SetImages paints at once; the old
// queue is freed last.
void CSplitterWnd_Sectioning::SetSource(CNDMultiDimImage* source, const std::vector<int32_t>& channels,
                                        uint32_t fourthKind, int32_t fourthIndex) {
    m_selection = SSelection{source, channels, fourthKind, fourthIndex};
    const bool usable = m_created && ChoosePaneKinds(source);
    setEnabled(usable);
    if (!usable) {
        // The panes must drop their pointers before the queue they point into is destroyed.
        ClearPanes();
        ReleaseSource();
        return;
    }
    const CImageAnalyser analyser(source);
    SectioningRanges ranges{};
    analyser.GetXYZRangesAll(ranges);
    const std::array<uint32_t, 3> axes{NDKind::X, NDKind::Y, NDKind::Z};
    for (size_t axis = 0; axis < 3; ++axis) {
        uint32_t stride = 0, size = 0;
        m_counts[axis] =
            analyser.GetDimensionStrideAndSize(axes[axis], stride, size) && size > 0 ? int32_t(size) : 1;
        // One unit per voxel, unless the volume of a stack reports extents of its own below.
        m_extents[axis] = m_counts[axis];
    }
    if (m_stack) {
        CVolumeRotation volume;
        volume.SetImage(source);
        std::array<double, 3> extents{};
        if (volume.GetExtents(extents[0], extents[1], extents[2]))
            m_extents = extents;
    }
    // One axis outside the new volume resets all three: with extents 100, 100 and 20, a cursor at
    // z = 12 exceeds 10 and goes to the centre. The reset is not published here.
    for (size_t axis = 0; axis < 3; ++axis)
        if (std::fabs(m_cursor[axis]) > m_extents[axis] * 0.5)
            m_cursor = {0, 0, 0};

    auto tables = analyser.CreateChannelLUTImages();
    const int32_t tableCount = tables ? tables->GetCount() : 0;
    uint32_t channelStride = 0, channelCount = 0;
    const bool hasChannels = analyser.GetDimensionStrideAndSize(NDKind::Channel, channelStride, channelCount);
    std::vector<int32_t> shown = channels;
    if (shown.empty() && hasChannels)
        for (uint32_t c = 0; c < channelCount; ++c)
            shown.push_back(int32_t(c));
    uint64_t fourthOffset = 0;
    uint32_t fourthStride = 0, fourthSize = 0;
    // A channel dimension is left out because the channel stride already accounts for it in the
    // offset below.
    if (fourthKind != NDKind::Channel && fourthKind != NDKind::Undefined &&
        analyser.GetDimensionStrideAndSize(fourthKind, fourthStride, fourthSize) && fourthIndex >= 0 &&
        uint32_t(fourthIndex) < fourthSize)
        fourthOffset = uint64_t(fourthIndex) * fourthStride;
    int32_t bytesPerSample = 0;
    analyser.GetPixelFormatCode(bytesPerSample);

    auto queue = std::make_unique<CWnd_Sectioning_Pane_Base::SSubImageInfoQue>();
    auto subImages = std::make_unique<CNDImageCollection>();
    for (int32_t channel : shown) {
        // A channel number without a table falls back to channel 0, for the samples as well as the
        // colours.
        if (channel < 0 || channel >= tableCount)
            channel = 0;
        // Strides count samples, the offset counts bytes: channel stride 1, channel 2, a fourth
        // offset of 3000 and two bytes per sample give (2 + 3000) * 2 = 6004. The panes use the
        // same offset to attach the sub-image again.
        const uint64_t offset =
            (uint64_t(channelStride) * uint64_t(channel) + fourthOffset) * uint64_t(bytesPerSample);
        auto record = std::make_unique<CWnd_Sectioning_Pane_Base::SSubImageInfo>();
        record->subImage = analyser.CreateSpatialSubImage(int32_t(offset), axes, 2);
        record->table = tableCount > 0 ? dynamic_cast<CNDLookUpTable*>(tables->GetAt(channel)) : nullptr;
        record->byteOffset = int32_t(offset);
        // A channel whose sub-image cannot be made is left out, and the others are still shown.
        if (!record->subImage)
            continue;
        subImages->Add(record->subImage.get());
        queue->push_back(std::move(record));
    }
    for (CWnd_Sectioning_Pane* pane : SectionPanes()) {
        pane->SetGeometry(m_extents, m_counts);
        pane->SetPosition(m_cursor, false);
        pane->SetImages(source, queue.get());
    }
    if (CWnd_Sectioning_ColorCiew* colour = GetColorView()) {
        colour->SetPosition(CursorToIndex(), false);
        colour->SetImages(source, queue.get());
    }
    // No pane points to the old queue any more. Moving the unique_ptr below leaves the new queue
    // at its address, so the pointers just given to the panes stay valid.
    ReleaseSource();
    m_queue = std::move(queue);
    m_subImages = std::move(subImages);
    m_tables = std::move(tables);
}

void CSplitterWnd_Sectioning::ReleaseSource() {
    // The list is emptied before the queue deletes the sub-images it refers to; the tables go
    // last, as the records of the queue point to them.
    if (m_subImages)
        m_subImages->RemoveAll();
    m_subImages.reset();
    m_queue.reset();
    if (m_tables)
        CImageAnalyser::ReleaseChannelLUTImages(*m_tables);
    m_tables.reset();
}

void CSplitterWnd_Sectioning::ClearPanes() {
    for (int32_t row = 0; row < 2; ++row)
        for (int32_t column = 0; column < 2; ++column)
            if (CWnd_Sectioning_Pane_Base* pane = GetPane(row, column))
                pane->SetImages(nullptr, nullptr);
}

double CSplitterWnd_Sectioning::IndexToCentred(int32_t axis, double index) const {
    const double count = m_counts[size_t(axis)];
    // Gives voxel centres, not edges: with 5 voxels over an extent of 10, index 0 is at -4, index
    // 2 at 0 and index 4 at 4.
    return (index - (count - 1) / 2) * m_extents[size_t(axis)] / count;
}

double CSplitterWnd_Sectioning::CentredToIndex(int32_t axis, double position) const {
    const double count = m_counts[size_t(axis)];
    const double extent = m_extents[size_t(axis)];
    const double index = (extent != 0 ? position * count / extent : 0.0) + (count - 1) / 2;
    // A drag that leaves the pane can give positions beyond the volume: 6 in an extent of 10 with
    // 5 voxels comes to 6 * 5 / 10 + 2 = 5 and is cut to the last index, 4.
    return std::clamp(index, 0.0, count - 1);
}

void CSplitterWnd_Sectioning::SetCursorIndex(const SectioningVector& index) {
    SectioningVector position = m_cursor;
    for (int32_t axis = 0; axis < 3; ++axis)
        if (index[size_t(axis)] >= 0 && index[size_t(axis)] < m_counts[size_t(axis)])
            position[size_t(axis)] = IndexToCentred(axis, index[size_t(axis)]);
    SetCursor(position);
}

SectioningVector CSplitterWnd_Sectioning::CursorToIndex() const {
    SectioningVector index{};
    for (int32_t axis = 0; axis < 3; ++axis)
        index[size_t(axis)] = CentredToIndex(axis, m_cursor[size_t(axis)]);
    return index;
}

void CSplitterWnd_Sectioning::SetCursor(const SectioningVector& position) {
    m_cursor = position;
    for (CWnd_Sectioning_Pane* pane : SectionPanes())
        pane->SetPosition(position, true);
    const SectioningVector index = CursorToIndex();
    if (CWnd_Sectioning_ColorCiew* colour = GetColorView())
        colour->SetPosition(index, true);
    // Without a picture the cursor means nothing: the application keeps its position.
    if (!m_queue)
        return;
    CLSubjectFullAccess access = CLSubjectOwner::GetFullAccess();
    // CursorToIndex has clamped the values, so rounding cannot leave the volume.
    for (size_t axis = 0; axis < 3; ++axis)
        // The voxel the cross marks: a position within half a voxel of its centre.
        access->SetValue(m_ownPositionIds[axis], int32_t(std::lround(index[axis])));
}

CWnd_Sectioning_Pane_Base* CSplitterWnd_Sectioning::GetPane(int32_t row, int32_t column) const {
    if (row < 0 || row > 1 || column < 0 || column > 1 || !m_rows[size_t(row)])
        return nullptr;
    // The column is the place in the splitter, not a fixed cell: once DeleteView has taken out
    // column 0, the pane of column 1 is found at 0 until another is inserted.
    return dynamic_cast<CWnd_Sectioning_Pane_Base*>(m_rows[size_t(row)]->widget(column));
}

CWnd_Sectioning_ColorCiew* CSplitterWnd_Sectioning::GetColorView() const {
    return dynamic_cast<CWnd_Sectioning_ColorCiew*>(GetPane(1, 1));
}

std::vector<CWnd_Sectioning_Pane*> CSplitterWnd_Sectioning::SectionPanes() const {
    std::vector<CWnd_Sectioning_Pane*> panes;
    for (const auto& [row, column] : {std::pair{0, 0}, std::pair{0, 1}, std::pair{1, 0}})
        if (auto* pane = dynamic_cast<CWnd_Sectioning_Pane*>(GetPane(row, column)))
            panes.push_back(pane);
    return panes;
}

void CSplitterWnd_Sectioning::DeleteView(int32_t row, int32_t column) {
    CWnd_Sectioning_Pane_Base* pane = GetPane(row, column);
    if (!pane)
        return;
    if (pane->hasFocus())
        pane->clearFocus();
    pane->hide();
    // Takes it out of the grid.
    pane->setParent(nullptr);
    // A pane may be deleted from inside one of its own handlers.
    pane->deleteLater();
}

template <class Pane> void CSplitterWnd_Sectioning::EnsurePane(int32_t row, int32_t column) {
    CWnd_Sectioning_Pane_Base* old = GetPane(row, column);
    // A pane of the right class stays, so going from one stack to another does not replace the
    // side panes.
    if (!old || dynamic_cast<Pane*>(old))
        return;
    Pane* pane = MakePane<Pane>(row, column);
    pane->resize(old->size());
    QSplitter* cells = m_rows[size_t(row)];
    // Read before the removal changes the layout, and set again once both cells are filled.
    const QList<int> sizes = cells->sizes();
    DeleteView(row, column);
    cells->insertWidget(column, pane);
    cells->setSizes(sizes);
}

void CSplitterWnd_Sectioning::EnsureSliceView(int32_t row, int32_t column) {
    EnsurePane<CWnd_Sectioning_SliceView>(row, column);
}

void CSplitterWnd_Sectioning::EnsureChart(int32_t row, int32_t column) {
    EnsurePane<CWnd_Sectioning_Chart>(row, column);
}

void CSplitterWnd_Sectioning::resizeEvent(QResizeEvent* event) {
    QSplitter::resizeEvent(event);
    const QSize size = event->size();
    // A resize can arrive before Create has built the rows.
    if (size.width() == 0 || size.height() == 0 || !m_rows[0] || !m_rows[1])
        return;
    const auto [c0, c1] = Shares(size.width());
    const auto [r0, r1] = Shares(size.height());
    // Each resize returns to the fixed shares, so bars moved by the user do not keep their place.
    for (QSplitter* row : m_rows)
        row->setSizes({std::max(c0, kSmallestCell), std::max(c1, kSmallestCell)});
    setSizes({std::max(r0, kSmallestCell), std::max(r1, kSmallestCell)});
}
