#pragma once
// What the XY stage panel's pages share: their fonts, message styles and texts, and the window of a
// page control.

#include "panels/core/StageButton.h"
#include "platform/dc/DC.h"

#include <QFont>

constexpr UINT kWarningStyle = 0x800;
constexpr UINT kInformationStyle = 0x840;
constexpr UINT kInformationOkStyle = 0x841;
constexpr const wchar_t* kPositionRequestFailed =
    L"An error occured during requesting the XY stage position.\n\nYou may try to new initialize the stage!";

// Arial in bold of that height.
inline LogFont ArialBold(int32_t height) {
    LogFont font;
    font.height = -height;
    font.weight = 700;
    return font;
}

// The control's window: the held control, or the owner-drawn button itself.
inline QWidget& Window(CStageButton& holder) {
    return holder.GetControl() != nullptr ? *holder.GetControl() : holder;
}

// The page controls' font for lists and edits.
inline QFont PageFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    font.setBold(true);
    return font;
}
