#pragma once
// The rows of the GUI-action table that this program binds: each id with its button event and the
// action (for a generic row, the prototype command) that a fresh installation creates.

#include "commands/core/CommandManager.h"

#include <vector>

constexpr UINT kGuiActionLoad = 35010;
constexpr UINT kGuiActionFileNew = 35021;
constexpr UINT kGuiActionSave = 35023;
constexpr UINT kGuiActionSaveAll = 35024;
constexpr UINT kGuiActionSaveAs = 35025;
constexpr UINT kGuiActionGallery = 35037;
constexpr UINT kGuiActionLUT = 35042;
constexpr UINT kGuiActionViewerZoom = 35056;
constexpr UINT kGuiActionExportQuantification = 35099;
constexpr UINT kGuiActionSaveAsMenu = 35316;
constexpr UINT kGuiActionPrint = 35043;
constexpr UINT kGuiActionSnap = 35067;
constexpr UINT kGuiActionSnapQuantification = 35098;
constexpr UINT kGuiActionPrintQuantification = 35100;
constexpr UINT kGuiActionNewWindow = 35310;
constexpr UINT kGuiActionSelectASlice = 35050;
constexpr UINT kGuiActionPrintPreview = 35307;
constexpr UINT kGuiActionPhase = 35059;
constexpr UINT kGuiActionPinhole = 35014;
constexpr UINT kGuiActionScanSize = 35026;
constexpr UINT kGuiActionTPeriode = 35053;
constexpr UINT kGuiActionSeriesScan = 35078;
constexpr UINT kGuiActionSpeed = 35028;
constexpr UINT kGuiActionZoom = 35033;
constexpr UINT kGuiActionZoomIn = 35074;
constexpr UINT kGuiActionUndoZoomIn = 35126;
constexpr UINT kGuiActionViewerOptions = 35319;
constexpr UINT kGuiActionViewerPreferences = 35320;
constexpr UINT kGuiActionProgressView = 35330;
constexpr UINT kGuiActionWhatsThisHelp = 35093;
constexpr UINT kGuiActionXYStage = 35087;
constexpr UINT kGuiActionScanFieldRotation = 35105;
constexpr UINT kGuiActionWelvar = 35122;
constexpr UINT kGuiActionExpansion = 35123;
constexpr UINT kGuiActionSequential = 35125;
constexpr UINT kGuiActionIPS = 35007;
constexpr UINT kGuiActionZPos = 35073;
constexpr UINT kGuiActionSignal = 35019;
constexpr UINT kGuiActionExtDynamic = 35117;

std::vector<SGuiActionRow> GuiActionRows();
// Hands the rows to the command manager; the main frame's installation then binds them.
void InstallGuiActionRows();
