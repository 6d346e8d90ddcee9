// Drawing the entities of a sketch record into the open host sketch, their XML forms and the
// relations they keep.
#include "copyaddin/records/SSketchEntity.h"

#include "copyaddin/frame/HostArrays.h"
#include "copyaddin/frame/SDocument.h"
#include "copyaddin/frame/TRXApp.h"
#include "copyaddin/frame/XmlFeatureFile.h"
#include "copyaddin/records/SSketch.h"
#include "geometry/FRConstants.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/ISketchPoint.h"
#include "platform/host/ISketchSegment.h"

#include <utility>
#include <vector>

namespace {

// Answers 0 when the application has no clipboard document, so relations are then read and copied
// as usual.
int EditFlag() {
    const SDocument* clipboard = TRXApp::GetDocument();
    return clipboard != nullptr ? clipboard->GetEditFlag() : 0;
}

// Null both for an entity without an owner and for an owner without a target model. The Create
// methods below rely on this: once the model is known to be non-null, m_pSketch is non-null too
// and they use it unchecked.
IModelDoc* ModelOf(const SSketch* sketch) { return sketch != nullptr ? sketch->GetModelDoc() : nullptr; }

}  // namespace

// ---- relations ------------------------------------------------------------------------------------

void SSketchEntity::ReadRelations(ISketchSegment* segment) {
    // The count starts at -1, meaning not read, and stays there when the segment is null or the
    // host fails to give a count. A read count of 0 is a different state: the segment was asked
    // and has none to keep.
    m_nRelationCount = -1;
    m_relationNames.clear();
    if (segment == nullptr) return;
    LONG count = 0;
    if (segment->GetRelationCount(&count) != S_OK) return;
    if (EditFlag() != 0) {
        // While an edit re-copies features, the sketch keeps no relations of its own.
        m_nRelationCount = 0;
        return;
    }
    m_nRelationCount = static_cast<int>(count);
    if (count <= 0) return;
    CComVariant names;
    // The count is kept even if the names cannot be had, so a positive count does not promise a
    // filled name list.
    if (segment->GetRelationNames(&names) == S_OK) m_relationNames = traxel::StringArray(names);
}

void SSketchEntity::CopyRelations(int count, const std::vector<std::wstring>& names) {
    // Cleared before the edit flag is tested, so neither the early return nor a count of 0 or -1
    // can leave old names behind. A source count of -1 is passed on as it is, and the copy still
    // reads as not read.
    m_relationNames.clear();
    if (EditFlag() == 1) {
        m_nRelationCount = 0;
        return;
    }
    m_nRelationCount = count;
    if (count > 0) m_relationNames = names;
}

void SSketchEntity::ApplyFixedRelations(ISketchSegment* segment) {
    if (m_nRelationCount <= 0 || segment == nullptr) return;
    IModelDoc* model = ModelOf(m_pSketch);
    if (model == nullptr) return;
    VARIANT_BOOL selected = VARIANT_FALSE;
    // AddRelation takes a relation name but no segment and works on the current selection. The new
    // segment must therefore be selected first; if that fails, nothing is added, since the
    // relation could land on something else.
    if (segment->Select(VARIANT_FALSE, 0, &selected) != S_OK || selected == VARIANT_FALSE) return;
    for (const std::wstring& name : m_relationNames) {
        // Names other than the fixed relation stay in the record but are not put back. The outcome
        // of AddRelation is not checked, so a relation the host turns down does not make the
        // entity's Create fail.
        if (name != hostapi::kRelationFixed) continue;
        VARIANT_BOOL added = VARIANT_FALSE;
        model->AddRelation(CComBSTR(name.c_str()), &added);
    }
}

FRPosition SSketchEntity::ToSketchCoordinates(const FRPosition& position) const {
    if (m_pSketch == nullptr) return position;
    // The point stands on the left of the product, and the owner's transform leads from model to
    // sketch. The owner must have its transform for the open sketch before its entities are drawn;
    // without an owner the model position comes back unchanged.
    return position * m_pSketch->GetTransform();
}

