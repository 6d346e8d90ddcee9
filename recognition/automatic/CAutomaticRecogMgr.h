// CAutomaticRecogMgr: the document's automatic recognition manager as the feature objects use
// it: the sketches it draws on faces (or their planes), the boss and cut extrusions it makes
// from them with the feature-count check, reference planes and surfaces, face selection at a
// point, and the document's list of reference planes.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"
#include "platform/classlib/CObList.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelDoc.h"

class CReferencePlaneFeature;
class KVDocument;
class MOD_FACE;

class KORVAXFUNC_API CAutomaticRecogMgr {
public:
    explicit CAutomaticRecogMgr(KVDocument* document);
    /// Deletes the reference planes of the list.
    ~CAutomaticRecogMgr();
    CAutomaticRecogMgr(const CAutomaticRecogMgr&) = delete;
    CAutomaticRecogMgr& operator=(const CAutomaticRecogMgr&) = delete;

    /// The number of features of the host part.
    int CountHostFeatures();

    /// A host sketch of every coedge of every loop of the planar face, drawn on the face when
    /// the host can select it there, else on a reference plane through it. reverseArcs 1 draws
    /// the sketch looking along the face's normal, which reverses the turning sense of its
    /// arcs. The sketch's z axis becomes the last sketch normal. A face that cannot be
    /// sketched sets document error 1001; 1 on success.
    int CreateSketchOnFace(const MOD_FACE& face, int reverseArcs);
    /// The same, always on a plane through the face, with the sketch's gaps repaired.
    int CreateSketchOnFaceAlternate(const MOD_FACE& face, int reverseArcs);
    /// One sketch of the loops of count faces (on the first face's plane).
    int CreateSketchOnFaces(int count, MOD_FACE* faces, int reverseArcs);
    int CreateSketchOnFacesPlane(int count, MOD_FACE* faces, int reverseArcs);

    /// The host boss extrusion of the sketch just drawn and the current selection. A face
    /// angle outside 0 to π with a draft gives 0; the draft is dropped outside the draft
    /// limits. A failed host call gives 0 and names nothing; the feature-count check then
    /// decides (error 1004, or error 0 and 1 when failed creations are allowed).
    int CreateBossExtrude(int endCondition, double depth, int draftFlag, double faceAngle, int ownSketch);
    /// The same for a cut; the second direction's end condition is 0 for end condition 4,
    /// else *secondEndCondition when given, else the end condition.
    int CreateCutExtrude(int endCondition, double depth, int draftFlag, double faceAngle, int* secondEndCondition,
                         int ownSketch);

    /// A host reference plane on the planar face; 1 with the new plane feature (referenced).
    int CreateReferencePlane(const MOD_FACE& face, IFeature*& plane);
    int SelectReferencePlane(IFeature*& plane);
    /// A sheet of the face inserted into the part as a feature; 1 with it (referenced).
    int CreateReferenceSurface(const MOD_FACE& face, int flag, IFeature*& surface);
    int SelectReferenceSurface(IFeature*& surface);
    /// Selects the part face at the point (append 1 adds to the selection); 1 when selected.
    int SelectFaceAtPosition(const FRPosition& point, int append);

    /// The first plane of the list with the normal exactly that is through the point; 0 and
    /// null when none.
    int FindReferencePlane(const FRPosition& point, const FRUnitVector& normal, CReferencePlaneFeature*& plane);
    int FindParallelReferencePlane(const FRUnitVector& normal, CReferencePlaneFeature*& plane);
    /// CReferencePlaneFeature pointers; owned.
    CObList& GetReferencePlaneList() { return m_ReferencePlanes; }

    /// While 1 the sketch and extrusion operations work in the reversed direction.
    int m_bReverseDirection = 0;
    /// Set after a sketch on a plane, read by the extrusions.
    int m_bPlaneSketch = 0;
    /// The z axis of the sketch the manager last opened.
    FRUnitVector m_LastSketchNormal;

private:
    int SketchFaces(int count, const MOD_FACE* faces, int reverseArcs, bool throughPlane, bool repair);

    KVDocument* m_pDocument = nullptr;
    CObList m_ReferencePlanes;
};

/// Runs the host's check of the active sketch for mode; when it reports a fault, asks the host
/// to repair the sketch. The manager is not read. 1.
KORVAXFUNC_API int CheckActiveSketch(CAutomaticRecogMgr* manager, IModelDoc* document, int mode);

/// The feature-count check around one host creation: counts the part's features when the
/// check is on, and at the end decides the creation's result and the document error code.
class KORVAXFUNC_API CFeatureCountCheck {
public:
    explicit CFeatureCountCheck(KVDocument* document);
    /// made: the host reported the feature made. Without the check: 1 when made, else error
    /// 1004 and 0. With it: a count that did not grow by exactly one gives error 1004 and 0,
    /// or error 0 and 1 when failed creations are allowed.
    int Finish(bool made);

private:
    KVDocument* m_pDocument = nullptr;
    bool m_bCounting = false;
    int m_nBefore = 0;
};
