// CSketchedBendsManager: recognition of sketched bends through the host's conversion to sheet
// metal, the reading of the bends the host reports, their order and their creation pass.
#include "recognition/sheetmetal/CSketchedBendsManager.h"

#include "core/KVAPP.h"
#include "core/KVStartupGlobals.h"
#include "document/KVDocument.h"
#include "features/KVFeature.h"
#include "geometry/FRConstants.h"
#include "modeler/AttributeMarkers.h"
#include "modeler/HostObjectArrays.h"
#include "modeler/PartLinks.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComPtr.h"
#include "platform/com/CComVariant.h"
#include "platform/com/SafeArray.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IBody2.h"
#include "platform/host/IFace2.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IOneBendFeatureData.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/ISheetMetalFeatureData.h"
#include "platform/host/ISketch.h"
#include "platform/host/IZanthec.h"
#include "platform/modeler/MOD_FACE.h"
#include "recognition/sheetmetal/SketchBendData.h"

#include <string>
#include <utility>
#include "recognition/automatic/detail/DocumentAccess.h"

namespace {

// Finds the bends of a part by letting the host convert it to sheet metal and reading back what
// its feature tree then reports. RecognizeSketchedBends runs the steps in a fixed order: pick the
// fixed face, test the conversion, suppress the bend processing, walk the features, take the body.
// ReadHostBends does the walk and pairs host bends with lines of the bend sketch.
// SuppressProcessBends, ReadHostBends and ClearSheetMetalFeatures work on the host's active
// document, not on a KVDocument passed in, so both must stand for the same part.
constexpr int kSheetMetalConverted = 5;
// The codes here share one int with the answer of IsSheetMetalPart; 2 and 3 are handed on to the
// caller unchanged.
constexpr int kSheetMetalFailed = 2;
constexpr int kSheetMetalBodyChanged = 3;
/// Reals per line of a host sketch's line data; the start point from the seventh on, the end
/// point from the tenth.
constexpr int kRealsPerLine = 12;

// Null when the application object, the host or an open document is missing, so callers test the
// pointer before walking.
CComPtr<IModelDoc> HostActiveDocument() {
    CComPtr<IModelDoc> document;
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    if (host != nullptr) host->GetActiveDocument(&document);
    return document;
}

std::wstring TypeOf(IFeature* feature) {
    CComBSTR type;
    if (feature != nullptr) feature->GetTypeName(&type);
    return type.ToWString();
}

CComPtr<IFeature> NextOf(IFeature* feature) {
    CComPtr<IFeature> next;
    feature->GetNextFeature(&next);
    return next;
}

CComPtr<IFeature> NextSubOf(IFeature* feature) {
    CComPtr<IFeature> next;
    feature->GetNextSubFeature(&next);
    return next;
}

// The elements are copied straight into a double, so the array has to hold doubles. Anything that
// is not an array gives an empty vector.
std::vector<double> DoublesOf(const VARIANT& array) {
    std::vector<double> values;
    if ((array.vt & VT_ARRAY) == 0 || array.parray == nullptr) return values;
    LONG lower = 0;
    // Starting at -1 keeps the loop empty if the upper bound cannot be read. Both bounds are
    // inclusive.
    LONG upper = -1;
    SafeArrayGetLBound(array.parray, 1, &lower);
    SafeArrayGetUBound(array.parray, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
        double value = 0.0;
        SafeArrayGetElement(array.parray, &i, &value);
        values.push_back(value);
    }
    return values;
}

/// The model-to-sketch transform of a host sketch: rotation rows, translation, scale.
bool ReadTransform(ISketch* sketch, FRTransf& transform) {
    // Nine rotation reals, three of translation and the scale make 13. On failure the caller's
    // transform stays as it was.
    double t[13] = {};
    if (sketch == nullptr || sketch->GetTransform(t) != S_OK) return false;
    const FRMatrix matrix(FRVector(t[0], t[1], t[2]), FRVector(t[3], t[4], t[5]), FRVector(t[6], t[7], t[8]));
    transform = FRTransf(matrix, FRVector(t[9], t[10], t[11]), t[12], 1, 0, 0);
    return true;
}

/// The point of the sheet's fixed face that later picks it again: the middle of its
/// parameter range when that lies on the face, else the modeller's point on it.
FRPosition FixedFacePoint(const MOD_FACE& face) {
    // The middle of the parameter range can fall into a hole or outside a concave outline, hence
    // the test on the face before it is used.
    FRPosition middle;
    FRUnitVector normal;
    if (face.EvalparametricMidPos(middle, normal) != 0 && face.isOnFace(middle, 0) != 0) return middle;
    return face.get_point_on_face();
}

/// The sample fractions of a line, from its middle outwards by repeated halving.
constexpr double kSampleFractions[] = {0.5, 0.25, 0.75, 0.125, 0.875, 0.375, 0.625};

}  // namespace

