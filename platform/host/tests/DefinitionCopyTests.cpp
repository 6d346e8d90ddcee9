// Definitions read back and made again: a feature is made in one part, its definition read
// through its data object (its values, and the entities it uses as points and names, the way
// the copy add-in keeps them), and the feature made again from that in a second part of the
// same plate through the creation calls; both parts must then hold the same solid (or, for a
// plane or an axis, the same plane or axis).
#include "platform/host/tests/KindTestSupport.h"

#include <functional>
#include <numbers>
#include <map>

namespace {

using hosttest::FeatureName;
using hosttest::FeatureTypeName;
using hosttest::Point3;

/// An entity of a definition as a copy keeps it: its selection type, a point of it (and the
/// face's normal there), or the name of the plane or axis.
struct StoredEntity {
    // The type the caller gave Store, kept as it was given and not worked out from the entity.
    // Reselect switches on it, so a type with no case there comes back as not found.
    LONG type = 0;
    // In model coordinates, so it means the same in both parts whatever frame a sketch has. It
    // stays at zero for planes and axes, which are found by name.
    Point3 point{};
    // Filled for faces alone. Reselect steps off the face along it and looks back against it, so
    // it must be the outward normal.
    Point3 normal{};
    // The feature's name in the source part. Reselect turns it into the target's name through
    // m_names.
    std::wstring name;
};

/// The numbers of a VT_ARRAY | VT_I4 (none for anything else).
std::vector<LONG> LongElements(const VARIANT& array) {
    // Used for the skipped instances of patterns, where a definition without skips may give an
    // empty variant and an empty list is then the right answer.
    std::vector<LONG> out;
    if (array.vt != (VT_ARRAY | VT_I4)) return out;
    // These starting bounds describe an empty array, so if the bounds can't be read the loop runs
    // zero times.
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(array.parray, 1, &lower);
    SafeArrayGetUBound(array.parray, 1, &upper);
    // SAFEARRAY bounds are inclusive: 0 and 2 mean three elements. An element that can't be read
    // is left out, which shortens the list; CopyLinearPattern notices that by comparing its size
    // with the count the definition reports.
    for (LONG i = lower; i <= upper; ++i) {
        LONG value = 0;
        if (SUCCEEDED(SafeArrayGetElement(array.parray, &i, &value))) out.push_back(value);
    }
    return out;
}

// Gives a + s · b. With s = 1e-3 it steps off a face: from (0.02, 0.02, 0.01) with normal (0, 0,
// 1) it gives (0.02, 0.02, 0.011).
Point3 Add(const Point3& a, const Point3& b, double s = 1.0) { return {a[0] + s * b[0], a[1] + s * b[1], a[2] + s * b[2]}; }

/// A sketch point in model coordinates: (s - t) · Mᵀ for the sketch's transform.
Point3 ToModel(ISketch* sketch, const double* s) {
    // The layout used here and in ToSketch: t[0] to t[8] the rotation, t[9] to t[11] the
    // translation, t[12] the scale. The scale divides below, so it must not be zero.
    double t[13] = {};
    sketch->GetTransform(t);
    Point3 p{};
    // Undoes ToSketch in reverse order: translation off, scale out, then the transposed rotation,
    // which is the inverse because the matrix is orthonormal. With no rotation, scale 1 and
    // translation (0, 0, -0.01), the sketch point (0.02, 0.01, 0) becomes (0.02, 0.01, 0.01).
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) p[j] += (s[i] - t[9 + i]) / t[12] * t[3 * j + i];
    return p;
}

// The inverse of ToModel: rotate, scale, then translate. The scale applies to the rotated point
// and not to the translation, so the two functions have to be changed together or a round trip no
// longer returns the same point.
Point3 ToSketch(ISketch* sketch, const Point3& p) {
    double t[13] = {};
    sketch->GetTransform(t);
    Point3 out{};
    for (int j = 0; j < 3; ++j) out[j] = (p[0] * t[j] + p[1] * t[3 + j] + p[2] * t[6 + j]) * t[12] + t[9 + j];
    return out;
}

// Reduces an entity to plain values, so that the result no longer depends on the source's object
// or on access to its definition. Faces, edges and vertices must match both the interface and the
// type; the later branches go by the interface alone. A null entity, or one that fits no branch,
// gives just the type, a zero point and no name.
StoredEntity Store(IDispatch* entity, LONG type) {
    StoredEntity stored;
    stored.type = type;
    if (CComQIPtr<IFace2> face(entity); face && type == hostapi::kSelectFace) {
        double p[3] = {}, n[3] = {};
        // A point on the face's own material is needed, since the middle of its outline may be a
        // hole: the plate's top has its middle at (0.05, 0.03), which is where the hole is.
        face->GetInteriorPoint(p);
        face->GetNormalAtPoint(p[0], p[1], p[2], n);
        stored.point = {p[0], p[1], p[2]};
        stored.normal = {n[0], n[1], n[2]};
    } else if (CComQIPtr<IEdge> edge(entity); edge && type == hostapi::kSelectEdge) {
        double start = 0, end = 0, p[3] = {}, tangent[3] = {};
        edge->GetParameterRange(&start, &end);
        // The middle of the parameter range lies on the edge, for a curved or closed one too. An
        // end point would not do, as the neighbouring edges share it and the pick could fall on
        // one of them.
        edge->Evaluate(0.5 * (start + end), p, tangent);
        stored.point = {p[0], p[1], p[2]};
    } else if (CComQIPtr<IVertex> vertex(entity); vertex && type == hostapi::kSelectVertex) {
        double p[3] = {};
        vertex->GetPoint(p);
        stored.point = {p[0], p[1], p[2]};
    } else if (CComQIPtr<IFeature> feature(entity); feature) {
        // Planes and axes are kept by name because they are features of their own, which Copy has
        // already remade and entered in m_names by the time something refers to them.
        stored.name = FeatureName(feature);
    } else if (CComQIPtr<ISketchPoint> point(entity); point) {
        CComPtr<ISketch> sketch;
        point->GetSketch(&sketch);
        double s[3] = {};
        point->GetCoordinates(s);
        // GetCoordinates answers in the sketch's own frame. The point has to be in model
        // coordinates, as the sketch drawn again in the target may have another frame.
        stored.point = ToModel(sketch, s);
    } else if (CComQIPtr<ISketchSegment> segment(entity); segment) {
        CComPtr<ISketch> sketch;
        segment->GetSketch(&sketch);
        double a[3] = {}, b[3] = {};
        segment->GetStartPoint(a);
        segment->GetEndPoint(b);
        const Point3 pa = ToModel(sketch, a), pb = ToModel(sketch, b);
        // The mean of the ends is the middle of a straight segment: (0.01, 0.05) and (0.04, 0.02)
        // give (0.025, 0.035). It suits lines; for an arc it would lie on the chord and off the
        // curve.
        stored.point = {(pa[0] + pb[0]) / 2, (pa[1] + pb[1]) / 2, (pa[2] + pb[2]) / 2};
    }
    return stored;
}

/// Copies what a part's features make into another part, feature by feature, by their
/// definitions; names maps the source's plane, axis and sketch names to the target's.
class Copier {
public:
    // Keeps plain pointers to both documents without holding a reference, so the caller must keep
    // the parts open for as long as the copier is used.
    Copier(IModelDoc* source, IModelDoc* target) : m_source(source), m_target(target) {}

    /// Every feature after the plate itself, in order (sketches go with the features built on them).
    testing::AssertionResult CopyHistory(LONG firstPosition) {
        // Read once, before the loop: copying adds features to the target and leaves the source's
        // list as it is.
        LONG count = 0;
        m_source->GetFeatureCount(&count);
        // Positions start at 0, so the feature count taken before a test adds anything is the
        // position of its first feature. Passing the present count less one copies just the newest
        // feature.
        for (LONG i = firstPosition; i < count; ++i) {
            CComPtr<IFeature> feature;
            m_source->GetFeatureByPosition(i, &feature);
            if (!feature) return testing::AssertionFailure() << "no feature at " << i;
            const std::wstring type = FeatureTypeName(feature);
            if (type == L"ProfileFeature" || type == L"3DProfileFeature") continue;
            // Stops at the first failure, since later features may name earlier ones as seeds,
            // planes or axes and would then fail for a reason that hides the first.
            if (auto copied = Copy(feature); !copied) return copied;
        }
        return testing::AssertionSuccess();
    }

private:
    // Sends a feature to the method for its type and then checks the outcome in one place. The
    // methods hand back no feature; the newest one in the target is taken as the copy, so a method
    // must leave the feature it made as the last.
    testing::AssertionResult Copy(IFeature* feature) {
        const std::wstring type = FeatureTypeName(feature);
        const std::wstring name = FeatureName(feature);
        CComPtr<IDispatch> definition;
        if (feature->GetDefinition(&definition) != S_OK)
            return testing::AssertionFailure() << "no definition of " << testing::PrintToString(name);
        // The copy methods mostly append to the selection, so anything left from the feature
        // before would become an input of this one.
        m_target->ClearSelection(hostapi::kClearWholeSelection);
        // Starts as a failure, so a type that none of the tests below matches is reported by its
        // type name and not passed over.
        testing::AssertionResult made = testing::AssertionFailure() << "no copy for type " << testing::PrintToString(type);
        // The conversion gives null when the definition is not of the interface asked for; the
        // copy methods check for that first.
        if (type == L"RefPlane") made = CopyPlane(CComQIPtr<IRefPlaneFeatureData>(definition.p), feature);
        if (type == L"RefAxis") made = CopyAxis(CComQIPtr<IRefAxisFeatureData>(definition.p));
        // Only the type name tells a cut from a boss here: the same data interface serves both,
        // and the flag picks the creation call.
        if (type == L"Boss" || type == L"Cut" || type == L"Extrusion")
            made = CopyExtrusion(CComQIPtr<IExtrudeFeatureData>(definition.p), feature, type == L"Cut");
        if (type == L"Draft") made = CopyDraft(CComQIPtr<IDraftFeatureData>(definition.p));
        if (type == L"Revolution" || type == L"RevCut")
            made = CopyRevolve(CComQIPtr<IRevolveFeatureData>(definition.p), feature, type == L"RevCut");
        if (type == L"Fillet") made = CopyFillet(CComQIPtr<IFilletFeatureData>(definition.p));
        if (type == L"Chamfer") made = CopyChamfer(CComQIPtr<IChamferFeatureData>(definition.p));
        if (type == L"LPattern") made = CopyLinearPattern(CComQIPtr<ILinearPatternFeatureData>(definition.p));
        if (type == L"CirPattern") made = CopyCircularPattern(CComQIPtr<ICircularPatternFeatureData>(definition.p));
        if (type == L"MirrorPattern") made = CopyMirror(CComQIPtr<IMirrorPatternFeatureData>(definition.p));
        if (type == L"SketchPattern") made = CopySketchPattern(CComQIPtr<ISketchPatternFeatureData>(definition.p));
        if (!made) return made << " (copying " << testing::PrintToString(name) << ")";
        CComPtr<IFeature> last;
        m_target->GetFeatureFromEnd(0, &last);
        // Starts at a value that is not 0, so the check below passes only if the call really wrote
        // 0.
        LONG error = -1;
        // A creation call can return S_OK and still leave a feature that failed to build, as the
        // last test of this file shows, so the error code is asked for as well.
        if (!last || last->GetErrorCode(&error) != S_OK || error != 0)
            return testing::AssertionFailure() << "the copy of " << testing::PrintToString(name) << " failed";
        // Entered only after the copy proved good. Patterns, mirrors and references to planes and
        // axes find their inputs through this entry; without it SelectSeeds refuses the seed.
        m_names[name] = FeatureName(last);
        return testing::AssertionSuccess();
    }

    // Finds the stored entity in the target and appends it to the selection with the mark, which
    // tells the creation call what part the entity plays. Gives false if nothing was picked, so
    // callers can name the reference that is missing.
    bool Reselect(const StoredEntity& entity, LONG mark) {
        VARIANT_BOOL selected = VARIANT_FALSE;
        const Point3& p = entity.point;
        switch (entity.type) {
            case hostapi::kSelectFace: {
                // The ray starts 0.001 in front of the face and looks back along the normal, so
                // the wanted face is the first it meets. For the plate's top that is from z 0.011
                // downwards. It needs that much free space in front of the face.
                const Point3 from = Add(p, entity.normal, 1e-3);
                m_target->SelectByRay(from[0], from[1], from[2], -entity.normal[0], -entity.normal[1],
                                      -entity.normal[2], 0.0, hostapi::kSelectFace, VARIANT_TRUE, mark, &selected);
                break;
            }
            case hostapi::kSelectEdge:
            case hostapi::kSelectVertex:
                // Picked by kind and place, which works because the target already has the same
                // shape as the source had when the feature was made: features are copied in order.
                m_target->SelectByID(CComBSTR(L""), CComBSTR(entity.type == hostapi::kSelectEdge ? L"EDGE" : L"VERTEX"),
                                     p[0], p[1], p[2], VARIANT_TRUE, mark, &selected);
                break;
            case hostapi::kSelectSketchPoint:
            case hostapi::kSelectSketchSegment:
                // The point is in model coordinates here too; Store has already taken it out of
                // the sketch's frame.
                m_target->SelectByID(CComBSTR(L""),
                                     CComBSTR(entity.type == hostapi::kSelectSketchPoint ? L"EXTSKETCHPOINT"
                                                                                         : L"EXTSKETCHSEGMENT"),
                                     p[0], p[1], p[2], VARIANT_TRUE, mark, &selected);
                break;
            case hostapi::kSelectReferencePlane:
            case hostapi::kSelectReferenceAxis: {
                const auto found = m_names.find(entity.name);
                // A plane that Copy did not make, such as Front Plane, has no entry and goes by
                // the same name in both parts. A copied one may have been named differently in the
                // target, because CopySketch adds planes there that the source doesn't have.
                const std::wstring name = found != m_names.end() ? found->second : entity.name;
                m_target->SelectByID(CComBSTR(name.c_str()),
                                     CComBSTR(entity.type == hostapi::kSelectReferencePlane ? L"PLANE" : L"AXIS"), 0, 0,
                                     0, VARIANT_TRUE, mark, &selected);
                break;
            }
            case hostapi::kSelectSolidBody:
                // The point must lie inside the body's material. CopyExtrusion, which makes these
                // entries, uses the middle of the body's box.
                m_target->SelectByID(CComBSTR(L""), CComBSTR(L"SOLIDBODY"), p[0], p[1], p[2], VARIANT_TRUE, mark,
                                     &selected);
                break;
            // An unlisted type selects nothing, so the flag stays false and the caller reports it.
            default: break;
        }
        return selected != VARIANT_FALSE;
    }

