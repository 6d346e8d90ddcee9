// CFeatHighLighter: the highlight of tree features in the host selection.
#include "document/CFeatHighLighter.h"

#include "document/KVDocument.h"

CFeatHighLighter::CFeatHighLighter(KVDocument* document) : m_pDocument(document) {}

CFeatHighLighter::~CFeatHighLighter() = default;

int CFeatHighLighter::ClearHighlight() {
    if (m_pDocument != nullptr) m_pDocument->ClearSelection();
    return 1;
}
