/*
 * Shows the one-dimensional LUTs of the catalogue as colour bars, lets the operator pick one and
 * gives it to a channel of the image viewer, or without a viewer just keeps it as the chosen LUT.
 * ListLUTs fills m_listed, and m_selected and m_scroll are indexes into that list, not into the
 * catalogue. Mouse clicks, channel changes and names set by a script all end in Select, which also
 * writes the full name into the strip's text. ApplyChoice reads that text back, so the text and
 * the selection have to agree before anything is applied.
 */
#include "dialogs/DlgLutSelect.h"

#include "automation/windows/ModelImageViewer.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/DialogRun.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDLookUpTable.h"
#include "imagemodel/NDMultiDimImage.h"
#include "platform/dc/WindowHandles.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>

namespace {

constexpr int kColumnWidth = 24;
// Room above the bars for the names, which run upwards.
constexpr int kNameHeight = 110;
// With 128 entries the strip is 128 + 110 = 238 pixels high, one pixel row for each colour.
constexpr int kStripHeight = CDlgLutSelect::kBarEntries + kNameHeight;
constexpr const wchar_t* kNoLUT = L"not avaiable";

// The bar of the LUT's 128 colours, the first entry at the bottom; null when the catalogue cannot make
// the LUT, else its name.
QImage DrawBar(CDBLookUpTables& catalogue, const CNDLUTDescription& description, CString& name) {
    // The reference taken here is given back below, after the colours and the name have been read.
    // On the null path there is nothing to give back.
    CNDLookUpTable* table = catalogue.AddLUTReference(description, CDlgLutSelect::kBarEntries, false);
    if (table == nullptr) {
        name = kNoLUT;
        return {};
    }
    QImage bar(1, CDlgLutSelect::kBarEntries, QImage::Format_RGB32);
    for (int entry = 0; entry < CDlgLutSelect::kBarEntries; ++entry) {
        BYTE red = 0, green = 0, blue = 0;
        table->GetEntryRGB(uint32_t(entry), red, green, blue);
        // Image rows count downwards, so entry 0 goes to row 127 and entry 127 to row 0.
        bar.setPixel(0, CDlgLutSelect::kBarEntries - 1 - entry, qRgb(red, green, blue));
    }
    name = table->GetName();
    catalogue.ReleaseLUTReference(table);
    return bar;
}

// Colour images have no channels to give a LUT.
bool IsColourImage(const CNDMultiDimImage* image) {
    // A missing image or description falls back to kind 0 instead of being dereferenced.
    const CNDImageDescription* description = image ? image->GetDescription() : nullptr;
    const int32_t kind = description ? description->GetSampleDescription().GetKind() : 0;
    return kind == NDSampleKind::Rgb || kind == NDSampleKind::Rgba;
}

} // namespace

// The colour bars of every listed LUT, drawn once into a picture of which 15 columns show; its text is
// the selected LUT's full name, which a scripted run reads and writes.
class CDlgLutSelect::CStrip : public QLabel {
public:
    explicit CStrip(CDlgLutSelect& owner) : QLabel(&owner), m_owner(owner) {
        // The size is fixed at 15 columns of 24 pixels, 360 in all, because ColumnAt turns pixels
        // into columns with the same width.
        setFixedSize(kVisibleColumns * kColumnWidth, kStripHeight);
    }

