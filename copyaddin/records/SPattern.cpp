// The pattern records: capture from the host's pattern definitions and re-creation from the
// seeds, directions and axis selected again at their stored points.
#include "copyaddin/records/SPattern.h"

#include "copyaddin/records/RecordSupport.h"
#include "copyaddin/frame/FeatureQueries.h"
#include "copyaddin/frame/HostArrays.h"
#include "copyaddin/frame/PlaneFrame.h"
#include "copyaddin/frame/SAxis.h"
#include "copyaddin/frame/SSelMgr.h"
#include "copyaddin/frame/StoredPoints.h"
#include "copyaddin/frame/TRXApp.h"
#include "geometry/FRConstants.h"
#include "geometry/FRMatrix.h"
#include "geometry/FRTransf.h"
#include "geometry/FRVector.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComVariant.h"
#include "platform/host/HostConstants.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/ICircularPatternFeatureData.h"
#include "platform/host/ICoEdge.h"
#include "platform/host/ICurve.h"
#include "platform/host/IEdge.h"
#include "platform/host/IEntity.h"
#include "platform/host/IFace.h"
#include "platform/host/IFace2.h"
#include "platform/host/IFeature.h"
#include "platform/host/IFeatureManager.h"
#include "platform/host/ILinearPatternFeatureData.h"
#include "platform/host/IMirrorPatternFeatureData.h"
#include "platform/host/IModelDoc2.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/IRefAxis.h"
#include "platform/host/IRefPlane.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/host/ISketch.h"
#include "platform/host/ISketchPatternFeatureData.h"
#include "platform/host/IZanthec.h"