    // Makes a plane again from its three constraint slots, or from its point and normal if it has
    // no references. The slot number travels with its reference as the selection mark, which is
    // how the creation call pairs them.
    testing::AssertionResult CopyPlane(IRefPlaneFeatureData* data, IFeature* feature) {
        if (!data) return testing::AssertionFailure() << "no plane data";
        SHORT granted = 0;
        data->AccessSelections(m_source, nullptr, &granted);
        if (granted != 1) return testing::AssertionFailure() << "no access";
        // -1 means a slot that is not used; the tests pass the same value for the slots they leave
        // out.
        LONG constraints[3] = {-1, -1, -1};
        double values[3] = {};
        // Pairs of reference and slot. Empty slots are left out of the list, so a position in the
        // list can't stand for the slot.
        std::vector<std::pair<StoredEntity, LONG>> references;
        for (LONG i = 0; i < 3; ++i) {
            data->GetConstraint(i, &constraints[i]);
            data->GetConstraintValue(i, &values[i]);
            LONG type = 0;
            CComPtr<IDispatch> entity;
            // Store runs while access is granted, so what is kept are coordinates and names and
            // not the source's entities, and access can be given up before the target is touched.
            if (data->GetReference(i, &type, &entity) == S_OK) references.emplace_back(Store(entity, type), i);
        }
        data->ReleaseSelectionAccess();
        if (references.empty()) {
            // A plane given by a point and a normal is made again from them.
            CComPtr<IDispatch> object;
            feature->GetFeatureObject(&object);
            double v[9] = {};
            // Numbers 0 to 2 are a point of the plane and 6 to 8 its normal. The three between
            // them are not needed by the call below.
            CComQIPtr<IRefPlane>(object.p)->GetParameters(v);
            CComQIPtr<IPartDoc> part(m_target);
            CComPtr<IFeature> plane;
            if (part->CreateReferencePlane(v[0], v[1], v[2], v[6], v[7], v[8], &plane) != S_OK)
                return testing::AssertionFailure() << "the plane is refused";
            return testing::AssertionSuccess();
        }
        // Selected by mark and not by order: a plane through an edge at an angle to a face has the
        // edge at 0 and the face at 1, whichever is picked first.
        for (const auto& [entity, mark] : references)
            if (!Reselect(entity, mark)) return testing::AssertionFailure() << "reference " << mark << " not found";
        CComPtr<IFeatureManager> manager;
        m_target->GetFeatureManager(&manager);
        CComPtr<IFeature> plane;
        // Compared with S_OK and not tested with SUCCEEDED: references that fix no plane are
        // answered with S_FALSE, which counts as a success code.
        if (manager->InsertRefPlane(constraints[0], values[0], constraints[1], values[1], constraints[2], values[2],
                                    &plane) != S_OK)
            return testing::AssertionFailure() << "the plane is refused";
        // Visibility as the source shows it.
        LONG visibility = 0;
        feature->GetVisibility(&visibility);
        // BlankRefGeom is given no plane and works on what is selected, so it has to follow the
        // creation directly, with no change of selection between. The test of planes on references
        // checks that the copy ends up hidden.
        if (visibility == hostapi::kVisibilityHidden) m_target->BlankRefGeom();
        return testing::AssertionSuccess();
    }

    // Reads the axis's selections with their types, stores them and selects the same things in the
    // target. No constraint is read: what is selected settles the kind of axis, be it an edge, two
    // planes, a cylinder, a line or two points.
    testing::AssertionResult CopyAxis(IRefAxisFeatureData* data) {
        if (!data) return testing::AssertionFailure() << "no axis data";
        SHORT granted = 0;
        data->AccessSelections(m_source, nullptr, &granted);
        LONG count = 0;
        data->GetSelectionsCount(&count);
        CComVariant entities, types;
        // An axis must rest on at least one entity; a count of 0 would otherwise lead to an
        // insertion with nothing selected.
        if (granted != 1 || count < 1 || data->GetSelections(&entities, &types) != S_OK)
            return testing::AssertionFailure() << "the axis gives no selections";
        const auto objects = hosttest::Elements<IDispatch>(entities);
        std::vector<StoredEntity> stored;
        // The two arrays run side by side from index 0, entity i with type i, and both must hold
        // count elements.
        for (LONG i = 0; i < count; ++i) {
            LONG type = 0;
            SafeArrayGetElement(types.parray, &i, &type);
            stored.push_back(Store(objects[static_cast<std::size_t>(i)], type));
        }
        data->ReleaseSelectionAccess();
        // Each goes in with mark 0, as the entities of an axis have no roles to tell apart.
        for (const StoredEntity& entity : stored)
            if (!Reselect(entity, 0)) return testing::AssertionFailure() << "an axis reference is not found";
        VARIANT_BOOL inserted = VARIANT_FALSE;
        m_target->InsertAxis(&inserted);
        // The flag tells whether an axis was made. Copy then finds the new axis as the newest
        // feature, since this call doesn't hand it over.
        if (inserted == VARIANT_FALSE) return testing::AssertionFailure() << "the axis is refused";
        return testing::AssertionSuccess();
    }

    /// Draws the source sketch again on a plane of its own in the target; the new sketch's name.
    std::wstring CopySketch(ISketch* source) {
        // The new sketch gets a plane at the source's origin with its normal, so it does not
        // depend on the face or plane the source was drawn on. An empty name means failure, and
        // callers test for it.
        double t[13] = {};
        source->GetTransform(t);
        // The frame's axes are the columns of the transform's matrix; its origin maps to 0.
        const double zero[3] = {0, 0, 0};
        const Point3 origin = ToModel(source, zero);
        // The third column of the matrix, the sketch's z axis in model coordinates. For a sketch
        // on the plate's top it is along z.
        const Point3 normal{t[2], t[5], t[8]};
        CComQIPtr<IPartDoc> part(m_target);
        CComPtr<IFeature> plane;
        // This plane is an extra feature in the target, so the two parts have different feature
        // counts and positions. That is why references between features go by name and the tests
        // compare bodies.
        if (part->CreateReferencePlane(origin[0], origin[1], origin[2], normal[0], normal[1], normal[2], &plane) != S_OK)
            return {};
        m_target->ClearSelection(hostapi::kClearWholeSelection);
        VARIANT_BOOL selected = VARIANT_FALSE;
        // Selected without appending, so that the plane alone is what the sketch is opened on.
        m_target->SelectByID(CComBSTR(FeatureName(plane).c_str()), CComBSTR(L"PLANE"), 0, 0, 0, VARIANT_FALSE, 0,
                             &selected);
        // The same call opens a sketch and, further down, closes it. It must be paired, or the
        // next call would do the opposite of what is meant.
        if (m_target->InsertSketch() != S_OK) return {};
        CComPtr<ISketch> open;
        m_target->GetActiveSketch(&open);
        // From the source's sketch frame to the model and from there into the new sketch's frame.
        // The planes agree, but origin and axes within the plane may differ, so sketch coordinates
        // can't be carried over as they are.
        auto local = [&](const double* s) { return ToSketch(open, ToModel(source, s)); };
        CComVariant segments;
        source->GetSegments(&segments);
        for (const auto& segment : hosttest::Elements<ISketchSegment>(segments)) {
            LONG type = -1;
            segment->GetType(&type);
            double a[3] = {}, b[3] = {}, c[3] = {};
            segment->GetStartPoint(a);
            segment->GetEndPoint(b);
            const Point3 s = local(a), e = local(b);
            CComPtr<ISketchSegment> made;
            if (type == hostapi::kSegmentLine) {
                // The creation calls take coordinates of the open sketch, which is what local
                // gives.
                m_target->CreateSketchLine(s[0], s[1], s[2], e[0], e[1], e[2], &made);
            } else if (type == hostapi::kSegmentArc) {
                segment->GetCentre(c);
                SHORT direction = 1;
                // Centre and ends alone fit two arcs, the one and the rest of its circle; the
                // direction settles which. It can be passed on unchanged because the new plane has
                // the source's normal, so the turning sense is the same.
                segment->GetArcDirection(&direction);
                const Point3 m = local(c);
                m_target->CreateSketchArc(m[0], m[1], m[2], s[0], s[1], s[2], e[0], e[1], e[2], direction, &made);
            } else if (type == hostapi::kSegmentEllipse) {
                double axes[9] = {};
                // Nine numbers holding three points: the centre, an end of the major axis and an
                // end of the minor one. They are places and not directions, so each goes through
                // local like other points.
                segment->GetEllipseAxes(axes);
                const Point3 m = local(axes), major = local(axes + 3), minor = local(axes + 6);
                m_target->CreateSketchEllipse(m[0], m[1], m[2], major[0], major[1], major[2], minor[0], minor[1],
                                              minor[2], &made);
            }
            // Also catches a segment of a kind with no branch above, so a sketch is refused and
            // not copied with a piece missing.
            if (!made) return {};
        }
        // A sketch of points alone (a pattern's) has its points drawn again.
        if (hosttest::Elements<ISketchSegment>(segments).empty()) {
            CComVariant points;
            source->GetPoints(&points);
            for (const auto& point : hosttest::Elements<ISketchPoint>(points)) {
                double s[3] = {};
                point->GetCoordinates(s);
                const Point3 p = local(s);
                CComPtr<ISketchPoint> made;
                if (m_target->CreateSketchPoint(p[0], p[1], p[2], &made) != S_OK) return {};
            }
        }
        // Closes the sketch, after which it is the newest feature and its name can be read.
        m_target->InsertSketch();
        CComPtr<IFeature> last;
        m_target->GetFeatureFromEnd(0, &last);
        return last ? FeatureName(last) : std::wstring();
    }

    // Makes a boss or a cut again, with its sketch, both ends, its start and its bodies. The order
    // is: draw the sketch, read the definition into plain values, give up access, then select in
    // the target and create.
    testing::AssertionResult CopyExtrusion(IExtrudeFeatureData* data, IFeature* feature, bool cut) {
        if (!data) return testing::AssertionFailure() << "no extrusion data";
        CComPtr<IFeature> sub;
        feature->GetFirstSubFeature(&sub);
        // The profile is taken to be the first feature below the extrusion; one without a sketch
        // there is refused.
        CComQIPtr<ISketch> profile(sub.p);
        if (!profile) return testing::AssertionFailure() << "no profile sketch";
        // Has to come before the selections below, since CopySketch clears the target's selection
        // and makes one of its own.
        const std::wstring sketch = CopySketch(profile);
        if (sketch.empty()) return testing::AssertionFailure() << "the sketch is not copied";

        SHORT granted = 0;
        data->AccessSelections(m_source, nullptr, &granted);
        if (granted != 1) return testing::AssertionFailure() << "no access";
        SHORT both = 0, flip = 0, reverse = 0, merge = 0, draft[2] = {}, outward[2] = {}, scope = 0, autoSelect = 0,
              offsetReverse = 0;
        LONG end[2] = {}, start = 0, bodies = 0;
        double depth[2] = {}, angle[2] = {}, offset = 0.0;
        data->GetBothDirections(&both);
        data->GetFlipSideToCut(&flip);
        data->GetReverseDirection(&reverse);
        data->GetMerge(&merge);
        std::vector<std::pair<StoredEntity, LONG>> selections;
        for (SHORT forward : {1, 0}) {
            // The data object's calls take 1 for the first direction and 0 for the second, while
            // the creation calls want first, then second. So forward 1 fills index 0 and forward 0
            // fills index 1.
            const int d = forward != 0 ? 0 : 1;
            data->GetEndCondition(forward, &end[d]);
            data->GetDepth(forward, &depth[d]);
            data->GetDraftWhileExtruding(forward, &draft[d]);
            data->GetDraftOutward(forward, &outward[d]);
            data->GetDraftAngle(forward, &angle[d]);
            LONG kind = hostapi::kExtrudeReferenceNone;
            CComPtr<IDispatch> reference;
            // S_OK comes only when this end has a reference, so a blind end adds nothing to the
            // list.
            if (data->GetEndReference(forward, &kind, &reference) == S_OK) {
                // Turns the kind of reference into a selection type, because Store and Reselect
                // work with those. A reference that is neither a plane nor a face is taken as a
                // vertex.
                const LONG selectionType = kind == hostapi::kExtrudeReferencePlane  ? hostapi::kSelectReferencePlane
                                           : kind == hostapi::kExtrudeReferenceFace ? hostapi::kSelectFace
                                                                                    : hostapi::kSelectVertex;
                // Both ends' references share mark 1, so their order tells them apart: the first
                // direction's is stored, and later selected, before the second's.
                selections.emplace_back(Store(reference, selectionType), 1);
            }
        }
        data->GetStartCondition(&start);
        data->GetStartOffset(&offset);
        data->GetStartOffsetReverse(&offsetReverse);
        // Stays empty when the extrusion starts from its sketch plane or at an offset, and then no
        // start entity is selected.
        std::optional<StoredEntity> startFace;
        {
            LONG kind = hostapi::kExtrudeReferenceNone;
            CComPtr<IDispatch> entity;
            if (data->GetStartEntity(&kind, &entity) == S_OK)
                startFace = Store(entity, kind == hostapi::kExtrudeReferencePlane ? hostapi::kSelectReferencePlane
                                                                                  : hostapi::kSelectFace);
        }
        data->GetFeatureScope(&scope);
        data->GetAutoSelect(&autoSelect);
        // A count of 0 means the definition lists no bodies, and the scope then rests on the scope
        // and autoSelect flags alone.
        data->GetFeatureScopeBodiesCount(&bodies);
        std::vector<StoredEntity> scopeBodies;
        if (bodies > 0) {
            CComVariant array;
            data->GetFeatureScopeBodies(&array);
            for (const auto& body : hosttest::Elements<IBody2>(array)) {
                // The middle of its box, inside the blocks these tests choose.
                double box[6] = {};
                // The box holds the lowest corner and then the highest. A block from (0.07, 0.02,
                // 0.01) to (0.09, 0.04, 0.02) gives (0.08, 0.03, 0.015). The plate would not be
                // found this way, as its middle lies in the hole.
                if (!body || body->GetBox(box) != S_OK) return testing::AssertionFailure() << "a scope body is gone";
                StoredEntity stored;
                stored.type = hostapi::kSelectSolidBody;
                stored.point = {(box[0] + box[3]) / 2, (box[1] + box[4]) / 2, (box[2] + box[5]) / 2};
                scopeBodies.push_back(stored);
            }
        }
        // From here on just the stored values are used. The entities of the definition have to be
        // read before this line.
        data->ReleaseSelectionAccess();

        // The start surface first, then the ends' references, the bodies and the sketch last.
        if (startFace && !Reselect(*startFace, 0)) return testing::AssertionFailure() << "the start face is not found";
        for (const auto& [entity, mark] : selections)
            if (!Reselect(entity, mark)) return testing::AssertionFailure() << "an end reference is not found";
        for (const StoredEntity& body : scopeBodies)
            if (!Reselect(body, hostapi::kMarkScopeBodies)) return testing::AssertionFailure() << "a body is not found";
        VARIANT_BOOL selected = VARIANT_FALSE;
        // Appended, so that the references chosen above stay selected. Selecting the sketch alone
        // would drop them.
        m_target->SelectByID(CComBSTR(sketch.c_str()), CComBSTR(L"SKETCH"), 0, 0, 0, VARIANT_TRUE, 0, &selected);
        if (selected == VARIANT_FALSE) return testing::AssertionFailure() << "the sketch is not selected";

        CComPtr<IFeatureManager> manager;
        m_target->GetFeatureManager(&manager);
        CComPtr<IFeature> made;
        // The definition says whether there are two directions and the creation call asks whether
        // there is one, so the flag is turned round.
        const SHORT one = both != 0 ? 0 : 1;
        // Two calls with different arguments: the boss takes merge, the cut does not. Both get the
        // values in the order first direction, second direction; a swap there would show up in a
        // boss of two unequal depths.
        const HRESULT hr =
            cut ? manager->CreateCutExtrusionFromStart(one, flip, reverse, end[0], end[1], depth[0], depth[1], draft[0],
                                                       draft[1], outward[0], outward[1], angle[0], angle[1], 0, 0, 0, 0,
                                                       0, scope, autoSelect, 0, 0, 0, start, offset, offsetReverse, &made)
                : manager->CreateBossExtrusionFromStart(one, flip, reverse, end[0], end[1], depth[0], depth[1],
                                                        draft[0], draft[1], outward[0], outward[1], angle[0], angle[1],
                                                        0, 0, 0, 0, merge, scope, autoSelect, start, offset,
                                                        offsetReverse, &made);
        // Both are checked, as a refusal is a success code (S_FALSE) that leaves no feature.
        if (hr != S_OK || !made) return testing::AssertionFailure() << "the extrusion is refused";
        return testing::AssertionSuccess();
    }

