// SDocument: the copy add-in's clipboard, one in-memory list of feature records owned by the
// application object. Records are captured from a host part (one feature, a feature with its
// children or parents, the features from a feature on, the selected or unselected features, cut)
// through the record factory, which chooses the record class by the feature's type name, and are
// re-created by the paste from the list's tail towards its head. A record whose re-creation
// fails stays in the clipboard and the paste reports the failure.
#pragma once

#include "copyaddin/frame/SSelMgr.h"
#include "platform/classlib/CObList.h"
#include "platform/classlib/CObject.h"
#include "platform/com/CComPtr.h"
#include "platform/windows/WinTypes.h"

#include <string>
#include <vector>

struct IFeature;
struct IModelDoc;
class SFeature;

class SDocument : public CObject {
public:
    SDocument();
    ~SDocument() override;
    SDocument(const SDocument&) = delete;
    SDocument& operator=(const SDocument&) = delete;

    virtual int IsValid() { return 1; }
    /// Re-creates every record in the target (the host's active document for null), from the
    /// tail of the list towards its head, with the re-insertion of the target's own features
    /// after an edited feature. The records created leave the clipboard; 1 when every record was
    /// created, else 0 with the records that failed kept (GetLastPasteFailure says which).
    virtual int PasteFeatures(IModelDoc* target);

    /// 0 for a null record; otherwise adds it at the head (atHead non-zero) or the tail; 1.
    int AddClipboardFeature(SFeature* record, unsigned char atHead);
    /// The factory: a new record of the feature, or null (error state -1, and unsupported 1 for
    /// a kind that is neither copied nor passed over).
    SFeature* CaptureHostFeature(IFeature* feature, int& unsupported);
    /// Captures one feature that is neither suppressed nor rolled back, with its cosmetic threads.
    int CaptureFeature(IFeature* feature, int& unsupported, unsigned char atHead);
    /// Captures the features in order, stopping at the first that cannot be copied; features
    /// passed over for lack of support are suppressed meanwhile and unsuppressed at the end.
    int CaptureFeatures(const std::vector<CComPtr<IFeature>>& features, unsigned char atHead);
    /// With bit 0x8000 the features of the tree (after the edited feature while the edit flag
    /// is set, noting how many come before it); otherwise the feature alone; added at the head.
    int CopyFeaturesFrom(IFeature* feature, SHORT flags);
    /// The selected features (bit 0x8000: the unselected ones), added at the head.
    int CopySelection(SHORT flags);
    /// As CopySelection, then the selection is deleted from the document, only when every
    /// feature was captured.
    int CutSelection(SHORT flags);
    /// The feature's children (flag 0: and the feature after them), each feature once.
    int CopyWithChildren(IFeature* feature, unsigned char flag);
    /// The feature's parents (flag 0: the feature first), each feature once, every parent lying
    /// nearer the tail than what is built on it.
    int CopyWithParents(IFeature* feature, unsigned char flag);
    int CopyCosmeticThreads(IFeature* feature, int unsupported, unsigned char atHead);
    /// The copy of a feature by mode: -1 from the feature on, 1 the feature, 2 its parents, 3 and
    /// 5 its children then it, 4 its children, 6 and 7 its children, it, then its parents.
    int CopyByMode(IFeature* feature, int mode);
    /// A thicken record of the material the feature adds to the body or takes away; null when
    /// the part cannot be rolled round the feature or the bodies cannot be told apart.
    SFeature* ExtractBodyDifference(IFeature* feature);
    /// Captures the selection, opens a new part and pastes into it: the paste's result.
    int ExportSelection(SHORT flags);
    /// Asks for a part file, captures all its features and pastes them into the active
    /// document. 0 when the user cancels, the file does not open, or a feature of it cannot be
    /// captured or re-created (nothing of the file is then kept in the clipboard).
    int MergePartFile();
    /// Destroys every record, sets the error state to 0 and clears the active document's undo list.
    void ClearClipboard();

    int GetFeatureCount() const;
    int IsMultiBodyPart() const;
    int GetAllowFailedFeatureCreation() const { return m_nAllowFailedFeatureCreation; }
    void SetAllowFailedFeatureCreation(int value) { m_nAllowFailedFeatureCreation = value; }
    SSelMgr GetSelMgr() const { return m_selMgr; }
    int GetEditFlag() const { return m_nEditFlag; }
    void SetEditFlag(int value) { m_nEditFlag = value; }
    void SetIgnoreReferenceFeatures(int value) { m_nIgnoreReferenceFeatures = value; }
    int GetErrorState() const { return m_nErrorState; }
    int GetEditedFeaturePosition() const { return m_nEditedFeaturePosition; }
    int GetRecordCount() const { return static_cast<int>(m_records.GetCount()); }
    /// The records from the tail to the head: the order a paste creates them in.
    std::vector<SFeature*> RecordsInCreationOrder() const;
    /// What the last paste could not re-create; empty after a paste that created everything.
    const std::wstring& GetLastPasteFailure() const { return m_lastPasteFailure; }
    /// What the last capture could not copy; empty when it copied everything.
    const std::wstring& GetLastCaptureFailure() const { return m_lastCaptureFailure; }

private:
    int CopyWithChildren(IFeature* feature, unsigned char flag, std::vector<CComPtr<IUnknown>>& visited);
    int CopyWithParents(IFeature* feature, unsigned char flag, std::vector<std::pair<CComPtr<IUnknown>, SFeature*>>& seen);
    /// Captures the eligible features of the target at the head; the features captured.
    int CaptureTargetFeatures(IModelDoc* target, std::vector<CComPtr<IFeature>>& captured);
    void RemoveRecord(SFeature* record);

    CObList m_records;
    SSelMgr m_selMgr;
    int m_nIgnoreReferenceFeatures = 1;
    int m_nAllowFailedFeatureCreation = 0;
    int m_nEditedFeaturePosition = 0;
    int m_nErrorState = 0;
    int m_nEditFlag = 0;
    int m_nSecondEditFlag = 0;
    std::wstring m_lastPasteFailure;
    std::wstring m_lastCaptureFailure;
};

/// A short name of a record's kind ("plane", "axis", "sketch", ...) for messages.
std::wstring RecordKindName(const SFeature* record);
