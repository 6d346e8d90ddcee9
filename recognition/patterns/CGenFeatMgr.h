// CGenFeatMgr: the document's generic extrude and revolve builders. Given faces or edges of a
// body, the engine's generic builders fit one boss or cut extrude or one boss or cut revolve,
// the manager turns what the engine made into a sketch-based description and takes the
// feature's volume out of the caller's body. Besides the description the caller receives the
// engine's solid (the feature body) and the faces of the parallel tree's body that correspond
// to the faces the engine created (the feature faces).
//
// The caller's body changes only when a description comes back: every step that can fail runs
// before the suppression, and a suppression that fails leaves the body whole, so a null result
// always leaves the body as it was handed in.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"
#include "modeler/AFRList.h"
#include "platform/host/IBody.h"
#include "platform/host/IEdge.h"
#include "platform/host/IFace.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"

class CIfrExtrudeFeature;
class CIfrFeature;
class CSketch;
class IfrExtrusionFeature;
class IfrFeature;
class IfrRevolveFeature;
class KVDocument;

class KORVAXFUNC_API CGenFeatMgr {
public:
    explicit CGenFeatMgr(KVDocument* document);
    virtual ~CGenFeatMgr();
    CGenFeatMgr(const CGenFeatMgr&) = delete;
    CGenFeatMgr& operator=(const CGenFeatMgr&) = delete;

    KVDocument* GetDocument() const { return m_pDocument; }

    /// The extrude of the faces or edges (type 0 boss, 1 cut). With the end-face flag and the
    /// keep flag set, the extrude between the face and the end face (or from the edges up to
    /// the end face); with the keep flag clear, the extrude from the edges (edge flag set) or
    /// from the one face. Null, and the body untouched, when nothing fits.
    CIfrExtrudeFeature* CreateExtrudeFeature(IBody** body, AFRList<IFace*>* endFaces, AFRList<IFace*>* faces,
                                             AFRList<IEdge*>* edges, int* endFaceFlag, int* edgeFlag, int* keepFlag,
                                             int* type, MODENT_LIST* featureFaces, MOD_BODY* featureBody);
    /// The revolve the faces close round (type 5 boss, 6 cut); null, and the body untouched,
    /// when nothing fits.
    CIfrFeature* CreateRevolveFeature(IBody** body, AFRList<IFace*>* faces, int* type, MODENT_LIST* featureFaces,
                                      MOD_BODY* featureBody);
    /// The faces of the revolved chain through the first seed face (type 5 boss, any other
    /// cut) into chainFaces, which is emptied first; 1 when the engine gave at least one.
    int BuildRevolveChain(MODENT_LIST* seedFaces, int* type, MODENT_LIST* chainFaces);

    // The extrude builders: each takes the feature out of body on success.
    CIfrExtrudeFeature* CreateExtrudeFromEndFaces(IBody* body, AFRList<IFace*>* endFaces, AFRList<IFace*>* faces,
                                                  AFRList<IEdge*>* edges, int type, MODENT_LIST& featureFaces,
                                                  MOD_BODY& featureBody);
    CIfrExtrudeFeature* CreateExtrudeFromFaces(IBody* body, AFRList<IFace*>* faces, int type,
                                               MODENT_LIST& featureFaces, MOD_BODY& featureBody);
    CIfrExtrudeFeature* CreateExtrudeFromEdges(IBody* body, AFRList<IEdge*>* edges, int type,
                                               MODENT_LIST& featureFaces, MOD_BODY& featureBody);
    CIfrExtrudeFeature* BossExtrudeFromFace(IBody* body, AFRList<IFace*>* faces, MODENT_LIST& featureFaces,
                                            MOD_BODY& featureBody);
    CIfrExtrudeFeature* CutExtrudeFromFace(IBody* body, AFRList<IFace*>* faces, MODENT_LIST& featureFaces,
                                           MOD_BODY& featureBody);
    CIfrExtrudeFeature* BossExtrudeFromEdges(IBody* body, AFRList<IEdge*>* edges, MODENT_LIST& featureFaces,
                                             MOD_BODY& featureBody);
    CIfrExtrudeFeature* CutExtrudeFromEdges(IBody* body, AFRList<IEdge*>* edges, MODENT_LIST& featureFaces,
                                            MOD_BODY& featureBody);
    CIfrExtrudeFeature* BossExtrudeBetweenEndFaces(IBody* body, AFRList<IFace*>* faces, AFRList<IFace*>* endFaces,
                                                   MODENT_LIST& featureFaces, MOD_BODY& featureBody);
    CIfrExtrudeFeature* CutExtrudeBetweenEndFaces(IBody* body, AFRList<IFace*>* faces, AFRList<IFace*>* endFaces,
                                                  MODENT_LIST& featureFaces, MOD_BODY& featureBody);
    CIfrExtrudeFeature* BossExtrudeFromEdgesUpToFace(IBody* body, AFRList<IEdge*>* edges, AFRList<IFace*>* endFaces,
                                                     MODENT_LIST& featureFaces, MOD_BODY& featureBody);
    CIfrExtrudeFeature* CutExtrudeFromEdgesUpToFace(IBody* body, AFRList<IEdge*>* edges, AFRList<IFace*>* endFaces,
                                                    MODENT_LIST& featureFaces, MOD_BODY& featureBody);

    /// The engine's solid as the feature body and, for each face the engine created, the face of
    /// the parallel tree's body linked to the same part face; 1 when at least one was found.
    /// Nothing is written on failure.
    static int GetFeatureSolidAndFaces(IfrFeature* feature, MODENT_LIST& featureFaces, MOD_BODY& featureBody);
    /// A sketch of the loops of the engine solid's first face that faces along the sweep
    /// direction; 0 when there is none.
    static int BuildExtrudeProfileSketch(IfrExtrusionFeature* feature, CSketch*& sketch);
    /// Whether the axis lies in the plane of the profile face with exactly one box corner of the
    /// face on it; reverse is 1 when the profile lies on the side of the axis that turns
    /// against its direction. 0 when the axis does not fit.
    static int CheckRevolveAxis(const MOD_FACE& profileFace, const FRUnitVector& axisDirection,
                                const FRPosition& axisPoint, int& reverse);

private:
    /// The shared sequence of the eight extrude builders; run is the engine call.
    template <class Run>
    CIfrExtrudeFeature* BuildExtrude(IBody* body, int volumeType, Run run, MODENT_LIST& featureFaces,
                                     MOD_BODY& featureBody);

    KVDocument* m_pDocument = nullptr;
};
