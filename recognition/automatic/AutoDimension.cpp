// AutoDimension and AutoRelation: the finishing requests on the profile sketches of the
// host's active document, and the fixing loops they share.
#include "recognition/automatic/AutoDimension.h"

#include "core/KVAPP.h"
#include "modeler/HostObjectArrays.h"
#include "modeler/HostToggles.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComVariant.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IEntity.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/host/ISketch.h"
#include "platform/host/ISketchPoint.h"
#include "platform/host/ISketchSegment.h"
#include "platform/host/IZanthec.h"

#include <string>
#include <vector>

namespace {

// Finishes profile sketches through the host's COM interfaces: one class has the host dimension
// them, the other adds concentric relations between arcs with the same centre. Both can walk the
// features of the active document, and both put EditSketch and InsertSketch around the work on a
// sketch. When toggle 11 is on they then fix points, and the relation pass also segments, while
// the sketch still asks for relations. Relations apply to whatever is selected in the document, so
// the order of selecting, relating and clearing matters throughout.
constexpr unsigned kFixedRelationToggle = 11;
constexpr const wchar_t* kProfileFeature = L"ProfileFeature";
constexpr const wchar_t* kFixedRelation = L"sgFIXED";
constexpr const wchar_t* kConcentricRelation = L"sgCONCENTRIC";
constexpr LONG kStillNeedsRelations = 2;
constexpr LONG kOverConstrained = 4;
constexpr LONG kArcSegment = 1;

// Option 1 gives 3, option 2 gives 2, and any other value falls back to 1, the scheme the default
// constructor uses.
int HostScheme(int option) { return option == 1 ? 3 : (option == 2 ? 2 : 1); }
int HostPlacement(int option) { return option == 1 ? 1 : -1; }

CComPtr<IModelDoc> ActiveHostDocument() {
    CComPtr<IModelDoc> active;
    // A missing application, a missing host and a failed call all end in a null document, for
    // which the public requests return 0.
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    if (host == nullptr || FAILED(host->GetActiveDocument(&active))) return nullptr;
    return active;
}

// A toggle that cannot be read counts as off.
bool ToggleElevenOn() {
    short value = 0;
    return SUCCEEDED(GetAppToggle(kFixedRelationToggle, value)) && value != 0;
}

bool IsProfileFeature(IFeature* feature) {
    CComBSTR type;
    // Only S_OK is accepted, so a success code such as S_FALSE also means "not a profile feature".
    return feature->GetTypeName(&type) == S_OK && type.ToWString() == kProfileFeature;
}

/// The sketch behind a "ProfileFeature": its specific object, queried for the sketch interface.
CComPtr<ISketch> SketchOf(IFeature* feature) {
    CComPtr<IDispatch> object;
    if (FAILED(feature->GetFeatureObject(&object)) || !object) return nullptr;
    return CComQIPtr<ISketch>(object.p);
}

// If the call fails without writing, -1 remains. It matches neither status the fixing loops test
// for, so they stop and withdraw nothing.
LONG ConstraintStatus(ISketch* sketch) {
    LONG status = -1;
    sketch->GetConstraintStatus(&status);
    return status;
}

void ClearSelection(IModelDoc* document) { document->ClearSelection(hostapi::kClearWholeSelection); }

// One fixing loop: each item in turn is fixed alone; a fix that over-constrains the sketch is
// withdrawn; the walk ends once the sketch no longer asks for relations.
template <class T>
void FixEachWhileUnderDefined(ISketch* sketch, IModelDoc* document, const VARIANT& list) {
    for (const CComPtr<T>& item : HostObjectsOf<T>(list)) {
        if (!item) continue;
        // Without this the relation would also take in the items selected in earlier passes.
        ClearSelection(document);
        VARIANT_BOOL selected = VARIANT_FALSE;
        item->Select(VARIANT_FALSE, 0, &selected);
        VARIANT_BOOL added = VARIANT_FALSE;
        document->AddRelation(CComBSTR(kFixedRelation), &added);
        // If fixing a point moves the status from 2 to 4, the relation is deleted while the point
        // is still selected.
        if (ConstraintStatus(sketch) == kOverConstrained) {
            VARIANT_BOOL deleted = VARIANT_FALSE;
            document->DeleteSketchRelation(CComBSTR(kFixedRelation), 0, &deleted);
        }
        // The status is read again because the withdrawal may have changed it: back at 2 the walk
        // goes on to the next item, at anything else it ends.
        if (ConstraintStatus(sketch) != kStillNeedsRelations) break;
    }
}

bool CentreOf(ISketchSegment* segment, double* centre) { return segment->GetCentre(centre) == S_OK; }

bool IsArc(ISketchSegment* segment) {
    LONG type = -1;
    return segment->GetType(&type) == S_OK && type == kArcSegment;
}

}  // namespace

