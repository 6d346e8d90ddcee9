// CFeature, CVolumeFeature, CBaseFeature and CEdgeFeature, and the document's factory of a
// base feature object.
#include "features/CFeature.h"

#include "document/KVDocument.h"
#include "platform/engine/AFS.h"

#include <new>

// Holds the common data of a recognised feature and gives plain default answers, mostly 0, that
// the derived kinds replace. The solid counts as present only once SetFeatureSolid has raised its
// flag, and the getters test that flag, not the body. Cloning runs through CopyTo, which calls
// CopyAtomicFeatureData for the lists and then copies the remaining fields. The factory at the end
// builds a base feature around a blank engine record, which the base feature then owns.
CFeature::CFeature() {
    m_strName = CString();
    m_iType = KVFeatureGeneric;
    m_bVolumeApplied = 0;
    m_bSelfCreate = 0;
    m_bSuperseded = 0;
}

CFeature::~CFeature() = default;

int CFeature::IsGenericHoleChain() { return 0; }

int CFeature::ReservedQuery() { return 0; }

int CFeature::CreateInModeller() { return 0; }

int CFeature::GetFeatureSolid(MOD_BODY& solid) {
    if (m_bFeatureSolidSet != 1) return 0;
    solid = m_FeatureSolid;
    return 1;
}

int CFeature::GetFeatureSolids(MODENT_LIST& solids) {
    if (m_bFeatureSolidSet != 1) return 0;
    solids.push(m_FeatureSolid);
    return 1;
}

int CFeature::GetFeatureFaces(MODENT_LIST& faces) {
    for (int i = 0; i < m_FaceList.num_ents(); ++i) faces.push(m_FaceList[i]);
    return 1;
}

int CFeature::AddFeatureFaces(MODENT_LIST& faces) {
    m_FaceList.add(faces);
    return 1;
}

int CFeature::SetType(int type) {
    m_iType = type;
    return 1;
}

int CFeature::GetState() { return m_iState; }

int CFeature::GetAtomicFeature(AFS*& afs) {
    afs = nullptr;
    return 0;
}

int CFeature::CreateModifiedInModeller() { return 0; }

int CFeature::HasAtomicFeatureList() { return m_bHasAtomicFeatureList; }

// Entries are appended; the caller's list is not cleared first.
int CFeature::GetAtomicFeatureList(AFR_Lin_List& list) {
    for (int i = 0; i < m_AtomicFeatureList.num_entry(); ++i) list.add(m_AtomicFeatureList[i]);
    return 1;
}

int CFeature::SetFeatureSolid(const MOD_BODY& solid) {
    m_FeatureSolid = solid;
    m_bFeatureSolidSet = 1;
    return 1;
}

int CFeature::Clone(CFeature*& clone) {
    clone = new CFeature;
    CopyTo(clone);
    return 1;
}

// Any state other than 1 also switches self-creation off, so this call overrides an earlier
// SetSelfCreate(1).
int CFeature::SetState(int state) {
    m_iState = state;
    m_bSelfCreate = state == 1 ? 1 : 0;
    return 1;
}

int CFeature::HasAtomicFeature(AFS* afs) {
    if (afs == nullptr) return 0;
    for (int i = 0; i < m_AtomicFeatureList.num_entry(); ++i)
        if (m_AtomicFeatureList[i] == afs) return 1;
    return 0;
}

int CFeature::CopyAtomicFeatureData(CFeature* target, CFeature* source) {
    if (target == nullptr || source == nullptr) return 0;
    target->m_bHasAtomicFeatureList = source->m_bHasAtomicFeatureList;
    // The target's lists are emptied before the source's are read, so target and source must be
    // different objects.
    target->m_AtomicFeatureList.clear();
    for (int i = 0; i < source->m_AtomicFeatureList.num_entry(); ++i)
        target->m_AtomicFeatureList.add(source->m_AtomicFeatureList[i]);
    target->m_FaceList.clear();
    // Through the virtual operation, so that a kind keeping its faces elsewhere hands them over.
    MODENT_LIST faces;
    source->GetFeatureFaces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) target->m_FaceList.add(faces[i]);
    return 1;
}

int CFeature::CopyTo(CFeature* target) {
    if (target == nullptr) return 0;
    CopyAtomicFeatureData(target, this);
    target->m_bVolumeApplied = m_bVolumeApplied;
    target->m_strName = m_strName;
    target->m_bSelfCreate = m_bSelfCreate;
    target->m_iType = m_iType;
    target->m_iState = m_iState;
    // The solid and its flag travel together; without the flag the copy would hold a body that its
    // getters deny having.
    target->m_FeatureSolid = m_FeatureSolid;
    target->m_bFeatureSolidSet = m_bFeatureSolidSet;
    return 1;
}

CVolumeFeature::CVolumeFeature() { m_iStageTag = KVStageVolume; }

CVolumeFeature::~CVolumeFeature() = default;

CBaseFeature::CBaseFeature() = default;

CBaseFeature::CBaseFeature(AFS* afs) : m_pAtomicFeature(afs) {}

CBaseFeature::~CBaseFeature() {
    // This is the one kind here that deletes its atomic feature, so the pointer must not be shared
    // with another owner. A default-constructed base holds null, for which delete does nothing.
    delete m_pAtomicFeature;
    m_pAtomicFeature = nullptr;
}

CEdgeFeature::CEdgeFeature() = default;

CEdgeFeature::~CEdgeFeature() = default;

int CEdgeFeature::ReservedEdgeQuery() { return 0; }

int KVDocument::CreateBaseFeatureObject(CBaseFeature*& feature) {
    // Cleared first, so each failure below leaves the caller with a null pointer.
    feature = nullptr;
    auto* atomic = new (std::nothrow) ATOMIC_FORM_FEATURE(0, FEA_UNKNOWN, FEA_BLIND, VOLUME_DEPRESSION, MOD_BODY());
    if (atomic == nullptr) return 0;
    auto* afs = new (std::nothrow) AFS(atomic, 0, {}, {});
    if (afs == nullptr) {
        // Each failed step releases what the earlier ones made. Here the record has no holder yet
        // and is deleted directly; once the AFS has been built around it, only the AFS is deleted.
        delete atomic;
        return 0;
    }
    auto* base = new (std::nothrow) CBaseFeature(afs);
    if (base == nullptr) {
        delete afs;
        return 0;
    }
    feature = base;
    return 1;
}