namespace {

/// The definition data of the feature as Data; null when it has none of that kind.
template <class Data>
CComPtr<Data> DefinitionData(IFeature* feature) {
    CComPtr<IDispatch> definition;
    // A definition that does not answer for Data gives null as well, so each capture function
    // needs one test only.
    if (feature == nullptr || feature->GetDefinition(&definition) != S_OK || !definition) return {};
    CComQIPtr<Data> data(definition);
    return CComPtr<Data>(data.p);
}

/// The seeds of the definition into the record: a point on the first face of each; 0 when a
/// seed is no feature, has no face or gives no point.
template <class Data>
int ReadSeeds(Data* data, SPattern& record) {
    LONG count = 0;
    if (data->GetPatternFeatureCount(&count) != S_OK || count < 1) return 0;
    // featCount and seedPoints are set together and must stay equal in size: FindSeedFeatures runs
    // to featCount and indexes seedPoints with it.
    record.featCount = static_cast<int>(count);
    record.seedPoints.assign(static_cast<std::size_t>(count), FRPosition(0, 0, 0));
    CComVariant list;
    if (data->GetPatternFeatureArray(&list) != S_OK) return 0;
    const auto seeds = traxel::DispatchArray<IFeature>(list);
    // A longer list is accepted and its tail ignored; a shorter one would leave seeds at the
    // placeholder point (0, 0, 0).
    if (static_cast<LONG>(seeds.size()) < count) return 0;
    for (LONG i = 0; i < count; ++i) {
        IFeature* seed = seeds[static_cast<std::size_t>(i)];
        LONG faces = 0;
        if (seed == nullptr || seed->GetFaceCount(&faces) != S_OK || faces < 1) return 0;
        CComVariant faceList;
        if (seed->GetFaces(&faceList) != S_OK) return 0;
        const auto faceArray = traxel::DispatchArray<IFace2>(faceList);
        if (faceArray.empty() || !faceArray.front()) return 0;
        int error = 0;
        record.seedPoints[static_cast<std::size_t>(i)] = GetPointOnFace(faceArray.front(), error);
        if (error != 0) return 0;
        // A point on each further face as well: in the target the first face may have merged
        // into a neighbour's face or gone inside the solid against it.
        std::vector<FRPosition> further;
        // Further faces are a help and no condition: a missing face or one that gives no point is
        // skipped here, while the first face has to give its point.
        for (std::size_t f = 1; f < faceArray.size(); ++f) {
            if (!faceArray[f]) continue;
            int missed = 0;
            const FRPosition point = GetPointOnFace(faceArray[f], missed);
            if (missed == 0) further.push_back(point);
        }
        // Pushed for each seed, even when empty, so that seedFacePoints[i] goes with
        // seedPoints[i].
        record.seedFacePoints.push_back(std::move(further));
    }
    return 1;
}

std::vector<int> ReadSkipped(const VARIANT& items) {
    std::vector<int> numbers;
    // Only an array of 32-bit integers is read; anything else gives an empty list.
    if (items.vt != (VT_ARRAY | VT_I4) || items.parray == nullptr) return numbers;
    LONG low = 0;
    SafeArrayGetLBound(items.parray, 1, &low);
    for (LONG i = 0; i < traxel::ArrayCount(items); ++i) {
        // The array need not start at 0: with a lower bound of 1 and 3 items the indices are 1, 2
        // and 3.
        const LONG index = low + i;
        LONG value = 0;
        SafeArrayGetElement(items.parray, &index, &value);
        numbers.push_back(static_cast<int>(value));
    }
    return numbers;
}

/// The direction of an edge's first coedge curve, from its end to its start.
int EdgeSense(IEdge* edge, FRUnitVector& sense) {
    CComVariant coedges;
    if (edge == nullptr || edge->GetCoEdges(&coedges) != S_OK) return 0;
    const auto list = traxel::DispatchArray<ICoEdge>(coedges);
    if (list.empty() || !list.front()) return 0;
    double start[3] = {};
    double end[3] = {};
    double tangent[3] = {};
    // Parameters 0 and 1 are taken as the two ends of the coedge; the tangents are filled by the
    // call and not used.
    if (list.front()->Evaluate(0.0, start, tangent) != S_OK || list.front()->Evaluate(1.0, end, tangent) != S_OK)
        return 0;
    // For a start at (0, 0, 0) and an end at (10, 0, 0) the sense is (-1, 0, 0). The sign matters
    // only by comparison, since capture and SelectDirection both go through this function.
    sense = normalise(FRVector(start[0] - end[0], start[1] - end[1], start[2] - end[2]));
    return 1;
}

/// A direction entity of a definition: 0 an axis, 1 an edge; 0 answered for anything else.
int ReadDirection(IDispatch* entity, LONG type, PatternDirection& direction) {
    if (entity == nullptr) return 0;
    if (type == 0) {
        CComQIPtr<IFeature> feature(entity);
        CComPtr<IDispatch> specific;
        if (!feature || feature->GetFeatureObject(&specific) != S_OK || !specific) return 0;
        CComQIPtr<IRefAxis> axis(specific);
        double p[6] = {};
        if (!axis || axis->GetRefAxisParams(p) != S_OK) return 0;
        // The axis belongs to direction from here on: the PatternDirection destructor deletes it,
        // unless it is taken out first, as CaptureCircularPattern does.
        direction.axis = new SAxis(FRPosition(p[0], p[1], p[2]), FRPosition(p[3], p[4], p[5]));
        return 1;
    }
    if (type == 1) {
        CComQIPtr<IEdge> edge(entity);
        if (!edge || EdgeSense(edge, direction.edgeDirection) == 0) return 0;
        // The edge is kept as a sense and a mid point: the point finds it again in the target, the
        // sense shows whether it still runs the same way.
        direction.edgePoint = GetEdgeMidPoint(edge);
        return 1;
    }
    return 0;
}

/// Selects a direction: the axis (taking the name of the axis it matched) or the edge at its
/// point, toggling the reverse flag when the edge runs the other way now.
int SelectDirection(PatternDirection& direction, int mark) {
    if (direction.axis != nullptr) {
        // SLinearPattern::Create has run the axis's own Create before this point, so a match in
        // the target is already known here.
        if (direction.axis->IsFound() != 0) direction.axis->SetName(direction.axis->GetExistingAxisName());
        direction.axis->SelectWithMark(mark, true);
        return 1;
    }
    IModelDoc* model = SFeature::GetTargetModelDoc();
    SSelMgr selection;
    int loose = 1;
    if (selection.SelectEdgeAtPointWithMark(model, direction.edgePoint, 0, mark, loose) == 0) return 0;
    // The edge that was really picked is read back by its mark, because its sense in the target
    // has to be measured anew.
    CComPtr<IEdge> edge = selection.GetSelectedEdgeWithMark(model, mark);
    if (!edge) return 0;
    FRUnitVector now;
    if (EdgeSense(edge, now) == 0) return 0;
    // The product of the two unit senses is 1 for the same way and -1 for the opposite one. Stored
    // (1, 0, 0) against (-1, 0, 0) now gives -1, so a flag of 0 becomes 1 and a captured -1
    // becomes 0.
    if ((now % direction.edgeDirection) <= 1 - FR_RESABS) direction.reverseDirection = direction.reverseDirection == 0 ? 1 : 0;
    return 1;
}

/// How far from the start of the history the feature lies (larger is newer); -1 when it is not there.
long HistoryPosition(IModelDoc* document, IFeature* feature) {
    if (document == nullptr || feature == nullptr) return -1;
    std::vector<CComPtr<IFeature>> fromEnd;
    // Index 0 is the newest feature, and the loop ends at the first index the host has nothing
    // for.
    for (LONG k = 0;; ++k) {
        CComPtr<IFeature> next;
        if (document->GetFeatureFromEnd(k, &next) != S_OK || !next) break;
        fromEnd.push_back(next);
    }
    // The count from the end is turned round: of 5 features, the newest (k = 0) gets 4 and the
    // oldest (k = 4) gets 0, so -1 ranks below each real position.
    for (std::size_t k = 0; k < fromEnd.size(); ++k)
        if (fromEnd[k].IsEqualObject(feature)) return static_cast<long>(fromEnd.size() - 1 - k);
    return -1;
}

CComPtr<IFeatureManager> FeatureManager() {
    // Asks the active document, not the stored target, and gives null when there is none; the
    // Create methods stop on that.
    CComPtr<IModelDoc> active = traxel::HostActiveDocument();
    CComPtr<IFeatureManager> manager;
    if (active) active->GetFeatureManager(&manager);
    return manager;
}

}  // namespace