// ---- AutoDimension ----------------------------------------------------------------------------------------

AutoDimension::AutoDimension()
    : m_nHorizontalScheme(1),
      m_nVerticalScheme(1),
      m_nHorizontalPlacement(-1),
      m_nVerticalPlacement(-1),
      m_nEntitiesToDimension(1) {}

// Options are translated once, here, so the members hold host codes. Options (1, 2, 0, 1) become
// schemes 3 and 2 and placements -1 and 1.
AutoDimension::AutoDimension(int horizontalScheme, int verticalScheme, int horizontalPlacement, int verticalPlacement)
    : m_nHorizontalScheme(HostScheme(horizontalScheme)),
      m_nVerticalScheme(HostScheme(verticalScheme)),
      m_nHorizontalPlacement(HostPlacement(horizontalPlacement)),
      m_nVerticalPlacement(HostPlacement(verticalPlacement)),
      m_nEntitiesToDimension(1) {}

AutoDimension::~AutoDimension() = default;

int AutoDimension::DimensionAllProfileSketches() {
    CComPtr<IModelDoc> document = ActiveHostDocument();
    if (!document) return 0;
    CComPtr<IFeature> feature;
    document->GetFirstFeature(&feature);
    while (feature) {
        if (IsProfileFeature(feature))
            if (CComPtr<ISketch> sketch = SketchOf(feature)) DimensionSketch(document, sketch);
        // The pointer starts null in every pass, so a call that delivers nothing ends the walk
        // instead of visiting the same feature again.
        CComPtr<IFeature> next;
        feature->GetNextFeature(&next);
        feature = next;
    }
    // The 1 says that there was a document to walk; it is returned even if no sketch was found or
    // dimensioned.
    return 1;
}

int AutoDimension::DimensionSelectedFeatureSketches() {
    CComPtr<IModelDoc> document = ActiveHostDocument();
    if (!document) return 0;
    CComPtr<ISelectionMgr> selection;
    if (FAILED(document->GetSelectionManager(&selection)) || !selection) return 0;
    LONG count = 0;
    selection->GetSelectedObjectCount(&count);
    // Dimensioning selects each sketch, so the selected features are read out first.
    std::vector<CComPtr<IFeature>> features;
    // The host numbers selected objects from 1 up to and including the count.
    for (LONG i = 1; i <= count; ++i) {
        CComPtr<IDispatch> object;
        selection->GetSelectedObject(i, &object);
        // Selected objects that are not features, such as anything without that interface, are
        // left out.
        if (CComQIPtr<IFeature> feature = CComQIPtr<IFeature>(object.p)) features.push_back(feature);
    }
    // Only the direct sub-features of a selected feature are visited, not those nested deeper.
    for (const CComPtr<IFeature>& feature : features) {
        CComPtr<IFeature> sub;
        feature->GetFirstSubFeature(&sub);
        while (sub) {
            if (IsProfileFeature(sub))
                if (CComPtr<ISketch> sketch = SketchOf(sub)) DimensionSketch(document, sketch);
            CComPtr<IFeature> next;
            sub->GetNextSubFeature(&next);
            sub = next;
        }
    }
    return 1;
}

