// CPFTreeFeat: a feature of the parallel feature tree, as far as the document uses it: the
// entities (faces) of the part that the feature stands for.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CObject.h"
#include "platform/modeler/MODENT_LIST.h"

class KORVAXFUNC_API CPFTreeFeat : public CObject {
    DECLARE_DYNAMIC(CPFTreeFeat)
public:
    CPFTreeFeat() = default;
    ~CPFTreeFeat() override = default;

    /// The feature's entities, in the order they were added.
    MODENT_LIST& GetEntities() { return m_Entities; }
    const MODENT_LIST& GetEntities() const { return m_Entities; }

private:
    MODENT_LIST m_Entities;
};