    // Handles the two kinds of draft the type tells apart. One about a parting line has a
    // direction of pull and edges; the other has a neutral face and the faces to tilt. The type
    // chooses what is read, which marks are used and the flag of the creation call, and these must
    // agree.
    testing::AssertionResult CopyDraft(IDraftFeatureData* data) {
        if (!data) return testing::AssertionFailure() << "no draft data";
        SHORT granted = 0;
        data->AccessSelections(m_source, nullptr, &granted);
        LONG type = -1, faceCount = 0, lineCount = 0, propagation = 0;
        double angle = 0.0;
        SHORT reverse = 0;
        data->GetType(&type);
        data->GetAngle(&angle);
        data->GetReverseDirection(&reverse);
        data->GetPropagationType(&propagation);
        data->GetFaceCount(&faceCount);
        data->GetPartingLineCount(&lineCount);
        CComPtr<IDispatch> reference;
        // Asks for the one reference that belongs to this kind; if it is missing there is nothing
        // to measure the angle from, and the copy is refused.
        if (type == hostapi::kDraftPartingLine)
            data->GetDirectionOfPull(&reference);
        else
            data->GetNeutralPlane(&reference);
        if (!reference) return testing::AssertionFailure() << "no neutral face or direction of pull";
        // Stored as a face in either case, so it is found again by a ray along its normal.
        const StoredEntity stored = Store(reference, hostapi::kSelectFace);
        std::vector<StoredEntity> items;
        CComVariant array;
        if (type == hostapi::kDraftPartingLine) {
            data->GetPartingLines(&array);
            for (const auto& edge : hosttest::Elements<IDispatch>(array)) items.push_back(Store(edge, hostapi::kSelectEdge));
        } else {
            data->GetFaces(&array);
            for (const auto& face : hosttest::Elements<IDispatch>(array)) items.push_back(Store(face, hostapi::kSelectFace));
        }
        data->ReleaseSelectionAccess();
        // Compares the entities with the count the definition reports. A list that came back short
        // would otherwise give a draft that succeeds on fewer faces.
        if (static_cast<LONG>(items.size()) != (type == hostapi::kDraftPartingLine ? lineCount : faceCount))
            return testing::AssertionFailure() << "the counts do not match the entities";
        // Mark 1 for the neutral face or direction of pull, 2 for faces to tilt and 4 for parting
        // lines, the same marks the test cases use when they make the drafts.
        if (!Reselect(stored, 1)) return testing::AssertionFailure() << "the neutral face is not found";
        for (const StoredEntity& item : items)
            if (!Reselect(item, type == hostapi::kDraftPartingLine ? 4 : 2))
                return testing::AssertionFailure() << "a face or parting line is not found";
        CComPtr<IFeatureManager> manager;
        m_target->GetFeatureManager(&manager);
        CComPtr<IFeature> made;
        if (manager->InsertDraft(angle, reverse, type == hostapi::kDraftPartingLine ? 1 : 0, propagation, 0, 0, &made) !=
            S_OK)
            return testing::AssertionFailure() << "the draft is refused";
        return testing::AssertionSuccess();
    }

    // Makes a revolve again from its profile, its axis and two angles. As for the extrusion, the
    // sketch is drawn before the selection is built.
    testing::AssertionResult CopyRevolve(IRevolveFeatureData* data, IFeature* feature, bool cut) {
        if (!data) return testing::AssertionFailure() << "no revolve data";
        CComPtr<IFeature> sub;
        feature->GetFirstSubFeature(&sub);
        CComQIPtr<ISketch> profile(sub.p);
        if (!profile) return testing::AssertionFailure() << "no profile sketch";
        const std::wstring sketch = CopySketch(profile);
        if (sketch.empty()) return testing::AssertionFailure() << "the sketch is not copied";
        SHORT granted = 0;
        data->AccessSelections(m_source, nullptr, &granted);
        LONG type = 0, axisType = 0;
        SHORT reverse = 0, merge = 1, scope = 0, autoSelect = 1;
        double first = 0.0, second = 0.0;
        data->GetType(&type);
        data->GetReverseDirection(&reverse);
        // The first argument is 1 for the first direction and 0 for the second, as in the
        // extrusion's data. Both angles are in radians and are passed on as read.
        data->GetAngle(1, &first);
        data->GetAngle(0, &second);
        data->GetMerge(&merge);
        data->GetFeatureScope(&scope);
        data->GetAutoSelect(&autoSelect);
        data->GetAxisType(&axisType);
        CComPtr<IDispatch> axis;
        if (data->GetAxis(&axis) != S_OK) return testing::AssertionFailure() << "no axis";
        // The definition says what kind of thing the axis is, and that serves directly as the
        // selection type: an edge is kept by its middle point, an axis feature by its name.
        const StoredEntity stored = Store(axis, axisType);
        data->ReleaseSelectionAccess();
        m_target->ClearSelection(hostapi::kClearWholeSelection);
        VARIANT_BOOL selected = VARIANT_FALSE;
        // Replaces the selection with the sketch, which has mark 0; the axis is then appended with
        // mark 4. Done the other way round, selecting the sketch would throw the axis out.
        m_target->SelectByID(CComBSTR(sketch.c_str()), CComBSTR(L"SKETCH"), 0, 0, 0, VARIANT_FALSE, 0, &selected);
        if (selected == VARIANT_FALSE || !Reselect(stored, 4)) return testing::AssertionFailure() << "the axis is not found";
        CComPtr<IFeatureManager> manager;
        m_target->GetFeatureManager(&manager);
        CComPtr<IFeature> made;
        // The two calls differ by merge, which the cut doesn't take. The second angle comes after
        // the reverse flag in both.
        const HRESULT hr = cut ? manager->FeatureRevolveCut(first, reverse, second, type, 0, scope, autoSelect, &made)
                               : manager->FeatureRevolve(first, reverse, second, type, 0, merge, scope, autoSelect, &made);
        if (hr != S_OK) return testing::AssertionFailure() << "the revolve is refused";
        return testing::AssertionSuccess();
    }

    /// The edges of a definition, kept and selected again (appending, no mark).
    testing::AssertionResult ReselectEdges(const VARIANT& edges, LONG count) {
        const auto all = hosttest::Elements<IDispatch>(edges);
        // An empty list is refused too, even where the count is 0, since a fillet or chamfer
        // without edges has nothing to work on.
        if (static_cast<LONG>(all.size()) != count || all.empty()) return testing::AssertionFailure() << "edges miscounted";
        std::vector<StoredEntity> stored;
        // Reads from the source's entities, so the callers give up access to the definition only
        // after this method returns.
        for (const auto& edge : all) stored.push_back(Store(edge, hostapi::kSelectEdge));
        for (const StoredEntity& edge : stored)
            if (!Reselect(edge, 0)) return testing::AssertionFailure() << "an edge is not found";
        return testing::AssertionSuccess();
    }

    // Copies fillets of one constant radius. Other types and fillets of several radii are reported
    // as failures, because the one default radius read here would not describe them.
    testing::AssertionResult CopyFillet(IFilletFeatureData* data) {
        if (!data) return testing::AssertionFailure() << "no fillet data";
        SHORT granted = 0;
        data->AccessSelections(m_source, nullptr, &granted);
        LONG type = -1, count = 0;
        double radius = 0.0;
        SHORT propagate = 0;
        data->GetType(&type);
        data->GetDefaultRadius(&radius);
        data->GetPropagateToTangentFaces(&propagate);
        data->GetEdgeCount(&count);
        CComVariant edges;
        data->GetEdges(&edges);
        // Checked before edges are selected; the type is in the message so that an unhandled kind
        // is easy to tell from a refused one.
        if (type != hostapi::kFilletConstant) return testing::AssertionFailure() << "a fillet of type " << type;
        if (auto found = ReselectEdges(edges, count); !found) return found;
        data->ReleaseSelectionAccess();
        SHORT multiple = 0;
        data->GetIsMultipleRadius(&multiple);
        if (multiple != 0) return testing::AssertionFailure() << "a fillet of several radii";
        LONG result = 0;
        // Success is reported through result, which must be 1; it starts at 0, so a call that
        // leaves it alone counts as a refusal.
        m_target->FeatureFillet(radius, propagate, 1, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, nullptr, &result);
        if (result != 1) return testing::AssertionFailure() << "the fillet is refused";
        return testing::AssertionSuccess();
    }

    // Passes both distances and the angle whatever the type is; the type tells the creation call
    // which of them count.
    testing::AssertionResult CopyChamfer(IChamferFeatureData* data) {
        if (!data) return testing::AssertionFailure() << "no chamfer data";
        SHORT granted = 0;
        data->AccessSelections(m_source, nullptr, &granted);
        LONG type = -1, count = 0;
        double first = 0.0, second = 0.0, angle = 0.0;
        SHORT equal = 0, flipped = 0;
        data->GetType(&type);
        data->GetEqualDistance(&equal);
        data->GetDistance(0, &first);
        data->GetDistance(1, &second);
        data->GetAngle(&angle);
        data->GetEdgeCount(&count);
        CComVariant edges;
        data->GetEdges(&edges);
        const auto all = hosttest::Elements<IDispatch>(edges);
        // The flip is asked for the first edge and used for the whole chamfer, as the creation
        // call takes one set of options. It therefore describes chamfers whose edges are flipped
        // alike.
        if (!all.empty()) data->IsFlippedFor(all.front(), &flipped);
        if (auto found = ReselectEdges(edges, count); !found) return found;
        data->ReleaseSelectionAccess();
        CComPtr<IFeatureManager> manager;
        m_target->GetFeatureManager(&manager);
        CComPtr<IFeature> made;
        const LONG options = flipped != 0 ? hostapi::kChamferFlip : 0;
        // Equal distance is a bit added to the type and not a separate argument. The order is
        // first distance, angle, second distance, so the angle stands between the two lengths.
        if (manager->InsertFeatureChamfer(options, type | (equal != 0 ? hostapi::kChamferEqualDistance : 0), first, angle,
                                          second, 0, 0, 0, &made) != S_OK)
            return testing::AssertionFailure() << "the chamfer is refused";
        return testing::AssertionSuccess();
    }

    /// The seeds of a pattern, by their names in the target, selected with mark.
    template <class Data>
    testing::AssertionResult SelectSeeds(Data* data, LONG mark) {
        // Works for the linear, circular, sketch and mirror definitions alike, since it needs just
        // the two calls made here. It must run while access is granted, and it appends, so the
        // caller's other selections stay.
        LONG count = 0;
        data->GetPatternFeatureCount(&count);
        CComVariant seeds;
        if (count < 1 || data->GetPatternFeatureArray(&seeds) != S_OK)
            return testing::AssertionFailure() << "the pattern gives no seeds";
        const auto features = hosttest::Elements<IFeature>(seeds);
        if (static_cast<LONG>(features.size()) != count) return testing::AssertionFailure() << "seeds miscounted";
        for (const auto& seed : features) {
            // There is no falling back on the source's name, as Reselect has for planes: a seed
            // must be a feature this copier made. A seed made before the copied range, such as the
            // plate, is reported as not found.
            const auto found = m_names.find(FeatureName(seed));
            VARIANT_BOOL selected = VARIANT_FALSE;
            if (found != m_names.end())
                m_target->SelectByID(CComBSTR(found->second.c_str()), CComBSTR(L"BODYFEATURE"), 0, 0, 0, VARIANT_TRUE,
                                     mark, &selected);
            if (selected == VARIANT_FALSE) return testing::AssertionFailure() << "a seed is not found";
        }
        return testing::AssertionSuccess();
    }

