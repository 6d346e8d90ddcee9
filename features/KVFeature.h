// KVFeature: the one base class of every recognised feature object. It carries the name, the
// type code and the flags the creation passes read, and fixes the order of the virtual
// operations through which the rest of the library handles a feature without knowing its
// class. Each kind overrides what it supports; every other operation answers its default.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "environment/KVObject.h"
#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"
#include "geometry/FRVector.h"
#include "platform/classlib/CString.h"

class AFR_Lin_List;
class AFS;
class MOD_BODY;
class MOD_FACE;
class MODENT_LIST;
struct IBody2;

/// Feature type codes (m_iType). 16 is the constructor's default: generic, not yet typed.
enum KVFeatureType {
    KVFeatureBossExtrude = 1,
    KVFeatureCutExtrude = 2,
    KVFeatureFillet = 3,
    KVFeatureChamfer = 4,
    KVFeatureBossRevolve = 5,
    KVFeatureCutRevolve = 6,
    KVFeatureHole = 7,
    KVFeatureCutThicken = 8,
    KVFeatureBossThicken = 9,
    KVFeatureBaseRevolve = 10,
    KVFeatureBaseExtrude = 11,
    KVFeatureImportedBody = 12,
    KVFeatureDraft = 13,
    KVFeatureRib = 14,
    KVFeatureDeleteFaces = 15,
    KVFeatureGeneric = 16,
    KVFeatureLinearPattern = 17,
    KVFeatureCircularPattern = 18,
    KVFeatureShell = 19,
    KVFeatureSketchPattern = 20,
    KVFeatureBaseFlange = 21,
    KVFeatureSketch = 22,
    KVFeatureVariableFillet = 23,
    KVFeatureSketchedBend = 24,
    KVFeatureEdgeFlange = 25,
    KVFeatureHemFlange = 26,
    KVFeatureSweep = 27,
    KVFeatureCutSweep = 28,
    KVFeatureLoft = 29,
    KVFeatureMiterFlange = 30,
    KVFeatureMirrorPattern = 31,
};

/// The creation pass that owns a feature (m_iStageTag).
enum KVStageTag {
    KVStageNone = 0,
    KVStageVolume = 1,
    KVStageChamferFillet = 2,
    KVStagePassSeparator = 3,
    KVStageGenericHoles = 4,
    KVStageRibs = 5,
    KVStagePatterns = 6,
    KVStageSheetMetal = 7,
};

/// Hole kinds shared by the hole classes, their builders and the hole-wizard objects.
enum HoleKind {
    HoleSimple = 0,
    HoleTapered = 1,
    HoleCounterBored = 2,
    HoleCounterSunk = 3,
    HoleCounterDrilled = 4,
    HoleSimpleDrilled = 5,
    HoleTaperedDrilled = 6,
    HoleCounterBoredDrilled = 7,
    HoleCounterSunkDrilled = 8,
    HoleCounterDrillDrilled = 9,
};

class KORVAXFUNC_API KVFeature : public KVObject {
public:
    /// Name "Untitled", type 16, every flag 0, stage tag 0, interactive pass 1. A plain
    /// KVFeature is built only as a pass separator.
    KVFeature();
    ~KVFeature() override;

