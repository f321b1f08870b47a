#pragma once
// Handles on a subject through its change manager. A full-access handle is how a writer changes a
// subject: when it is released, the manager tells the observers, leaving out the one named, which is
// usually the writer itself.

class CLChangeManager;
class CLObserver;
class CLSubject;

class CLSubjectAccess {
public:
    explicit CLSubjectAccess(CLChangeManager* manager = nullptr, CLObserver* leaveOut = nullptr);
    CLSubjectAccess(const CLSubjectAccess&) = default;
    // Runs the update cycle of the manager held so far, then takes over the other's.
    CLSubjectAccess& operator=(const CLSubjectAccess& other) {
        Attach(other);
        return *this;
    }
    virtual ~CLSubjectAccess() = default;

    void Attach(const CLSubjectAccess& other);
    // Points the handle elsewhere without any update cycle.
    void Rebind(CLChangeManager* manager, CLObserver* leaveOut);

    // Null when the manager is not valid or watches no subject.
    CLSubject* GetSubject() const;
    CLSubject* operator->() const { return GetSubject(); }

protected:
    void RunUpdateCycle() const;

private:
    CLChangeManager* m_manager;
    CLObserver* m_leaveOut;
};

class CLSubjectFullAccess : public CLSubjectAccess {
public:
    using CLSubjectAccess::CLSubjectAccess;
    CLSubjectFullAccess(const CLSubjectFullAccess&) = default;
    CLSubjectFullAccess& operator=(const CLSubjectFullAccess&) = default;
    ~CLSubjectFullAccess() override { RunUpdateCycle(); }
};