    /// A direction (0 an axis, 1 an edge) kept and selected again with mark.
    testing::AssertionResult SelectDirection(IDispatch* entity, LONG type, LONG mark) {
        // Reads the entity from the source and selects its match in the target in one go, so it
        // too has to be called before access is given up.
        if (!entity) return testing::AssertionFailure() << "no direction entity";
        StoredEntity stored;
        if (type == 0) {
            stored = Store(entity, hostapi::kSelectReferenceAxis);
            stored.type = hostapi::kSelectReferenceAxis;
        } else if (type == 1) {
            stored = Store(entity, hostapi::kSelectEdge);
        } else {
            // Other kinds of direction are refused with their number and not guessed at.
            return testing::AssertionFailure() << "a direction of type " << type;
        }
        if (!Reselect(stored, mark)) return testing::AssertionFailure() << "the direction is not found";
        return testing::AssertionSuccess();
    }

    /// The newest feature of the target with its definition changed by change.
    template <class Data>
    testing::AssertionResult ChangeNewest(const std::function<void(Data*)>& change) {
        // For settings the pattern creation calls have no argument for. The pattern is made first,
        // then its definition is read, altered and given back. It relies on the pattern being the
        // newest feature, so nothing may be created between the two steps.
        CComPtr<IFeature> last;
        m_target->GetFeatureFromEnd(0, &last);
        CComPtr<IDispatch> definition;
        if (!last || last->GetDefinition(&definition) != S_OK) return testing::AssertionFailure() << "no definition";
        CComQIPtr<Data> data(definition.p);
        if (!data) return testing::AssertionFailure() << "no data";
        // data and definition are two interfaces of one object, so what change sets through the
        // first is what is handed back through the second.
        change(data);
        VARIANT_BOOL changed = VARIANT_FALSE;
        last->ModifyDefinition(definition, m_target, nullptr, &changed);
        // The flag is what tells whether the host took the change; the call's own result is not
        // used.
        if (changed == VARIANT_FALSE) return testing::AssertionFailure() << "the change is refused";
        return testing::AssertionSuccess();
    }

    // Makes the plain pattern by its counts and spacings, then applies the skipped instances and
    // the flags as a change of the new feature.
    testing::AssertionResult CopyLinearPattern(ILinearPatternFeatureData* data) {
        if (!data) return testing::AssertionFailure() << "no pattern data";
        SHORT granted = 0;
        data->AccessSelections(m_source, nullptr, &granted);
        // The values for the second direction are passed even when there is none; a count of 1
        // then means no further instances along it.
        LONG count1 = 1, count2 = 1, type1 = -1, type2 = -1;
        double spacing1 = 0.1, spacing2 = 0.1;
        VARIANT_BOOL reverse1 = VARIANT_FALSE, reverse2 = VARIANT_FALSE, second = VARIANT_FALSE, seedOnly = VARIANT_FALSE,
                     vary = VARIANT_FALSE, geometry = VARIANT_FALSE;
        data->GetD1TotalInstances(&count1);
        data->GetD1Spacing(&spacing1);
        data->GetD1ReverseDirection(&reverse1);
        data->GetD2IsSpecified(&second);
        data->GetVarySketch(&vary);
        data->GetGeometryPattern(&geometry);
        CComPtr<IDispatch> d1, d2;
        data->GetD1AxisType(&type1);
        data->GetD1Axis(&d1);
        // The second direction's settings are read only if the definition says it has one; the
        // defaults above stand otherwise.
        if (second != VARIANT_FALSE) {
            data->GetD2TotalInstances(&count2);
            data->GetD2Spacing(&spacing2);
            data->GetD2ReverseDirection(&reverse2);
            data->GetD2PatternSeedOnly(&seedOnly);
            data->GetD2AxisType(&type2);
            data->GetD2Axis(&d2);
        }
        LONG skipCount = 0;
        data->GetSkippedItemCount(&skipCount);
        CComVariant skippedArray;
        data->GetSkippedItems(&skippedArray);
        std::vector<LONG> skipped = LongElements(skippedArray);
        // Seeds have mark 4, the first direction 1 and the second 2. All are selected before
        // access is given up, because the helpers read the source's entities as they go.
        if (auto seeds = SelectSeeds(data, 4); !seeds) return seeds;
        if (auto one = SelectDirection(d1, type1, 1); !one) return one;
        if (second != VARIANT_FALSE)
            if (auto two = SelectDirection(d2, type2, 2); !two) return two;
        data->ReleaseSelectionAccess();
        // LongElements drops what it can't read, so a short list is caught here. Without this the
        // copy would have instances that the source leaves out.
        if (static_cast<LONG>(skipped.size()) != skipCount) return testing::AssertionFailure() << "skips miscounted";
        CComPtr<IFeatureManager> manager;
        m_target->GetFeatureManager(&manager);
        CComPtr<IFeature> made;
        if (manager->FeatureLinearPattern(count1, spacing1, count2, spacing2, reverse1, reverse2, nullptr, nullptr,
                                          &made) != S_OK)
            return testing::AssertionFailure() << "the pattern is refused";
        // The creation call takes no skipped instances, no seed-only flag and no geometry flag. If
        // none of them is set the pattern is finished as it stands, and a second rebuild is
        // spared.
        if (skipped.empty() && seedOnly == VARIANT_FALSE && geometry == VARIANT_FALSE) return testing::AssertionSuccess();
        // Inside the function made is the definition's data and hides the feature of the same name
        // outside.
        return ChangeNewest<ILinearPatternFeatureData>([&](ILinearPatternFeatureData* made) {
            // The list is passed as a count and a pointer to its elements, valid for as long as
            // skipped lives, which is past the end of the change.
            if (!skipped.empty()) made->SetSkippedItems(static_cast<LONG>(skipped.size()), skipped.data());
            if (seedOnly != VARIANT_FALSE) made->SetD2PatternSeedOnly(VARIANT_TRUE);
            made->SetVarySketch(vary);
            made->SetGeometryPattern(geometry);
        });
    }

    // As for the linear pattern, with one axis in place of two directions: create first, then
    // change what the creation call can't express.
    testing::AssertionResult CopyCircularPattern(ICircularPatternFeatureData* data) {
        if (!data) return testing::AssertionFailure() << "no pattern data";
        SHORT granted = 0;
        data->AccessSelections(m_source, nullptr, &granted);
        LONG count = 0, type = -1;
        double spacing = 0.0;
        VARIANT_BOOL reverse = VARIANT_FALSE, equal = VARIANT_FALSE, vary = VARIANT_FALSE, geometry = VARIANT_FALSE;
        data->GetTotalInstances(&count);
        data->GetSpacing(&spacing);
        data->GetReverseDirection(&reverse);
        data->GetEqualSpacing(&equal);
        data->GetVarySketch(&vary);
        data->GetGeometryPattern(&geometry);
        CComPtr<IDispatch> axis;
        data->GetAxisType(&type);
        data->GetAxis(&axis);
        CComVariant skippedArray;
        data->GetSkippedItems(&skippedArray);
        std::vector<LONG> skipped = LongElements(skippedArray);
        if (auto seeds = SelectSeeds(data, 4); !seeds) return seeds;
        if (auto one = SelectDirection(axis, type, 1); !one) return one;
        data->ReleaseSelectionAccess();
        CComPtr<IFeatureManager> manager;
        m_target->GetFeatureManager(&manager);
        CComPtr<IFeature> made;
        // The spacing is taken as the step between instances here, even where the source shares it
        // out. With 4 instances and a quarter turn the pattern first goes all the way round.
        if (manager->FeatureCircularPattern(count, spacing, reverse, nullptr, &made) != S_OK || !made)
            return testing::AssertionFailure() << "the pattern is refused";
        if (equal == VARIANT_FALSE && skipped.empty() && geometry == VARIANT_FALSE) return testing::AssertionSuccess();
        return ChangeNewest<ICircularPatternFeatureData>([&](ICircularPatternFeatureData* made) {
            // Now the same spacing is read as the whole angle to divide among the instances. This
            // must follow the creation, and without it the copy would keep the wide steps.
            if (equal != VARIANT_FALSE) made->SetEqualSpacing(VARIANT_TRUE);
            if (!skipped.empty()) made->SetSkippedItems(static_cast<LONG>(skipped.size()), skipped.data());
            made->SetVarySketch(vary);
            made->SetGeometryPattern(geometry);
        });
    }

    // Mirrors seeds about a reference plane or a flat face. The plane is stored first and selected
    // last; the marks, 1 for seeds and 2 for the plane, keep them apart.
    testing::AssertionResult CopyMirror(IMirrorPatternFeatureData* data) {
        if (!data) return testing::AssertionFailure() << "no mirror data";
        SHORT granted = 0;
        data->AccessSelections(m_source, nullptr, &granted);
        VARIANT_BOOL geometry = VARIANT_FALSE;
        data->GetGeometryPattern(&geometry);
        CComPtr<IDispatch> plane;
        if (data->GetMirrorPlane(&plane) != S_OK) return testing::AssertionFailure() << "no mirror plane";
        StoredEntity stored;
        // A reference plane is a feature and a face is not, so the interface tells the two apart.
        // The plane is then found by name and the face by a ray.
        if (CComQIPtr<IFeature>(plane.p)) {
            stored = Store(plane, hostapi::kSelectReferencePlane);
            stored.type = hostapi::kSelectReferencePlane;
        } else {
            stored = Store(plane, hostapi::kSelectFace);
        }
        // The seeds have mark 1 here, where the patterns use 4; with the wrong mark the mirror
        // would not see them as its seeds.
        if (auto seeds = SelectSeeds(data, 1); !seeds) return seeds;
        data->ReleaseSelectionAccess();
        if (!Reselect(stored, 2)) return testing::AssertionFailure() << "the mirror plane is not found";
        CComPtr<IFeatureManager> manager;
        m_target->GetFeatureManager(&manager);
        CComPtr<IFeature> made;
        if (manager->InsertMirrorFeature(0, geometry != VARIANT_FALSE ? 1 : 0, 0, VARIANT_FALSE, &made) != S_OK)
            return testing::AssertionFailure() << "the mirror is refused";
        return testing::AssertionSuccess();
    }

    // Draws the driving sketch again and repeats the seeds at its points. The sketch is drawn
    // within the granted access, since it comes from the definition and not from a feature below
    // the pattern.
    testing::AssertionResult CopySketchPattern(ISketchPatternFeatureData* data) {
        if (!data) return testing::AssertionFailure() << "no pattern data";
        SHORT granted = 0;
        data->AccessSelections(m_source, nullptr, &granted);
        VARIANT_BOOL centroid = VARIANT_FALSE, geometry = VARIANT_FALSE;
        data->GetUseCentroid(&centroid);
        data->GetGeometryPattern(&geometry);
        CComPtr<IDispatch> sketchObject;
        data->GetSketch(&sketchObject);
        CComQIPtr<ISketch> sketch(sketchObject.p);
        // Starts at 1, so the sketch counts as flat only if the call says so.
        SHORT spatial = 1;
        // CopySketch needs one plane for the sketch, so a 3D sketch can't be copied by it and is
        // refused here.
        if (!sketch || sketch->Is3D(&spatial) != S_OK || spatial != 0)
            return testing::AssertionFailure() << "no flat driving sketch";
        const std::wstring copied = CopySketch(sketch);
        if (copied.empty()) return testing::AssertionFailure() << "the sketch is not copied";
        // Drawing the sketch leaves selections of its own behind, which the seeds would otherwise
        // be added to.
        m_target->ClearSelection(hostapi::kClearWholeSelection);
        if (auto seeds = SelectSeeds(data, 4); !seeds) return seeds;
        data->ReleaseSelectionAccess();
        VARIANT_BOOL selected = VARIANT_FALSE;
        m_target->SelectByID(CComBSTR(copied.c_str()), CComBSTR(L"SKETCH"), 0, 0, 0, VARIANT_TRUE, 64, &selected);
        if (selected == VARIANT_FALSE) return testing::AssertionFailure() << "the sketch is not selected";
        CComPtr<IFeatureManager> manager;
        m_target->GetFeatureManager(&manager);
        CComPtr<IFeature> made;
        if (manager->InsertSketchPattern(centroid, geometry, &made) != S_OK)
            return testing::AssertionFailure() << "the pattern is refused";
        return testing::AssertionSuccess();
    }

    IModelDoc* m_source;
    IModelDoc* m_target;
    // Source names to target names for each feature copied so far. Sketches have no entries:
    // CopySketch returns the new name straight to the method that needs it.
    std::map<std::wstring, std::wstring> m_names;
};

/// The bodies of a part together: their volume and faces, how many there are.
struct PartFacts {
    double volume = 0.0;
    long faces = 0;
    long bodies = 0;
};

// Sums over the bodies, so two parts can be compared without matching body to body. Anything but a
// part, or a part that gives no bodies, yields zeros, which the comparison with the plate's volume
// then shows up.
PartFacts FactsOf(IModelDoc* document) {
    PartFacts facts;
    CComQIPtr<IPartDoc> part(document);
    CComVariant bodies;
    if (!part || part->GetBodies(&bodies) != S_OK) return facts;
    for (const auto& body : hosttest::Elements<IBody2>(bodies)) {
        double values[12] = {};
        // Element 3 of the mass properties is the volume. A body whose properties fail adds no
        // volume but is still counted.
        if (body->GetMassProperties(1.0, values) == S_OK) facts.volume += values[3];
        LONG faces = 0;
        body->GetFaceCount(&faces);
        facts.faces += faces;
        ++facts.bodies;
    }
    return facts;
}

