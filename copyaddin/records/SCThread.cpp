// The cosmetic-thread record: its capture from the host's thread definition and its
// re-creation on the edge at its stored point, with its old name and start face.
#include "copyaddin/records/SCThread.h"

#include "copyaddin/records/RecordSupport.h"
#include "copyaddin/frame/SDocument.h"
#include "copyaddin/frame/SSelMgr.h"
#include "copyaddin/frame/StoredPoints.h"
#include "copyaddin/frame/TRXApp.h"
#include "geometry/FRConstants.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComPtr.h"
#include "platform/host/HostConstants.h"
#include "platform/host/ICosmeticThreadFeatureData.h"
#include "platform/host/IEdge.h"
#include "platform/host/IFace.h"
#include "platform/host/IFace2.h"
#include "platform/host/IFeature.h"
#include "platform/host/IFeatureManager.h"
#include "platform/host/IModelDoc2.h"
#include "platform/host/IZanthec.h"

#include <new>

namespace {

/// A copy of the text up to its first null character; null for null. Out of memory throws.
BSTR Copy(BSTR text) {
    if (text == nullptr) return nullptr;
    UINT length = 0;
    // The stored length may count characters behind an embedded null, so both limits are needed: a
    // text stored as M, 8, null, x has length 4, and the copy gets 2.
    const UINT stored = SysStringLen(text);
    while (length < stored && text[length] != L'\0') ++length;
    // An empty text gives an allocated empty string, not null, so the copy keeps the difference
    // between empty and absent.
    BSTR copy = SysAllocStringLen(text, length);
    if (copy == nullptr) throw std::bad_alloc();
    return copy;
}

// Takes the pointer by reference to set it to null, so a second Free of the same text does
// nothing. The assignment below relies on this: if a copy throws halfway, the destructor finds
// only nulls or valid texts.
void Free(BSTR& text) {
    if (text != nullptr) SysFreeString(text);
    text = nullptr;
}

}  // namespace

// The variant must be initialised before anything clears or copies it; the texts start as null
// through their member initialisers.
ThreadInfo::ThreadInfo() { VariantInit(&variantValue); }

// Delegating first makes the object count as constructed, so if CopyFrom throws, the destructor
// still runs and frees the texts copied so far.
ThreadInfo::ThreadInfo(const ThreadInfo& source) : ThreadInfo() { CopyFrom(*this, source); }

ThreadInfo& ThreadInfo::operator=(const ThreadInfo& source) {
    // Without this test a self-assignment would free the texts before copying them.
    if (this == &source) return *this;
    // CopyFrom overwrites the pointers without freeing them, so the old texts and variant have to
    // go first.
    Free(textValue0), Free(textValue1), Free(textValue2), Free(featureName);
    VariantClear(&variantValue);
    CopyFrom(*this, source);
    return *this;
}

void ThreadInfo::CopyFrom(ThreadInfo& destination, const ThreadInfo& source) {
    destination.intValue0 = source.intValue0;
    destination.intValue1 = source.intValue1;
    destination.intValue2 = source.intValue2;
    destination.realValue0 = source.realValue0;
    destination.realValue1 = source.realValue1;
    destination.textValue0 = Copy(source.textValue0);
    destination.textValue1 = Copy(source.textValue1);
    destination.textValue2 = Copy(source.textValue2);
    destination.featureName = Copy(source.featureName);
    // VariantInit marks the variant as empty without freeing its content, which is why the caller
    // must already have cleared it; VariantCopy in turn needs an initialised destination.
    VariantInit(&destination.variantValue);
    VariantCopy(&destination.variantValue, &source.variantValue);
}

ThreadInfo::~ThreadInfo() {
    Free(textValue0), Free(textValue1), Free(textValue2), Free(featureName);
    VariantClear(&variantValue);
}

SCThread::SCThread() = default;

// The ThreadInfo is copied deeply, so the caller's own may be destroyed straight afterwards.
SCThread::SCThread(int type, int diameterType, const FRPosition& edge, const FRPosition& face, const ThreadInfo& info)
    : lCThreadType(type), lCThreadDiaType(diameterType), edgePos(edge), facePos(face), threadInfo(info) {}

// Copies the thread's values only; the SFeature part, with its created state, stays as it was in
// the destination.
SCThread& SCThread::operator=(const SCThread& source) {
    if (this == &source) return *this;
    lCThreadType = source.lCThreadType;
    lCThreadDiaType = source.lCThreadDiaType;
    edgePos = source.edgePos;
    facePos = source.facePos;
    threadInfo = source.threadInfo;
    return *this;
}

SCThread::~SCThread() = default;

