// CSweepManager: the document's manager of sweep recognition. It asks the engine for the boss
// sweep between two end faces, or the cut sweep from its end or side faces, works out the
// sweep's path (a planar sketch, or a 3-D sketch of lines), its profile face and sweep type,
// and hands the sweep out as a CIfrSweepFeat.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"
#include "modeler/AFRList.h"
#include "modeler/CSweepSketchInfo.h"
#include "platform/classlib/CArray.h"
#include "platform/host/IFace.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"

class CIfrSweepFeat;
class CObject;
class KVDocument;
class QLMSweepFeature;
class QLMSweepSketch;

/// The control-point count of points of the element's curve, at equal parameter steps from its
/// start to its end (across the seam of a periodic curve), with the curve's B-curve data. The
/// arrays are new[] ones for the caller; 0 when the element, its curve or its B-curve data is
/// missing or the curve has one control point.
KORVAXFUNC_API int SampleSweepElementCurve(QLMSweepSketch* element, int*& header, double*& knots,
                                           double*& coefficients, FRPosition*& samples);
/// The line flag of the element (1 straight) with the record's curve data filled for an element
/// that is not a line.
KORVAXFUNC_API int ComputeSweepElementIsLine(CSweepSketchInfo& record, QLMSweepSketch* element);

class KORVAXFUNC_API CSweepManager {
public:
    explicit CSweepManager(KVDocument* document);
    /// Releases the engine sweep still kept.
    virtual ~CSweepManager();
    CSweepManager(const CSweepManager&) = delete;
    CSweepManager& operator=(const CSweepManager&) = delete;

    KVDocument* GetDocument() const { return m_pDocument; }

    // ---- recognition ----
    /// The boss sweep between the selected face and the face selected with mark 6; 1 with the
    /// CIfrSweepFeat (kind 1) in feature, else 0. With wholeBody given, the sweep must be the
    /// whole of that body (its volume to a millionth of the body's), else 0.
    int RecognizeInteractive(CObject*& feature, const MOD_BODY* wholeBody = nullptr);
    /// The engine's sweep between the two planar end faces, kept with one record per path
    /// element; 1, else 0.
    int RecognizeFromEndFaces(const MODENT_LIST& faces);
    /// The kept engine sweep as a description; the engine sweep is released either way.
    int CreateSweepFeature(CObject*& feature, const MODENT_LIST& faces, int path3D);
    /// The boss sweep between the end faces, its side faces appended to shellFaces; null on failure.
    CIfrSweepFeat* RecognizeSweepFromEndFaces(const MODENT_LIST& faces, MODENT_LIST& shellFaces);
    /// The cut sweep between two planar end faces: its faces appended to featureFaces and its
    /// volume in featureSolid; null on failure.
    CIfrSweepFeat* RecognizeCutSweepFromEndFaces(const MODENT_LIST& faces, MODENT_LIST& featureFaces,
                                                 MOD_BODY& featureSolid);
    /// The same from its side faces.
    CIfrSweepFeat* RecognizeCutSweepFromShellFaces(const MODENT_LIST& faces, MODENT_LIST& featureFaces,
                                                   MOD_BODY& featureSolid);
    /// A cut sweep description of the path coedges, profile and section face; 1, else 0 with
    /// nothing kept.
    int CreateCutSweepFeature(CIfrSweepFeat*& feature, const MODENT_LIST& pathCoedges, const MOD_FACE& profileFace,
                              const MOD_FACE& sectionFace, int sweepType);
    /// 1 when the planar normals of the first two faces are opposite.
    int HaveOppositeNormals(const MODENT_LIST& faces) const;
    /// 1 when every path element of the kept sweep has a curve.
    int AllPathElementsHaveCurves() const;

    // ---- the path ----
    /// One record per path element of the kept sweep; 1 when every element has its record.
    int BuildSketchInfos();
    /// path3D 1 when the sweep's path does not lie in one plane (or is a single line).
    void ClassifyPath(QLMSweepFeature* sweep, unsigned char& path3D);
    /// 1 when the record is not a line and its samples admit no plane; else 0 with the plane.
    int IsNonPlanarSplineElement(const CSweepSketchInfo& record, FRPosition& point, FRUnitVector& normal) const;
    static int ArePointsCollinear(const FRPosition* points, int count);
    /// 1 when every element of the kept sweep is straight; otherwise the sweep is released and 0.
    unsigned char AreAllPathElementsLines();
    int BuildPlanarPathSketch(QLMSweepFeature* sweep, CIfrSweepFeat* feature);
    /// Centre, axis and radius of a circular element, and five points from its start to its end.
    int SampleCircleElement(QLMSweepSketch* element, FRPosition& centre, FRUnitVector& axis, double& radius,
                            FRPosition points[5]) const;
    /// The first planar face of the list on which every point lies.
    int FindPlanarShellFaceThroughPoints(AFRList<IFace*>& faces, const FRPosition* points, int count,
                                         MOD_FACE& face) const;
    static int IsPlaneSurfaceFace(const MOD_FACE& face);
    int Build3DPathSketch(AFRList<QLMSweepSketch*>& elements, CIfrSweepFeat* feature);
    int BuildPathSketchFromCoedges(const MODENT_LIST& coedges, const MOD_FACE& sectionFace, CIfrSweepFeat* feature);

    /// The engine sweep kept by the last boss-sweep recognition; null once released.
    QLMSweepFeature* GetKeptSweep() const { return m_pSweep; }
    const CArray<CSweepSketchInfo, const CSweepSketchInfo&>& GetSketchInfos() const { return m_SketchInfos; }

    /// Deletes the kept engine sweep and forgets it and the records that refer to it.
    void ReleaseSweep();

private:
    /// Keeps the sweep in place of the one kept before.
    void KeepSweep(QLMSweepFeature* sweep);
    /// The engine call for the two end faces; the result is kept. 1 on an ok outcome with a sweep.
    int CallEngineForBossSweep(const MODENT_LIST& faces);
    CIfrSweepFeat* RecognizeCutSweep(const MODENT_LIST& faces, MODENT_LIST& featureFaces, MOD_BODY& featureSolid,
                                     bool fromEndFaces);
    /// The profile face of a boss sweep (see CreateSweepFeature).
    MOD_FACE ChooseProfileFace(const MODENT_LIST& faces, int pageOption) const;

    KVDocument* m_pDocument = nullptr;
    QLMSweepFeature* m_pSweep = nullptr;
    CArray<CSweepSketchInfo, const CSweepSketchInfo&> m_SketchInfos;
};