// ---- the base ------------------------------------------------------------------------------------

PatternDirection::~PatternDirection() { delete axis; }

// Owns the axis that CaptureCircularPattern took over from a PatternDirection.
SCircularPattern::~SCircularPattern() { delete axis; }

int SPattern::FindSeedFeatures(std::vector<CComPtr<IFeature>>& features) {
    // One slot per seed, null where no owner is found, so that features[i] goes with seed i; the
    // return value counts the filled slots.
    features.assign(static_cast<std::size_t>(featCount), CComPtr<IFeature>());
    CComPtr<IModelDoc> active = traxel::HostActiveDocument();
    CComQIPtr<IModelDoc2> document(active);
    if (!document) return 0;
    int found = 0;
    SSelMgr selection;
    // The owner of the face at a point of the target; null when none is found there.
    const auto ownerAt = [&](const FRPosition& point) {
        // The owner is found by way of the selection: pick the face at the point, read the first
        // selected object, ask the face for its feature. Whatever was selected before is lost, so
        // callers select the rest after the seeds.
        selection.SelectFaceAtPointChecked(document, point, 1, 4);
        CComPtr<ISelectionMgr> manager;
        CComPtr<IDispatch> object;
        LONG count = 0;
        if (active->GetSelectionManager(&manager) == S_OK && manager && manager->GetSelectedObjectCount(&count) == S_OK &&
            count >= 1)
            manager->GetSelectedObject(1, &object);
        active->ClearSelection(hostapi::kClearWholeSelection);
        CComQIPtr<IFace2> face(object);
        CComPtr<IFeature> feature;
        if (face) face->GetFeature(&feature);
        return feature;
    };
    for (int i = 0; i < featCount; ++i) {
        CComPtr<IFeature> first = ownerAt(seedPoints[static_cast<std::size_t>(i)]);
        const std::vector<FRPosition>* further =
            static_cast<std::size_t>(i) < seedFacePoints.size() ? &seedFacePoints[static_cast<std::size_t>(i)] : nullptr;
        if (further != nullptr && !further->empty()) {
            // The seed is the feature that owns the faces at most of its points: a neighbour of
            // the target may own the face at the first point alone (where the seed's first face
            // merged into its face or went inside the solid against it). On a tie, the newer
            // feature of the two, which owns the faces they share.
            std::vector<std::pair<CComPtr<IFeature>, int>> votes;
            const auto vote = [&](const CComPtr<IFeature>& owner) {
                if (!owner) return;
                // Owners are compared with IsEqualObject, not by pointer, so that two references
                // to one feature add to the same tally.
                for (auto& [feature, n] : votes)
                    if (feature.IsEqualObject(owner)) return void(++n);
                votes.emplace_back(owner, 1);
            };
            // The first point has one vote like the others: owners A, B, B make B the seed's
            // feature although A owns the first point.
            vote(first);
            for (const FRPosition& point : *further) vote(ownerAt(point));
            const auto position = [&](IFeature* feature) { return HistoryPosition(active, feature); };
            CComPtr<IFeature> best;
            int bestVotes = 0;
            // The highest count wins without needing more than half: 2, 1 and 1 give the feature
            // with 2. bestVotes starts at 0, so the first entry is taken by its count, and
            // position is not asked for a null best.
            for (const auto& [feature, n] : votes)
                if (n > bestVotes || (n == bestVotes && position(feature) > position(best))) {
                    best = feature;
                    bestVotes = n;
                }
            // Null when no point gave an owner; the slot then stays empty and is not counted.
            first = best;
        }
        if (first) {
            features[static_cast<std::size_t>(i)] = first;
            ++found;
        }
    }
    active->ClearSelection(hostapi::kClearWholeSelection);
    return found;
}

int SPattern::SelectSeeds(int mark) {
    std::vector<CComPtr<IFeature>> features;
    // This call ends with a cleared selection, so SelectSeeds has to run before the directions,
    // axis, sketch or plane are selected.
    if (FindSeedFeatures(features) == 0) return 0;
    // A pattern of fewer seeds than the source's is not the source's pattern: refuse it.
    for (const CComPtr<IFeature>& feature : features) {
        // An empty slot gives no entity here, so one missing seed out of several refuses the whole
        // pattern, although the test above stops only when none was found.
        CComQIPtr<IEntity> entity(feature);
        VARIANT_BOOL selected = VARIANT_FALSE;
        if (!entity || entity->Select(VARIANT_TRUE, mark, &selected) != S_OK || selected != VARIANT_TRUE) return 0;
    }
    return 1;
}

