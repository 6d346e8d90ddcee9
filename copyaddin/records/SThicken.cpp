// The thicken records and the body-difference record.
#include "copyaddin/records/SThicken.h"

#include "copyaddin/frame/FeatureQueries.h"
#include "copyaddin/frame/HostArrays.h"
#include "copyaddin/frame/StoredPoints.h"
#include "copyaddin/records/RecordSupport.h"
#include "platform/host/HostConstants.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/IBody2.h"
#include "platform/host/IFeature.h"
#include "platform/host/IFeatureManager.h"
#include "platform/host/IModelDoc2.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/IThickenFeatureData.h"

// These records copy a thicken by carrying the surface as a body of their own, which the
// constructor copies from the one it is given. Capture reads a thicken's definition and picks the
// boss or cut class, while ExtractBodyDifferenceRecord builds the same classes from the change a
// feature made to the part's body. Both discard a record whose body copy failed. On creation
// CreateThicken first runs the base Create, which turns the body into a selected surface feature,
// then settles the scope bodies and calls the host's thicken.
SThicken::SThicken(IBody2* body, double thickness, int side, int fill, int scope, int autoSelect, int merge,
                   std::vector<FRPosition> points)
    : m_thickness(thickness), m_nSide(side), m_nFill(fill), m_nScope(scope), m_nAutoSelect(autoSelect),
      m_nMerge(merge), m_bodyPoints(std::move(points)) {
    if (body != nullptr) body->Copy(&m_body);
}

SFeature* SThicken::Capture(IFeature* feature) {
    CComPtr<IDispatch> definition = traxel::DefinitionObject(feature);
    CComQIPtr<IThickenFeatureData> data(definition.p);
    CComPtr<IModelDoc> active = traxel::HostActiveDocument();
    if (!data || !active) return nullptr;
    const std::wstring type = FeatureTypeName(feature);
    if (type != hostapi::kTypeThicken && type != hostapi::kTypeThickenCut) return nullptr;
    CComPtr<IBody2> surfaceBody;
    SHORT scope = 0, autoSelect = 0, side = -1, fill = 0, merge = 0;
    double thickness = 0.0;
    std::vector<FRPosition> points;
    {
        traxel::SelectionAccess<IThickenFeatureData> access(data, active);
        if (!access.Granted()) return nullptr;
        LONG count = 0;
        data->GetFeatureScopeBodyCount(&count);
        // At most one scope body is supported; a thicken limited to two or more is not copied.
        if (count > 1) return nullptr;
        CComPtr<IDispatch> surface;
        data->GetSurface(&surface);
        CComQIPtr<IFeature> surfaceFeature(surface.p);
        if (!surfaceFeature) return nullptr;
        // A surface feature's own object is its body; else the body of its faces.
        CComPtr<IDispatch> object;
        if (surfaceFeature->GetFeatureObject(&object) == S_OK) surfaceBody = CComQIPtr<IBody2>(object.p);
        if (!surfaceBody && (GetFeatureBody(surfaceFeature, &surfaceBody) != 1 || !surfaceBody)) return nullptr;
        data->GetFeatureScope(&scope);
        data->GetAutoSelect(&autoSelect);
        if (count > 0) {
            CComVariant bodies;
            if (data->GetFeatureScopeBodies(&bodies) == S_OK)
                for (const CComPtr<IBody2>& body : traxel::DispatchArray<IBody2>(bodies)) {
                    FRPosition point;
                    // The scope body is remembered by a point on it, because the body belongs to
                    // the source part and has to be found again in the target. A body that yields
                    // no point is left out.
                    if (body && GetPointOnBody(body, point) == 1) points.push_back(point);
                }
        }
        data->GetThickness(&thickness);
        data->GetThicknessSide(&side);
        data->GetFillVolume(&fill);
        data->GetMerge(&merge);
    }
    // With the scope off, the feature's own body stands in for it. Scope 1 with automatic
    // selection 0 is the pair for which CreateThicken selects bodies by their points in a
    // multi-body target.
    if (scope == 0) {
        points.clear();
        CComPtr<IBody2> own;
        FRPosition point;
        if (GetFeatureBody(feature, &own) == 1 && own && GetPointOnBody(own, point) == 1) points.push_back(point);
        scope = 1;
        autoSelect = 0;
    }
    // The kind follows the feature: the host's definition tells a boss from a cut by its type.
    SThicken* record = nullptr;
    if (type == hostapi::kTypeThicken)
        record = new SBossThicken(surfaceBody, thickness, side, fill, scope, autoSelect, merge, points);
    else
        record = new SCutThicken(surfaceBody, thickness, side, fill, scope, autoSelect, merge, points);
    // The constructor cannot report a failed copy, so it is checked here, before the record is
    // handed to the caller.
    if (!record->HasBody()) {
        delete record;
        return nullptr;
    }
    return record;
}

// Only the surface step: it leaves the new surface feature selected for the thicken that follows,
// and does not mark the record as created.
int SThicken::Create() {
    CComQIPtr<IPartDoc> part(GetTargetDocument());
    IModelDoc* model = GetTargetModelDoc();
    if (!part || model == nullptr || !m_body) return 0;
    CComPtr<IFeature> surface;
    if (part->CreateFeatureFromBody2(m_body, 1, &surface) != S_OK || !surface) return 0;
    VARIANT_BOOL selected = VARIANT_FALSE;
    model->ClearSelection(hostapi::kClearWholeSelection);
    // The surface is selected by the name the host has just given it, so no point on it is needed
    // and the coordinates are zero.
    model->SelectByID(CComBSTR(FeatureName(surface).c_str()), CComBSTR(hostapi::kSelectNameReferenceSurface), 0.0, 0.0,
                      0.0, VARIANT_TRUE, 1, &selected);
    return selected != VARIANT_FALSE ? 1 : 0;
}

