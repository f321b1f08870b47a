#include "proppages/PageFlow.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace {

// The room a page keeps right of and below its items, and between a row and what goes below it. The
// tabs' frame keeps room of its own beside the page.
constexpr int kPageMargin = 2;
constexpr int kLineGap = 4;
// The least width a field, bar or list keeps, and the least room right of a group's items.
constexpr int kLeastField = 40;
constexpr int kLeastGroupMargin = 6;

// The text a text item had before its lines were broken to fit a width.
constexpr const char* kUnbrokenText = "pageFlowUnbrokenText";

bool IsTextItem(const QWidget& widget) {
    const auto* label = qobject_cast<const QLabel*>(&widget);
    return (label && !label->wordWrap()) || qobject_cast<const QCheckBox*>(&widget) ||
           qobject_cast<const QRadioButton*>(&widget);
}

// The narrowest a widget may become: a text item its text, a combo box its longest entry, a container
// laid out by a layout of its own what its layout needs, a field, a bar lying along the row, a scrolled
// area or a control that draws itself a few characters; its own width for any other (a button, a
// container of widgets at fixed places).
int NarrowestOf(const QWidget& widget) {
    if (IsTextItem(widget))
        return std::min(widget.width(), widget.sizeHint().width());
    if (const QLayout* layout = widget.layout(); layout && !qobject_cast<const QAbstractScrollArea*>(&widget))
        return std::min(widget.width(), layout->minimumSize().width());
    if (const auto* combo = qobject_cast<const QComboBox*>(&widget))
        return std::min(widget.width(), combo->sizeHint().width());
    const auto* bar = qobject_cast<const QAbstractSlider*>(&widget);
    const bool drawn = widget.findChildren<const QWidget*>(Qt::FindDirectChildrenOnly).isEmpty() &&
                       !qobject_cast<const QAbstractButton*>(&widget) && !bar;
    if ((bar && bar->orientation() == Qt::Horizontal) || qobject_cast<const QLineEdit*>(&widget) ||
        qobject_cast<const QAbstractScrollArea*>(&widget) || drawn)
        return std::min(widget.width(), kLeastField);
    return widget.width();
}

// A lone item, or a group box with the items that lie inside it, flowed inside it in turn.
struct SBlock {
    QWidget* widget = nullptr;
    std::vector<QWidget*> members;
};

// The blocks the widgets make: each group box takes the widgets whose middle lies inside it, the largest
// box first.
std::vector<SBlock> BlocksOf(std::vector<QWidget*> widgets) {
    std::stable_sort(widgets.begin(), widgets.end(), [](const QWidget* a, const QWidget* b) {
        const auto boxArea = [](const QWidget* w) {
            return qobject_cast<const QGroupBox*>(w) ? w->width() * w->height() : 0;
        };
        return boxArea(a) > boxArea(b);
    });
    std::vector<SBlock> blocks;
    std::vector<bool> taken(widgets.size(), false);
    for (size_t i = 0; i < widgets.size(); ++i) {
        if (taken[i])
            continue;
        SBlock block{widgets[i], {}};
        if (qobject_cast<QGroupBox*>(widgets[i]))
            for (size_t j = 0; j < widgets.size(); ++j)
                if (j != i && !taken[j] && widgets[i]->geometry().contains(widgets[j]->geometry().center())) {
                    block.members.push_back(widgets[j]);
                    taken[j] = true;
                }
        taken[i] = true;
        blocks.push_back(std::move(block));
    }
    return blocks;
}

// The blocks cut into bands one below the other and those into columns side by side, as far as gaps
// between them allow; blocks that no gap parts stay together.
struct SNode {
    enum EKind { Leaf, Stack, Row, Rigid } kind = Leaf;
    std::vector<SBlock> blocks;
    std::vector<SNode> parts;
};

QRect BoundsOf(const std::vector<SBlock>& blocks) {
    QRect bounds;
    for (const SBlock& block : blocks)
        bounds |= block.widget->geometry();
    return bounds;
}

