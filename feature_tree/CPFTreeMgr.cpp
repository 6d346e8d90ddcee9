// The parallel feature tree's body.
#include "feature_tree/CPFTreeMgr.h"

#include "feature_tree/CPFTreeDialog.h"

CPFTreeMgr::CPFTreeMgr(KVDocument* document) : m_pDocument(document) {}

CPFTreeMgr::~CPFTreeMgr() { delete m_pTreeDialog; }

int CPFTreeMgr::SetBody(const MOD_BODY& body) {
    if (body.isNULL()) return 0;
    m_Body = body.copy();
    return m_Body.isNULL() ? 0 : 1;
}

int CPFTreeMgr::GetBody(MOD_BODY& body) const {
    if (m_Body.isNULL()) return 0;
    body = m_Body;
    return 1;
}