    void Draw(CDBLookUpTables& catalogue, const std::vector<CNDLUTDescription>& luts) {
        // The width is at least 1 because an image of width 0 is null and cannot be painted on,
        // which an empty list would otherwise cause.
        m_picture =
            QImage(std::max<int>(1, int(luts.size()) * kColumnWidth), kStripHeight, QImage::Format_RGB32);
        m_picture.fill(palette().color(QPalette::Mid));
        QPainter painter(&m_picture);
        painter.setPen(palette().color(QPalette::WindowText));
        for (size_t i = 0; i < luts.size(); ++i) {
            const int left = int(i) * kColumnWidth;
            CString name;
            const QImage bar = DrawBar(catalogue, luts[i], name);
            // The bar is one pixel wide and is stretched over the column. A LUT that could not be
            // made keeps the background colour, but its column stays and carries the substitute
            // text, so columns and list indexes still match.
            if (!bar.isNull())
                painter.drawImage(QRect(left, kNameHeight, kColumnWidth, kBarEntries), bar);
            painter.save();
            // After the turn by -90 degrees the text runs upwards and its ascent reaches to the
            // left of the baseline. Moving the baseline right by the ascent plus 2 keeps the
            // letters inside their column; save and restore stop the shifts from adding up from
            // one column to the next.
            painter.translate(left + 2 + painter.fontMetrics().ascent(), kNameHeight - 2);
            painter.rotate(-90);
            painter.drawText(0, 0, QString::fromStdWString(name.Str()));
            painter.restore();
        }
    }

protected:
    // The label's own painting is not called, so its text stays invisible and serves only as the
    // readable selection.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(QPoint(0, 0), m_picture,
                          QRect(m_owner.m_scroll * kColumnWidth, 0, width(), height()));
        // A selection that is scrolled out of view falls outside the widget and is clipped: index
        // 20 at scroll 3 gives 17 * 24 = 408, beyond the width of 360.
        const int left = (m_owner.m_selected - m_owner.m_scroll) * kColumnWidth;
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2, Qt::DotLine));
        painter.drawRect(QRect(left + 1, 1, kColumnWidth - 2, height() - 2));
    }
    void mousePressEvent(QMouseEvent* event) override {
        m_pressed = event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        const QPoint point = event->position().toPoint();
        // A click counts only when the left button goes down and comes up inside the strip, so
        // dragging out before letting go cancels it.
        if (m_pressed && event->button() == Qt::LeftButton && rect().contains(point))
            if (const int32_t index = m_owner.ColumnAt(point.x()); index >= 0)
                m_owner.Select(index);
        m_pressed = false;
    }

private:
    CDlgLutSelect& m_owner;
    QImage m_picture;
    bool m_pressed = false;
};

CDlgLutSelect::CDlgLutSelect(const CNDLUTDescription& preset, CModelImageViewer* viewer, int32_t channel,
                             QWidget* parent)
    : CDialogWindow(kId, parent), m_chosen(preset), m_viewer(viewer), m_channel(channel) {
    setWindowTitle(QStringLiteral("Select LUT's"));
    // The groups frame their items, which stay the dialog's own; the first row of each leaves room for
    // the group's title.
    const auto group = [this](const QString& title, int row) {
        // The box is an empty frame over the same grid cells as its items. It has to be created
        // before them, because later siblings lie on top and would otherwise be covered.
        Grid().addWidget(new QGroupBox(title, this), row, 0, 3, 3);
        Grid().setRowMinimumHeight(row, fontMetrics().height());
    };
    group(QStringLiteral("Select LUT "), 0);
    m_strip = new CStrip(*this);
    SetDlgCtrlID(*m_strip, kItemStrip);
    Grid().addWidget(m_strip, 1, 0, 1, 3, Qt::AlignHCenter);
    m_scrollBar = new QScrollBar(Qt::Horizontal, this);
    SetDlgCtrlID(*m_scrollBar, kItemScroll);
    m_scrollBar->setSingleStep(1);
    m_scrollBar->setPageStep(5);
    Grid().addWidget(m_scrollBar, 2, 0, 1, 3);
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int position) {
        // Apart from the reset in ListLUTs, m_scroll changes only here, so other code scrolls by
        // setting the bar. With 40 LUTs the position is kept within 0 to 25, so that the last 15
        // columns fill the strip.
        m_scroll = std::clamp(position, 0, std::max(0, GetListedCount() - kVisibleColumns));
        m_strip->update();
    });

    group(QStringLiteral("Select channel"), 3);
    m_channels = new QListWidget(this);
    SetDlgCtrlID(*m_channels, kItemChannels);
    m_channels->setMaximumHeight(90);
    Grid().addWidget(m_channels, 4, 0, 1, 3);
    m_applyToData = new QCheckBox(QStringLiteral("Apply to Data"), this);
    SetDlgCtrlID(*m_applyToData, kItemApplyToData);
    Grid().addWidget(m_applyToData, 5, 0, 1, 3);
    // Clearing the list can report row -1, which OnChannelChanged ignores.
    connect(m_channels, &QListWidget::currentRowChanged, this, [this](int row) { OnChannelChanged(row); });

    AddButton(IDOK, QStringLiteral("OK"), 6, 0);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 6, 1);
    connect(AddButton(kItemApply, QStringLiteral("Apply"), 6, 2), &QPushButton::clicked, this,
            [this] { Guarded([this] { ApplyChoice(); }); });
}

