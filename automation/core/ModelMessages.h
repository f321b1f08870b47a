#pragma once
// The bus messages of the object model: a GUI refresh for a set of models, a model that appeared or
// went, the end of a progress display, and the application's window requests.

#include "foundation/LSubscriptive.h"

#include <algorithm>
#include <vector>

class CModel;

// The models whose windows must be refreshed, in the order collected; two pending ones merge into one.
class TM_APPLOGIC_UpdateGUI : public CLSubscriptive {
public:
    void AddModel(CModel* model) { m_models.push_back(model); }
    bool ContainsModel(const CModel* model) const {
        return std::find(m_models.begin(), m_models.end(), model) != m_models.end();
    }
    const std::vector<CModel*>& GetModels() const { return m_models; }

    bool IsSameKind(const CLSubscriptive* other) const override {
        return dynamic_cast<const TM_APPLOGIC_UpdateGUI*>(other) != nullptr;
    }
    // Appends the other's models that are not in the list yet.
    bool MergeFrom(const CLSubscriptive* other) override {
        const auto* update = dynamic_cast<const TM_APPLOGIC_UpdateGUI*>(other);
        if (!update)
            return false;
        for (CModel* model : update->m_models)
            if (!ContainsModel(model))
                m_models.push_back(model);
        return true;
    }

private:
    std::vector<CModel*> m_models;
};

// Names the model concerned without holding a reference.
class TM_APPLOGIC_ModelMsg : public CLSubscriptive {
public:
    explicit TM_APPLOGIC_ModelMsg(CModel* model) : m_pModel(model) {}
    CModel* GetModel() const { return m_pModel; }

private:
    CModel* m_pModel;
};

class TM_APPLOGIC_NewModel : public TM_APPLOGIC_ModelMsg {
public:
    using TM_APPLOGIC_ModelMsg::TM_APPLOGIC_ModelMsg;
};

class TM_APPLOGIC_RemoveModel : public TM_APPLOGIC_ModelMsg {
public:
    using TM_APPLOGIC_ModelMsg::TM_APPLOGIC_ModelMsg;
};

// One flag; the messages below differ only in their topic.
class CFlagMessage : public CLSubscriptive {
public:
    explicit CFlagMessage(bool flag) : m_bFlag(flag) {}
    bool GetFlag() const { return m_bFlag; }

private:
    bool m_bFlag;
};

// Shows (true) or ends (false) the progress display.
class TM_GLO_Progress_Dialog : public CFlagMessage {
public:
    using CFlagMessage::CFlagMessage;
};

// Shows or hides the main window on an automation client's request.
class TM_APPLOGIC_ShowApplication : public CFlagMessage {
public:
    using CFlagMessage::CFlagMessage;
};

// Shows or hides the hardware tree.
class TM_APPLOGIC_ShowHWTree : public CFlagMessage {
public:
    using CFlagMessage::CFlagMessage;
};