// Gets the definition, opens access to its selections, requires an edge, then reads the values in
// a chain in which status carries the first failure to the end. The caller owns the record
// returned.
SCThread* CaptureCosmeticThread(IFeature* feature) {
    if (feature == nullptr) return nullptr;
    CComPtr<IDispatch> definition;
    if (feature->GetDefinition(&definition) != S_OK || !definition) return nullptr;
    CComQIPtr<ICosmeticThreadFeatureData> data(definition);
    if (!data) return nullptr;
    CComPtr<IModelDoc> active = traxel::HostActiveDocument();
    SHORT granted = 0;
    // Once access is granted, every way out below has to release it by hand; the returns up to
    // here have nothing to release.
    if (!active || FAILED(data->AccessSelections(active, nullptr, &granted)) || granted == 0) return nullptr;
    CComPtr<IDispatch> edgeObject;
    data->GetEdge(&edgeObject);
    CComQIPtr<IEdge> edge(edgeObject);
    if (!edge) {
        data->ReleaseSelectionAccess();
        return nullptr;
    }
    ThreadInfo info;
    FRPosition facePos(0, 0, 0);
    LONG type = 0;
    LONG diameterType = 0;
    // The host allocates the text and info takes ownership, so it is freed with info even when the
    // capture fails; the same holds for the other texts read below.
    HRESULT status = feature->GetName(&info.featureName);
    const FRPosition edgePos = GetEdgeMidPoint(edge);
    if (SUCCEEDED(status)) status = data->GetApplyThread(&type);
    if (SUCCEEDED(status)) status = data->GetDiameterType(&diameterType);
    // The diameter is read in any case; from it on a failure ends the reading.
    status = data->GetDiameter(&info.realValue0);
    if (SUCCEEDED(status)) status = data->GetLength(&info.realValue1);
    LONG value = 0;
    if (SUCCEEDED(status)) status = data->GetStandard(&info.textValue1);
    // The assignment inside the condition updates status, and the number is stored only when its
    // own read succeeded, so a value left over from an earlier read is never taken.
    if (SUCCEEDED(status) && SUCCEEDED(status = data->GetEndCondition(&value))) info.intValue0 = value;
    if (SUCCEEDED(status)) status = data->GetSize(&info.textValue2);
    if (SUCCEEDED(status)) status = data->GetCallout(&info.textValue0);
    if (SUCCEEDED(status) && SUCCEEDED(status = data->GetThreadClass(&value))) info.intValue1 = value;
    if (SUCCEEDED(status)) status = data->GetConfigurations(&info.variantValue);
    if (SUCCEEDED(status) && SUCCEEDED(status = data->GetAllConfigurations(&value))) info.intValue2 = value;
    if (SUCCEEDED(status)) {
        CComPtr<IDispatch> startFace;
        status = data->GetStartFace(&startFace);
        // Without a start face facePos stays at the origin, which SetStartFace later takes as
        // having nothing to set.
        if (CComQIPtr<IFace2> face = CComQIPtr<IFace2>(startFace)) {
            int error = 0;
            facePos = GetPointOnFace(face, error);
        }
    }
    // Released before status is tested, so that the failed and the successful reading both give
    // the access back.
    data->ReleaseSelectionAccess();
    // A thread read only in part would be pasted with values it never had.
    if (FAILED(status)) return nullptr;
    return new SCThread(static_cast<int>(type), static_cast<int>(diameterType), edgePos, facePos, info);
}

// Clears the selection first, so that the edge found at the stored mid-point is the only thing
// selected for the insert call that follows.
int SCThread::SelectEdge() {
    CComPtr<IModelDoc> active = traxel::HostActiveDocument();
    if (!active || FAILED(active->ClearSelection(hostapi::kClearWholeSelection))) return 0;
    int loose = 0;
    return SSelMgr().SelectEdgeAtPoint(GetTargetModelDoc(), edgePos, 1, loose);
}

CComPtr<IFace2> SCThread::SelectStartFace() {
    CComPtr<IModelDoc> active = traxel::HostActiveDocument();
    if (!active || FAILED(active->ClearSelection(hostapi::kClearWholeSelection))) return {};
    SSelMgr selection;
    // Only a result of exactly 1 counts as selected; otherwise the caller gets a null face. The
    // face is then fetched back from the selection, so nothing may change the selection between
    // the two calls.
    if (selection.SelectPlanarFaceAtPoint(GetTargetModelDoc(), facePos, 1) != 1) return {};
    return selection.GetSelectedFace(GetTargetModelDoc());
}

// Create takes a non-zero result as failure. A failed HRESULT is never 0, so it can be passed on
// as it is, and 1 stands for failures without a code of their own.
int SCThread::SetStartFace(IFeature* thread) {
    if (facePos == FRPosition(0, 0, 0)) return 0;
    // The face is looked up before access to the definition is taken, so these early returns have
    // nothing to release.
    CComPtr<IFace2> face = SelectStartFace();
    if (!face) return 1;
    if (thread == nullptr) return 1;
    CComPtr<IDispatch> definition;
    HRESULT status = thread->GetDefinition(&definition);
    if (FAILED(status)) return static_cast<int>(status);
    if (!definition) return 0;
    CComQIPtr<ICosmeticThreadFeatureData> data(definition);
    if (!data) return static_cast<int>(E_NOINTERFACE);
    CComPtr<IModelDoc> active = traxel::HostActiveDocument();
    SHORT granted = 0;
    status = data->AccessSelections(active, nullptr, &granted);
    // The call can succeed and still refuse access; that case returns 1, since its success code
    // would read as done.
    if (FAILED(status) || granted == 0) return FAILED(status) ? static_cast<int>(status) : 1;
    CComQIPtr<IDispatch> faceDispatch(face);
    status = data->SetStartFace(faceDispatch);
    VARIANT_BOOL modified = VARIANT_FALSE;
    // SetStartFace changes only the definition object; ModifyDefinition is what carries the change
    // to the thread feature.
    if (SUCCEEDED(status)) status = thread->ModifyDefinition(definition, GetTargetModelDoc(), nullptr, &modified);
    data->ReleaseSelectionAccess();
    if (FAILED(status)) return static_cast<int>(status);
    return modified == VARIANT_TRUE ? 0 : 1;
}

