#pragma once
// The FRET wizards' efficiency formulas as pictures on white, drawn where no picture of the formula's
// id ships; the build also writes the acceptor-bleach one as the reports' equation picture.

#include <QImage>

// FRET_eff = (D_post - D_pre) / D_post for D_post > D_pre.
QImage DrawFretEfficiencyFormula();
// FRET_eff = (B - b * A - (c - a * b) * C) / C.
QImage DrawSensitizedEmissionFormula();