int AutoDimension::DimensionSketch(IModelDoc* document, ISketch* sketch) {
    if (document == nullptr || sketch == nullptr) return 0;
    CComQIPtr<IEntity> entity(sketch);
    if (!entity) return 0;
    CComQIPtr<IFeature> feature(sketch);

    VARIANT_BOOL selected = VARIANT_FALSE;
    // EditSketch takes no argument and works on the selection. The sketch's feature is therefore
    // selected first, and the sketch itself only if there is no such feature or the host did not
    // select it.
    if (feature) {
        CComQIPtr<IEntity> asEntity(feature.p);
        if (asEntity) asEntity->Select(VARIANT_FALSE, 0, &selected);
    }
    if (selected != VARIANT_TRUE) entity->Select(VARIANT_FALSE, 0, &selected);
    document->EditSketch();

    LONG added = 0;
    // The host takes scheme and placement in pairs, horizontal then vertical, unlike the
    // constructor, which takes both schemes first.
    sketch->AutoDimension(m_nEntitiesToDimension, m_nHorizontalScheme, m_nHorizontalPlacement, m_nVerticalScheme,
                          m_nVerticalPlacement, &added);
    // Both schemes are 2 only when option 2 was given for both directions, as options 1 and 0
    // become 3 and 1.
    if (m_nHorizontalScheme == 2 && m_nVerticalScheme == 2) {
        VARIANT_BOOL shown = VARIANT_FALSE;
        document->ShowNamedView(CComBSTR(L""), 0, &shown);
        VisitSketchDisplayDimensions(sketch, document);
        document->ViewZoomToFit();
    }
    // The points are fixed after dimensioning, so the status already counts the new dimensions,
    // and before InsertSketch, while the sketch is still being edited.
    if (ToggleElevenOn()) FixSketchPointsWhileUnderDefined(sketch, document);
    document->GraphicsRedraw();
    document->InsertSketch();
    return 1;
}

// ---- AutoRelation -----------------------------------------------------------------------------------------

int AutoRelation::ApplyToProfileSketches() {
    CComPtr<IModelDoc> document = ActiveHostDocument();
    if (!document) return 0;
    CComPtr<IFeature> feature;
    document->GetFirstFeature(&feature);
    while (feature) {
        // For any other feature the sketch is null, so the entity is null too and the block below
        // is skipped.
        CComPtr<ISketch> sketch = IsProfileFeature(feature) ? SketchOf(feature) : nullptr;
        CComQIPtr<IEntity> entity(sketch.p);
        if (sketch && entity) {
            VARIANT_BOOL selected = VARIANT_FALSE;
            entity->Select(VARIANT_TRUE, 0, &selected);
            document->EditSketch();
            // The sketch was selected only to open it. AddConcentricRelations adds arcs to the
            // existing selection, so it has to start from an empty one.
            ClearSelection(document);
            AddConcentricRelations(sketch, document);
            // Fixing comes after the concentric relations, so it starts from a status that
            // includes them.
            if (ToggleElevenOn()) FixUnderDefinedSketch(sketch, document);
            document->InsertSketch();
            ClearSelection(document);
        }
        CComPtr<IFeature> next;
        feature->GetNextFeature(&next);
        feature = next;
    }
    return 1;
}

// ---- the fixing loops and relations -----------------------------------------------------------------------

void FixSketchPointsWhileUnderDefined(ISketch* sketch, IModelDoc* document) {
    // The status is tested before the first fix, so a sketch that does not ask for relations is
    // left untouched.
    if (sketch == nullptr || document == nullptr || ConstraintStatus(sketch) != kStillNeedsRelations) return;
    CComVariant points;
    sketch->GetPoints(&points);
    FixEachWhileUnderDefined<ISketchPoint>(sketch, document, points);
}

// The status is not tested up front here. The loop reads it only after a fix, so at least one
// point is fixed even in a defined sketch; FixUnderDefinedSketch tests it before calling.
void FixSketchPointsUntilDefined(ISketch* sketch, IModelDoc* document) {
    if (sketch == nullptr || document == nullptr) return;
    CComVariant points;
    sketch->GetPoints(&points);
    FixEachWhileUnderDefined<ISketchPoint>(sketch, document, points);
}

void FixSketchSegmentsUntilDefined(ISketch* sketch, IModelDoc* document) {
    if (sketch == nullptr || document == nullptr) return;
    CComVariant segments;
    sketch->GetSegments(&segments);
    FixEachWhileUnderDefined<ISketchSegment>(sketch, document, segments);
}

void FixUnderDefinedSketch(ISketch* sketch, IModelDoc* document) {
    if (sketch == nullptr || document == nullptr || ConstraintStatus(sketch) != kStillNeedsRelations) return;
    FixSketchPointsUntilDefined(sketch, document);
    // Segments are fixed only if fixing the points was not enough.
    if (ConstraintStatus(sketch) == kStillNeedsRelations) FixSketchSegmentsUntilDefined(sketch, document);
}

