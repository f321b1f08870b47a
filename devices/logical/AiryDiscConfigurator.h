#pragma once
// Keeps the pinhole informed of the optical magnification between the objective and the pinhole (beam
// expander, scan head, stand), converts between Airy units, pinhole positions and sizes for the
// current objective, and puts the pinhole back to 1 Airy unit when the objective changes. The scan
// engine owns one and forwards its Airy-disc interface to it.

#include "foundation/LSubscriber.h"
#include "platform/wintypes.h"
#include "scanning/core/AiryDiscFace.h"

class CObjective;
class CPinhole;

class CAiryDiscConfigurator : public CLSubscriber, public CAiryDiscFace {
public:
    // The kind code of the beam-expander filter wheel.
    static constexpr LONG kBeamExpanderWheel = 120;

    // Subscribes directly to the beam-expander, objective and current-stand messages.
    CAiryDiscConfigurator();
    ~CAiryDiscConfigurator() override;

    // 1 Airy unit, binds the tree's pinhole and sets its magnification; whether there is a pinhole.
    bool Init();
    bool HasPinhole() const override { return m_pinhole != nullptr; }
    // Stores the units and, with a pinhole and a current objective, moves the pinhole there, waiting for
    // it when asked. Always true.
    bool SetAiryUnits(double airyUnits, bool wait);
    // 1.0 without a pinhole or a current objective.
    double GetAiryUnits() const;
    // Without a pinhole the getters answer 0 and the setters do nothing.
    LONG GetPinholePosition() const override;
    double GetPinholeSize() const;
    void SetPinholeSize(double size);
    void SetPinholePosition(LONG position);
    // |beam-expander filter magnification (1 for none or 0)| x scan-head magnification, times the
    // initialised stand's factor; left as it was without a scan control unit or beam-expander wheel.
    void UpdateMagnification();

    void OnMessage(CLSubscriptive* message) override;

    // CAiryDiscFace: the scan settings set the units without waiting for the pinhole.
    void SetPinholeAiry(double airy) override { SetAiryUnits(airy, false); }
    double GetPinholeAiry() const override { return GetAiryUnits(); }
    void SetPinholePhysical(double metres) override { SetPinholeSize(metres); }
    void SetPinholeDev(LONG position) override { SetPinholePosition(position); }
    double GetPinholeMetres() const override { return GetPinholeSize(); }

private:
    static CObjective* CurrentObjective();
    // The units of the range's nearer end when 1 Airy unit lies outside it, else 1.
    double AiryUnitsForNewObjective(const CObjective* objective) const;

    double m_dAiryUnits = 1.0;
    CPinhole* m_pinhole = nullptr;
};