int CDlgLutSelect::DoModal(HWND parent) {
    // Only a dialog without a parent is attached to the given window, with its flags passed along
    // so that it stays a window of its own.
    if (QWidget* window = platform::WidgetOf<QWidget>(parent); window && !parentWidget())
        setParent(window, windowFlags());
    return RunDialog(*this, kId, {{kItemLUT, m_chosen.GetFullName().Str()}});
}

int32_t CDlgLutSelect::ColumnAt(int x) const {
    const int column = x / kColumnWidth;
    // At scroll 3, x = 100 is column 4 and so index 7. The sign of x is tested itself because -5 /
    // 24 rounds to 0 and would pass as the first column. An empty place after the last LUT gives
    // -1.
    return x >= 0 && column < kVisibleColumns && m_scroll + column < GetListedCount() ? m_scroll + column
                                                                                      : -1;
}

void CDlgLutSelect::OnInitDialog() {
    // The list has to exist before FillChannels, which looks up the channel's LUT in it, and
    // before the scroll range is worked out from its length.
    ListLUTs();
    const bool withViewer = m_viewer != nullptr;
    m_applyToData->setEnabled(withViewer);
    m_applyToData->setChecked(withViewer);
    Item(kItemApply)->setEnabled(withViewer);
    m_channels->setEnabled(withViewer);
    if (withViewer)
        FillChannels();
    const bool fewLUTs = GetListedCount() <= kVisibleColumns;
    m_scrollBar->setVisible(!fewLUTs);
    m_scrollBar->setRange(0, std::max(0, GetListedCount() - kVisibleColumns));
    // ListLUTs resets m_scroll without moving the bar, so the two are brought back into step here.
    m_scrollBar->setValue(m_scroll);
}

void CDlgLutSelect::ListLUTs() {
    CDBLookUpTables& catalogue = *CDBLookUpTables::GetInstance();
    m_listed.clear();
    m_selected = 0;
    m_scroll = 0;
    for (int32_t i = 0; i < catalogue.GetLUTCount(); ++i) {
        const CNDLUTDescription description = catalogue.GetLUTDescription(i);
        // Skipped entries shift the numbering: the index in m_listed can be lower than the one in
        // the catalogue.
        if (description.GetDimensionCount() != 1)
            continue;
        // The count before the push is the index this entry is about to get. The preset matters
        // only without a viewer, since otherwise the LUT of the current channel is selected. If
        // several entries equal the preset, the last one wins.
        if (!m_viewer && m_chosen.HasName() && description.IsEqual(m_chosen))
            m_selected = GetListedCount();
        m_listed.push_back(description);
    }
    m_strip->Draw(catalogue, m_listed);
    Select(m_selected);
}

