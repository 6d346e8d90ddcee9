// The interactive feature manager: additions, undo and redo, and creation in the host.
#include "recognition/interactive/CInteractiveFeatureManager.h"

#include "document/KVDocument.h"
#include "recognition/interactive/CInteractiveFeature.h"

// m_nCount mirrors the length of m_FeatureList, and m_nCurrent stays between 0 and m_nCount, so a
// method that changes the list must adjust both in the same call.
CInteractiveFeatureManager::CInteractiveFeatureManager(KVDocument* document) : m_pDocument(document) {}

CInteractiveFeatureManager::~CInteractiveFeatureManager() {
    m_pDocument = nullptr;
    m_nCount = 0;
    m_nCurrent = 0;
    m_FeatureList.RemoveAll();
}

int CInteractiveFeatureManager::Add(CInteractiveFeature* feature) {
    if (feature == nullptr) return 0;
    // The undone entries must go first, so that the new tail is also the entry m_nCurrent points
    // at after both counters rise.
    TruncateRedo();
    m_FeatureList.AddTail(feature);
    ++m_nCount;
    ++m_nCurrent;
    return 1;
}

int CInteractiveFeatureManager::TruncateRedo() {
    if (m_nCount == m_nCurrent) return 1;
    while (m_nCount != m_nCurrent) {
        // Entries leave from the tail because the undone ones lie there: with a count of 5 and a
        // current index of 3, the fifth and then the fourth are deleted.
        auto* dropped = static_cast<CInteractiveFeature*>(m_FeatureList.RemoveTail());
        // The document lists the same object: it must not keep a pointer to it once deleted.
        if (dropped != nullptr && m_pDocument != nullptr) m_pDocument->ForgetDroppedFeature(dropped);
        delete dropped;
        --m_nCount;
    }
    return 0;
}

int CInteractiveFeatureManager::Undo() {
    if (m_nCurrent <= 0) return -1;
    --m_nCurrent;
    return 0;
}

int CInteractiveFeatureManager::Redo() {
    if (m_nCurrent >= m_nCount) return -1;
    ++m_nCurrent;
    return 0;
}

int CInteractiveFeatureManager::CanUndo() const { return m_nCurrent > 0 ? 1 : 0; }

int CInteractiveFeatureManager::CanRedo() const { return m_nCurrent < m_nCount ? 1 : 0; }

int CInteractiveFeatureManager::GetCurrent(CInteractiveFeature*& feature) const {
    if (m_nCurrent == 0) {
        feature = nullptr;
        return 1;
    }
    // m_nCurrent counts from 1 and FindIndex from 0, so a current index of 3 reads the entry at 2.
    feature = static_cast<CInteractiveFeature*>(m_FeatureList.GetAt(m_FeatureList.FindIndex(m_nCurrent - 1)));
    return 0;
}

int CInteractiveFeatureManager::CreateAll() {
    TruncateRedo();
    for (POSITION position = m_FeatureList.GetTailPosition(); position != nullptr;) {
        auto* feature = static_cast<CInteractiveFeature*>(m_FeatureList.GetPrev(position));
        if (feature != nullptr && feature->CreateInModeller() == 0) return 0;
    }
    return 1;
}

int CInteractiveFeatureManager::Remove(CInteractiveFeature* feature) {
    int index = 0;
    for (POSITION position = m_FeatureList.GetHeadPosition(); position != nullptr; ++index) {
        // GetNext moves position on to the following entry, so the place of the tested one is kept
        // for RemoveAt.
        const POSITION at = position;
        if (m_FeatureList.GetNext(position) != feature) continue;
        m_FeatureList.RemoveAt(at);
        // With 5 entries and a current index of 3, removing index 1 leaves 4 and 2, while removing
        // index 4, an undone entry, leaves 4 and 3.
        if (index < m_nCurrent) --m_nCurrent;
        --m_nCount;
        return 1;
    }
    return 0;
}
