// The engine's sweep calls and records: a boss sweep recognised from its two end faces
// (QLMSweepFeature: its path elements, side faces, end positions, end profiles and sweep
// type), and a cut sweep from its end faces or its side faces (CutSweepFeatureInfo). The
// paths the engine tells from the geometry are a straight line and a circular arc.
#pragma once

#include "modeler/AFRList.h"
#include "platform/com/CComPtr.h"
#include "platform/engine/AFRDefs.h"
#include "platform/engine/FROutcome.h"
#include "platform/host/ICoEdge.h"
#include "platform/host/ICurve.h"
#include "platform/host/IFace.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"

/// How the profile is carried along the path; the first two are the values of the host's
/// sweep twist control.
enum e_SweepType {
    SWEEP_FOLLOW_PATH = 0,       ///< the profile turns with the path
    SWEEP_KEEP_ORIENTATION = 1,  ///< the profile keeps its orientation
    SWEEP_TWISTED = 2,           ///< the profile turns about the path as well
    SWEEP_EITHER = 3,            ///< a straight path: the two are the same
};

class AFR_API QLMSweepControls {
public:
    void SetRecognizeSweepsWithInnerLoops(unsigned char recognise) { m_innerLoops = recognise; }
    unsigned char GetRecognizeSweepsWithInnerLoops() const { return m_innerLoops; }
    void SetSweepTolerance(double tolerance) { m_tolerance = tolerance; }
    double GetSweepTolerance() const { return m_tolerance; }

private:
    unsigned char m_innerLoops = 0;
    double m_tolerance = 0.0;
};

/// One element of a sweep path: its curve (on a temporary body of the element's edge, which
/// the element keeps) and its two ends.
class AFR_API QLMSweepSketch {
public:
    QLMSweepSketch(const MOD_BODY& wire, ICurve* curve, const double start[3], const double end[3]);
    QLMSweepSketch(const QLMSweepSketch&) = delete;
    QLMSweepSketch& operator=(const QLMSweepSketch&) = delete;

    /// Not counted: the caller takes its own reference.
    ICurve* GetCurve() const { return m_curve.p; }
    const double* GetStartPos() const { return m_start; }
    const double* GetEndPos() const { return m_end; }
    /// The temporary body of the element's one edge, which carries the curve's extent.
    const MOD_BODY& GetPathBody() const { return m_wire; }

private:
    MOD_BODY m_wire;
    CComPtr<ICurve> m_curve;
    double m_start[3];
    double m_end[3];
};

class AFR_API QLMSweepFeature {
public:
    QLMSweepFeature();
    virtual ~QLMSweepFeature();
    QLMSweepFeature(const QLMSweepFeature&) = delete;
    QLMSweepFeature& operator=(const QLMSweepFeature&) = delete;

    /// The path elements in order from the start; the sweep keeps them.
    AFRList<QLMSweepSketch*> GetSketchList() const;
    /// The side faces (host faces of the body it was found in).
    AFRList<IFace*>& GetCreatedShellFaces() { return m_sides; }
    /// The path's two ends: the centres of the end profiles.
    const double* GetStartPosition() const { return m_start; }
    const double* GetEndPosition() const { return m_end; }
    /// Sheet bodies whose one face is the profile at either end (not counted).
    IBody* GetStartProfile() const { return m_startProfile.data(); }
    IBody* GetEndProfile() const { return m_endProfile.data(); }
    e_SweepType GetSweepType() const { return m_type; }
    /// The volume of the sweep.
    MOD_BODY GetFeatureSolid() const { return m_solid; }

    // What the recogniser sets while it builds the record.
    void AddSketch(QLMSweepSketch* sketch);
    void SetEnds(const double start[3], const double end[3]);
    void SetProfiles(const MOD_BODY& start, const MOD_BODY& end);
    void SetSweepType(e_SweepType type) { m_type = type; }
    void SetFeatureSolid(const MOD_BODY& solid) { m_solid = solid; }

private:
    std::vector<QLMSweepSketch*> m_sketches;
    AFRList<IFace*> m_sides;
    double m_start[3] = {0.0, 0.0, 0.0};
    double m_end[3] = {0.0, 0.0, 0.0};
    MOD_BODY m_startProfile;
    MOD_BODY m_endProfile;
    e_SweepType m_type = SWEEP_KEEP_ORIENTATION;
    MOD_BODY m_solid;
};

/// A body as the engine hands it out.
class AFR_API FRBODYREF {
public:
    FRBODYREF() = default;
    explicit FRBODYREF(const MOD_BODY& body) : m_body(body) {}
    /// Not counted; null when there is none.
    IBody2* GetBody() const { return m_body.data(); }

private:
    MOD_BODY m_body;
};

/// A face as the engine hands it out.
class AFR_API FRFACEREF {
public:
    FRFACEREF() = default;
    explicit FRFACEREF(const MOD_FACE& face) : m_face(face) {}
    /// Not counted; null when there is none.
    IFace2* GetFace() const { return m_face.data(); }

private:
    MOD_FACE m_face;
};

/// A cut sweep: the faces it made, its path as coedges of the body, its volume, the face its
/// path lies in (the section face, with a sheet body of it) and its profile face.
class AFR_API CutSweepFeatureInfo {
public:
    CutSweepFeatureInfo() = default;
    virtual ~CutSweepFeatureInfo() = default;
    CutSweepFeatureInfo(const CutSweepFeatureInfo&) = delete;
    CutSweepFeatureInfo& operator=(const CutSweepFeatureInfo&) = delete;

    /// Append to the lists; their number.
    int GetFeatureFace(AFRList<IFace*>& faces) const;
    int GetPathCoedges(AFRList<ICoEdge*>& coedges) const;
    FRBODYREF GetFeatureSolid() const { return FRBODYREF(m_solid); }
    FRBODYREF GetSectionBody() const { return FRBODYREF(m_section.isNULL() ? MOD_BODY() : m_sectionBody); }
    FRFACEREF GetProfileFace() const { return FRFACEREF(m_profile); }
    FRFACEREF GetSectionFace() const { return FRFACEREF(m_section); }
    e_SweepType GetSweepType() const { return m_type; }

    // What the recogniser sets while it builds the record.
    AFRList<IFace*> m_faces;
    AFRList<ICoEdge*> m_path;
    MOD_BODY m_solid;
    MOD_BODY m_sectionBody;
    MOD_FACE m_section;
    MOD_FACE m_profile;
    e_SweepType m_type = SWEEP_EITHER;
};

/// The boss sweep between the listed faces of one body (first the profile, then the end):
/// sweep receives a new one (the caller deletes it) or null. Not ok when the faces are not two
/// planar faces of one solid, or no straight or arc sweep runs between them.
AFR_API FROutcome QlrRecognizeSweepFeaturesFromEndFaces(const AFRList<IFace*>& faces, QLMSweepFeature*& sweep,
                                                        const QLMSweepControls& controls);
/// The cut sweep between two end walls of a void (first the profile end).
AFR_API FROutcome QlrRecognizeCutSweepFeaturesFromEndFaces2(const AFRList<IFace*>& faces, CutSweepFeatureInfo*& info,
                                                            const QLMSweepControls& controls);
/// The straight cut sweep whose side faces are the listed faces.
AFR_API FROutcome QlrRecognizeCutSweepFeaturesFromShellFaces2(const AFRList<IFace*>& faces,
                                                              CutSweepFeatureInfo*& info,
                                                              const QLMSweepControls& controls);
