#pragma once
// The style dialogs of annotation shapes: "Styles" of a line (weight, pattern, round ends, the arrow
// heads and their size) and "Styles" of a rectangle (weight, pattern, plain or rounded corners,
// filling). The opener sets the values, runs the dialog and reads them back after OK.

#include "dialogs/DialogWindow.h"

#include <QComboBox>
#include <array>

class QButtonGroup;

// A list of arrow pictures: each entry's data is the id of its picture (551 to 553), drawn 40 x 10
// pixels in the middle of the entry, inverted when it is the highlighted entry of the open list.
class CComboBoxArrow : public QComboBox {
public:
    static constexpr int kPictureWidth = 40, kPictureHeight = 10;
    explicit CComboBoxArrow(QWidget* parent = nullptr);
    // The picture of the id; a null image for an id that is none.
    static QImage Picture(UINT id);
    // Entries compare by their pictures' ids.
    static int Compare(UINT first, UINT second) { return first < second ? -1 : first > second ? 1 : 0; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Six radio buttons of the pen styles 0 to 5 with a drawn sample of each.
class CPenStyleRadios {
public:
    static constexpr std::array<UINT, 6> kIds{1192, 1036, 1037, 1038, 1039, 1197};
    // The pen style that draws no line.
    static constexpr size_t kNoLine = 5;
    CPenStyleRadios(QWidget& dialog, QRect firstButton, int spacing, bool labelled);
    // -1 checks none.
    void SetIndex(int32_t index);
    int32_t Index() const;
    QButtonGroup& Group() const { return *m_group; }

private:
    QButtonGroup* m_group;
};

class CDlgLineStyles : public CDialogWindow {
public:
    static constexpr UINT kId = 548;
    static constexpr UINT kWeight = 1185, kRound = 1210, kStart = 1194, kEnd = 1198, kLength = 1195,
                          kWidth = 1196, kStyleGroup = 1199;
    static constexpr std::array<int32_t, 8> kWeights{3, 6, 9, 12, 18, 24, 36, 48};
    static constexpr std::array<UINT, 3> kPictures{552, 551, 553};

    explicit CDlgLineStyles(QWidget* parent = nullptr);

    // Arrow width and length 1 to 5; the arrows are list positions 0 to 2; the weight in pixels.
    int32_t m_arrowWidth = 1, m_arrowLength = 1, m_lineEnd = 0, m_lineStart = 0, m_weight = 1;
    int32_t m_linePattern = 0, m_round = 0;

    // The weight list's entry for a weight: "0,25mm" up to 3, ..., "4,00mm" up to 48, above that
    // "0,25mm" again.
    static int WeightEntry(int32_t weight);

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void paintEvent(QPaintEvent* event) override;

private:
    CPenStyleRadios m_patterns;
};

class CDlgRectStyles : public CDialogWindow {
public:
    static constexpr UINT kId = 554;
    static constexpr UINT kWeight = 1185, kNormal = 1201, kRounded = 1041, kFilled = 1203;

    explicit CDlgRectStyles(QWidget* parent = nullptr);

    // The weight in pixels, -1 for an empty field; the pen style and rectangle type are radio indices,
    // -1 for none.
    int32_t m_weight = 1, m_lineStyle = -1, m_rectType = -1, m_filled = 0;

    // Leaving the weight field: a weight other than 1 allows the solid style only.
    void OnWeightLeft();

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void paintEvent(QPaintEvent* event) override;

private:
    CPenStyleRadios m_styles;
    QButtonGroup* m_types;
};