void CDlgLutSelect::FillChannels() {
    CNDAImage* shown = m_viewer->GetImage();
    CNDMultiDimImage* image = shown ? shown->AsMultiDimImage() : nullptr;
    m_channels->clear();
    // Without an image, or with a colour image, the list stays empty, and OK and Apply are
    // disabled below.
    if (image && !IsColourImage(image)) {
        const QString name = QString::fromStdWString(image->GetName().Str());
        // The number before the colon counts from 1 and is read back by ApplyChoice, so the two
        // formats must change together. A viewer that reports no channels still gets one line.
        for (int32_t n = 0, count = std::max(m_viewer->GetChannelCount(), 1); n < count; ++n)
            m_channels->addItem(QStringLiteral("%1: %2 / %2").arg(n + 1).arg(name));
    }
    const bool listed = m_channels->count() > 0;
    Item(kItemApply)->setEnabled(listed);
    Item(IDOK)->setEnabled(listed);
    m_channels->setEnabled(listed);
    if (listed) {
        // A channel outside the list is moved to its nearest end: 5 of 3 channels gives row 2, and
        // -1 gives row 0.
        m_channels->setCurrentRow(std::clamp(m_channel, 0, m_channels->count() - 1));
        // Called directly as well, so the channel's LUT is selected even when the row did not
        // change and no signal came.
        OnChannelChanged(m_channels->currentRow());
    }
}

void CDlgLutSelect::Select(int32_t index) {
    // With an empty list nothing happens, and the strip's text stays as it was.
    if (index < 0 || index >= GetListedCount())
        return;
    m_selected = index;
    m_strip->setText(QString::fromStdWString(m_listed[size_t(index)].GetFullName().Str()));
    if (m_selected < m_scroll || m_selected >= m_scroll + kVisibleColumns)
        m_scrollBar->setValue(std::min(m_selected, std::max(0, GetListedCount() - kVisibleColumns)));
    m_strip->update();
}

// A name that is not listed leaves the selection and the text alone, which ApplyChoice uses to
// detect it. Among equal names the first is taken.
void CDlgLutSelect::SelectByName(const CString& fullName) {
    for (int32_t i = 0; i < GetListedCount(); ++i)
        if (m_listed[size_t(i)].GetFullName() == fullName) {
            Select(i);
            return;
        }
}

void CDlgLutSelect::OnChannelChanged(int row) {
    if (m_viewer && row >= 0)
        SelectByName(m_viewer->GetChannelLUT(row).GetFullName());
}

bool CDlgLutSelect::ApplyChoice() {
    // A scripted run may have named the LUT in the strip's text.
    SelectByName(CString(m_strip->text().toStdWString()));
    // After a successful lookup the text equals the selected name; a difference means that the
    // name is unknown. The empty list is tested first because the index would otherwise reach past
    // its end.
    if (GetListedCount() == 0 ||
        m_listed[size_t(m_selected)].GetFullName().Str() != m_strip->text().toStdWString())
        return false;
    // The choice is kept before the channel is looked at, so it also holds without a viewer or a
    // current channel, and both cases count as success.
    m_chosen = m_listed[size_t(m_selected)];
    const QListWidgetItem* channel = m_viewer ? m_channels->currentItem() : nullptr;
    if (!channel)
        return true;
    // "3: Cells / Cells" gives 3 and so channel index 2. Text without a leading number converts to
    // 0 and so to -1, which the next test turns away.
    const int32_t index = channel->text().section(QLatin1Char(':'), 0, 0).toInt() - 1;
    if (index < 0 || index >= std::max(m_viewer->GetChannelCount(), 1))
        return true;
    // The LUT is set before the viewer is marked and redrawn, so the refresh already shows the new
    // colours.
    m_viewer->SetChannelLUT(index, m_chosen, m_applyToData->isChecked());
    m_viewer->MarkLUTChanged();
    m_viewer->UpdateGUI();
    return true;
}

// An unknown name or an empty list ends the dialog as cancelled, with m_chosen left as it was.
void CDlgLutSelect::OnOK() {
    // Only a LUT of the catalogue can be chosen.
    done(ApplyChoice() ? IDOK : IDCANCEL);
}