// Const because only the owner changes, not the entity. The fixed result 0 lets a Create method
// record the error and report failure in one return statement.
int SSketchEntity::Refused() const {
    if (m_pSketch != nullptr) m_pSketch->SetError(kSketchEntityRefused);
    return 0;
}

// ---- points ---------------------------------------------------------------------------------------

SSketchPoint::SSketchPoint(const CString& chunk) : m_position(ParsePosition(GetElementValue(chunk, L"m_point"))) {}

// Gives 0 only when there is no model to draw in; the host's answer for the point itself does not
// affect the result.
int SSketchPoint::Create() {
    IModelDoc* model = ModelOf(m_pSketch);
    if (model == nullptr) return 0;
    const FRPosition p = ToSketchCoordinates(m_position);
    CComPtr<ISketchPoint> point;
    model->CreateSketchPoint(p.x(), p.y(), p.z(), &point);
    return 1;
}

// The copy has no owner, so its Create gives 0 until SetSketch supplies one. Its relations depend
// on the edit flag at the moment of cloning, not at the time the source was read.
SSketchEntity* SSketchPoint::Clone() const {
    auto* copy = new SSketchPoint(m_position);
    copy->CopyRelations(m_nRelationCount, m_relationNames);
    return copy;
}

// ---- lines ----------------------------------------------------------------------------------------

SSketchLine::SSketchLine(const CString& chunk)
    : m_start(ParsePosition(GetElementValue(chunk, L"m_startPt"))),
      m_end(ParsePosition(GetElementValue(chunk, L"m_endPt"))) {}

int SSketchLine::Create() {
    IModelDoc* model = ModelOf(m_pSketch);
    if (model == nullptr) return 0;
    const FRPosition a = ToSketchCoordinates(m_start);
    const FRPosition b = ToSketchCoordinates(m_end);
    // With point option 1 the ends are also drawn as separate sketch points, ahead of the segment.
    if (m_pSketch->GetPointOption() == 1) {
        for (const FRPosition& p : {a, b}) {
            CComPtr<ISketchPoint> point;
            model->CreateSketchPoint(p.x(), p.y(), p.z(), &point);
        }
    }
    CComPtr<ISketchSegment> segment;
    if (model->CreateSketchLine(a.x(), a.y(), a.z(), b.x(), b.y(), b.z(), &segment) != S_OK || !segment)
        return Refused();
    ApplyFixedRelations(segment);
    return 1;
}

SSketchEntity* SSketchLine::Clone() const {
    auto* copy = new SSketchLine(m_start, m_end);
    copy->CopyRelations(m_nRelationCount, m_relationNames);
    return copy;
}

int SSketchCenterLine::Create() {
    IModelDoc* model = ModelOf(m_pSketch);
    if (model == nullptr) return 0;
    const FRPosition a = ToSketchCoordinates(m_start);
    const FRPosition b = ToSketchCoordinates(m_end);
    // The host call hands back no segment here, so there is nothing to select and no relation to
    // put back; Clone accordingly copies only the two ends.
    if (model->CreateSketchCentreLine(a.x(), a.y(), a.z(), b.x(), b.y(), b.z()) != S_OK) return Refused();
    return 1;
}

SSketchEntity* SSketchCenterLine::Clone() const { return new SSketchCenterLine(m_start, m_end); }

// ---- arcs and circles -----------------------------------------------------------------------------

SSketchCircle::SSketchCircle(const CString& chunk)
    : m_start(ParsePosition(GetElementValue(chunk, L"m_startPt"))),
      m_end(ParsePosition(GetElementValue(chunk, L"m_endPt"))),
      m_centre(ParsePosition(GetElementValue(chunk, L"m_cenPt"))) {}