// ---- linear --------------------------------------------------------------------------------------

SPattern* CaptureLinearPattern(IFeature* feature) {
    if (feature == nullptr || FeatureTypeName(feature) != hostapi::kTypeLinearPattern) return nullptr;
    CComPtr<ILinearPatternFeatureData> data = DefinitionData<ILinearPatternFeatureData>(feature);
    if (!data) return nullptr;
    traxel::SelectionAccess<ILinearPatternFeatureData> access(data, traxel::HostActiveDocument());
    if (!access.Granted()) return nullptr;
    auto* record = new SLinearPattern();
    const auto fail = [&]() -> SPattern* {
        delete record;
        return nullptr;
    };
    if (ReadSeeds(data.p, *record) == 0) return fail();
    // One flag serves several getters and is set back to false before each, so a call that writes
    // nothing leaves false and not the answer of the one before. A true flag is stored as -1, the
    // SHORT value of VARIANT_TRUE.
    VARIANT_BOOL flag = VARIANT_FALSE;
    data->GetGeometryPattern(&flag), record->geometry = static_cast<SHORT>(flag);
    flag = VARIANT_FALSE;
    data->GetD2IsSpecified(&flag), record->isDir2Specified = static_cast<SHORT>(flag);
    flag = VARIANT_FALSE;
    data->GetVarySketch(&flag), record->varySketch = static_cast<SHORT>(flag);
    if (record->isDir2Specified != 0) {
        flag = VARIANT_FALSE;
        data->GetD2PatternSeedOnly(&flag), record->patternSeedOnly = static_cast<SHORT>(flag);
    }
    LONG skipCount = 0;
    data->GetSkippedItemCount(&skipCount);
    record->skipCount = static_cast<int>(skipCount);
    if (skipCount >= 1) {
        CComVariant items;
        data->GetSkippedItems(&items);
        record->skippedItems = ReadSkipped(items);
    }
    CComPtr<IDispatch> entity;
    LONG type = -1;
    data->GetD1Axis(&entity);
    data->GetD1AxisType(&type);
    if (ReadDirection(entity, type, record->direction1) == 0) return fail();
    LONG count = 1;
    VARIANT_BOOL reverse = VARIANT_FALSE;
    data->GetD1Spacing(&record->direction1.spacing);
    data->GetD1TotalInstances(&count), record->direction1.count = static_cast<int>(count);
    data->GetD1ReverseDirection(&reverse), record->direction1.reverseDirection = static_cast<SHORT>(reverse);
    if (record->isDir2Specified != 0) {
        // Emptied before it is used again, and type goes back to -1, so that a second direction
        // the host does not give is refused by ReadDirection instead of repeating the first.
        entity.Release();
        type = -1;
        data->GetD2Axis(&entity);
        data->GetD2AxisType(&type);
        if (ReadDirection(entity, type, record->direction2) == 0) return fail();
        count = 1;
        reverse = VARIANT_FALSE;
        data->GetD2Spacing(&record->direction2.spacing);
        data->GetD2TotalInstances(&count), record->direction2.count = static_cast<int>(count);
        data->GetD2ReverseDirection(&reverse), record->direction2.reverseDirection = static_cast<SHORT>(reverse);
    }
    return record;
}

namespace {

/// The newest feature's definition data changed by change and given back; 1 when the host
/// took it.
template <class Data, class Change>
int ChangeNewestDefinition(Change change) {
    CComQIPtr<IPartDoc> part(SFeature::GetTargetModelDoc());
    if (!part) return 0;
    CComPtr<IModelDoc> active = traxel::HostActiveDocument();
    // The feature to change is taken to be the last of the active document, so this has to be
    // called straight after the insertion, before anything else is added.
    CComPtr<IFeature> newest = GetLastFeature(CComQIPtr<IModelDoc2>(active));
    CComPtr<IDispatch> definition;
    if (!newest || newest->GetDefinition(&definition) != S_OK || !definition) return 0;
    CComQIPtr<Data> data(definition);
    if (!data) return 0;
    // A change that reports false is dropped here, before the host is given the altered data.
    if (!change(data.p)) return 0;
    VARIANT_BOOL modified = VARIANT_FALSE;
    // Success needs both the status and the flag: S_OK with the flag still false counts as
    // refused.
    if (newest->ModifyDefinition(definition, SFeature::GetTargetModelDoc(), nullptr, &modified) != S_OK ||
        modified != VARIANT_TRUE)
        return 0;
    part->UpdateFinalBaseBody();
    return 1;
}

// SetSkippedItems reads from a pointer to LONG, and int is a separate type even where it has the
// same size, so the numbers are copied.
std::vector<LONG> Longs(const std::vector<int>& numbers) { return std::vector<LONG>(numbers.begin(), numbers.end()); }

}  // namespace