// The first body of the part, or null if it has none. It stands for the whole part only where
// there is exactly one body, which CopyAndCompare checks before calling it.
CComPtr<IBody2> BodyOf(IModelDoc* document) {
    CComQIPtr<IPartDoc> part(document);
    CComVariant bodies;
    if (!part || part->GetBodies(&bodies) != S_OK) return nullptr;
    const auto all = hosttest::Elements<IBody2>(bodies);
    return all.empty() ? nullptr : all.front();
}

// Holds two parts made from the same plate: document, from the base class, where a test builds its
// feature, and target, which the copier writes to. The helpers below work on document, so that
// target changes through the copier or by a test's own explicit calls.
class DefinitionCopyTest : public hosttest::FeatureTest {
public:
    // The table's cases build their features through these.
    using FeatureTest::document;
    using FeatureTest::Failure;
    using FeatureTest::Rectangle;
    using FeatureTest::SketchOnTop;

protected:
    void SetUp() override {
        FeatureTest::SetUp();
        // The second part is opened from the same measures as the plate the tests build on,
        // because references are found again by place: a point on the source's plate must lie on
        // this one too.
        auto opened = host.OpenPartFromShape(testsupport::plateWithThroughHole(kLength, kWidth, kThickness, kHoleRadius),
                                             L"copy");
        ASSERT_TRUE(opened) << opened.error().message;
        target = *opened;
        // Taken before a test adds features. As positions start at 0, this count is the position
        // of the first feature to copy.
        document->GetFeatureCount(&m_firstFeature);
        // The untouched plate's facts, against which the tests show that a feature changed
        // something, or that a failed one did not.
        m_plate = FactsOf(document);
    }

    /// The whole copy and the comparison of the two parts' bodies.
    void CopyAndCompare(long expectedBodies = 1) {
        Copier copier(document, target);
        ASSERT_TRUE(copier.CopyHistory(m_firstFeature));
        const PartFacts source = FactsOf(document);
        const PartFacts copy = FactsOf(target);
        // Checks the source against the number the case expects, and the copy against the source,
        // so a case that builds the wrong thing isn't hidden by a faithful copy of it.
        EXPECT_EQ(source.bodies, expectedBodies);
        EXPECT_EQ(copy.bodies, source.bodies);
        // The tolerance is relative because the volumes are tiny. The plate has about 5.7e-5, so
        // the bound is about 5.7e-14; an absolute 1e-6 would let an error of nearly 2 percent
        // through.
        EXPECT_NEAR(copy.volume, source.volume, 1e-9 * source.volume);
        EXPECT_EQ(copy.faces, source.faces);
        // The features changed the plate, so the comparison says something.
        EXPECT_GT(std::abs(source.volume - m_plate.volume), 1e-9 * m_plate.volume);
        // And the two solids lie where each other lies: what they share is all of either.
        if (source.bodies == 1) {
            CComPtr<IBody2> mine = BodyOf(document), copied = BodyOf(target);
            ASSERT_TRUE(mine && copied);
            CComPtr<IBody2> shared;
            LONG error = -1;
            ASSERT_EQ(mine->Boolean(hostapi::kBooleanIntersect, copied, &shared, &error), S_OK);
            double values[12] = {};
            ASSERT_EQ(shared->GetMassProperties(1.0, values), S_OK);
            // A copy lying elsewhere shares less than the whole. The bound is wider than for the
            // volumes above, as this solid is the result of one more operation.
            EXPECT_NEAR(values[3], source.volume, 1e-7 * source.volume);
        }
    }

public:
    /// Selects the face of the plate that a ray from p along -n meets (n its outward normal).
    bool SelectFace(const Point3& p, const Point3& n, LONG mark, bool append = true) {
        // The same step of 0.001 that Reselect takes, so a face a test can pick is picked by the
        // copier in the same way.
        const Point3 from = Add(p, n, 1e-3);
        VARIANT_BOOL selected = VARIANT_FALSE;
        document->SelectByRay(from[0], from[1], from[2], -n[0], -n[1], -n[2], 0.0, hostapi::kSelectFace,
                              append ? VARIANT_TRUE : VARIANT_FALSE, mark, &selected);
        return selected != VARIANT_FALSE;
    }
    // Always appends, so several calls build up a selection. Tests clear it first or begin with a
    // call that doesn't append.
    bool SelectAt(const wchar_t* type, const Point3& p, LONG mark = 0) {
        VARIANT_BOOL selected = VARIANT_FALSE;
        document->SelectByID(CComBSTR(L""), CComBSTR(type), p[0], p[1], p[2], VARIANT_TRUE, mark, &selected);
        return selected != VARIANT_FALSE;
    }
    CComPtr<IFeatureManager> Manager() {
        CComPtr<IFeatureManager> manager;
        document->GetFeatureManager(&manager);
        return manager;
    }
    /// A square profile on the top face, from (x0, y0) with side a.
    void SquareOnTop(double x0, double y0, double a) {
        // The sketch is left open: BossFromStart and CutFromStart are called on it as it stands,
        // without closing it first.
        SketchOnTop();
        Rectangle(x0, y0, x0 + a, y0 + a, kThickness);
    }
    HRESULT BossFromStart(const hosttest::Extrusion& e, LONG start = hostapi::kStartFromSketchPlane, double offset = 0.0,
                          SHORT merge = 1, SHORT scope = 1, SHORT autoSelect = 1) {
        CComPtr<IFeature> made;
        // The second direction gets its end and depth from e but no draft. The feature is let go
        // here; a test that needs it asks for the newest feature or its name.
        return Manager()->CreateBossExtrusionFromStart(e.oneDirection, e.flipSide, e.reverse, e.end1, e.end2, e.depth1,
                                                       e.depth2, e.draft1, 0, e.outward1, 0, e.angle1, 0.0, 0, 0, 0, 0,
                                                       merge, scope, autoSelect, start, offset, 0, &made);
    }
    /// A small square cut 0.004 deep from the top at (x0, y0); its name.
    std::wstring SquareCut(double x0, double y0, double a) {
        SquareOnTop(x0, y0, a);
        hosttest::Extrusion e;
        e.depth1 = 0.004;
        // EXPECT and not ASSERT, because the function returns a name and ASSERT can be used only
        // in functions that return void.
        EXPECT_EQ(CutFromStart(e), S_OK) << Failure();
        return LastFeatureName();
    }
    /// The newest feature's definition changed by change and given back to it.
    template <class Data>
    void ChangeNewest(const std::function<void(Data*)>& change) {
        // The counterpart for the source part of the copier's method of the same name. It reports
        // through ASSERT, which leaves this function alone, so the caller goes on; the case runner
        // looks for failures before copying.
        CComPtr<IFeature> last;
        document->GetFeatureFromEnd(0, &last);
        ASSERT_TRUE(last);
        CComPtr<IDispatch> definition;
        ASSERT_EQ(last->GetDefinition(&definition), S_OK);
        CComQIPtr<Data> data(definition.p);
        ASSERT_TRUE(data);
        change(data);
        VARIANT_BOOL changed = VARIANT_FALSE;
        ASSERT_EQ(last->ModifyDefinition(definition, document, nullptr, &changed), S_OK);
        ASSERT_EQ(changed, VARIANT_TRUE) << Failure();
    }
    using FeatureTest::LastFeatureName;
    using FeatureTest::Line;
    HRESULT CutFromStart(const hosttest::Extrusion& e) {
        CComPtr<IFeature> made;
        // The scope flags and the start are fixed here; the cases vary what is in e. The ends'
        // references, where there are any, come from the selection made beforehand.
        return Manager()->CreateCutExtrusionFromStart(e.oneDirection, e.flipSide, e.reverse, e.end1, e.end2, e.depth1,
                                                      e.depth2, e.draft1, 0, e.outward1, 0, e.angle1, 0.0, 0, 0, 0, 0, 0,
                                                      1, 1, 0, 0, 0, hostapi::kStartFromSketchPlane, 0.0, 0, &made);
    }

protected:
    // Holds a reference, which is what keeps the part alive for the copier's plain pointer.
    CComPtr<IModelDoc> target;
    LONG m_firstFeature = 0;
    PartFacts m_plate;
};

struct CopyCase {
    // Becomes part of the test's name, so it has to be unique among the cases and made of letters,
    // digits and underscores.
    const char* name;
    // Builds the feature on the fixture it is given. It is called from outside the class, which is
    // why the helpers it uses are public.
    std::function<void(DefinitionCopyTest&)> make;
    // Bodies the source must have afterwards. With 2 the check that the solids coincide is left
    // out.
    long bodies = 1;
};

// Ties the fixture to the list of cases, so each runs as a test with two fresh parts.
class DefinitionCopyCases : public DefinitionCopyTest, public testing::WithParamInterface<CopyCase> {};

TEST_P(DefinitionCopyCases, TheCopyMadeFromTheDefinitionHoldsTheSameSolid) {
    GetParam().make(*this);
    // An ASSERT that fails inside make ends only the lambda. Without this check the copy would run
    // on a half-built part and bury the real failure under others.
    if (HasFatalFailure() || HasNonfatalFailure()) return;
    CopyAndCompare(GetParam().bodies);
}

// The plate: 0.1 by 0.06 by 0.01 from the origin up, a hole of radius 0.01 through (0.05, 0.03).
const double kTop = 0.01;