// The document is kept as a plain pointer and is not deleted here, so it must outlive the manager.
// It may be null: ReadHostBends then skips its picking test and CreateInModeller has nothing to
// do.
CSketchedBendsManager::CSketchedBendsManager(KVDocument* document) : m_pDocument(document) {}

CSketchedBendsManager::~CSketchedBendsManager() = default;

// Takes effect at the next SetBody, which reads the flag; a body already kept is not changed. Only
// the value 1 asks for a copy.
int CSketchedBendsManager::SetCopyBody(int copyBody) {
    m_bCopyBody = copyBody;
    return 1;
}

int CSketchedBendsManager::SetBody(MOD_BODY& body) {
    // A null body is refused before the assignment, so the body kept earlier survives.
    if (body.isNULL()) return 0;
    m_Body = m_bCopyBody == 1 ? body.copy() : body;
    return m_Body.notNULL() ? 1 : 0;
}

// Returns 1 even if no body was ever kept, so the caller has to test the body itself.
int CSketchedBendsManager::GetBody(MOD_BODY& body) {
    body = m_Body;
    return 1;
}

// Goes from base face to part face through the part link, then from the part face to the face of
// body that carries the same link. A base face without a counterpart is left out, so positions in
// mapped need not match those in baseFaces. The list is added to, not cleared.
int CSketchedBendsManager::MapBaseFaces(const MOD_BODY& body, const MODENT_LIST& baseFaces, MODENT_LIST& mapped) {
    for (int i = 0; i < baseFaces.num_ents(); ++i) {
        const MOD_FACE linked = FindBodyFaceLinkedTo(body, GetPartLinkFace(MOD_FACE(baseFaces[i])));
        if (linked.notNULL()) mapped.add(linked.data());
    }
    return 1;
}