int SLinearPattern::Create() {
    if (m_nCreated == 1) return 1;
    // The axes are made or matched before the selection is cleared, so nothing that this step may
    // select is left among the pattern's inputs.
    if (direction1.axis != nullptr) direction1.axis->Create();
    if (isDir2Specified != 0 && direction2.axis != nullptr) direction2.axis->Create();
    CComPtr<IModelDoc> active = traxel::HostActiveDocument();
    if (!active) return 0;
    active->ClearSelection(hostapi::kClearWholeSelection);
    // The marks tell the inputs apart: 4 for the seeds, 1 for the first direction, 2 for the
    // second. The seeds come first because finding them clears the selection.
    if (SelectSeeds(4) == 0) return 0;
    if (SelectDirection(direction1, 1) == 0) return 0;
    if (isDir2Specified != 0) {
        if (direction2.axis != nullptr) {
            SelectDirection(direction2, 2);
        } else if (direction2.edgePoint != direction1.edgePoint) {
            // Reached only for a second edge at another point; an edge with the first one's mid
            // point is not selected again and keeps mark 1 alone.
            if (SelectDirection(direction2, 2) == 0) return 0;
        }
    }
    CComPtr<IFeatureManager> manager = FeatureManager();
    if (!manager) return 0;
    CComPtr<IFeature> feature;
    if (manager->FeatureLinearPattern(direction1.count, direction1.spacing, direction2.count, direction2.spacing,
                                      static_cast<VARIANT_BOOL>(static_cast<SHORT>(direction1.reverseDirection)),
                                      static_cast<VARIANT_BOOL>(static_cast<SHORT>(direction2.reverseDirection)),
                                      nullptr, nullptr, &feature) != S_OK ||
        !feature)
        return 0;
    int result = 1;
    // The host hands its flags as 16-bit booleans, true being -1: any non-zero value is set.
    if (skipCount >= 1 || patternSeedOnly != 0 || geometry != 0) {
        // The insertion call is given no skipped instances, seed-only flag or geometry flag, so
        // these are written into the definition of the feature just made.
        result = ChangeNewestDefinition<ILinearPatternFeatureData>([&](ILinearPatternFeatureData* data) {
            HRESULT status = S_OK;
            if (skipCount >= 1) {
                const std::vector<LONG> items = Longs(skippedItems);
                status = data->SetSkippedItems(static_cast<LONG>(items.size()), items.data());
            }
            if (patternSeedOnly != 0) status = data->SetD2PatternSeedOnly(VARIANT_TRUE);
            const bool ok = SUCCEEDED(status);
            data->SetVarySketch(static_cast<VARIANT_BOOL>(static_cast<SHORT>(varySketch)));
            data->SetGeometryPattern(static_cast<VARIANT_BOOL>(static_cast<SHORT>(geometry)));
            return ok;
        });
    } else {
        IsEditRebuild();
    }
    // Set even if the change was refused, because the feature itself is in the part by now; a
    // further call would otherwise insert it twice.
    m_nCreated = 1;
    return result;
}

// ---- circular ------------------------------------------------------------------------------------

SPattern* CaptureCircularPattern(IFeature* feature) {
    if (feature == nullptr || FeatureTypeName(feature) != hostapi::kTypeCircularPattern) return nullptr;
    CComPtr<ICircularPatternFeatureData> data = DefinitionData<ICircularPatternFeatureData>(feature);
    if (!data) return nullptr;
    traxel::SelectionAccess<ICircularPatternFeatureData> access(data, traxel::HostActiveDocument());
    if (!access.Granted()) return nullptr;
    auto* record = new SCircularPattern();
    const auto fail = [&]() -> SPattern* {
        delete record;
        return nullptr;
    };
    if (ReadSeeds(data.p, *record) == 0) return fail();
    VARIANT_BOOL flag = VARIANT_FALSE;
    data->GetGeometryPattern(&flag), record->geometry = static_cast<SHORT>(flag);
    flag = VARIANT_FALSE;
    data->GetVarySketch(&flag), record->varySketch = static_cast<SHORT>(flag);
    LONG skipCount = 0;
    data->GetSkippedItemCount(&skipCount);
    record->skipCount = static_cast<int>(skipCount);
    if (skipCount >= 1) {
        CComVariant items;
        data->GetSkippedItems(&items);
        record->skippedItems = ReadSkipped(items);
    }
    LONG type = -1;
    CComPtr<IDispatch> entity;
    data->GetAxisType(&type);
    data->GetAxis(&entity);
    if (!entity) return fail();
    if (type == 0) {
        // The local object owns the axis until the record takes it. Its pointer is then set to
        // null, or its destructor would delete the axis the record holds.
        PatternDirection direction;
        if (ReadDirection(entity, 0, direction) == 0) return fail();
        record->axis = direction.axis;
        direction.axis = nullptr;
    } else if (type == 1) {
        CComQIPtr<IEdge> edge(entity);
        if (!edge) return fail();
        // An edge is kept by its mid point alone here; no sense is stored, unlike in a linear
        // pattern.
        record->edgePoint = GetEdgeMidPoint(edge);
    }
    LONG count = 0;
    data->GetTotalInstances(&count), record->count = static_cast<int>(count);
    data->GetSpacing(&record->spacing);
    flag = VARIANT_FALSE;
    data->GetReverseDirection(&flag), record->flip = static_cast<SHORT>(flag);
    flag = VARIANT_FALSE;
    data->GetEqualSpacing(&flag), record->isEqualSpacing = static_cast<SHORT>(flag);
    return record;
}