int SCThread::Create() {
    // A record already created is not inserted a second time.
    if (m_nCreated == 1) return 1;
    SDocument* clipboard = TRXApp::GetDocument();
    const int allowFailed = clipboard != nullptr ? clipboard->GetAllowFailedFeatureCreation() : 0;
    // InsertCosmeticThread is given no edge and works on the current selection, so the edge must
    // be selected before it and stay selected until the call.
    if (SelectEdge() == 0) return 0;
    CComPtr<IModelDoc> active = traxel::HostActiveDocument();
    CComPtr<IFeatureManager> manager;
    if (!active || active->GetFeatureManager(&manager) != S_OK || !manager) return 0;
    CComPtr<IFeature> feature;
    const ThreadInfo& t = threadInfo;
    // The order is the host's, not that of the fields: end condition, standard, size, length,
    // thread class, diameter, callout. The two reals are both doubles, so swapping length and
    // diameter would compile unnoticed.
    const HRESULT status = manager->InsertCosmeticThread(t.intValue0, t.textValue1, t.textValue2, t.realValue1,
                                                         t.intValue1, t.realValue0, t.textValue0, &feature);
    int result;
    if (FAILED(status) || !feature) {
        result = allowFailed == 1 ? 1 : 0;
    } else {
        // Starts at -1, so an error code that cannot be read counts as a failed feature unless
        // failed features are allowed.
        LONG error = -1;
        feature->GetErrorCode(&error);
        result = error == 0 || allowFailed == 1 ? 1 : 0;
        VARIANT_BOOL renamed = VARIANT_FALSE;
        // A refused name does not fail the creation.
        if (t.featureName != nullptr) feature->SetName(t.featureName, &renamed);
        if (lCThreadType != 0) {
            // The way the thread is applied is not one of the call's values: set it after.
            CComPtr<IDispatch> definition;
            if (feature->GetDefinition(&definition) == S_OK && definition) {
                CComQIPtr<ICosmeticThreadFeatureData> data(definition);
                VARIANT_BOOL modified = VARIANT_FALSE;
                if (data && data->SetApplyThread(lCThreadType) == S_OK)
                    feature->ModifyDefinition(definition, GetTargetModelDoc(), nullptr, &modified);
            }
        }
        // Runs last among the edits and overrules the result so far: a start face that cannot be
        // set fails the creation even when failed features are allowed.
        if (SetStartFace(feature) != 0) result = 0;
    }
    if (result == 1) {
        result = SetName(CString());
        // The flag is set only when SetName gave 1 too; from then on Create returns at its first
        // line.
        if (result == 1) m_nCreated = 1;
    }
    return result;
}

int SCThread::ApplyToFeature(IFeature* thread) {
    if (thread == nullptr) return 0;
    CComPtr<IDispatch> definition;
    if (thread->GetDefinition(&definition) != S_OK || !definition) return 0;
    CComQIPtr<ICosmeticThreadFeatureData> data(definition);
    CComPtr<IModelDoc> active = traxel::HostActiveDocument();
    SHORT granted = 0;
    if (!data || !active || FAILED(data->AccessSelections(active, nullptr, &granted)) || granted == 0) return 0;
    const ThreadInfo& t = threadInfo;
    // The chain stops at the first value the host refuses. The values go into the definition
    // object only, so leaving before ModifyDefinition does not write a partial set to the feature.
    const bool set = data->SetApplyThread(lCThreadType) == S_OK && data->SetDiameter(t.realValue0) == S_OK &&
                     data->SetLength(t.realValue1) == S_OK && data->SetCallout(t.textValue0) == S_OK &&
                     data->SetEndCondition(t.intValue0) == S_OK && data->SetStandard(t.textValue1) == S_OK &&
                     data->SetSize(t.textValue2) == S_OK && data->SetThreadClass(t.intValue1) == S_OK;
    if (!set) {
        data->ReleaseSelectionAccess();
        return 0;
    }
    VARIANT_BOOL modified = VARIANT_FALSE;
    // The status is not looked at: modified starts as false, so a call that fails without setting
    // it gives the result 0.
    thread->ModifyDefinition(definition, active, nullptr, &modified);
    data->ReleaseSelectionAccess();
    IsEditRebuild();
    return modified == VARIANT_TRUE ? 1 : 0;
}
