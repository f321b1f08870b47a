#pragma once
// What the knob handlers need of the microscope model.

class CObjective;
class CStageFace;

class CMicroscopeFace {
public:
    // The objective in the working position, or null.
    virtual CObjective* GetCurrentObjective() const = 0;
    // Null without a stage model.
    virtual CStageFace* GetStage() const = 0;

protected:
    ~CMicroscopeFace() = default;
};
