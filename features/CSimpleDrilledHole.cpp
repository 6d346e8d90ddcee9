// CSimpleDrilledHole: its values and where they go in the host's hole call.
#include "features/CSimpleDrilledHole.h"

// Holds the diameter, depth and drill angle of a hole and leaves the rest to the base class, which
// is given the number 5 here.
CSimpleDrilledHole::CSimpleDrilledHole(AFS* afs, KVDocument* document) : CHoleFeature(afs, document, 5) {}

CSimpleDrilledHole::~CSimpleDrilledHole() = default;

int CSimpleDrilledHole::SetDiameter(double value) {
    m_dDiameter = value;
    return 1;
}

int CSimpleDrilledHole::SetDepth(double value) {
    m_dDepth = value;
    return 1;
}

int CSimpleDrilledHole::SetDrillAngle(double value) {
    m_dDrillAngle = value;
    return 1;
}

double CSimpleDrilledHole::GetHoleDepth() const { return m_dDepth; }

// CopyHoleTo carries the base values; the three own values follow one by one.
int CSimpleDrilledHole::Clone(CFeature*& clone) {
    auto* copy = new CSimpleDrilledHole(m_pAtomicFeature, m_pDocument);
    CopyHoleTo(copy);
    copy->m_dDiameter = m_dDiameter;
    copy->m_dDepth = m_dDepth;
    copy->m_dDrillAngle = m_dDrillAngle;
    clone = copy;
    return 1;
}

// The slot order is fixed: diameter, depth, drill angle. Slots from 3 on are left as the caller
// set them.
void CSimpleDrilledHole::FillHostParameters(double (&parameters)[kParameterCount]) const {
    parameters[0] = m_dDiameter;
    parameters[1] = m_dDepth;
    parameters[2] = m_dDrillAngle;
}