// Works wholly in model coordinates, as the points and plane normal are both held there. Start,
// end and side span a triangle whose turning sense decides. With normal (0,0,1), start (1,0,0),
// end (-1,0,0) and side (0,1,0), the cross product points along (0,0,-1), d is -1 and the result
// is 1; with side (0,-1,0), d is 1 and the result is -1.
int SSketchCircle::GetDirection() const {
    if (m_pSketch == nullptr) return 1;
    const FRUnitVector n = m_pSketch->GetPlaneNormal();
    const FRUnitVector chord = normalise(m_end - m_start);
    const FRUnitVector toSide = normalise(m_side - m_start);
    const double d = normalise(chord * toSide) % n;
    // For points in the sketch plane d is 1 or -1 up to rounding, hence the tolerance. Any value
    // not close to 1 gives direction 1.
    return (1.0 - FR_RESABS < d && d < 1.0 + FR_RESABS) ? -1 : 1;
}

int SSketchCircle::Create() {
    IModelDoc* model = ModelOf(m_pSketch);
    if (model == nullptr) return 0;
    const FRPosition c = ToSketchCoordinates(m_centre);
    const FRPosition a = ToSketchCoordinates(m_start);
    const FRPosition b = ToSketchCoordinates(m_end);
    if (m_pSketch->GetPointOption() == 1) {
        for (const FRPosition& p : {c, a, b}) {
            CComPtr<ISketchPoint> point;
            model->CreateSketchPoint(p.x(), p.y(), p.z(), &point);
        }
    }
    CComPtr<ISketchSegment> segment;
    // The arc's sense goes to the host as an argument, so the ends keep their stored order, unlike
    // those of an elliptic arc.
    const auto direction = static_cast<SHORT>(GetDirection());
    if (model->CreateSketchArc(c.x(), c.y(), c.z(), a.x(), a.y(), a.z(), b.x(), b.y(), b.z(), direction, &segment) !=
            S_OK ||
        !segment)
        return Refused();
    ApplyFixedRelations(segment);
    return 1;
}

SSketchEntity* SSketchCircle::Clone() const {
    auto* copy = new SSketchCircle(m_centre, m_start, m_end, m_side);
    copy->CopyRelations(m_nRelationCount, m_relationNames);
    return copy;
}

// ---- ellipses and elliptic arcs ------------------------------------------------------------------

int SSketchEllipse::GetDirection() const {
    if (m_pSketch == nullptr) return 1;
    const FRUnitVector n = m_pSketch->GetPlaneNormal();
    const FRUnitVector chord = normalise(m_end - m_start);
    const FRUnitVector toSide = normalise(m_side - m_start);
    const double d = normalise(chord * toSide) % n;
    return (1.0 - FR_RESABS < d && d < 1.0 + FR_RESABS) ? -1 : 1;
}

int SSketchEllipse::Create() {
    IModelDoc* model = ModelOf(m_pSketch);
    if (model == nullptr) return 0;
    // The host draws an elliptic arc counter-clockwise from start to end: an arc of the other
    // sense is the same arc drawn from its end.
    if (m_full == 0 && GetDirection() == -1) std::swap(m_start, m_end);
    const FRPosition c = ToSketchCoordinates(m_centre);
    const FRPosition major = ToSketchCoordinates(m_major);
    const FRPosition minor = ToSketchCoordinates(m_minor);
    const FRPosition a = ToSketchCoordinates(m_start);
    const FRPosition b = ToSketchCoordinates(m_end);
    if (m_pSketch->GetPointOption() == 1) {
        std::vector<FRPosition> points{c, major, minor};
        // A full ellipse has no ends to mark, so it gets three points and an arc gets five.
        if (m_full == 0) points.insert(points.end(), {a, b});
        for (const FRPosition& p : points) {
            CComPtr<ISketchPoint> point;
            model->CreateSketchPoint(p.x(), p.y(), p.z(), &point);
        }
    }
    CComPtr<ISketchSegment> segment;
    const HRESULT status =
        m_full != 0 ? model->CreateSketchEllipse(c.x(), c.y(), c.z(), major.x(), major.y(), major.z(), minor.x(),
                                                 minor.y(), minor.z(), &segment)
                    : model->CreateSketchEllipticArc(c.x(), c.y(), c.z(), major.x(), major.y(), major.z(), minor.x(),
                                                     minor.y(), minor.z(), a.x(), a.y(), a.z(), b.x(), b.y(), b.z(),
                                                     &segment);
    if (status != S_OK || !segment) return Refused();
    ApplyFixedRelations(segment);
    return 1;
}