// Parts the blocks where the intervals they take along one direction leave a gap.
std::vector<std::vector<SBlock>> Parted(std::vector<SBlock> blocks, bool sideways) {
    const auto from = [sideways](const SBlock& b) {
        return sideways ? b.widget->geometry().left() : b.widget->geometry().top();
    };
    const auto to = [sideways](const SBlock& b) {
        return sideways ? b.widget->geometry().right() : b.widget->geometry().bottom();
    };
    std::stable_sort(blocks.begin(), blocks.end(),
                     [&](const SBlock& a, const SBlock& b) { return from(a) < from(b); });
    std::vector<std::vector<SBlock>> parts;
    int end = 0;
    for (SBlock& block : blocks) {
        if (parts.empty() || from(block) > end) {
            parts.emplace_back();
            end = to(block);
        }
        end = std::max(end, to(block));
        parts.back().push_back(std::move(block));
    }
    return parts;
}

SNode NodeOf(std::vector<SBlock> blocks) {
    SNode node;
    if (blocks.size() == 1) {
        node.blocks = std::move(blocks);
        return node;
    }
    for (const auto& [sideways, kind] : {std::pair{false, SNode::Stack}, std::pair{true, SNode::Row}}) {
        std::vector<std::vector<SBlock>> parts = Parted(blocks, sideways);
        if (parts.size() > 1) {
            node.kind = kind;
            for (std::vector<SBlock>& part : parts)
                node.parts.push_back(NodeOf(std::move(part)));
            return node;
        }
    }
    node.kind = SNode::Rigid;
    node.blocks = std::move(blocks);
    return node;
}

void CollectBlocks(const SNode& node, std::vector<SBlock>& into) {
    into.insert(into.end(), node.blocks.begin(), node.blocks.end());
    for (const SNode& part : node.parts)
        CollectBlocks(part, into);
}

std::vector<SBlock> BlocksIn(const SNode& node) {
    std::vector<SBlock> blocks;
    CollectBlocks(node, blocks);
    return blocks;
}

void MoveBy(const SNode& node, QPoint by) {
    if (by.isNull())
        return;
    for (const SBlock& block : BlocksIn(node)) {
        block.widget->move(block.widget->pos() + by);
        for (QWidget* member : block.members)
            member->move(member->pos() + by);
    }
}

void Fit(const SNode& node, int right);

QString TextOf(const QWidget& item) {
    if (const auto* label = qobject_cast<const QLabel*>(&item))
        return label->text();
    const auto* button = qobject_cast<const QAbstractButton*>(&item);
    return button ? button->text() : QString();
}

void SetText(QWidget& item, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(&item))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(&item))
        button->setText(text);
}

