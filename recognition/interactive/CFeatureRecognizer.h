// CFeatureRecognizer: recognises a whole body as one feature of a requested kind, as the
// document's base-feature recognition asks of it. Only the boss extrude has a recogniser: a
// body bounded by two opposed planar end faces of the same outline and by planar and
// cylindrical walls parallel to the extrude direction that join them.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CObList.h"
#include "platform/modeler/MOD_BODY.h"

class KORVAXFUNC_API CFeatureRecognizer {
public:
    CFeatureRecognizer();
    ~CFeatureRecognizer();
    CFeatureRecognizer(const CFeatureRecognizer&) = delete;
    CFeatureRecognizer& operator=(const CFeatureRecognizer&) = delete;

    /// The body to analyse (shared, not copied); caches its face count, 0 for a null body. 1.
    int SetBody(MOD_BODY& body);
    int GetFaceCount() const { return m_nFaceCount; }

    /// Runs the recogniser of each of the count type codes in order and appends the first
    /// recognised feature object to results (the list then owns it). 1 when a feature was
    /// recognised, 0 otherwise. Codes without a recogniser (5 boss revolve, 21 base flange
    /// among them) recognise nothing.
    int Recognize(CObList& results, int count, const int* codes);

private:
    /// A blind boss extrude from one end face to the other, or null when the body is none.
    CObject* RecognizeBossExtrude();

    MOD_BODY m_Body;
    int m_nFaceCount = 0;
};