INSTANTIATE_TEST_SUITE_P(
    Kinds, DefinitionCopyCases,
    testing::Values(
        CopyCase{"BossTwoDirectionsWithDraft",
                 [](DefinitionCopyTest& t) {
                     t.SquareOnTop(0.01, 0.01, 0.02);
                     hosttest::Extrusion e;
                     // Two directions of unequal depth, 0.02 and 0.005, with a draft on the first
                     // alone, so a copier that mixes up the directions changes the volume. The
                     // second end runs into the plate and stops within its 0.01.
                     e.oneDirection = 0;
                     e.depth1 = 0.02;
                     e.end2 = hostapi::kEndBlind;
                     e.depth2 = 0.005;
                     e.draft1 = 1;
                     e.angle1 = 0.1;
                     ASSERT_EQ(t.BossFromStart(e), S_OK) << t.Failure();
                 }},
        CopyCase{"CutFlippedToTheOtherSide",
                 [](DefinitionCopyTest& t) {
                     t.SquareOnTop(0.065, 0.01, 0.03);
                     hosttest::Extrusion e;
                     // The flag makes the cut take what lies outside the square. If the copy lost
                     // it, the pocket would be the square itself, 0.03 by 0.03 by 0.004, or
                     // 3.6e-6, and the volumes would differ.
                     e.flipSide = 1;
                     e.depth1 = 0.004;
                     ASSERT_EQ(t.CutFromStart(e), S_OK) << t.Failure();
                 }},
        CopyCase{"BossFromAnOffsetStart",
                 [](DefinitionCopyTest& t) {
                     t.SquareOnTop(0.01, 0.01, 0.02);
                     hosttest::Extrusion e;
                     e.depth1 = 0.01;
                     // Started 0.003 above the top, the boss runs from z 0.013 to 0.023 and
                     // doesn't touch the plate, hence two bodies. A copy that lost the offset
                     // would join the plate and leave one.
                     ASSERT_EQ(t.BossFromStart(e, hostapi::kStartFromOffset, 0.003), S_OK) << t.Failure();
                 },
                 2},
        CopyCase{"BossFromAStartFace",
                 [](DefinitionCopyTest& t) {
                     // A sketch on a plane above the plate, started on the plate's top face.
                     const std::wstring plane = hosttest::OffsetPlane(t.document, L"Front Plane", 0.03);
                     ASSERT_FALSE(plane.empty());
                     ASSERT_EQ(t.document->InsertSketch(), S_OK);
                     t.Rectangle(0.01, 0.01, 0.03, 0.03, 0.03);
                     ASSERT_EQ(t.document->InsertSketch(), S_OK);
                     ASSERT_TRUE(t.SelectFace({0.015, 0.015, kTop}, {0, 0, 1}, 0));
                     hosttest::Extrusion e;
                     e.depth1 = 0.004;
                     // The sketch is at z 0.03 but the boss starts on the top at 0.01, so it joins
                     // the plate. Without the start face it would hang at 0.03 as a second body.
                     ASSERT_EQ(t.BossFromStart(e, hostapi::kStartFromSurface), S_OK) << t.Failure();
                 }},
        CopyCase{"CutUpToAPlane",
                 [](DefinitionCopyTest& t) {
                     // The plane is a feature that comes before the cut. It is therefore copied
                     // first, and the cut's end reference is found through its entry in m_names.
                     const std::wstring plane = hosttest::OffsetPlane(t.document, L"Front Plane", 0.004);
                     ASSERT_FALSE(plane.empty());
                     t.SquareOnTop(0.065, 0.01, 0.02);
                     ASSERT_TRUE(hosttest::SelectNamed(t.document, plane, L"PLANE", 1));
                     hosttest::Extrusion e;
                     e.end1 = hostapi::kEndUpToSurface;
                     // From the top at z 0.01 down to the plane at 0.004, so the cut is 0.006
                     // deep. The depth in e is not what decides it.
                     ASSERT_EQ(t.CutFromStart(e), S_OK) << t.Failure();
                 }},
        CopyCase{"BossUpToAVertexFromBelow",
                 [](DefinitionCopyTest& t) {
                     // A sketch on a plane below the plate, run up to its top corner.
                     const std::wstring plane = hosttest::OffsetPlane(t.document, L"Front Plane", -0.02);
                     ASSERT_FALSE(plane.empty());
                     ASSERT_EQ(t.document->InsertSketch(), S_OK);
                     t.Rectangle(0.01, 0.01, 0.03, 0.02, -0.02);
                     ASSERT_EQ(t.document->InsertSketch(), S_OK);
                     // The vertex need not lie over the profile, since just its height matters:
                     // from z -0.02 up to 0.01. What shows below the plate is 0.02 by 0.01 by
                     // 0.02, or 4e-6.
                     ASSERT_TRUE(t.SelectAt(L"VERTEX", {0.1, 0.06, kTop}, 1));
                     hosttest::Extrusion e;
                     e.end1 = hostapi::kEndUpToVertex;
                     ASSERT_EQ(t.BossFromStart(e), S_OK) << t.Failure();
                 }},
        CopyCase{"BossScopedToOneOfTwoBodies",
                 [](DefinitionCopyTest& t) {
                     // A block of its own beside the plate, then a boss over both united with the block alone.
                     t.SquareOnTop(0.07, 0.02, 0.02);
                     hosttest::Extrusion block;
                     block.depth1 = 0.01;
                     // The last argument turns merging off, so the block stays a body of its own
                     // though it stands on the plate.
                     ASSERT_EQ(t.BossFromStart(block, hostapi::kStartFromSketchPlane, 0.0, 0), S_OK) << t.Failure();
                     t.document->ClearSelection(hostapi::kClearWholeSelection);
                     ASSERT_TRUE(t.SelectFace({0.08, 0.03, 0.02}, {0, 0, 1}, 0, false));
                     ASSERT_EQ(t.document->InsertSketch(), S_OK);
                     t.Rectangle(0.065, 0.025, 0.085, 0.035, 0.02);
                     ASSERT_EQ(t.document->InsertSketch(), S_OK);
                     // Picks the block by a point in its middle, the same point that the copier
                     // works out from the block's box.
                     ASSERT_TRUE(t.SelectAt(L"SOLIDBODY", {0.08, 0.03, 0.015}, hostapi::kMarkScopeBodies));
                     hosttest::Extrusion e;
                     e.depth1 = 0.015;
                     // Reversed, the boss runs from z 0.02 down to 0.005, through the block and
                     // into the plate. A scope lost in the copy would join it to both and leave
                     // one body.
                     e.reverse = 1;
                     // Automatic choice of bodies is off, so the one selected body is the whole
                     // scope.
                     ASSERT_EQ(t.BossFromStart(e, hostapi::kStartFromSketchPlane, 0.0, 1, 1, 0), S_OK) << t.Failure();
                 },
                 2},
        CopyCase{"PlaneAtADistanceCarriesASketch",
                 [](DefinitionCopyTest& t) {
                     ASSERT_TRUE(t.SelectFace({0.02, 0.02, kTop}, {0, 0, 1}, 0, false));
                     CComPtr<IFeature> plane;
                     // A plane 0.02 above the top, at z 0.03. It rests on a face, so the copier
                     // goes by its constraints and finds the face again by a ray.
                     ASSERT_EQ(t.Manager()->InsertRefPlane(hostapi::kPlaneDistance, 0.02, -1, 0, -1, 0, &plane), S_OK)
                         << t.Failure();
                     ASSERT_EQ(t.document->InsertSketch(), S_OK);
                     t.Rectangle(0.01, 0.01, 0.03, 0.03, 0.03);
                     ASSERT_EQ(t.document->InsertSketch(), S_OK);
                     ASSERT_TRUE(t.SelectFace({0.015, 0.015, kTop}, {0, 0, 1}, 1));
                     hosttest::Extrusion e;
                     e.end1 = hostapi::kEndUpToSurface;
                     // The sketch lies above the plate, so the boss has to run down, from z 0.03
                     // to the top at 0.01. The copied sketch sits on a plane that CopySketch makes
                     // for it and not on the copy of this one.
                     e.reverse = 1;
                     ASSERT_EQ(t.BossFromStart(e), S_OK) << t.Failure();
                 }},
        CopyCase{"DraftAboutANeutralFace",
                 [](DefinitionCopyTest& t) {
                     ASSERT_TRUE(t.SelectFace({0.02, 0.02, kTop}, {0, 0, 1}, 1, false));
                     // The end face at x = 0 tilts about the top. Over the height of 0.01, an
                     // angle of 0.1 moves its lower edge by 0.01 · tan 0.1, about 0.001.
                     ASSERT_TRUE(t.SelectFace({0.0, 0.03, 0.005}, {-1, 0, 0}, 2));
                     CComPtr<IFeature> made;
                     ASSERT_EQ(t.Manager()->InsertDraft(0.1, 0, 0, 0, 0, 0, &made), S_OK) << t.Failure();
                 }},
        CopyCase{"DraftFromAPartingLine",
                 [](DefinitionCopyTest& t) {
                     // A block on the plate; its side tilts about the line where it stands.
                     t.SquareOnTop(0.01, 0.01, 0.02);
                     hosttest::Extrusion e;
                     e.depth1 = 0.02;
                     ASSERT_EQ(t.BossFromStart(e), S_OK) << t.Failure();
                     t.document->ClearSelection(hostapi::kClearWholeSelection);
                     // Picked at (0.005, 0.005), beside the block, so that the ray meets the
                     // plate's top and not the block above it.
                     ASSERT_TRUE(t.SelectFace({0.005, 0.005, kTop}, {0, 0, 1}, 1, false));
                     // The middle of the block's lower edge at x 0.01, where its side meets the
                     // plate. Mark 4 makes it a parting line.
                     ASSERT_TRUE(t.SelectAt(L"EDGE", {0.01, 0.02, kTop}, 4));
                     CComPtr<IFeature> made;
                     ASSERT_EQ(t.Manager()->InsertDraft(0.1, 0, 1, 0, 0, 0, &made), S_OK) << t.Failure();
                 }},
        CopyCase{"CutRevolvedAboutAnEdge",
                 [](DefinitionCopyTest& t) {
                     // A rectangle against the plate's front top edge, turned a full turn about it.
                     ASSERT_TRUE(hosttest::SelectNamed(t.document, L"Top Plane", L"PLANE", 0, false));
                     ASSERT_EQ(t.document->InsertSketch(), S_OK);
                     // The points lie in the plate's front face, y = 0, from z 0.007 to the top at
                     // 0.01. The last line lies on the edge that serves as the axis.
                     t.Line({0.02, 0.0, 0.007}, {0.04, 0.0, 0.007});
                     t.Line({0.04, 0.0, 0.007}, {0.04, 0.0, kTop});
                     t.Line({0.04, 0.0, kTop}, {0.02, 0.0, kTop});
                     t.Line({0.02, 0.0, kTop}, {0.02, 0.0, 0.007});
                     ASSERT_EQ(t.document->InsertSketch(), S_OK);
                     const std::wstring sketch = t.LastFeatureName();
                     t.document->ClearSelection(hostapi::kClearWholeSelection);
                     ASSERT_TRUE(hosttest::SelectNamed(t.document, sketch, L"SKETCH", 0, false));
                     // The edge is picked at x 0.07, well away from the rectangle, which spans
                     // 0.02 to 0.04; a point near the profile could be taken for something of the
                     // sketch.
                     ASSERT_TRUE(t.SelectAt(L"EDGE", {0.07, 0.0, kTop}, 4));
                     CComPtr<IFeature> made;
                     // A full turn of radius 0.003 over a length of 0.02, of which one quarter
                     // lies in the plate. It takes away π · 0.003² / 4 · 0.02, about 1.4e-7.
                     ASSERT_EQ(t.Manager()->FeatureRevolveCut(2 * std::numbers::pi, 0, 0.0, hostapi::kRevolveOneDirection,
                                                              0, 0, 1, &made),
                               S_OK)
                         << t.Failure();
                 }},
        CopyCase{"FilletOfTwoTopEdges",
                 [](DefinitionCopyTest& t) {
                     // Two edges that meet at the corner (0.1, 0, 0.01), so a copy that lost one
                     // of them would have another volume and another face count.
                     ASSERT_TRUE(t.SelectAt(L"EDGE", {0.05, 0.0, kTop}));
                     ASSERT_TRUE(t.SelectAt(L"EDGE", {0.1, 0.03, kTop}));
                     LONG result = 0;
                     ASSERT_EQ(t.document->FeatureFillet(0.002, 0, 1, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, nullptr, &result),
                               S_OK)
                         << t.Failure();
                     ASSERT_EQ(result, 1);
                 }},
        CopyCase{"ChamferByDistanceAndAngleFlipped",
                 [](DefinitionCopyTest& t) {
                     ASSERT_TRUE(t.SelectAt(L"EDGE", {0.05, 0.06, kTop}));
                     CComPtr<IFeature> made;
                     // One leg is 0.003 and the other 0.003 · tan 0.5, about 0.0016. Losing the
                     // flip swaps the legs but leaves the volume and the face count alike, so it
                     // is the check of the shared solid that would notice.
                     ASSERT_EQ(t.Manager()->InsertFeatureChamfer(hostapi::kChamferFlip, hostapi::kChamferAngleDistance,
                                                                 0.003, 0.5, 0.0, 0, 0, 0, &made),
                               S_OK)
                         << t.Failure();
                 }},
        CopyCase{"ChamferByTwoDistances",
                 [](DefinitionCopyTest& t) {
                     ASSERT_TRUE(t.SelectAt(L"EDGE", {0.0, 0.03, kTop}));
                     CComPtr<IFeature> made;
                     // Two unequal distances, for the same reason: exchanged, they take away the
                     // same volume from other places, and only the shared solid shows it.
                     ASSERT_EQ(t.Manager()->InsertFeatureChamfer(0, hostapi::kChamferDistanceDistance, 0.002, 0.0,
                                                                 0.004, 0, 0, 0, &made),
                               S_OK)
                         << t.Failure();
                 }},
        CopyCase{"LinearPatternAlongTwoEdgesSkippingAndSeedOnly",
                 [](DefinitionCopyTest& t) {
                     const std::wstring seed = t.SquareCut(0.005, 0.005, 0.006);
                     t.document->ClearSelection(hostapi::kClearWholeSelection);
                     ASSERT_TRUE(hosttest::SelectNamed(t.document, seed, L"BODYFEATURE", 4));
                     ASSERT_TRUE(t.SelectAt(L"EDGE", {0.05, 0.0, kTop}, 1));
                     ASSERT_TRUE(t.SelectAt(L"EDGE", {0.0, 0.03, kTop}, 2));
                     CComPtr<IFeature> made;
                     // Four along x, 0.02 apart, starting at 0.005, 0.025, 0.045 and 0.065, and
                     // two along y, 0.03 apart. The seed has mark 4 and the edges 1 and 2, as in
                     // CopyLinearPattern.
                     ASSERT_EQ(t.Manager()->FeatureLinearPattern(4, 0.02, 2, 0.03, VARIANT_FALSE, VARIANT_FALSE, nullptr,
                                                                 nullptr, &made),
                               S_OK)
                         << t.Failure();
                     // Both settings have no place in the creation call and are put on afterwards,
                     // which makes the copier take its second step as well. Seed only repeats the
                     // seed alone along y, and not the whole row.
                     t.ChangeNewest<ILinearPatternFeatureData>([](ILinearPatternFeatureData* data) {
                         const LONG skipped[] = {2};
                         EXPECT_EQ(data->SetSkippedItems(1, skipped), S_OK);
                         EXPECT_EQ(data->SetD2PatternSeedOnly(VARIANT_TRUE), S_OK);
                     });
                 }},
        CopyCase{"CircularPatternEquallySpacedAboutAnAxis",
                 [](DefinitionCopyTest& t) {
                     // An axis along the plate's hole; four cuts a quarter turn apart, then
                     // shared out over the quarter turn.
                     ASSERT_TRUE(t.SelectFace({0.06, 0.03, 0.005}, {-1, 0, 0}, 0, false));
                     VARIANT_BOOL inserted = VARIANT_FALSE;
                     ASSERT_EQ(t.document->InsertAxis(&inserted), S_OK);
                     ASSERT_EQ(inserted, VARIANT_TRUE) << t.Failure();
                     const std::wstring axis = t.LastFeatureName();
                     // The cut lies 0.02 to 0.024 from the hole's axis, so turned about it by
                     // quarters it still falls within the plate's width of 0.06.
                     const std::wstring seed = t.SquareCut(0.07, 0.028, 0.004);
                     t.document->ClearSelection(hostapi::kClearWholeSelection);
                     ASSERT_TRUE(hosttest::SelectNamed(t.document, seed, L"BODYFEATURE", 4));
                     ASSERT_TRUE(hosttest::SelectNamed(t.document, axis, L"AXIS", 1));
                     CComPtr<IFeature> made;
                     ASSERT_EQ(t.Manager()->FeatureCircularPattern(4, std::numbers::pi / 2, VARIANT_FALSE, nullptr, &made),
                               S_OK)
                         << t.Failure();
                     ASSERT_TRUE(made);
                     // Keeps the spacing of a quarter turn but has it divided among the four cuts.
                     // This is the case that needs the change after the creation in
                     // CopyCircularPattern.
                     t.ChangeNewest<ICircularPatternFeatureData>(
                         [](ICircularPatternFeatureData* data) { EXPECT_EQ(data->SetEqualSpacing(VARIANT_TRUE), S_OK); });
                 }},
        CopyCase{"MirrorAboutAReferencePlane",
                 [](DefinitionCopyTest& t) {
                     const std::wstring plane = hosttest::OffsetPlane(t.document, L"Right Plane", 0.05);
                     ASSERT_FALSE(plane.empty());
                     // The plane stands at x 0.05, the middle of the plate, so the cut from 0.005
                     // to 0.015 is mirrored to 0.085 to 0.095.
                     const std::wstring seed = t.SquareCut(0.005, 0.01, 0.01);
                     t.document->ClearSelection(hostapi::kClearWholeSelection);
                     ASSERT_TRUE(hosttest::SelectNamed(t.document, seed, L"BODYFEATURE", 1));
                     ASSERT_TRUE(hosttest::SelectNamed(t.document, plane, L"PLANE", 2));
                     CComPtr<IFeature> made;
                     ASSERT_EQ(t.Manager()->InsertMirrorFeature(0, 0, 0, VARIANT_FALSE, &made), S_OK) << t.Failure();
                 }},
        CopyCase{"MirrorAboutAFace",
                 [](DefinitionCopyTest& t) {
                     // The boss from x 0.085 to 0.095 is mirrored about the end face at 0.1 to
                     // 0.105 to 0.115. That is beyond the plate and touches nothing, hence two
                     // bodies.
                     t.SquareOnTop(0.085, 0.02, 0.01);
                     hosttest::Extrusion e;
                     e.depth1 = 0.005;
                     ASSERT_EQ(t.BossFromStart(e), S_OK) << t.Failure();
                     const std::wstring seed = t.LastFeatureName();
                     t.document->ClearSelection(hostapi::kClearWholeSelection);
                     ASSERT_TRUE(hosttest::SelectNamed(t.document, seed, L"BODYFEATURE", 1));
                     // The mirror is a face here and not a feature, so the copier takes its other
                     // branch and finds it by a ray.
                     ASSERT_TRUE(t.SelectFace({0.1, 0.03, 0.005}, {1, 0, 0}, 2));
                     CComPtr<IFeature> made;
                     ASSERT_EQ(t.Manager()->InsertMirrorFeature(0, 0, 0, VARIANT_FALSE, &made), S_OK) << t.Failure();
                 },
                 2},
        CopyCase{"SketchPatternAtTheDrivingSketchsPoints",
                 [](DefinitionCopyTest& t) {
                     const std::wstring seed = t.SquareCut(0.01, 0.01, 0.005);
                     t.SketchOnTop();
                     CComPtr<ISketch> open;
                     t.document->GetActiveSketch(&open);
                     ASSERT_TRUE(open);
                     // The first point is the middle of the seed, (0.0125, 0.0125), so the
                     // instance there falls on the seed itself; the other two give new cuts. The
                     // sketch has no segments, which leads CopySketch to draw its points.
                     for (const Point3& p : {Point3{0.0125, 0.0125, kTop}, Point3{0.08, 0.02, kTop}, Point3{0.03, 0.045, kTop}}) {
                         // CreateSketchPoint takes coordinates of the open sketch, and the points
                         // are given in the model's.
                         const Point3 local = ToSketch(open, p);
                         CComPtr<ISketchPoint> point;
                         ASSERT_EQ(t.document->CreateSketchPoint(local[0], local[1], local[2], &point), S_OK);
                     }
                     ASSERT_EQ(t.document->InsertSketch(), S_OK);
                     const std::wstring sketch = t.LastFeatureName();
                     t.document->ClearSelection(hostapi::kClearWholeSelection);
                     ASSERT_TRUE(hosttest::SelectNamed(t.document, sketch, L"SKETCH", 0, false));
                     ASSERT_TRUE(hosttest::SelectNamed(t.document, seed, L"BODYFEATURE", 4));
                     CComPtr<IFeature> made;
                     ASSERT_EQ(t.Manager()->InsertSketchPattern(VARIANT_TRUE, VARIANT_FALSE, &made), S_OK) << t.Failure();
                 }}),
    [](const testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

// Makes planes from references, checks where they lie, and copies them one at a time. Solids can't
// be compared here, so the planes' parameters are.
TEST_F(DefinitionCopyTest, PlaneOnReferencesIsMadeAgainByItsConstraints) {
    // Each plane is checked where it lies, then hidden, read back and made again.
    struct PlaneCase {
        const char* name;
        // Makes the selection, with the slot of the constraint as the mark.
        std::function<void()> select;
        // One constraint for each slot, -1 where the slot is not used; values below has the
        // distance or angle of the same slot.
        std::array<LONG, 3> constraints;
        std::array<double, 3> values;
        Point3 onPlane;  ///< a point the plane passes through
        Point3 normal;   ///< its normal, up to the sense of each component
    };
    const double angle = std::numbers::pi / 6;
    // The plate's top is at z 0.01, so a distance of 0.02 gives the plane z = 0.03, and flipped z
    // = -0.01.
    const std::vector<PlaneCase> cases{
        {"at a distance from a face",
         [&] { ASSERT_TRUE(SelectFace({0.02, 0.02, kTop}, {0, 0, 1}, 0, false)); },
         {hostapi::kPlaneDistance, -1, -1}, {0.02, 0, 0}, {0, 0, 0.03}, {0, 0, 1}},
        {"flipped distance",
         [&] { ASSERT_TRUE(SelectFace({0.02, 0.02, kTop}, {0, 0, 1}, 0, false)); },
         {hostapi::kPlaneDistance + hostapi::kPlaneFlip, -1, -1}, {0.02, 0, 0}, {0, 0, -0.01}, {0, 0, 1}},
        {"through an edge at an angle to a face",
         [&] {
             // The face is picked first but belongs to slot 1, and the edge to slot 0. The marks
             // decide, not the order.
             ASSERT_TRUE(SelectFace({0.02, 0.02, kTop}, {0, 0, 1}, 1, false));
             ASSERT_TRUE(SelectAt(L"EDGE", {0.05, 0.0, kTop}, 0));
         },
         {hostapi::kPlaneCoincident, hostapi::kPlaneAngle, -1}, {0, angle, 0}, {0.05, 0, kTop},
         {0, -std::sin(angle), std::cos(angle)}},
        {"parallel to a face through a vertex",
         [&] {
             ASSERT_TRUE(SelectFace({0.0, 0.03, 0.005}, {-1, 0, 0}, 0, false));
             ASSERT_TRUE(SelectAt(L"VERTEX", {0.1, 0.06, kTop}, 1));
         },
         {hostapi::kPlaneParallel, hostapi::kPlaneCoincident, -1}, {0, 0, 0}, {0.1, 0.06, kTop}, {-1, 0, 0}},
        {"square to an edge through its end",
         [&] { ASSERT_TRUE(SelectAt(L"EDGE", {0.05, 0.0, kTop}, 0)); },
         {hostapi::kPlanePerpendicular, -1, -1}, {0, 0, 0}, {}, {1, 0, 0}},
        {"through three vertices",
         [&] {
             // The first two points lie along x, and the third is 0.06 further in y and 0.01
             // lower. The normal is so (0, 0.01, 0.06) made a unit vector, about (0, 0.164,
             // 0.986).
             ASSERT_TRUE(SelectAt(L"VERTEX", {0.0, 0.0, kTop}, 0));
             ASSERT_TRUE(SelectAt(L"VERTEX", {0.1, 0.0, kTop}, 1));
             ASSERT_TRUE(SelectAt(L"VERTEX", {0.0, 0.06, 0.0}, 2));
         },
         {hostapi::kPlaneCoincident, hostapi::kPlaneCoincident, hostapi::kPlaneCoincident}, {0, 0, 0}, {0, 0, kTop},
         {0, kTop / std::hypot(kTop, 0.06), 0.06 / std::hypot(kTop, 0.06)}},
    };
    for (const PlaneCase& c : cases) {
        SCOPED_TRACE(c.name);
        document->ClearSelection(hostapi::kClearWholeSelection);
        c.select();
        CComPtr<IFeature> plane;
        ASSERT_EQ(Manager()->InsertRefPlane(c.constraints[0], c.values[0], c.constraints[1], c.values[1],
                                            c.constraints[2], c.values[2], &plane),
                  S_OK)
            << Failure();
        CComPtr<IDispatch> object;
        plane->GetFeatureObject(&object);
        double values[9] = {};
        CComQIPtr<IRefPlane>(object.p)->GetParameters(values);
        const Point3 origin{values[0], values[1], values[2]};
        const Point3 normal{values[6], values[7], values[8]};
        // The plane passes through the point wanted, square to the normal wanted.
        double off = 0.0;
        // The normal has unit length, so this sum is the distance from the wanted point to the
        // plane.
        for (int i = 0; i < 3; ++i) off += (origin[i] - c.onPlane[i]) * normal[i];
        // For this case the edge has two ends and the table doesn't say which is taken, so there
        // is no point to check and just the normal is compared.
        if (std::string(c.name) != "square to an edge through its end") {
            EXPECT_NEAR(off, 0.0, 1e-12);
        }
        // The sense of the normal is left open here. That the copy has the same sense as the
        // source is checked further down.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(std::abs(normal[i]), std::abs(c.normal[i]), 1e-12) << i;

        // Read back and made again in the other part, hidden like the source.
        document->ClearSelection(hostapi::kClearWholeSelection);
        ASSERT_TRUE(hosttest::SelectNamed(document, FeatureName(plane), L"PLANE", 0, false));
        // Hides what is selected, which is why the plane is selected by name just before.
        ASSERT_EQ(document->BlankRefGeom(), S_OK);
        Copier copier(document, target);
        LONG count = 0;
        document->GetFeatureCount(&count);
        // The planes of earlier cases stay in the source, so just the newest feature is copied.
        // The new copier knows no names, which does no harm, as these planes rest on faces, edges
        // and vertices and not on other features.
        ASSERT_TRUE(copier.CopyHistory(count - 1));
        CComPtr<IFeature> copy;
        target->GetFeatureFromEnd(0, &copy);
        ASSERT_EQ(FeatureTypeName(copy), L"RefPlane");
        CComPtr<IDispatch> copyObject;
        copy->GetFeatureObject(&copyObject);
        double copied[9] = {};
        CComQIPtr<IRefPlane>(copyObject.p)->GetParameters(copied);
        // All nine numbers with their signs: the copy must have the same origin, direction and
        // normal, not merely lie in the same plane.
        for (int i = 0; i < 9; ++i) EXPECT_NEAR(copied[i], values[i], 1e-12) << i;
        LONG visibility = 0;
        copy->GetVisibility(&visibility);
        EXPECT_EQ(visibility, hostapi::kVisibilityHidden);
    }
}

// Two kinds of refusal are told apart: S_FALSE for references that don't settle a plane, and
// E_INVALIDARG for a value that is no number.
TEST_F(DefinitionCopyTest, ReferencesThatFixNoPlaneAreRefused) {
    // One pointer is used for all the calls. It has to stay null between them, as ATL asserts in
    // debug builds when the address of a filled pointer is taken.
    CComPtr<IFeature> plane;
    // Nothing selected.
    document->ClearSelection(hostapi::kClearWholeSelection);
    EXPECT_EQ(Manager()->InsertRefPlane(hostapi::kPlaneDistance, 0.01, -1, 0, -1, 0, &plane), S_FALSE);
    // Two vertices alone fix no plane; a parallel plane needs its point.
    ASSERT_TRUE(SelectAt(L"VERTEX", {0.0, 0.0, kTop}, 0));
    // These two vertices leave the plane free to turn about the line through them.
    ASSERT_TRUE(SelectAt(L"VERTEX", {0.1, 0.0, kTop}, 1));
    EXPECT_EQ(Manager()->InsertRefPlane(hostapi::kPlaneCoincident, 0, hostapi::kPlaneCoincident, 0, -1, 0, &plane),
              S_FALSE);
    document->ClearSelection(hostapi::kClearWholeSelection);
    ASSERT_TRUE(SelectFace({0.02, 0.02, kTop}, {0, 0, 1}, 0, false));
    EXPECT_EQ(Manager()->InsertRefPlane(hostapi::kPlaneParallel, 0, -1, 0, -1, 0, &plane), S_FALSE);
    EXPECT_FALSE(plane);
    // The face is still selected, so the value alone is at fault here; with a proper distance the
    // same call would make a plane.
    EXPECT_EQ(Manager()->InsertRefPlane(hostapi::kPlaneDistance, std::nan(""), -1, 0, -1, 0, &plane), E_INVALIDARG);
}

// Makes an axis in five ways, copies it and compares the parameters. The copier takes just the
// axis, so sketches the axis rests on are drawn in the target by the test itself.
TEST_F(DefinitionCopyTest, AxesOnEdgesPlanesAndSketchLinesAreMadeAgainFromTheirSelections) {
    struct AxisCase {
        const char* name;
        std::function<void()> select;
    };
    const std::vector<AxisCase> cases{
        {"along an edge", [&] { ASSERT_TRUE(SelectAt(L"EDGE", {0.05, 0.0, kTop})); }},
        {"where two planes meet",
         [&] {
             // Front Plane is not a copied feature, so Reselect has no entry for it and uses the
             // same name in the target.
             ASSERT_TRUE(hosttest::SelectNamed(document, L"Front Plane", L"PLANE", 0));
             ASSERT_TRUE(SelectFace({0.0, 0.03, 0.005}, {-1, 0, 0}, 0));
         }},
        {"along a cylindrical face", [&] { ASSERT_TRUE(SelectFace({0.04, 0.03, 0.005}, {1, 0, 0}, 0)); }},
        {"along a sketch line",
         [&] {
             SketchOnTop();
             Line({0.01, 0.05, kTop}, {0.04, 0.02, kTop});
             ASSERT_EQ(document->InsertSketch(), S_OK);
             document->ClearSelection(hostapi::kClearWholeSelection);
             // The middle of the line from (0.01, 0.05) to (0.04, 0.02), the same point that Store
             // works out for the segment.
             ASSERT_TRUE(SelectAt(L"EXTSKETCHSEGMENT", {0.025, 0.035, kTop}));
         }},
        {"through two sketch points",
         [&] {
             // In a 3D sketch the coordinates are the model's own, so the points are passed
             // without conversion, here and when they are drawn in the target.
             ASSERT_EQ(document->Insert3DSketch(), S_OK);
             CComPtr<ISketchPoint> a, b;
             document->CreateSketchPoint(0.01, 0.02, 0.03, &a);
             document->CreateSketchPoint(0.04, 0.02, 0.07, &b);
             ASSERT_EQ(document->Insert3DSketch(), S_OK);
             document->ClearSelection(hostapi::kClearWholeSelection);
             ASSERT_TRUE(SelectAt(L"EXTSKETCHPOINT", {0.01, 0.02, 0.03}));
             ASSERT_TRUE(SelectAt(L"EXTSKETCHPOINT", {0.04, 0.02, 0.07}));
         }},
    };
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(c.name);
        document->ClearSelection(hostapi::kClearWholeSelection);
        c.select();
        VARIANT_BOOL inserted = VARIANT_FALSE;
        ASSERT_EQ(document->InsertAxis(&inserted), S_OK);
        ASSERT_EQ(inserted, VARIANT_TRUE) << Failure();
        CComPtr<IFeature> axis;
        document->GetFeatureFromEnd(0, &axis);
        const std::wstring name = FeatureName(axis);
        // Sketches the axis was made on are copied as sketches are: draw them again.
        if (std::string(c.name) == "along a sketch line") {
            // Needed because the copier passes over sketch features and CopyAxis draws none.
            // Without the same line at the same place there would be nothing to select in the
            // target.
            target->ClearSelection(hostapi::kClearWholeSelection);
            VARIANT_BOOL selected = VARIANT_FALSE;
            // Looks straight down from z 1 at a corner of the plate, away from the hole, and so
            // meets its top.
            target->SelectByRay(0.005, 0.005, 1.0, 0, 0, -1, 0.0, hostapi::kSelectFace, VARIANT_FALSE, 0, &selected);
            ASSERT_EQ(target->InsertSketch(), S_OK);
            CComPtr<ISketch> open;
            target->GetActiveSketch(&open);
            // Converted for the target's sketch, whose frame need not be that of the source's.
            const Point3 a = ToSketch(open, {0.01, 0.05, kTop}), b = ToSketch(open, {0.04, 0.02, kTop});
            CComPtr<ISketchSegment> line;
            target->CreateSketchLine(a[0], a[1], a[2], b[0], b[1], b[2], &line);
            ASSERT_EQ(target->InsertSketch(), S_OK);
        } else if (std::string(c.name) == "through two sketch points") {
            ASSERT_EQ(target->Insert3DSketch(), S_OK);
            CComPtr<ISketchPoint> a, b;
            target->CreateSketchPoint(0.01, 0.02, 0.03, &a);
            target->CreateSketchPoint(0.04, 0.02, 0.07, &b);
            ASSERT_EQ(target->Insert3DSketch(), S_OK);
        }
        Copier copier(document, target);
        LONG count = 0;
        document->GetFeatureCount(&count);
        // Copies the axis alone; it is the newest feature, after the sketch it may rest on.
        ASSERT_TRUE(copier.CopyHistory(count - 1));
        CComPtr<IFeature> copy;
        target->GetFeatureFromEnd(0, &copy);
        ASSERT_EQ(FeatureTypeName(copy), L"RefAxis");
        auto params = [](IFeature* feature) {
            std::array<double, 6> values{};
            CComPtr<IDispatch> object;
            feature->GetFeatureObject(&object);
            CComQIPtr<IRefAxis>(object.p)->GetRefAxisParams(values.data());
            return values;
        };
        const auto original = params(axis), copied = params(copy);
        // The six numbers are compared one by one, so an axis on the same line but running the
        // other way, or placed elsewhere along it, fails.
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(copied[i], original[i], 1e-12) << name << ' ' << i;
    }
}

// Checks the calls that CopySketch and CopySketchPattern build on: the ellipse's three points, and
// whether a sketch is flat. It also looks at the curves behind the segments.
TEST_F(DefinitionCopyTest, SketchSegmentsGiveTheirEllipseAxesCurvesAndKind) {
    SketchOnTop();
    CComPtr<ISketch> open = ActiveSketch();
    // Half axes of 0.015 along x and 0.005 along y, given as the points where the axes end.
    const Point3 c = Local({0.03, 0.03, kTop}), major = Local({0.045, 0.03, kTop}), minor = Local({0.03, 0.035, kTop});
    CComPtr<ISketchSegment> ellipse;
    ASSERT_EQ(document->CreateSketchEllipse(c[0], c[1], c[2], major[0], major[1], major[2], minor[0], minor[1], minor[2],
                                            &ellipse),
              S_OK);
    CComPtr<ISketchSegment> line = Line({0.06, 0.01, kTop}, {0.09, 0.01, kTop});
    double axes[9] = {};
    ASSERT_EQ(ellipse->GetEllipseAxes(axes), S_OK);
    for (int i = 0; i < 3; ++i) {
        // Confirms that the nine numbers are points in sketch coordinates: the centre and the ends
        // of the two axes, in the order CopySketch reads them.
        EXPECT_NEAR(axes[i], c[i], 1e-12);
        EXPECT_NEAR(axes[3 + i], major[i], 1e-12);
        EXPECT_NEAR(axes[6 + i], minor[i], 1e-12);
    }
    // A line has no axes, and says so with an error and not with zeros.
    EXPECT_EQ(line->GetEllipseAxes(axes), E_FAIL);
    // The line's curve, in sketch coordinates: its middle at the mean of its end parameters.
    CComPtr<ICurve> curve;
    ASSERT_EQ(line->GetCurve(&curve), S_OK);
    double start = 0, end = 0;
    SHORT closed = 0, periodic = 0, reversed = 0;
    ASSERT_EQ(curve->GetEndParams(&start, &end, &closed, &periodic, &reversed), S_OK);
    double middle[3] = {}, tangent[3] = {};
    ASSERT_EQ(curve->Evaluate(0.5 * (start + end), middle, tangent), S_OK);
    // The line runs from x 0.06 to 0.09, so its middle is at 0.075.
    const Point3 expected = Local({0.075, 0.01, kTop});
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(middle[i], expected[i], 1e-12);
    CComPtr<ICurve> round;
    ASSERT_EQ(ellipse->GetCurve(&round), S_OK);
    LONG kind = 0;
    round->GetKind(&kind);
    EXPECT_EQ(kind, hostapi::kCurveEllipse);
    // Starts at 1 so that the 0 expected for this flat sketch can come from nowhere but the call.
    SHORT spatial = 1;
    ASSERT_EQ(open->Is3D(&spatial), S_OK);
    EXPECT_EQ(spatial, 0);
    // The flat sketch is closed before the 3D one is opened, so that ActiveSketch gives the new
    // one. spatial still holds 0 here, so the 1 below must have been written.
    ASSERT_EQ(document->InsertSketch(), S_OK);
    ASSERT_EQ(document->Insert3DSketch(), S_OK);
    ASSERT_EQ(ActiveSketch()->Is3D(&spatial), S_OK);
    EXPECT_EQ(spatial, 1);
}

// Takes the ellipse branch of CopySketch, which no case in the table does. The ellipse spans x
// 0.005 to 0.035 and so stays clear of the hole, which begins at 0.04; the boss adds about 3.8e-6.
TEST_F(DefinitionCopyTest, AnEllipticBossIsCopiedThroughItsSketch) {
    SketchOnTop();
    const Point3 c = Local({0.02, 0.03, kTop}), major = Local({0.035, 0.03, kTop}), minor = Local({0.02, 0.022, kTop});
    CComPtr<ISketchSegment> ellipse;
    ASSERT_EQ(document->CreateSketchEllipse(c[0], c[1], c[2], major[0], major[1], major[2], minor[0], minor[1], minor[2],
                                            &ellipse),
              S_OK);
    hosttest::Extrusion e;
    e.depth1 = 0.01;
    ASSERT_EQ(BossFromStart(e), S_OK) << Failure();
    CopyAndCompare();
}


/// The volume of the bodies of a VT_ARRAY | VT_DISPATCH; how many there are.
std::pair<double, long> VolumeOf(const VARIANT& bodies) {
    // Counts null bodies too, so a result with an empty entry shows in the count even though it
    // adds no volume.
    double volume = 0.0;
    long count = 0;
    for (const auto& body : hosttest::Elements<IBody2>(bodies)) {
        double values[12] = {};
        if (body && body->GetMassProperties(1.0, values) == S_OK) volume += values[3];
        ++count;
    }
    return {volume, count};
}

// For documents that are known to be parts, as the interface is used without a check; BodyOf is
// the one that checks.
CComPtr<IBody2> FirstBody(IModelDoc* document) {
    CComQIPtr<IPartDoc> part(document);
    CComVariant bodies;
    part->GetBodies(&bodies);
    const auto all = hosttest::Elements<IBody2>(bodies);
    return all.empty() ? nullptr : all.front();
}

// Checks that an operation on a temporary body changes that body itself and also hands the result
// back, and that a part's own body is left as it was.
TEST_F(DefinitionCopyTest, BodyOperationsChangeATemporaryBodyInPlace) {
    // A block on the source plate; the target is the plate alone.
    SquareOnTop(0.01, 0.01, 0.02);
    hosttest::Extrusion e;
    e.depth1 = 0.01;
    ASSERT_EQ(BossFromStart(e), S_OK) << Failure();
    const double plate = m_plate.volume;
    // The block stands on the plate without overlapping it, so the volumes simply add: 4e-6 on top
    // of the plate's.
    const double block = 0.02 * 0.02 * 0.01;
    struct OperationCase {
        LONG operation;
        bool blockFirst;  ///< the plate with the block operated on by the plate, else the other way
        double volume;    ///< 0 for an operation that leaves nothing
    };
    // One body is the plate with the block, the other the plate alone, so the answers are known:
    // the first less the second is the block, their common part the plate, their union the first,
    // and the second less the first nothing.
    const OperationCase cases[] = {
        {hostapi::kBodyOperationSubtract, true, block},
        {hostapi::kBodyOperationIntersect, true, plate},
        {hostapi::kBodyOperationUnite, false, plate + block},
        {hostapi::kBodyOperationSubtract, false, 0.0},
    };
    for (const OperationCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.operation << (c.blockFirst ? " on the block" : " on the plate"));
        CComPtr<IBody2> withBlock, plain;
        // New copies for each case, because an operation alters the body it is called on and would
        // spoil the next one.
        ASSERT_EQ(FirstBody(document)->Copy(&withBlock), S_OK);
        ASSERT_EQ(FirstBody(target)->Copy(&plain), S_OK);
        IBody2* operated = c.blockFirst ? withBlock.p : plain.p;
        IBody2* other = c.blockFirst ? plain.p : withBlock.p;
        // The properties before the operation, needed for the case that leaves nothing and must
        // not alter the body.
        double before[12] = {};
        operated->GetMassProperties(1.0, before);
        LONG error = -1;
        CComVariant bodies;
        const HRESULT hr = operated->Operations(c.operation, other, &error, &bodies);
        double after[12] = {};
        operated->GetMassProperties(1.0, after);
        // An exact comparison is right here, since 0.0 is written in the table as a sign and not
        // computed.
        if (c.volume == 0.0) {
            EXPECT_EQ(hr, S_FALSE);
            EXPECT_EQ(error, 1);
            // Nothing would be left, so the operation is refused and the body keeps the volume it
            // had.
            EXPECT_NEAR(after[3], before[3], 1e-12);
            continue;
        }
        ASSERT_EQ(hr, S_OK);
        EXPECT_EQ(error, 0);
        // Measured on the operated body itself, which shows that the change was made in place; the
        // list handed back is checked after it.
        EXPECT_NEAR(after[3], c.volume, 1e-9 * c.volume);
        const auto [volume, count] = VolumeOf(bodies);
        EXPECT_EQ(count, 1);
        EXPECT_NEAR(volume, c.volume, 1e-9 * c.volume);
    }
    // A body of a part is not changed by an operation.
    CComPtr<IBody2> tool;
    ASSERT_EQ(FirstBody(target)->Copy(&tool), S_OK);
    LONG error = -1;
    CComVariant bodies;
    // Here the operated body comes straight from the part and is not a copy, and the operation is
    // refused. The tool is a copy, so it can't be the reason.
    EXPECT_EQ(FirstBody(document)->Operations(hostapi::kBodyOperationSubtract, tool, &error, &bodies), S_FALSE);
    EXPECT_EQ(error, 1);
    EXPECT_NEAR(FactsOf(document).volume, plate + block, 1e-9 * plate);
}

