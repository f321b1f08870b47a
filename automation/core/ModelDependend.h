#pragma once
// The mixin of windows that show one automation model: the model they depend on, not counted (the
// window goes before its model does).

class CModel;

class CModelDependend {
public:
    virtual ~CModelDependend() = default;

    // Answers the model stored.
    virtual CModel* SetModel(CModel* model) {
        m_pModel = model;
        return m_pModel;
    }
    CModel* GetModel() const { return m_pModel; }

private:
    CModel* m_pModel = nullptr;
};
