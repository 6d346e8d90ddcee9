// EAFRRevParam, the parameters of a revolve the engine found (axis, a point on it, the angle
// and the centres of the two end faces), AFRRevFeature, the engine's revolve recogniser and
// record, and afrInterGetRevolvedChainFaces, the coaxial chain of faces that seed faces belong to.
#pragma once

#include "modeler/AFRList.h"
#include "platform/engine/AFRDefs.h"
#include "platform/engine/EAFRSketch.h"
#include "platform/host/IFace.h"
#include "platform/modeler/MOD_BODY.h"

#include <memory>

class AFR_API EAFRRevParam {
public:
    EAFRRevParam() = default;
    EAFRRevParam(const FRUnitVector& axis, const FRPosition& axisPoint, double angle, const FRPosition& centre1,
                 const FRPosition& centre2);
    EAFRRevParam(const EAFRRevParam& other) { *this = other; }
    /// Copies all 13 values.
    EAFRRevParam& operator=(const EAFRRevParam& other);

    /// Each 1 with the value, 0 while the parameters are not set.
    int getAxis(FRUnitVector& axis) const;
    int getAxisRefPos(FRPosition& point) const;
    int getRevAngle(double& angle) const;
    int getCentre1(FRPosition& centre) const;
    int getCentre2(FRPosition& centre) const;

private:
    double m_axis[3] = {0.0, 0.0, 0.0};
    double m_axisPoint[3] = {0.0, 0.0, 0.0};
    double m_angle = 0.0;
    double m_centre1[3] = {0.0, 0.0, 0.0};
    double m_centre2[3] = {0.0, 0.0, 0.0};
};

/// A revolve recognised in faces of revolution about one axis (cylinders, cones, spheres,
/// tori of one body): its axis, the angle its faces reach round it (6.2831853071796 for a full
/// revolve), the two ends of the half-section along the axis (centre1 before centre2 along the
/// axis direction, the axis point being centre1), and the half-section as a sketch whose sheet
/// body, revolved about the axis by the angle, gives the feature's volume. The half-section
/// takes in the flat rings and discs the faces meet and is closed to the axis, or along the
/// surface of revolution the feature was cut into or raised from.
class AFR_API AFRRevFeature {
public:
    /// An empty revolve feature.
    AFRRevFeature() = default;
    AFRRevFeature(const AFRRevFeature&) = delete;
    AFRRevFeature& operator=(const AFRRevFeature&) = delete;
    ~AFRRevFeature();

    /// Recognises the revolve from the surfaces' own axes: 1 when the faces (null entries and
    /// faces of other bodies passed over) make one; else 0 and the feature stays empty. points
    /// is accepted for the callers' sake: the engine picks the half-plane itself.
    int init(const AFRList<IFace*>& faces, const FRPosition* points = nullptr);
    /// The same by the engine's second method: the axis from the circles that bound the faces,
    /// so that surfaces without an axis of their own (and flat rings) take part. angle, when
    /// given, receives the angle; the other arguments are accepted for the callers' sake.
    int init2(const AFRList<IFace*>& faces, const FRPosition* points, double* angle, const void* reserved1,
              const void* reserved2, int flag);

    EAFRRevParam getParam() const { return m_parameters; }
    /// The half-section; null while nothing is recognised. It belongs to the feature.
    EAFRSketch* getSketch() const { return m_sketch.get(); }
    /// A copy of the half-section's sheet body; null while there is none.
    MOD_BODY getSheetBody() const { return m_sheet.copy(); }

private:
    int Recognise(const AFRList<IFace*>& faces, bool fromEdges);

    EAFRRevParam m_parameters;
    std::unique_ptr<EAFRSketch> m_sketch;
    MOD_BODY m_sheet;
};

/// The faces chained to the seeds about their common axis, appended to the lists: chain faces
/// of revolution, the faces that end the chain, the flat rings and discs of the chain, and
/// (others) faces of the chain that are neither, which the engine never finds; axis receives
/// the axis direction. The chain grows from face to neighbouring face and never into a face of
/// stops (when given). 1 when the seeds (of one body) have a common axis, else 0 and nothing
/// is appended.
AFR_API int afrInterGetRevolvedChainFaces(const AFRList<IFace*>& seeds, AFRList<IFace*>& chainFaces,
                                          AFRList<IFace*>& endFaces, AFRList<IFace*>& flatFaces,
                                          AFRList<IFace*>& otherFaces, double axis[3],
                                          const AFRList<IFace*>* stops);
