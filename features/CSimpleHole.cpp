// CSimpleHole: its values and where they go in the host's hole call.
#include "features/CSimpleHole.h"

// Holds the diameter and depth of a hole; the base class, given the number 0 here, does the rest.
CSimpleHole::CSimpleHole(AFS* afs, KVDocument* document) : CHoleFeature(afs, document, 0) {}

CSimpleHole::~CSimpleHole() = default;

int CSimpleHole::SetDiameter(double value) {
    m_dDiameter = value;
    return 1;
}

int CSimpleHole::SetDepth(double value) {
    m_dDepth = value;
    return 1;
}

double CSimpleHole::GetHoleDepth() const { return m_dDepth; }

// The copy shares the atomic feature and document pointers with its source.
int CSimpleHole::Clone(CFeature*& clone) {
    auto* copy = new CSimpleHole(m_pAtomicFeature, m_pDocument);
    CopyHoleTo(copy);
    copy->m_dDiameter = m_dDiameter;
    copy->m_dDepth = m_dDepth;
    clone = copy;
    return 1;
}

// Only slots 0 and 1 are written; the others keep the caller's values.
void CSimpleHole::FillHostParameters(double (&parameters)[kParameterCount]) const {
    parameters[0] = m_dDiameter;
    parameters[1] = m_dDepth;
}