int CSketchedBendsManager::RecognizeSketchedBends(KVDocument* document, CObList& records, MOD_BODY& result,
                                                  int& lineCount, FRPosition facePoint, unsigned char acceptNoBends) {
    if (document == nullptr) return kSheetMetalFailed;
    // The largest face through the point is the one the conversion keeps fixed.
    IFace2* picked = nullptr;
    // The pick has to come before the conversion test below. The face handed back is not used
    // here, so its reference is released at once.
    document->ChamFilPickFace(facePoint, 1, picked, 1);
    if (picked != nullptr) picked->Release();

    int bendCount = 0;
    const int test = document->IsSheetMetalPart(0, bendCount);
    // Of the possible answers, 2 and 3 go back as they are, 5 and 0 carry on, and any other number
    // is turned into 2. Each refusal first removes the sheet-metal features.
    if (test == kSheetMetalFailed || test == kSheetMetalBodyChanged) {
        document->ClearSheetMetalFeatures();
        return test;
    }
    if (test != kSheetMetalConverted && test != 0) {
        document->ClearSheetMetalFeatures();
        return kSheetMetalFailed;
    }
    if (bendCount == 0 && acceptNoBends == 0) {
        document->ClearSheetMetalFeatures();
        return kSheetMetalFailed;
    }

    lineCount = 0;
    // Done before the walk and before the body is fetched, so that the body returned is the one
    // with the bend processing suppressed.
    SuppressProcessBends();
    FRTransf transform;
    double thickness = 0.0;
    const int read = ReadHostBends(records, lineCount, facePoint, transform, thickness);
    // A thickness within tolerance of zero counts as not read and leaves the document's value
    // alone. The value is stored before the result of the walk is looked at, so it is kept even
    // when the walk fails.
    if (thickness > FR_RESABS && thickness != document->m_SheetMetal.m_dValue)
        document->m_SheetMetal.m_dValue = thickness;
    if (read == 0) return kSheetMetalFailed;
    // The callers expect at least one record.
    if (records.IsEmpty() && acceptNoBends == 0) return kSheetMetalFailed;

    IPartDoc* part = document->GetPartDoc();
    CComPtr<IBody2> hostBody;
    if (part != nullptr) part->GetBody(&hostBody);
    // The copy detaches the result from the body the host hands out. Without a part or a body the
    // result is an empty MOD_BODY while the return value is still 5, so callers check both.
    result = hostBody ? MOD_BODY(hostBody.p).copy() : MOD_BODY();
    return kSheetMetalConverted;
}

int CSketchedBendsManager::SuppressProcessBends() {
    CComPtr<IModelDoc> document = HostActiveDocument();
    if (!document) return 0;
    CComPtr<IFeature> feature;
    document->GetFirstFeature(&feature);
    for (; feature; feature = NextOf(feature)) {
        if (TypeOf(feature) != L"ProcessBends") continue;
        SHORT done = 0;
        // Stops at the first refusal; features suppressed earlier in the walk stay suppressed.
        if (FAILED(feature->SetSuppression(hostapi::kSuppress, &done))) return 0;
    }
    return 1;
}

