// KVFaceColorMgr: the faces whose colour the system changed, each with the material values it
// had before (KVFaceColorInfo), so that every face can be given its colour back. Host colours
// are nine material values, of which the first three are red, green and blue in [0, 1].
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CList.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/windows/WinTypes.h"

/// Elements 0 to 2 of the values as a COLORREF: each times 255, truncated, its low byte.
KORVAXFUNC_API COLORREF MaterialToColorRef(const double* values);
/// The colour into elements 0 to 2 of the values (each byte / 255); the other six stay.
KORVAXFUNC_API void ColorRefToMaterial(COLORREF colour, double* values);

/// One recoloured face: the values it had when first recoloured and those last set on it.
class KORVAXFUNC_API KVFaceColorInfo {
public:
    /// Keeps the face's values (the part's when it has none of its own) as the originals and
    /// gives it the colour.
    KVFaceColorInfo(const MOD_FACE& face, COLORREF colour, const double* partValues);
    /// Gives the face its original colour back.
    ~KVFaceColorInfo();
    KVFaceColorInfo(const KVFaceColorInfo&) = delete;
    KVFaceColorInfo& operator=(const KVFaceColorInfo&) = delete;

    /// The colour into the current values, which are set on the face.
    void SetColor(COLORREF colour);
    const MOD_FACE& GetFace() const { return m_Face; }
    const double* GetOriginalValues() const { return m_OriginalValues; }
    const double* GetCurrentValues() const { return m_CurrentValues; }

private:
    MOD_FACE m_Face;
    double m_OriginalValues[9] = {};
    double m_CurrentValues[9] = {};
};

class KORVAXFUNC_API KVFaceColorMgr : public CList<KVFaceColorInfo*, KVFaceColorInfo*> {
public:
    KVFaceColorMgr();
    /// Gives every held face its colour back.
    ~KVFaceColorMgr() override;

    /// Colours the face; a face held already keeps the original values of its first colouring. 1.
    int AddFace(const MOD_FACE& face, COLORREF colour);
    /// Gives the face its original colour back and forgets it; 0 when it is not held.
    int RemoveFace(const MOD_FACE& face);
    /// RemoveFace for every held face; 1.
    int RemoveAllFaces();
    /// The part's values, which faces without values of their own start from.
    void SetPartColorValues(const double* values);
    const double* GetPartColorValues() const { return m_PartValues; }
    /// The position of the face's record; null when the face is not held.
    POSITION iFindFace(const MOD_FACE& face) const;

private:
    double m_PartValues[9] = {};
};