// A text item's text broken at blanks into lines that fit the width (beside its mark).
void BreakLines(QWidget& button, int width) {
    const QString text = TextOf(button);
    const QFontMetrics metrics = button.fontMetrics();
    int widest = 0;
    for (const QString& line : text.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const int room = width - (button.sizeHint().width() - widest);
    QStringList lines;
    for (const QString& given : text.split(u'\n')) {
        QString line;
        for (const QString& word : given.split(u' ')) {
            const QString longer = line.isEmpty() ? word : line + u' ' + word;
            if (!line.isEmpty() && metrics.horizontalAdvance(longer) > room) {
                lines << line;
                line = word;
            } else {
                line = longer;
            }
        }
        lines << line;
    }
    const QString broken = lines.join(u'\n');
    if (broken == text)
        return;
    if (!button.property(kUnbrokenText).isValid())
        button.setProperty(kUnbrokenText, text);
    SetText(button, broken);
}

// A block wider than the room: a group narrows to it, its items flowed inside and its height grown by
// what they grew; another widget narrows as far as it may.
void FitBlock(const SBlock& block, int right) {
    QWidget& widget = *block.widget;
    const QRect place = widget.geometry();
    if (place.right() <= right)
        return;
    auto* box = qobject_cast<QGroupBox*>(&widget);
    if (box == nullptr) {
        const int room = right - place.left() + 1;
        if (IsTextItem(widget) && NarrowestOf(widget) > room) {
            BreakLines(widget, room);
            widget.resize(std::min(place.width(), widget.sizeHint().width()),
                          std::max(place.height(), widget.sizeHint().height()));
        }
        widget.resize(std::max(NarrowestOf(widget), room), widget.height());
        return;
    }
    if (!block.members.empty()) {
        const QRect inside = BoundsOf(BlocksOf(block.members));
        const int margin = std::max(kLeastGroupMargin, place.right() - inside.right());
        Fit(NodeOf(BlocksOf(block.members)), right - margin);
        const QRect flowed = BoundsOf(BlocksOf(block.members));
        box->resize(std::max(flowed.right() + margin, right) - place.left() + 1,
                    place.height() + std::max(0, flowed.bottom() - inside.bottom()));
        return;
    }
    box->resize(right - place.left() + 1, place.height());
}

// Parts side by side: each keeps its gap to the one before it while the row has room, and goes below the
// line, to the row's left edge, where it has none (a field, bar or combo box narrows first where that
// makes room).
void FitRow(const SNode& row, int right) {
    const QRect bounds = BoundsOf(BlocksIn(row));
    if (bounds.right() <= right)
        return;
    int lineTop = bounds.top(), lineBottom = bounds.top();
    int previousRight = 0, previousNewRight = 0;
    bool firstInLine = true;
    for (const SNode& part : row.parts) {
        const QRect place = BoundsOf(BlocksIn(part));
        int x =
            firstInLine ? place.left() : previousNewRight + 1 + std::max(0, place.left() - previousRight - 1);
        const bool alone = part.kind == SNode::Leaf && part.blocks.front().members.empty();
        const int narrowest = alone ? NarrowestOf(*part.blocks.front().widget) : place.width();
        if (!firstInLine && x + narrowest - 1 > right) {
            lineTop = lineBottom + 1 + kLineGap;
            x = bounds.left();
        }
        const int y = lineTop + place.top() - bounds.top();
        MoveBy(part, QPoint(x, y) - place.topLeft());
        Fit(part, right);
        const QRect fitted = BoundsOf(BlocksIn(part));
        lineBottom = std::max(lineBottom, fitted.bottom());
        previousRight = place.right();
        previousNewRight = fitted.right();
        firstInLine = false;
    }
}

// Bands one below the other: each fitted, and what lies below one moved down by what it grew.
void FitStack(const SNode& stack, int right) {
    int shift = 0;
    for (const SNode& band : stack.parts) {
        MoveBy(band, QPoint(0, shift));
        const int before = BoundsOf(BlocksIn(band)).bottom();
        Fit(band, right);
        shift += std::max(0, BoundsOf(BlocksIn(band)).bottom() - before);
    }
}

void Fit(const SNode& node, int right) {
    switch (node.kind) {
    case SNode::Leaf:
        FitBlock(node.blocks.front(), right);
        return;
    case SNode::Stack:
        FitStack(node, right);
        return;
    case SNode::Row:
        FitRow(node, right);
        return;
    case SNode::Rigid:
        // Blocks over each other (an item shown in turn with another at its place) narrow where they lie.
        for (const SBlock& block : node.blocks)
            FitBlock(block, right);
        return;
    }
}

} // namespace

CPageFlow::CPageFlow(QWidget& page) : m_page(page), m_naturalSize(page.size()), m_width(page.width()) {
    TakeNewItems();
}

bool CPageFlow::TakeNewItems() {
    bool taken = false;
    for (QWidget* item : m_page.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (std::none_of(m_places.begin(), m_places.end(),
                         [item](const SPlace& p) { return p.item == item; })) {
            m_places.push_back({item, item->geometry()});
            taken = true;
        }
    return taken;
}

void CPageFlow::Refit() {
    if (TakeNewItems())
        FitTo(m_width);
}

void CPageFlow::FitTo(int width) {
    m_width = width;
    TakeNewItems();
    for (const SPlace& place : m_places) {
        if (const QVariant text = place.item->property(kUnbrokenText); text.isValid()) {
            SetText(*place.item, text.toString());
            place.item->setProperty(kUnbrokenText, QVariant());
        }
        place.item->setGeometry(place.place);
    }
    m_page.resize(m_naturalSize);
    if (width >= m_naturalSize.width() || m_places.empty())
        return;
    std::vector<QWidget*> items;
    for (const SPlace& place : m_places)
        items.push_back(place.item);
    Fit(NodeOf(BlocksOf(items)), width - 1 - kPageMargin);
    const QRect content = m_page.childrenRect();
    m_page.resize(std::max(width, content.right() + 1 + kPageMargin),
                  std::max(m_naturalSize.height(), content.bottom() + 1 + kPageMargin));
}