int HasConcentricRelation(ISketchSegment* segment) {
    if (segment == nullptr) return 0;
    LONG count = 0;
    if (segment->GetRelationCount(&count) != S_OK || count < 1) return 0;
    CComVariant names;
    if (segment->GetRelationNames(&names) != S_OK || (names.vt & VT_ARRAY) == 0 || names.parray == nullptr) return 0;
    LONG lower = 0;
    // With lower 0 and upper -1 the loop runs zero times if the bounds cannot be read.
    LONG upper = -1;
    SafeArrayGetLBound(names.parray, 1, &lower);
    SafeArrayGetUBound(names.parray, 1, &upper);
    int found = 0;
    for (LONG i = lower; i <= upper && found == 0; ++i) {
        BSTR name = nullptr;
        if (FAILED(SafeArrayGetElement(names.parray, &i, &name))) continue;
        CComBSTR held;
        // SafeArrayGetElement hands out a copy of the string that the caller must free. Attach
        // takes it over without copying again, and it is freed at the end of each pass.
        held.Attach(name);
        if (held.ToWString() == kConcentricRelation) found = 1;
    }
    return found;
}

// Each arc without a concentric relation collects the others with its centre, and one relation is
// requested for the whole group. With arcs A, B and C on one centre, the pass for A selects all
// three; once the host lists the relation on B and C, their passes skip them. The result is 1 if
// at least one such group was found.
int AddConcentricRelations(ISketch* sketch, IModelDoc* document) {
    if (sketch == nullptr || document == nullptr) return 0;
    int added = 0;
    CComVariant segments;
    sketch->GetSegments(&segments);
    for (const CComPtr<ISketchSegment>& first : HostObjectsOf<ISketchSegment>(segments)) {
        double centre[3] = {};
        if (first && IsArc(first) && HasConcentricRelation(first) == 0 && CentreOf(first, centre)) {
            VARIANT_BOOL selected = VARIANT_FALSE;
            // The first arc is selected before a partner is known; if none turns up, the clear at
            // the end of the pass drops it again.
            first->Select(VARIANT_TRUE, 0, &selected);
            bool matched = false;
            CComVariant again;
            sketch->GetSegments(&again);
            for (const CComPtr<ISketchSegment>& other : HostObjectsOf<ISketchSegment>(again)) {
                // IsEqualObject compares COM identity, as the second list may hold the same
                // segment under another pointer value.
                if (!other || !IsArc(other) || other.IsEqualObject(first) || HasConcentricRelation(other) != 0) continue;
                double otherCentre[3] = {};
                if (!CentreOf(other, otherCentre)) continue;
                // Centres must be equal in all three coordinates without tolerance: 1.0 and
                // 1.0000001 do not match.
                if (otherCentre[0] != centre[0] || otherCentre[1] != centre[1] || otherCentre[2] != centre[2]) continue;
                other->Select(VARIANT_TRUE, 0, &selected);
                matched = true;
            }
            if (matched) {
                VARIANT_BOOL relation = VARIANT_FALSE;
                document->AddRelation(CComBSTR(kConcentricRelation), &relation);
                added = 1;
            }
        }
        ClearSelection(document);
    }
    return added;
}

// Selects the sketch's feature alone, replacing the current selection, and then asks the host for
// each dimension value by index from 0. It returns 0 if the sketch has no feature or no
// dimensions.
int VisitSketchDisplayDimensions(ISketch* sketch, IModelDoc* document) {
    if (sketch == nullptr || document == nullptr) return 0;
    CComQIPtr<IFeature> feature(sketch);
    if (!feature) return 0;
    CComQIPtr<IEntity> entity(feature.p);
    VARIANT_BOOL selected = VARIANT_FALSE;
    if (entity) entity->Select(VARIANT_FALSE, 0, &selected);
    LONG count = 0;
    if (sketch->GetDimensionCount(&count) != S_OK || count == 0) return 0;
    for (LONG i = 0; i < count; ++i) {
        double value = 0.0;
        sketch->GetDimensionValue(i, &value);
    }
    return 1;
}
