#pragma once
// The commands of the spectrophotometer's bands, each addressed by its channel: the band's limits in nm
// and the stain it shows.

#include "commands/core/Command.h"

class CCmdSetMultiBandRange : public CCommand {
public:
    CCmdSetMultiBandRange(LONG channel, double begin, double end);
    CCommand* Clone() override { return new CCmdSetMultiBandRange(m_nChannel, m_dBegin, m_dEnd); }
    // A channel without a band, or a band the unit refuses, raises the unspecific error.
    void Execute(bool mode) override;

private:
    LONG m_nChannel;
    double m_dBegin;
    double m_dEnd;
};

class CCmdSetStain : public CCommand {
public:
    CCmdSetStain(LONG channel, const CString& stain);
    CCommand* Clone() override { return new CCmdSetStain(m_nChannel, m_sStain); }
    // A channel without a band raises the stain error.
    void Execute(bool mode) override;

private:
    LONG m_nChannel;
    CString m_sStain;
};