// Tries the same impossible cut with failed features not allowed and then allowed. In both rounds
// the solid must stay the plate.
TEST_F(DefinitionCopyTest, AllowedFailedCreationKeepsTheFailedFeatureAndLeavesThePart) {
    // A cut in the air above the plate cannot be made: refused, or kept failed when allowed.
    IZanthec* app = host.Application();
    for (const bool allow : {false, true}) {
        SCOPED_TRACE(allow ? "allowed" : "not allowed");
        VARIANT_BOOL previous = VARIANT_TRUE;
        ASSERT_EQ(app->SetAllowFailedFeatureCreation(allow ? VARIANT_TRUE : VARIANT_FALSE, &previous), S_OK);
        // Off in both rounds: it is off to begin with, and the first round sets it to off again.
        EXPECT_EQ(previous, VARIANT_FALSE);
        LONG before = 0;
        document->GetFeatureCount(&before);
        // At z 0.05 the plane is so far above the top at 0.01 that a cut of 0.01 meets nothing on
        // either side.
        const std::wstring plane = hosttest::OffsetPlane(document, L"Front Plane", 0.05);
        ASSERT_FALSE(plane.empty());
        ASSERT_EQ(document->InsertSketch(), S_OK);
        Rectangle(0.01, 0.01, 0.03, 0.03, 0.05);
        ASSERT_EQ(document->InsertSketch(), S_OK);
        hosttest::Extrusion e;
        e.depth1 = 0.01;
        CComPtr<IFeature> made;
        // Called directly and not through CutFromStart, as that helper keeps the new feature to
        // itself and the test has to look at it.
        const HRESULT hr = Manager()->CreateCutExtrusionFromStart(
            e.oneDirection, e.flipSide, e.reverse, e.end1, e.end2, e.depth1, e.depth2, e.draft1, 0, e.outward1, 0,
            e.angle1, 0.0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, hostapi::kStartFromSketchPlane, 0.0, 0, &made);
        EXPECT_NEAR(FactsOf(document).volume, m_plate.volume, 1e-9 * m_plate.volume);
        if (!allow) {
            EXPECT_EQ(hr, S_FALSE);
            EXPECT_FALSE(made);
            continue;
        }
        ASSERT_EQ(hr, S_OK);
        ASSERT_TRUE(made);
        LONG error = 0;
        ASSERT_EQ(made->GetErrorCode(&error), S_OK);
        // S_OK with a feature that carries an error: the outcome Copy guards against when it asks
        // the newest feature for its error code.
        EXPECT_EQ(error, hostapi::kFeatureRebuildFailed);
        CComPtr<IFeature> last;
        document->GetFeatureFromEnd(0, &last);
        // The failed feature stays in the part as its newest, and it is the very object the call
        // handed back.
        EXPECT_EQ(last.p, made.p);
    }
    VARIANT_BOOL previous = VARIANT_FALSE;
    // The setting belongs to the application and not to the part, so it is put back. The value
    // returned proves that the second round had switched it on.
    ASSERT_EQ(app->SetAllowFailedFeatureCreation(VARIANT_FALSE, &previous), S_OK);
    EXPECT_EQ(previous, VARIANT_TRUE);
}

}  // namespace