int SCircularPattern::Create() {
    if (m_nCreated == 1) return 1;
    if (axis != nullptr) axis->Create();
    CComPtr<IModelDoc> active = traxel::HostActiveDocument();
    if (!active) return 0;
    active->ClearSelection(hostapi::kClearWholeSelection);
    if (SelectSeeds(4) == 0) return 0;
    // The centre comes from the axis when the record has one, otherwise from the edge at
    // edgePoint. Either gets mark 1 and is selected after the seeds, since finding those clears
    // the selection.
    if (axis != nullptr) {
        if (axis->IsFound() != 0) axis->SetName(axis->GetExistingAxisName());
        axis->SelectWithMark(1, true);
    } else {
        int loose = 1;
        if (SSelMgr().SelectEdgeAtPointWithMark(GetTargetModelDoc(), edgePoint, 0, 1, loose) == 0) return 0;
    }
    CComPtr<IFeatureManager> manager = FeatureManager();
    if (!manager) return 0;
    CComPtr<IFeature> feature;
    if (manager->FeatureCircularPattern(count, spacing, static_cast<VARIANT_BOOL>(static_cast<SHORT>(flip)), nullptr,
                                        &feature) != S_OK ||
        !feature)
        return 0;
    int result = 1;
    // Equal spacing is not passed to the insertion, so like the skipped instances it goes in
    // through the definition afterwards.
    if (isEqualSpacing != 0 || skipCount >= 1 || geometry != 0) {
        result = ChangeNewestDefinition<ICircularPatternFeatureData>([&](ICircularPatternFeatureData* data) {
            HRESULT status = S_OK;
            if (isEqualSpacing != 0) status = data->SetEqualSpacing(VARIANT_TRUE);
            if (skipCount >= 1) {
                const std::vector<LONG> items = Longs(skippedItems);
                status = data->SetSkippedItems(static_cast<LONG>(items.size()), items.data());
            }
            const bool ok = SUCCEEDED(status);
            data->SetVarySketch(static_cast<VARIANT_BOOL>(static_cast<SHORT>(varySketch)));
            data->SetGeometryPattern(static_cast<VARIANT_BOOL>(static_cast<SHORT>(geometry)));
            return ok;
        });
    } else {
        IsEditRebuild();
    }
    m_nCreated = 1;
    return result;
}

// ---- sketch-driven -------------------------------------------------------------------------------

SPattern* CaptureSketchPattern(IFeature* feature) {
    if (feature == nullptr || FeatureTypeName(feature) != hostapi::kTypeSketchPattern) return nullptr;
    CComPtr<ISketchPatternFeatureData> data = DefinitionData<ISketchPatternFeatureData>(feature);
    if (!data) return nullptr;
    traxel::SelectionAccess<ISketchPatternFeatureData> access(data, traxel::HostActiveDocument());
    if (!access.Granted()) return nullptr;
    auto* record = new SSketchPattern();
    const auto fail = [&]() -> SPattern* {
        delete record;
        return nullptr;
    };
    if (ReadSeeds(data.p, *record) == 0) return fail();
    CComPtr<IDispatch> object;
    data->GetSketch(&object);
    CComQIPtr<ISketch> sketch(object);
    if (!sketch) return fail();
    SHORT spatial = 0;
    // Only a flat sketch is taken; the answer starts at 0, so a call that writes nothing counts as
    // flat.
    sketch->Is3D(&spatial);
    if (spatial != 0) return fail();
    if (record->sketch.ReadHostSketch(sketch) == 0) return fail();
    VARIANT_BOOL flag = VARIANT_FALSE;
    data->GetGeometryPattern(&flag), record->geometry = static_cast<SHORT>(flag);
    // Starts as true, unlike the other flags: only a clear answer of false makes the capture give
    // up below.
    flag = VARIANT_TRUE;
    data->GetUseCentroid(&flag), record->useCentroid = static_cast<SHORT>(flag);
    if (record->useCentroid == 0) return fail();
    return record;
}