int SThicken::CreateThicken(bool cut) {
    if (m_nCreated == 1) return 1;
    const int allowFailed = traxel::AllowFailedCreation();
    const traxel::TargetCheckpoint checkpoint;
    // The qualified name matters: a plain Create() would go to the boss or cut override, which
    // calls CreateThicken again without end.
    if (SThicken::Create() == 0) {
        checkpoint.Restore();
        return 0;
    }
    // With a single body there is nothing to choose, so the captured scope is overwritten in the
    // record. In a multi-body target only scope 1 without automatic selection needs the stored
    // points; other settings are passed on as they are.
    if (traxel::TargetIsMultiBody() == 0) {
        m_nScope = 1;
        m_nAutoSelect = 1;
    } else if (m_nScope == 1 && m_nAutoSelect == 0) {
        traxel::RecordSelMgr().SelectBodiesAtPoints(GetTargetDocument(), m_bodyPoints, 1, 2);
    }
    CComPtr<IFeatureManager> manager = traxel::TargetFeatureManager();
    if (!manager) {
        checkpoint.Restore();
        return 0;
    }
    // The surface feature made for the thicken stays with it: the thicken is the one more.
    const int before = traxel::TargetFeatureCount();
    CComPtr<IFeature> made;
    // The boss call takes the merge flag between fill and scope; the cut call has no such
    // argument.
    const HRESULT status =
        cut ? manager->FeatureCutThicken(m_thickness, m_nSide, 0, static_cast<SHORT>(m_nFill),
                                         static_cast<SHORT>(m_nScope), static_cast<SHORT>(m_nAutoSelect), &made)
            : manager->FeatureBossThicken(m_thickness, m_nSide, 0, static_cast<SHORT>(m_nFill),
                                          static_cast<SHORT>(m_nMerge), static_cast<SHORT>(m_nScope),
                                          static_cast<SHORT>(m_nAutoSelect), &made);
    const int outcome = traxel::FeatureOutcome(status, made, before, allowFailed);
    made.Release();
    return traxel::FinishCreation(*this, outcome, checkpoint, m_nCreated);
}

// Compares the part's body just before and just after the feature, and subtracts the smaller state
// from the larger. The rollback moves the active part itself, so once the part has been moved back
// each way out has to return it to its end.
SFeature* ExtractBodyDifferenceRecord(IFeature* feature, int& operationFailed) {
    operationFailed = 0;
    if (feature == nullptr) return nullptr;
    CComPtr<IModelDoc> active = traxel::HostActiveDocument();
    CComQIPtr<IPartDoc> part(active);
    const std::wstring name = FeatureName(feature);
    CComPtr<IFeatureManager> manager;
    if (!active || !part || name.empty() || active->GetFeatureManager(&manager) != S_OK || !manager) return nullptr;
    // Hands out a copy, so that the body of one rollback position can still be used after the part
    // has moved to another.
    auto bodyNow = [&]() -> CComPtr<IBody2> {
        CComPtr<IBody2> body, copy;
        if (part->GetBody(&body) == S_OK && body) body->Copy(&copy);
        return copy;
    };
    // The host reports twice, by the status and by the done flag; the move counts only when both
    // agree.
    auto roll = [&](LONG position) {
        SHORT done = 0;
        return manager->EditRollback(position, CComBSTR(name.c_str()), &done) == S_OK && done != 0;
    };
    if (!roll(hostapi::kRollBeforeNamed)) return nullptr;
    CComPtr<IBody2> before = bodyNow();
    if (!roll(hostapi::kRollAfterFeature)) {
        roll(hostapi::kRollToEnd);
        return nullptr;
    }
    CComPtr<IBody2> after = bodyNow();
    // The part goes back to its end whatever comes of the bodies.
    if (!roll(hostapi::kRollToEnd) || !before || !after) return nullptr;
    double valuesBefore[12] = {}, valuesAfter[12] = {};
    before->GetMassProperties(1.0, valuesBefore);
    after->GetMassProperties(1.0, valuesAfter);
    // The value at index 3 decides the direction. With 5.0 before and 8.0 after, material was
    // added and before is subtracted from after; with 8.0 and then 5.0 the roles swap and the
    // record is a cut. Equal values also go the cut way.
    const bool added = valuesAfter[3] > valuesBefore[3];
    IBody2* body = added ? after.p : before.p;
    IBody2* other = added ? before.p : after.p;
    LONG error = -1;
    CComVariant pieces;
    body->Operations(hostapi::kBodyOperationSubtract, other, &error, &pieces);
    // The error starts at -1, so a call that never sets it counts as failed. The flag lets the
    // caller tell this case from a failed rollback, which also gives null.
    if (error != 0) {
        operationFailed = 1;
        return nullptr;
    }
    // The body is passed with thickness 0.0 and fill 1. No body points are needed, because scope
    // and automatic selection are both 1 and CreateThicken then selects no bodies.
    SThicken* record = added ? static_cast<SThicken*>(new SBossThicken(body, 0.0, 0, 1, 1, 1, 1))
                             : static_cast<SThicken*>(new SCutThicken(body, 0.0, 0, 1, 1, 1, 1));
    if (!record->HasBody()) {
        delete record;
        return nullptr;
    }
    return record;
}