// A copy taken after Create carries the ends in their swapped order, which describes the same arc.
SSketchEntity* SSketchEllipse::Clone() const {
    auto* copy = new SSketchEllipse(m_centre, m_major, m_minor, m_start, m_end, m_side, m_full != 0);
    copy->CopyRelations(m_nRelationCount, m_relationNames);
    return copy;
}

// ---- splines --------------------------------------------------------------------------------------

int SSketchSpline::Create() {
    IModelDoc* model = ModelOf(m_pSketch);
    if (model == nullptr) return 0;
    if (HasBlock()) {
        // The control points' x, y and z go into the sketch; a weight goes as it is.
        const long dimension = m_header[0];
        // A working copy is transformed, so the record keeps its model coordinates and can be
        // drawn again in another sketch.
        std::vector<double> controls = m_controls;
        // The stride is the number of values per control point. With 4 values and 2 control
        // points, i takes 0 and 4: values 0 to 2 and 4 to 6 are transformed, 3 and 7 are left. The
        // test for at least 3 also rules out a stride of 0, which would never end, and the loop
        // bound skips an incomplete last group.
        if (dimension >= 3)
            for (std::size_t i = 0; i + static_cast<std::size_t>(dimension) <= controls.size();
                 i += static_cast<std::size_t>(dimension)) {
                const FRPosition p = ToSketchCoordinates(FRPosition(controls[i], controls[i + 1], controls[i + 2]));
                controls[i] = p.x(), controls[i + 1] = p.y(), controls[i + 2] = p.z();
            }
        const LONG header[4] = {static_cast<LONG>(m_header[0]), static_cast<LONG>(m_header[1]),
                                static_cast<LONG>(m_header[2]), static_cast<LONG>(m_header[3])};
        CComPtr<ISketchSegment> made;
        // A refusal here is not final: control falls through to the points the spline passes
        // through.
        if (model->CreateSketchSplineFromParameters(header, m_knots.data(), controls.data(), &made) == S_OK && made) {
            ApplyFixedRelations(made);
            return 1;
        }
    }
    // Reached without a block or after the host refused it; fewer than two points cannot make a
    // curve.
    if (m_points.size() < 2) return 0;
    std::vector<double> coordinates;
    coordinates.reserve(m_points.size() * 3);
    for (const FRPosition& point : m_points) {
        const FRPosition p = ToSketchCoordinates(point);
        // Flattened to x, y, z per point, so point k begins at index 3k. The host is given the
        // number of points, not of values: 4 points pass 12 values with a count of 4.
        coordinates.insert(coordinates.end(), {p.x(), p.y(), p.z()});
    }
    CComPtr<ISketchSegment> segment;
    if (model->CreateSketchSpline(static_cast<LONG>(m_points.size()), coordinates.data(), &segment) != S_OK ||
        !segment)
        return 0;
    ApplyFixedRelations(segment);
    return 1;
}

SSketchEntity* SSketchSpline::Clone() const {
    auto* copy = new SSketchSpline(m_points);
    // An empty header is copied as well, so a spline held only by its points yields a copy for
    // which HasBlock is false too.
    copy->SetBlock(m_header, m_knots, m_controls);
    copy->CopyRelations(m_nRelationCount, m_relationNames);
    return copy;
}
