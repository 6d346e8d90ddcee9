// CFeatureRecognizer: recognises a whole body as one feature of a requested kind, as the
// document's base-feature recognition and the interactive extrudes ask of it. The boss and
// cut extrudes have a recogniser: a body bounded by two opposed planar end faces of the same
// outline and by planar and cylindrical walls parallel to the extrude direction that join them;
// a boss is a sheet-metal base flange when one is asked for.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CObList.h"
#include "geometry/FRUnitVector.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"

#include <vector>

class KORVAXFUNC_API CFeatureRecognizer {
public:
    CFeatureRecognizer();
    ~CFeatureRecognizer();
    CFeatureRecognizer(const CFeatureRecognizer&) = delete;
    CFeatureRecognizer& operator=(const CFeatureRecognizer&) = delete;

    /// The body to analyse (shared, not copied); caches its face count, 0 for a null body. 1.
    int SetBody(MOD_BODY& body);
    int GetFaceCount() const { return m_nFaceCount; }
    int SetMultiBodyFlag(int multiBody);
    int SetBodyCount(int count);
    /// Copies count bodies; 0 at the first null body.
    int SetBodies(int count, const MOD_BODY* bodies);
    int SetDirection(const FRUnitVector& direction);
    /// Copies count start faces, one per body; 0 at the first null face.
    int SetFaces(int count, const MOD_FACE* faces);
    /// The face the extrude starts from: only pairs of end faces with it as profile count.
    int SetStartFace(MOD_FACE& face);
    int SetEndFace(MOD_FACE& face);
    /// 1 builds boss descriptions, 0 cut descriptions.
    int SetBossFlag(int boss);
    /// The part the body is a feature of, without it: the profile face of the extrude is the
    /// end face that lies on its boundary (the foot of a boss, the mouth of a cut).
    int SetContextBody(const MOD_BODY& body);

    /// Runs the recogniser of each of the count type codes in order and appends the first
    /// recognised feature object to results (the list then owns it). 1 when a feature was
    /// recognised, 0 otherwise. Boss and cut extrudes (1, 2) are taken up to the end face when
    /// one was given, else as a box or a blind prism; boss and cut revolves (5, 6) as a
    /// revolved body while the document recognises revolves. The base flange (21) is a boss
    /// extrude that becomes a sheet-metal base flange while the automatic run recognises base
    /// flanges or the user asked for one (interactive type 13); the other codes recognise
    /// nothing. A refused attempt leaves the document's sheet thickness as it found it.
    int Recognize(CObList& results, int count, const int* codes);

    /// The extrude of the one face selected while the base feature is recognised from the
    /// selection: the box when the body is one, else the prism from that face to the face
    /// opposite it, a base flange for a base-flange request (never with draft), never a cut.
    /// 1 with the result.
    int RecognizeExtrudeFromSelection(CObject*& result);
    /// A body of six planar faces of four edges each: the boss (or cut) extrude between the
    /// largest pair of opposed faces whose edges are square (the pair parallel to the start face
    /// when one was given). -1 for a body of six faces that are not all such quadrilaterals, 0
    /// when no pair serves, 1 with the result.
    int RecognizeExtrudeFromBoxBody(CObject*& result);
    /// The extrude up to the end face given: its profile is the face of the body in the plane
    /// of the start face, its end condition up to that face. 1 with the result.
    int RecognizeExtrudeUpToEndFace(CObject*& result);
    /// The body as one blind extrude of the boss or cut kind the boss flag says; a boss is a
    /// plain boss extrude when the requested code is 1, else a base flange when one is being
    /// recognised. Walls that lean at one draft angle within the extrude limits make a drafted
    /// extrude. With several bodies: one extrude of all their profiles along the direction,
    /// when the profiles lie in one plane and the bodies share depth and draft. 1 with the
    /// result.
    int RecognizeExtrudeFromBody(CObject*& result, const int* requestedType);
    /// The whole body as one boss revolve about the axis its faces turn about. 1 with the result.
    int RecognizeRevolveFromBody(CObject*& result);
    /// 1 when every edge of the face's loop meets its neighbour face square (convex or concave).
    static int HasSquareEdges(const MOD_FACE& face);

private:
    /// A blind extrude from one end face to the other, a boss or a cut description, or null
    /// when the body is none.
    CObject* RecognizeBlindExtrude(bool boss, bool allowFlange = true);
    /// The drafted extrude between the end faces the shape searches find; null when the body
    /// is none or its walls are square.
    CObject* RecognizeDraftedExtrude(int requested);
    int RecognizeMultiBodyExtrude(CObject*& result);
    /// The end faces of an extrude body: the holed faces, a triangular prism's ends, an opposed
    /// pair (along the direction when one is given), or the faces with most neighbour changes.
    static int FindEndFaces(const MOD_BODY& body, MOD_FACE& start, MOD_FACE& end, const FRUnitVector* direction);
    bool IsMultiBodyMode() const { return m_bMultiBody != 0 && m_nBodyCount > 1; }

    MOD_BODY m_Body;
    int m_nFaceCount = 0;
    int m_bMultiBody = 0;
    int m_nBodyCount = 0;
    std::vector<MOD_BODY> m_Bodies;
    FRUnitVector m_Direction;
    std::vector<MOD_FACE> m_StartFaces;
    int m_bBoss = 0;
    int m_bStartFaceGiven = 0;
    MOD_FACE m_StartFace;
    int m_bEndFaceGiven = 0;
    MOD_FACE m_EndFace;
    MOD_BODY m_ContextBody;
};
