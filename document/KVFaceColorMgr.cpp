// KVFaceColorMgr and KVFaceColorInfo: recoloured faces with their original material values.
#include "document/KVFaceColorMgr.h"

#include "platform/host/IFace2.h"

#include <algorithm>

// Packs red into the lowest byte, then green, then blue. Fractions are cut off, not rounded: 1.0,
// 0.5, 0.0 become 255, 127, 0, which is 0x007FFF.
COLORREF MaterialToColorRef(const double* values) {
    const auto byteOf = [](double value) { return static_cast<COLORREF>(static_cast<long>(value * 255.0) & 0xFF); };
    return byteOf(values[0]) | (byteOf(values[1]) << 8) | (byteOf(values[2]) << 16);
}

// Writes only the first three values, so the other material values in the array keep what they
// had. A byte of 127 comes back as about 0.498, not 0.5.
void ColorRefToMaterial(COLORREF colour, double* values) {
    values[0] = static_cast<double>(colour & 0xFF) / 255.0;
    values[1] = static_cast<double>((colour >> 8) & 0xFF) / 255.0;
    values[2] = static_cast<double>((colour >> 16) & 0xFF) / 255.0;
}

// ---- KVFaceColorInfo ---------------------------------------------------------------------------

KVFaceColorInfo::KVFaceColorInfo(const MOD_FACE& face, COLORREF colour, const double* partValues) : m_Face(face) {
    IFace2* host = m_Face.data();
    // S_FALSE (1): the face has no values of its own and shows the part's.
    if (host == nullptr || host->GetMaterialPropertyValues(m_OriginalValues) != S_OK)
        std::copy(partValues, partValues + 9, m_OriginalValues);
    std::copy(m_OriginalValues, m_OriginalValues + 9, m_CurrentValues);
    SetColor(colour);
}

// Destroying a record is what gives the face its colour back, so deleting one is never mere
// clean-up.
KVFaceColorInfo::~KVFaceColorInfo() {
    // The original colour exactly, not through a COLORREF, which would round it to bytes.
    std::copy(m_OriginalValues, m_OriginalValues + 3, m_CurrentValues);
    if (IFace2* host = m_Face.data()) host->SetMaterialPropertyValues(m_CurrentValues);
    m_Face = MOD_FACE();
}

void KVFaceColorInfo::SetColor(COLORREF colour) {
    ColorRefToMaterial(colour, m_CurrentValues);
    if (IFace2* host = m_Face.data()) host->SetMaterialPropertyValues(m_CurrentValues);
}

// ---- KVFaceColorMgr ----------------------------------------------------------------------------

KVFaceColorMgr::KVFaceColorMgr() : CList(10) {}

// The list holds plain pointers and would not delete the records itself, which would leave the
// faces recoloured.
KVFaceColorMgr::~KVFaceColorMgr() { RemoveAllFaces(); }

// A known face is only recoloured. A second record for it would take the colour already applied as
// the original one.
int KVFaceColorMgr::AddFace(const MOD_FACE& face, COLORREF colour) {
    if (const POSITION position = iFindFace(face)) {
        GetAt(position)->SetColor(colour);
        return 1;
    }
    AddTail(new KVFaceColorInfo(face, colour, m_PartValues));
    return 1;
}

int KVFaceColorMgr::RemoveFace(const MOD_FACE& face) {
    const POSITION position = iFindFace(face);
    if (position == nullptr) return 0;
    KVFaceColorInfo* info = GetAt(position);
    RemoveAt(position);
    delete info;
    return 1;
}

int KVFaceColorMgr::RemoveAllFaces() {
    while (!IsEmpty()) {
        // Held as a copy because RemoveFace deletes the record it came from. Each turn removes one
        // record, so the loop ends.
        const MOD_FACE face = GetHead()->GetFace();
        if (RemoveFace(face) == 0) delete RemoveHead();  // a record whose face no longer compares equal
    }
    return 1;
}

// Copies nine values, which apply to records made afterwards. Null keeps the earlier values.
void KVFaceColorMgr::SetPartColorValues(const double* values) {
    if (values != nullptr) std::copy(values, values + 9, m_PartValues);
}

POSITION KVFaceColorMgr::iFindFace(const MOD_FACE& face) const {
    for (POSITION position = GetHeadPosition(); position != nullptr;) {
        // Saved because GetNext moves position on before the comparison is done.
        const POSITION current = position;
        if (GetNext(position)->GetFace() == face) return current;
    }
    return nullptr;
}