int SSketchPattern::Create() {
    if (m_nCreated == 1) return 1;
    // The sketch is drawn first, so that the clearing and the selection of the seeds come after
    // whatever drawing it may have left selected.
    if (sketch.Create() == 0) return 0;
    CComPtr<IModelDoc> active = traxel::HostActiveDocument();
    if (!active) return 0;
    active->ClearSelection(hostapi::kClearWholeSelection);
    if (SelectSeeds(4) == 0) return 0;
    sketch.SelectWithMarkInDocument(64, true);
    CComPtr<IFeatureManager> manager = FeatureManager();
    if (!manager) return 0;
    CComPtr<IFeature> feature;
    if (manager->InsertSketchPattern(static_cast<VARIANT_BOOL>(static_cast<SHORT>(useCentroid)),
                                     static_cast<VARIANT_BOOL>(static_cast<SHORT>(geometry)), &feature) != S_OK)
        return 0;
    IsEditRebuild();
    m_nCreated = 1;
    return 1;
}

// ---- mirror --------------------------------------------------------------------------------------

void ReadMirrorPlane(IModelDoc* document, IRefPlane* plane, IFeature* planeFeature, SMirrorPattern& record) {
    double p[9] = {};
    if (plane == nullptr || plane->GetParameters(p) != S_OK) return;
    record.planeNormal = normalise(FRVector(p[6], p[7], p[8]));
    // Cleared so that a sketch that cannot be opened or read leaves zeros and not older values.
    for (double& value : record.planeTransform) value = 0.0;
    CComQIPtr<IEntity> entity(planeFeature);
    VARIANT_BOOL selected = VARIANT_FALSE;
    // The plane has to be selected on its own, since InsertSketch opens the sketch on what is
    // selected.
    if (document == nullptr || !entity || entity->Select(VARIANT_FALSE, 0, &selected) != S_OK ||
        selected != VARIANT_TRUE)
        return;
    if (document->InsertSketch() != S_OK) return;
    CComPtr<ISketch> sketch;
    if (document->GetActiveSketch(&sketch) == S_OK && sketch) sketch->GetTransform(record.planeTransform);
    document->InsertSketch();
    // The sketch opened only to read the plane's frame holds nothing: it goes again, and the
    // source part is left as it was.
    CComQIPtr<IFeature> opened(sketch);
    LONG segments = 0;
    LONG points = 0;
    if (sketch) sketch->GetSegmentCount(&segments), sketch->GetPointCount(&points);
    // Deleted only if it is a sketch feature without segments and points, so a sketch that holds
    // geometry stays.
    if (opened && FeatureTypeName(opened) == hostapi::kTypeSketch && segments == 0 && points == 0) {
        document->ClearSelection(hostapi::kClearWholeSelection);
        CComQIPtr<IEntity> sketchEntity(opened);
        VARIANT_BOOL on = VARIANT_FALSE;
        // Replaces the selection instead of adding to it, so that DeleteSelection takes out this
        // sketch and nothing else.
        if (sketchEntity) sketchEntity->Select(VARIANT_FALSE, 0, &on);
        VARIANT_BOOL deleted = VARIANT_FALSE;
        if (on == VARIANT_TRUE) document->DeleteSelection(0, &deleted);
    }
    document->ClearSelection(hostapi::kClearWholeSelection);
}

SPattern* CaptureMirrorPattern(IFeature* feature) {
    auto* record = new SMirrorPattern();
    const auto fail = [&]() -> SPattern* {
        delete record;
        return nullptr;
    };
    // The record exists before the first check, so each refusal goes through fail, which deletes
    // it.
    if (feature == nullptr) return fail();
    CComPtr<IMirrorPatternFeatureData> data = DefinitionData<IMirrorPatternFeatureData>(feature);
    CComPtr<IModelDoc> active = traxel::HostActiveDocument();
    if (!data || !active) return fail();
    traxel::SelectionAccess<IMirrorPatternFeatureData> access(data, traxel::HostActiveDocument());
    if (!access.Granted()) return fail();
    CComPtr<IDispatch> entity;
    data->GetMirrorPlane(&entity);
    if (!entity) return fail();
    if (CComQIPtr<IFeature> planeFeature = CComQIPtr<IFeature>(entity)) {
        CComPtr<IDispatch> specific;
        if (planeFeature->GetFeatureObject(&specific) == S_OK && specific) {
            CComQIPtr<IRefPlane> plane(specific);
            if (plane) ReadMirrorPlane(active, plane, planeFeature, *record);
        }
    }
    if (ReadSeeds(data.p, *record) == 0) return fail();
    VARIANT_BOOL geometry = VARIANT_FALSE;
    data->GetGeometryPattern(&geometry);
    record->mirrorFlag = static_cast<short>(geometry);
    return record;
}

