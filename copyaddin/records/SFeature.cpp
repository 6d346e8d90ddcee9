// The record base: the paste target, the naming rule and selection by name.
#include "copyaddin/records/SFeature.h"

#include "copyaddin/frame/TRXApp.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComPtr.h"
#include "platform/host/HostConstants.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelDoc2.h"
#include "platform/host/IZanthec.h"

namespace {

// The two interfaces through which records reach the target. Each is set on its own, so one can be
// present while the other is empty; users check the one they need.
struct PasteTarget {
    CComPtr<IModelDoc> model;
    CComPtr<IModelDoc2> document;
};

// A function-local static, built on first use. All records share this one object, so replacing the
// target also redirects records that already exist.
PasteTarget& Target() {
    static PasteTarget target;
    return target;
}

}  // namespace

// Falls back to the host's active document only while a handle is empty. Once both are set,
// building a record makes no host call, and a later change of the active document does not move
// the target. Without a host or an active document the target stays as it is.
SFeature::SFeature() {
    PasteTarget& target = Target();
    if (target.model && target.document) return;
    IZanthec* host = TRXApp::GetZanthec();
    if (host == nullptr) return;
    CComPtr<IModelDoc> active;
    if (host->GetActiveDocument(&active) != S_OK || !active) return;
    if (!target.model) target.model = active;
    if (!target.document) active.QueryInterface(&target.document);
}

SFeature::~SFeature() = default;

// Passing null empties a handle, and the next record constructed then fills it from the active
// document.
void SFeature::SetPasteTarget(IModelDoc* model, IModelDoc2* document) {
    Target().model = model;
    Target().document = document;
}

// The pointers returned here are borrowed: they stay valid only while the target holds them, and
// the caller must not release them.
IModelDoc* SFeature::GetTargetModelDoc() { return Target().model; }
IModelDoc2* SFeature::GetTargetDocument() { return Target().document; }

void SFeature::ReleasePasteTarget() {
    Target().model.Release();
    Target().document.Release();
}

CString SFeature::GetName() const { return m_strName; }

int SFeature::SetName(const CString& name) {
    if (!name.IsEmpty()) {
        m_strName = name;
        return 1;
    }
    IModelDoc* model = GetTargetModelDoc();
    if (model == nullptr) return 0;
    LONG position = 0;
    // Walks back from the newest feature past those rolled back: with the last two rolled back,
    // positions 0 and 1 are skipped and the walk stops at 2. If the features run out, the fetch
    // after the loop fails and the old name is kept.
    for (;;) {
        CComPtr<IFeature> feature;
        if (model->GetFeatureFromEnd(position, &feature) != S_OK || !feature) break;
        // Starts at 0, so a query that fills nothing in counts as not rolled back and ends the
        // walk.
        SHORT rolledBack = 0;
        feature->IsRolledBack(&rolledBack);
        if (rolledBack == 0) break;
        ++position;
    }
    CComPtr<IFeature> feature;
    if (model->GetFeatureFromEnd(position, &feature) != S_OK || !feature) return 0;
    CComBSTR typeName;
    if (FAILED(feature->GetTypeName(&typeName))) return 0;
    if (typeName.ToWString() == hostapi::kTypeFlatPattern) {
        // A sheet-metal part keeps its flat pattern last: the feature made is the one before.
        feature.Release();
        if (model->GetFeatureFromEnd(1, &feature) != S_OK || !feature) return 0;
    }
    CComBSTR featureName;
    if (FAILED(feature->GetName(&featureName))) return 0;
    m_strName = CString(featureName.ToWString());
    return 1;
}

int SFeature::GetState() const { return m_nState; }
void SFeature::SetState(int state) { m_nState = state; }
int SFeature::ShowInfo() { return 1; }

int SFeature::Select(bool append) {
    const int noMark = 0;
    return SelectWithMark(noMark, append);
}

// Finds the feature purely by name and selection type; the point passed is zero. The name must
// therefore still be the one SetName stored, and a feature renamed in the target since then is not
// found.
int SFeature::SelectWithMark(const int& mark, bool append) {
    if (m_nCreated == 0) return 0;
    IModelDoc* model = GetTargetModelDoc();
    if (model == nullptr) return 0;
    if (!append) model->ClearSelection(hostapi::kClearWholeSelection);
    VARIANT_BOOL selected = VARIANT_FALSE;
    const CString type = GetSelectionType();
    model->SelectByID(CComBSTR(static_cast<LPCTSTR>(m_strName)), CComBSTR(static_cast<LPCTSTR>(type)), 0.0, 0.0,
                      0.0, append ? VARIANT_TRUE : VARIANT_FALSE, mark, &selected);
    return selected != VARIANT_FALSE ? 1 : 0;
}

int SFeature::SelectWithMarkInDocument(const int& mark, bool append) {
    if (m_nCreated == 0) return 0;
    IModelDoc2* document = GetTargetDocument();
    if (document == nullptr) return 0;
    if (!append) document->ClearSelection(hostapi::kClearWholeSelection);
    // Starts false, so a call that fails without setting it is reported as 0.
    VARIANT_BOOL selected = VARIANT_FALSE;
    const CString type = GetSelectionType();
    document->SelectByID(CComBSTR(static_cast<LPCTSTR>(m_strName)), CComBSTR(static_cast<LPCTSTR>(type)), 0.0, 0.0,
                         0.0, append ? VARIANT_TRUE : VARIANT_FALSE, mark, &selected);
    return selected != VARIANT_FALSE ? 1 : 0;
}

int SFeature::IsEditRebuild() {
    // The host offers no edit-rebuild flag to read (asking it to rebuild would change the
    // part), and no caller acts on the answer.
    return 0;
}