// One pass over the tree that depends on its order: a bend record takes the fixed face, the point
// and the sketch lines as they stand when the bend is met. The SheetMetal feature must therefore
// come before FlattenBends, and the sketch before the bends inside it.
int CSketchedBendsManager::ReadHostBends(CObList& records, int& lineCount, FRPosition facePoint, FRTransf& transform,
                                         double& thickness) {
    CComPtr<IModelDoc> document = HostActiveDocument();
    if (!document) return 0;
    MOD_FACE fixedFace;
    FRPosition fixedPoint;
    std::vector<FRPosition> sketchPoints;
    std::vector<FRPosition> modelPoints;
    bool flattenRead = false;

    CComPtr<IFeature> feature;
    document->GetFirstFeature(&feature);
    for (; feature; feature = NextOf(feature)) {
        const std::wstring type = TypeOf(feature);
        if (type == L"SheetMetal") {
            CComPtr<IDispatch> definition;
            feature->GetDefinition(&definition);
            CComQIPtr<ISheetMetalFeatureData> data(definition.p);
            if (!data) continue;
            SHORT granted = 0;
            // Paired with ReleaseSelectionAccess below. Nothing between the two leaves the loop
            // body, and an early exit added there would keep the access open.
            data->AccessSelections(document, nullptr, &granted);
            data->GetThickness(&thickness);
            CComPtr<IDispatch> face;
            if (data->GetFixedFace(&face) == S_OK && face) {
                CComQIPtr<IFace> hostFace(face.p);
                if (hostFace) {
                    fixedFace = MOD_FACE(hostFace.p);
                    SetSheetMetalFixedFace(fixedFace);
                    fixedPoint = FixedFacePoint(fixedFace);
                    // The middle of the face, brought onto it, is kept only where picking there
                    // finds the face again; where picking finds another face the caller's point
                    // is the one that tells the fixed face.
                    FRPosition middle;
                    FRUnitVector normal;
                    double projected[3] = {};
                    if (m_pDocument != nullptr && fixedFace.EvalparametricMidPos(middle, normal) != 0 &&
                        hostFace->GetClosestPoint(middle.x(), middle.y(), middle.z(), projected) == S_OK) {
                        FRPosition onFace(projected[0], projected[1], projected[2]);
                        switch (m_pDocument->PickedPlanarFaceMatches(onFace, hostFace)) {
                        case 1: fixedPoint = onFace; break;
                        case 0: fixedPoint = facePoint; break;
                        // Any other answer decides nothing, so the point from FixedFacePoint
                        // stays.
                        default: break;
                        }
                    }
                } else {
                    fixedPoint = facePoint;
                }
            }
            data->ReleaseSelectionAccess();
            continue;
        }
        if (type != L"FlattenBends" || flattenRead) continue;
        CComPtr<IFeature> sub;
        feature->GetFirstSubFeature(&sub);
        for (; sub; sub = NextSubOf(sub)) {
            // Set inside the loop, so a FlattenBends without sub-features does not stop a later
            // one from being read.
            flattenRead = true;
            const std::wstring subType = TypeOf(sub);
            if (subType == L"ProfileFeature") {
                CComQIPtr<ISketch> sketch(sub.p);
                if (!sketch) continue;
                ReadTransform(sketch, transform);
                LONG count = 0;
                sketch->GetLineCount(1, &count);
                lineCount = static_cast<int>(count);
                // A bend sketch without lines ends the whole walk as a failure, since no bend
                // could be given its line.
                if (count == 0) return 0;
                CComVariant lines;
                sketch->GetLines(1, &lines);
                const std::vector<double> values = DoublesOf(lines);
                std::vector<FRPosition> read;
                // Only whole lines are taken: 30 values give the lines at 0 and 12, and the last 6
                // are dropped because 24 + 12 exceeds 30.
                for (std::size_t at = 0; at + kRealsPerLine <= values.size(); at += kRealsPerLine) {
                    read.emplace_back(values[at + 6], values[at + 7], values[at + 8]);
                    read.emplace_back(values[at + 9], values[at + 10], values[at + 11]);
                }
                sketchPoints.insert(sketchPoints.end(), read.begin(), read.end());
                // Adds one model point per sketch point in the same order, so one index serves
                // both lists.
                MapSketchPointsToModel(sketch, read, modelPoints);
            } else if (subType == L"OneBend") {
                const int index = sketchPoints.size() > 2 ? MatchBendToSketchLine(sub, sketchPoints, transform) : 0;
                CComPtr<IDispatch> definition;
                if (FAILED(sub->GetDefinition(&definition)) || !definition) return 0;
                CComQIPtr<IOneBendFeatureData> data(definition.p);
                if (!data) return 0;
                // The record is handed to the list as a plain pointer and is not deleted here;
                // whoever holds the list has to free it.
                auto* record = new CSketchBendData();
                data->GetBendRadius(&record->m_dRadius);
                SHORT granted = 0;
                data->AccessSelections(document, nullptr, &granted);
                SHORT direction = 0;
                LONG order = 0;
                data->GetBendAngle(&record->m_dAngle);
                data->GetBendDirection(&direction);
                data->GetBendOrder(&order);
                data->ReleaseSelectionAccess();
                record->m_nDirection = direction;
                record->m_Face = fixedFace;
                record->m_FacePoint = fixedPoint;
                const auto first = static_cast<std::size_t>(2 * index);
                // A bend read before any line has no line of its own.
                if (first + 1 < modelPoints.size()) {
                    record->m_BendLinePoints.push_back(modelPoints[first]);
                    record->m_BendLinePoints.push_back(modelPoints[first + 1]);
                }
                record->m_nOrder = static_cast<int>(order);
                records.AddTail(record);
            }
        }
    }
    return 1;
}