int IsMatchingRefPlane(IFeature* feature, const FRPosition& origin, const FRUnitVector& normal) {
    CComPtr<IDispatch> specific;
    if (feature == nullptr || feature->GetFeatureObject(&specific) != S_OK || !specific) return 0;
    CComQIPtr<IRefPlane> plane(specific);
    double p[9] = {};
    if (!plane || plane->GetParameters(p) != S_OK) return 0;
    const double dot = FRUnitVector(p[6], p[7], p[8]) % normal;
    // Either direction of the normal will do, since a mirror plane reflects the same from both
    // sides. The product must be exactly 1 or -1, and the origins must be equal too: a plane at
    // the same place in space with its origin elsewhere is no match, and Create makes a new one.
    return (dot == 1.0 || dot == -1.0) && FRPosition(p[0], p[1], p[2]) == origin ? 1 : 0;
}

int SelectMatchingRefPlane(SMirrorPattern& record, const FRPosition& origin, const FRUnitVector& normal) {
    CComPtr<IModelDoc> active = traxel::HostActiveDocument();
    CComPtr<IFeature> feature;
    if (!active || active->GetFirstFeature(&feature) != S_OK) return 0;
    while (feature) {
        if (FeatureTypeName(feature) == hostapi::kTypeReferencePlane && IsMatchingRefPlane(feature, origin, normal)) {
            // The seeds are selected only once a plane is found, and before it, because finding
            // them clears the selection; the plane is then added with mark 2.
            if (record.SelectSeeds(1) == 0) return 0;
            CComQIPtr<IEntity> entity(feature);
            VARIANT_BOOL selected = VARIANT_FALSE;
            if (entity) entity->Select(VARIANT_TRUE, 2, &selected);
            return selected == VARIANT_TRUE ? 1 : 0;
        }
        CComPtr<IFeature> next;
        feature->GetNextFeature(&next);
        feature = next;
    }
    return 0;
}

int SMirrorPattern::Create() {
    if (m_nCreated == 1) return 1;
    // Thirteen values are used: 0 to 8 for the matrix, 9 to 11 for the translation, 12 for the
    // scale.
    const double* t = planeTransform;
    // The plane's origin is where the sketch's origin lies in the model: the translation of
    // the sketch-to-model transform (the model-to-sketch translation is that point seen from
    // the sketch, and matches a plane's origin only at the world origin).
    const FRTransf toSketch(FRMatrix(FRVector(t[0], t[1], t[2]), FRVector(t[3], t[4], t[5]), FRVector(t[6], t[7], t[8])),
                            FRVector(t[9], t[10], t[11]), t[12], 1, 0, 0);
    // For a plane at z = 5 without rotation and with scale 1, the stored translation is (0, 0, -5)
    // and the inverse gives (0, 0, 5), the origin to look for.
    const FRVector root = toSketch.inverse().get_translation_part();
    const FRPosition origin(root.x(), root.y(), root.z());
    CComPtr<IModelDoc> active = traxel::HostActiveDocument();
    if (!active) return 0;
    // Any answer but 1 leads to a new plane, whether no plane matched or the seeds or the plane
    // could not be selected.
    if (SelectMatchingRefPlane(*this, origin, planeNormal) != 1) {
        FrameVector o;
        FrameVector x;
        FrameVector y;
        ComputePlaneFrame(FrameVector{root.x(), root.y(), root.z()},
                          FrameVector{planeNormal.x(), planeNormal.y(), planeNormal.z()}, o, x, y);
        const double a[3] = {o.x, o.y, o.z};
        const double b[3] = {x.x, x.y, x.z};
        const double c[3] = {y.x, y.y, y.z};
        CComPtr<IFeature> plane;
        if (active->CreatePlaneThroughPoints(a, b, c, -1, &plane) != S_OK || !plane) return 0;
        // Clears what making the plane may have left selected; then come the seeds with mark 1 and
        // the plane with mark 2, the same selection as for a plane that was found.
        active->ClearSelection(hostapi::kClearWholeSelection);
        if (SelectSeeds(1) == 0) return 0;
        CComQIPtr<IEntity> entity(plane);
        if (!entity) return 0;
        VARIANT_BOOL selected = VARIANT_FALSE;
        entity->Select(VARIANT_TRUE, 2, &selected);
    }
    CComPtr<IFeatureManager> manager = FeatureManager();
    if (!manager) return 0;
    CComPtr<IFeature> feature;
    // mirrorFlag is the source's geometry-pattern answer, stored by CaptureMirrorPattern.
    if (manager->InsertMirrorFeature(0, mirrorFlag, 0, 0, &feature) != S_OK || !feature) return 0;
    m_nCreated = 1;
    return 1;
}
