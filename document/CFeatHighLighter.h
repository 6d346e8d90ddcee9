// CFeatHighLighter: highlights the faces of features chosen in the parallel feature tree by
// selecting them in the host, and clears that highlight.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CObList.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"

class KVDocument;

class KORVAXFUNC_API CFeatHighLighter {
public:
    explicit CFeatHighLighter(KVDocument* document);
    ~CFeatHighLighter();
    CFeatHighLighter(const CFeatHighLighter&) = delete;
    CFeatHighLighter& operator=(const CFeatHighLighter&) = delete;

    /// Selects in the host, adding to the selection, the entities of the given tree features
    /// (CPFTreeFeat), in list order; the body is not used. 1.
    int HighlightFeatures(MOD_BODY* body, CObList& features);
    /// Clears the host selection of the document; 1.
    int ClearHighlight();
    /// The body whose faces the tree's nodes are highlighted by (the part's body).
    void SetBody(const MOD_BODY& body) { m_Body = body; }
    const MOD_BODY& GetBody() const { return m_Body; }

private:
    MOD_BODY m_Body;
    MODENT_LIST m_Entities;
    KVDocument* m_pDocument = nullptr;
};
