// CAutomaticRecogMgr: the pattern stages and the pattern creation pass, through the document's
// pattern manager.
#include "recognition/automatic/CAutomaticRecogMgr.h"

#include "document/KVDocument.h"
#include "feature_tree/CPFTreeMgr.h"
#include "recognition/automatic/detail/DocumentAccess.h"
#include "recognition/patterns/CPatternMgr.h"

#include <vector>

using namespace automaticdetail;

namespace {

template <class Body>
int GuardedPatterns(KVDocument* document, Body&& body) {
    try {
        return body();
    } catch (...) {
        if (document != nullptr) document->m_nErrorCode = kErrorException;
        return 0;
    }
}

}  // namespace

int CAutomaticRecogMgr::RecognizePatternsAutomatic(int kind, int* result) {
    const int found = GuardedPatterns(m_pDocument, [&] {
        if (m_pPatternMgr == nullptr || kind < PatternLinear || kind > PatternMirror) return 0;
        // The tree's own automatic pattern command, which reports when nothing was found.
        CPFTreeMgr* tree = nullptr;
        if (m_pDocument != nullptr) m_pDocument->GetParallelFeatureTreeMgr(tree);
        if (tree != nullptr && !tree->GetFeatureList().IsEmpty()) return tree->AutoRecognizePatterns(kind, 0, 0);
        if (kind == PatternSketch) return 0;
        // Without nodes of a parallel feature tree, the recognised features of the document's
        // list are the candidates, and what is found takes their place at once.
        return m_pPatternMgr->RecognizePatternsOfFeatureList({kind}) +
               m_pPatternMgr->RecognizePatternsOfFeatureList({kind}, true);
    });
    if (result != nullptr) *result = found;
    return found;
}

int CAutomaticRecogMgr::RecognizePatternsInFeatureList() {
    if (KVDocument::m_bRecognizeAutomaticFeatures == 0 || KVDocument::m_bRecognizeBasicFeatures == 0) return 1;
    return GuardedPatterns(m_pDocument, [&] {
        if (m_pPatternMgr == nullptr) return 1;
        m_pPatternMgr->RecognizePatternsOfFeatureList(
            {PatternRectangular, PatternLinear, PatternCircular, PatternMirror});
        return 1;
    });
}

int CAutomaticRecogMgr::CreatePatternsInModeller() {
    return GuardedPatterns(m_pDocument, [&] { return m_pPatternMgr != nullptr ? m_pPatternMgr->CreateInModeller() : 1; });
}
