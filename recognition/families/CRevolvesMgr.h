// CRevolvesMgr: the document's manager of revolve recognition. The engine's hole recogniser
// (bosses included) finds revolved volumes and chains them; each chain whose axis, angle and
// profile can be found, whose revolved profile reproduces its volume and whose removal changes
// the body by its own volume becomes a boss or cut revolve description, wrapped in an
// interactive feature and filed in the document's common feature list. The body handed back is
// the working body without the accepted revolves.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "environment/KVObject.h"
#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"
#include "modeler/AFRList.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"

class CIfrBossRevolveFeature;
class CIfrCutRevolveFeature;
class CIfrRevolveFeature;
class FRHoleChain;
class FRHoleFeature;
class KVDocument;

/// The volume type handed to the revolve operations.
enum IfrVolumeType_e { IfrVolumeCut = 0, IfrVolumeBoss = 1 };

class KORVAXFUNC_API CRevolvesMgr : public KVObject {
public:
    explicit CRevolvesMgr(KVDocument* document);
    ~CRevolvesMgr() override;
    CRevolvesMgr(const CRevolvesMgr&) = delete;
    CRevolvesMgr& operator=(const CRevolvesMgr&) = delete;

    KVDocument* GetDocument() const { return m_pDocument; }

    /// The number of revolves the last run made; 1.
    int GetRevovlesCount(int& count) const;
    /// A new run: copy-body flag 1, count 0, angle of wrap 0; 1.
    int ReInitRevolveManager();
    int SetCopyBodyFlag(int flag);
    double GetAngleOfWrap() const { return m_dAngleOfWrap; }
    /// out = a copy of in (with local part links while a feature is edited), or in itself when
    /// the copy-body flag is off; 1 when out is not null.
    int GetBodyToProcess(const MOD_BODY& in, MOD_BODY& out);
    int SetSuppressedBody(const MOD_BODY& in, MOD_BODY& out);

    /// Recognises the revolves of the working body; result receives the body without them. 0
    /// only when the run was cancelled.
    int RecognizeAutomatic(const MOD_BODY& working, MOD_BODY& result);
    /// The hole features around the faces of the local recognition list; 1.
    int RecognizeLocal(const MOD_BODY& body, AFRList<FRHoleFeature*>& features);
    /// Puts every chain of chain type 2 first when some chain is a cut; 1.
    int ModifyRevChainList(AFRList<FRHoleChain*>& chains);
    /// Two passes over the chains; 0 only on cancel.
    int CreateAutomaticRevolveFeature(MOD_BODY& body, AFRList<FRHoleChain*>& chains, MOD_BODY& result);
    /// A new description, or null; body loses the revolve on success.
    CIfrCutRevolveFeature* CreateCutRevolve(FRHoleChain* chain, MOD_BODY& body, IfrVolumeType_e type,
                                            MOD_BODY& featureBody, MODENT_LIST& featureFaces);
    CIfrBossRevolveFeature* CreateBossRevolve(FRHoleChain* chain, MOD_BODY& body, IfrVolumeType_e type,
                                              MOD_BODY& featureBody, MODENT_LIST& featureFaces);
    /// The revolve description (cut or boss by type) of the feature body, its profile, axis and
    /// angle proven on body, which loses the revolve (the engine suppresses the chain's
    /// volume when a chain is given, else the feature body is united into or taken from body);
    /// null with body unchanged when the revolve is not proven or the volumes do not agree.
    CIfrRevolveFeature* MakeRevolve(FRHoleChain* chain, MOD_BODY& body, IfrVolumeType_e type, MOD_BODY& featureBody,
                                    MODENT_LIST& chainFaces);
    /// The profile, angle and axis of the feature body that reproduce it when revolved; mark
    /// becomes 1 when they came from the engine's revolve recogniser.
    int RecognizeAsRevolve(MOD_BODY& body, MOD_BODY& featureBody, IfrVolumeType_e type, MODENT_LIST& chainFaces,
                           MOD_FACE& profileFace, MOD_BODY& profileBody, double& angle, FRPosition& axisPoint,
                           FRUnitVector& axisDir, FRPosition& centre1, FRPosition& centre2, int& mark);
    int SuppressCutRevolve(FRHoleChain* chain, MOD_BODY& body);
    int SuppressBossRevolve(FRHoleChain* chain, MOD_BODY& body);
    /// The boolean fallback: the feature body united into (cut) or taken from (boss) the body.
    int SuppressRevolve(const MOD_BODY& featureBody, IfrVolumeType_e type, MOD_BODY& body);
    static int IsPartialRevolve(FRHoleChain* chain);
    static int IsSplineRevolve(FRHoleChain* chain);
    static int CheckForMulEndFaces(FRHoleChain* chain);
    /// 1 when the face spans a centre line of non-zero length along the axis.
    static int IsAccurateCenterLine(const MOD_FACE& face, const FRUnitVector& axisDir, const FRPosition& axisPoint);