int CSketchedBendsManager::MatchBendToSketchLine(IFeature* bend, std::vector<FRPosition> sketchPoints,
                                                 const FRTransf& transform) {
    if (bend == nullptr) return 1;
    CComVariant array;
    bend->GetFaces(&array);
    // The transform runs from model to sketch, so its inverse brings the sketch points to the
    // faces.
    const FRTransf toModel = transform.inverse();
    for (const CComPtr<IFace>& hostFace : HostObjectsOf<IFace>(array)) {
        if (!hostFace) continue;
        const MOD_FACE face(hostFace.p);
        // The face is tested in model space: the same test as moving it into the sketch.
        for (std::size_t k = 0; 2 * k + 1 < sketchPoints.size(); ++k) {
            const FRPosition start = sketchPoints[2 * k] * toModel;
            const FRPosition end = sketchPoints[2 * k + 1] * toModel;
            // A line may overrun the bend face, so its middle alone is not enough. On a line from
            // 0 to 8 the points tried are 4, 2, 6, 1, 7, 3 and 5; the first one on the face
            // settles the match, and the ends are never tried.
            for (double fraction : kSampleFractions)
                if (face.isOnFace(start + (end - start) * fraction, 0) != 0) return static_cast<int>(k);
        }
    }
    return 1;
}

int CSketchedBendsManager::MapSketchPointsToModel(ISketch* sketch, std::vector<FRPosition> sketchPoints,
                                                  std::vector<FRPosition>& modelPoints) {
    FRTransf transform;
    ReadTransform(sketch, transform);
    const FRTransf toModel = transform.inverse();
    for (const FRPosition& point : sketchPoints) modelPoints.push_back(point * toModel);
    return 1;
}

// Source keeps its entries, and both lists then point to the same records, so they must be freed
// only once.
int CSketchedBendsManager::SortBendRecords(CObList& source, CObList& target) {
    std::vector<CSketchBendData*> sorted;
    for (POSITION at = source.GetHeadPosition(); at != nullptr;)
        sorted.push_back(static_cast<CSketchBendData*>(source.GetNext(at)));
    // Exchange sort, larger order to the front: 1, 3, 2 becomes 3, 1, 2 in the first round and 3,
    // 2, 1 in the second.
    for (std::size_t i = 0; i < sorted.size(); ++i)
        for (std::size_t j = i + 1; j < sorted.size(); ++j)
            if (sorted[i]->m_nOrder < sorted[j]->m_nOrder) std::swap(sorted[i], sorted[j]);
    for (CSketchBendData* record : sorted) target.AddTail(record);
    return 1;
}

int CSketchedBendsManager::CreateInModeller() {
    // A missing document counts as nothing to create, which is reported as 1.
    return m_pDocument == nullptr ? 1 : automaticdetail::CreateStageEntries(*m_pDocument, KVStageSheetMetal);
}

int CSketchedBendsManager::ClearSheetMetalFeatures() {
    CComPtr<IModelDoc> document = HostActiveDocument();
    if (!document) return 0;
    std::vector<CComBSTR> names;
    CComPtr<IFeature> feature;
    document->GetFirstFeature(&feature);
    for (; feature; feature = NextOf(feature)) {
        if (TypeOf(feature) != L"SheetMetal") continue;
        CComBSTR name;
        feature->GetName(&name);
        names.push_back(name);
    }
    // Deleting while walking would leave the walk on a deleted feature.
    for (CComBSTR& name : names) {
        VARIANT_BOOL selected = VARIANT_FALSE;
        CComBSTR type(L"BODYFEATURE");
        // DeleteSelection acts on whatever is selected, so a name the host did not select must not
        // reach it. Such a name is skipped and the result is still 1.
        if (document->SelectByID(name, type, 0, 0, 0, VARIANT_FALSE, 0, &selected) != S_OK || selected != VARIANT_TRUE)
            continue;
        VARIANT_BOOL deleted = VARIANT_FALSE;
        document->DeleteSelection(0, &deleted);
    }
    return 1;
}
