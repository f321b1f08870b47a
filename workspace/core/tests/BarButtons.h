#pragma once
// Bars of command buttons for the tests: small buttons in the first row, one after the other, each with
// the pool's look when the pool knows its command.

#include "controls/Button.h"
#include "workspace/core/ButtonBar.h"

#include <initializer_list>
#include <memory>
#include <vector>

inline std::unique_ptr<CDescriptorControl> PoolButton(UINT command, std::vector<DWORD> cells) {
    auto button = std::make_unique<CDescriptorControl>();
    button->SetCommandId(command);
    button->ApplyPoolEntry();
    button->SetExtraIds(cells);
    return button;
}

inline void AddButtons(CDescriptorButtonBar& bar, std::initializer_list<UINT> commands) {
    for (UINT command : commands) {
        const ButtonList& buttons = bar.GetButtons();
        const DWORD cell = buttons.empty() ? 1 : buttons.back()->GetExtraIdAt(0) + 2;
        bar.AddButtonCopy(*PoolButton(command, {cell}));
    }
}

inline std::vector<UINT> CommandIds(const CDescriptorButtonBar& bar) {
    std::vector<UINT> ids;
    for (const auto& button : bar.GetButtons())
        ids.push_back(button->GetCommandId());
    return ids;
}

inline std::vector<DWORD> FirstCells(const CDescriptorButtonBar& bar) {
    std::vector<DWORD> cells;
    for (const auto& button : bar.GetButtons())
        cells.push_back(button->GetExtraIdAt(0));
    return cells;
}

// The bar buttons among the window's children (they have no meta-object of their own to find them by).
inline int ButtonWindowCount(const QWidget& window) {
    int count = 0;
    for (const QWidget* child : window.findChildren<QWidget*>())
        count += dynamic_cast<const CLButton*>(child) != nullptr;
    return count;
}