    // ---- feature bodies and the mappability test ----

    /// The engine's chain solid and the chain's faces; 1 (the caller tests the body).
    int GetChainFeatSolidAndFaces(FRHoleChain* chain, MOD_BODY& featureBody, MODENT_LIST& chainFaces,
                                  MODENT_LIST& featureFaces);
    /// The feature body built from the chain's faces (widened to the revolved chain when
    /// needed).
    int GetChainFeatSolidAndFaces(FRHoleChain* chain, IfrVolumeType_e type, MOD_BODY& body, MOD_BODY& featureBody,
                                  MODENT_LIST& chainFaces, MODENT_LIST& featureFaces);
    int GetChainFaces(FRHoleChain* chain, MODENT_LIST& faces);
    /// Widens the faces to their revolved chain and its end faces; the count.
    int GetChainFaces(MODENT_LIST& faces);
    /// The faces of the parallel tree's body at the faces' points (the faces themselves when
    /// the document keeps no tree body); the count of out.
    int GetFeatureFaces(const MODENT_LIST& in, MODENT_LIST& out);
    /// 1 when some face is not planar and every such face is a surface of revolution.
    static int ValidFacesForRevolve(const MODENT_LIST& faces);
    static int IsPlanarEndFaces(FRHoleChain* chain);
    int CreateRevolvedBodyFromFaces(MOD_BODY& body, MODENT_LIST& faces, IfrVolumeType_e type, MOD_BODY& out);
    int CreateFeatureBodyUsingDelFaas(MOD_BODY& body, MODENT_LIST& faces, IfrVolumeType_e type, int& unused,
                                      MOD_BODY& out);
    int DeleteFacesInBody(MOD_BODY& body, MODENT_LIST& faces, int& unused, MOD_BODY& out);
    int DoDelFaas(MOD_BODY& body, MODENT_LIST& faces, int option);
    int CreateFeatureBodyUsingCRSOFA(MOD_BODY& body, MODENT_LIST& faces, MOD_BODY& out);
    int CreateSheetBody(MOD_BODY& body, MODENT_LIST& faces, MOD_BODY& out);
    /// 1 when revolving the profile reproduces the feature body: the body (a copy, changed)
    /// keeps its volume, area, centre of mass and moments when the feature body is replaced by
    /// the revolved tool. axisDir becomes the direction the profile turns about (reversed when
    /// the given one turns it away from the feature).
    int IsRevolvedFeatureMappable(MOD_BODY& body, const MOD_FACE& profileFace, FRUnitVector& axisDir,
                                  double angle, const FRPosition& axisPoint, const MOD_BODY& featureBody,
                                  IfrVolumeType_e type, int directionCheck);

private:
    KVDocument* m_pDocument = nullptr;
    int m_bCopyBody = 1;
    int m_nRevolvesCount = 0;
    double m_dAngleOfWrap = 0.0;
};