    // The operations in their fixed order. Results: 1 success, 0 failure or not supported;
    // an unsupported operation leaves its out arguments untouched. The reserved entries hold
    // their place in the order only: nothing overrides or calls them.
    virtual int IsGenericHoleChain();
    /// A query nothing calls; 0 in every class.
    virtual int ReservedQuery();
    virtual CString GetName();
    virtual int SetName(CString name);
    /// Creates the native host feature; the base does nothing and succeeds.
    virtual int CreateInModeller();
    virtual int GetFeatureSolid(MOD_BODY& solid);
    /// Appends the feature's bodies.
    virtual int GetFeatureSolids(MODENT_LIST& solids);
    /// Appends the feature's faces.
    virtual int GetFeatureFaces(MODENT_LIST& faces);
    virtual int AddFeatureFaces(MODENT_LIST& faces);
    virtual int SetSelfCreate(int selfCreate);
    virtual int GetSelfCreate(int& selfCreate);
    virtual int SetType(int type);
    virtual int GetType();
    virtual int IsSuperseded();
    virtual void SetSuperseded(int superseded);
    virtual int Reserved16();
    virtual void SetPatternInstance(int patternInstance);
    virtual int IsPatternInstance();
    /// 0 as recognised; CFeature answers its state.
    virtual int GetState();
    virtual int Reserved20();
    virtual int GetAtomicFeature(AFS*& afs);
    virtual int GetSketchPlane(FRPosition& point, FRUnitVector& normal);
    virtual int GetStartFace(MOD_FACE& face);
    virtual int GetEndFace(MOD_FACE& face);
    virtual int SwapStartAndEndFaces();
    /// The creation path of a feature modified in the parallel feature tree.
    virtual int CreateModifiedInModeller();
    virtual int SetDepth(double depth);
    virtual int Reserved28();
    virtual int HasAtomicFeatureList();
    /// Adds the feature's atomic features to list.
    virtual int GetAtomicFeatureList(AFR_Lin_List& list);
    virtual int SetFeatureSolid(const MOD_BODY& solid);
    virtual int SetInteractiveType(int interactiveType);
    virtual int RecognizeDeleteFaces();
    virtual int RecognizeExtrudeFromSingleFace();
    virtual int Reserved35();
    /// Runs the feature recogniser on the feature's solid for count type codes.
    virtual int RecognizeWithFeatureRecognizer(int count, int* types);
    virtual int Reserved37();
    virtual int RecognizeExtrudeBetweenEndFaces();
    virtual int RecognizeExtrudeFromEdges();
    virtual int RecognizeExtrudeFromEdgesAndEndFace();
    virtual int Reserved41();
    /// Replaces the feature's record of the imported body.
    virtual int UpdateImportedBody(MOD_BODY& body);
    virtual int SetWorkingBody(MOD_BODY& body);
    virtual int GetOriginalBody(MOD_BODY& body);
    virtual int DumpFeatureSolid();
    virtual int Reserved46();
    virtual int Reserved47();
    virtual int RecognizeDraft();
    virtual int RecognizeDraftFromFaces(MOD_BODY& body, MODENT_LIST& neutralFaces, MODENT_LIST& draftFaces,
                                        KVFeature*& draft);
    virtual int ComputeDraftParameters(MODENT_LIST& neutralFaces, MODENT_LIST& draftFaces, double& angle,
                                       double& direction);
    virtual int ValidateDraftFaces(MODENT_LIST& neutralFaces, MODENT_LIST& draftFaces);
    virtual int GetPointNearFaceEdge(FRPosition& point, MOD_FACE& face);
    virtual int Reserved53();
    virtual int Reserved54();
    virtual int Reserved55();
    virtual int Reserved56();
    virtual int Reserved57();
    virtual int Reserved58();
    virtual int RevolveProfileFaces(MOD_BODY& body, MODENT_LIST& faces, int flag);
    virtual int BuildRevolvedToolBody(MOD_BODY& body, MODENT_LIST& faces, int boss, MOD_BODY& tool);
    virtual int RecognizeCutRevolve();
    virtual int RecognizeBossRevolve();
    virtual int RecognizeRevolveAroundHole();
    virtual int RecognizeSweep();
    virtual int RecognizeCutSweep();
    virtual int ApplyToolBody(MOD_BODY& body, MOD_BODY& tool, int flag);
    virtual int DeleteFacesFromHostBody(IBody2* body, MODENT_LIST& faces, MOD_BODY& result);
    virtual int DeleteFacesFromBody(MOD_BODY& body, MODENT_LIST& faces, MOD_BODY& result);
    virtual int BuildBodyFromFacesInHost(MOD_BODY& body, MODENT_LIST& faces, MOD_BODY& result);
    virtual int BuildToolBodyByFaceDeletion(MOD_BODY& body, MODENT_LIST& faces, MOD_BODY& tool);
    virtual int Reserved71();
    virtual int CheckRevolvedBodyInHost(MOD_BODY& body, MOD_FACE& profileFace, FRVector& axisDirection, double angle,
                                        FRPosition& axisPoint, MOD_BODY& tool, int boss, int directionCheck);
    virtual int RecognizeBossRevolveFromAxis(MOD_BODY& body);
    virtual int RecognizeThicken();
    virtual int RecognizeRib();
    virtual int RecognizeExtrudeFromSelectedFaces();
    virtual int GetExtrudeDirectionFromFaces(MOD_FACE& face, MODENT_LIST& faces, FRVector& direction,
                                             FRPosition& point);
    virtual int CreateExtrudeFromProfileInHost();
    virtual int Reserved79();
    virtual int Reserved80();
    virtual int Reserved81();
    virtual int Reserved82();
    virtual int Reserved83();
    virtual int ValidateExtrudeSideFaces(MOD_FACE& face, MODENT_LIST& sideFaces);
    /// Depth of the interactive extrude descriptions.
    virtual int SetExtrudeDepth(double depth);
    virtual int GetRevolveProfileSheet(MOD_BODY& sheet);
    virtual int GetRevolveAxis(FRPosition& point, FRUnitVector& direction);
    virtual int GetRevolveAngle(double& angle);
    virtual int SetRevolveProfileSheet(MOD_BODY& sheet);
    virtual int Reserved90();
    virtual int Reserved91();
    virtual int Reserved92();
    virtual int Reserved93();
    virtual int Reserved94();
    virtual int Reserved95();
    virtual int Reserved96();
    virtual int Reserved97();
    virtual int Reserved98();
    virtual int Reserved99();
    virtual int Reserved100();
    virtual int Reserved101();
    virtual int Reserved102();
    virtual int Reserved103();
    virtual int Reserved104();
    virtual int Reserved105();
    virtual int ValidateExtrudeProfileFaces(MODENT_LIST faces);
    virtual int DeleteFacesFromBodyCopy(MOD_BODY& body, MODENT_LIST& faces, MOD_BODY& result);
    virtual int Reserved108();
    virtual int Reserved109();
    virtual int GetMultiBodyFlag(int flag);
    virtual int GetBodyCount(int& count);
    virtual int GetStartFaces(int count, MODENT_LIST& faces);
    virtual int GetToolBodies(int count, MODENT_LIST& bodies);
    virtual int GetEndFaces(int count, MODENT_LIST& faces);
    virtual int RecognizeFillet();
    virtual int RecognizeChamfer();

    /// Writes the feature's stage tag; 1.
    static int SetStageTag(KVFeature* feature, int tag);

protected:
    // Fields in their declared order; the three public ones that follow are written directly
    // by the pipeline, the family managers and the parallel feature tree.
    int m_iType = KVFeatureGeneric;
    CString m_strName;
    int m_bSuperseded = 0;
    int m_bSelfCreate = 0;
    int m_bPatternInstance = 0;

public:
    /// 1 when the pipeline applied the feature's volume to the working body directly.
    int m_bVolumeApplied = 0;
    /// The creation pass that owns the feature (KVStageTag).
    int m_iStageTag = 0;
    /// 1 when the interactive creation pass creates the feature, 0 for an automatic pass.
    int m_bInteractivePass = 1;
};
