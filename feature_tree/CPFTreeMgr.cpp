// The parallel feature tree's body.
#include "feature_tree/CPFTreeMgr.h"
#include "feature_tree/CPFTreeView.h"
#include "platform/classlib/CGdiObject.h"

#include "feature_tree/CPFTreeDialog.h"
#include "feature_tree/CPFTreeFeat.h"
#include "feature_tree/CPFTreeSession.h"
#include "feature_tree/CPatternTreeFeat.h"
#include "recognition/patterns/CPatternFeature.h"

CPFTreeMgr::CPFTreeMgr(KVDocument* document) : m_pDocument(document), m_pSessionMgr(new CPFTreeSessionMgr(this)) {}

CPFTreeMgr::~CPFTreeMgr() {
    // The interactions refer to nodes: they go first.
    delete m_pSessionMgr;
    // A dialog whose handler ended the recognition (and so this tree) is still running.
    for (CPFTreeDialog* dialog : m_RetiredDialogs) {
        if (dialog->IsResuming())
            CPFTreeDialog::Bury(dialog);
        else
            delete dialog;
    }
    if (m_pTreeDialog != nullptr && m_pTreeDialog->IsResuming())
        CPFTreeDialog::Bury(m_pTreeDialog);
    else
        delete m_pTreeDialog;
    delete m_pTreeView;
    m_pTreeView = nullptr;
    FreeBitmapList();
    delete m_pTabBitmap;
    m_pTabBitmap = nullptr;
    m_SelectionList.RemoveAll();
    // A pattern that never reached the document's list is the tree's to free.
    for (CObList* list : {&m_TreeList, &m_DroppedNodes}) {
        for (POSITION position = list->GetHeadPosition(); position != nullptr;) {
            auto* pattern = dynamic_cast<CPatternTreeFeat*>(list->GetNext(position));
            if (pattern != nullptr && !pattern->IsPatternFeatureHandedOver()) delete pattern->GetPatternFeature();
        }
    }
    while (!m_TreeList.IsEmpty()) delete m_TreeList.RemoveTail();
    while (!m_DroppedNodes.IsEmpty()) delete m_DroppedNodes.RemoveTail();
}

void CPFTreeMgr::SetTreeDialog(CPFTreeDialog* dialog) {
    if (dialog == m_pTreeDialog) return;
    if (m_pTreeDialog != nullptr) m_RetiredDialogs.push_back(m_pTreeDialog);
    m_pTreeDialog = dialog;
    // A dialog whose handler is still on the stack (it resumed the machine that replaces it)
    // must outlive that handler.
    std::vector<CPFTreeDialog*> busy;
    for (CPFTreeDialog* retired : m_RetiredDialogs) {
        if (retired->IsResuming()) {
            busy.push_back(retired);
        } else {
            delete retired;
        }
    }
    m_RetiredDialogs.swap(busy);
}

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
