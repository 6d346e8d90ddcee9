// The automation object of the copy add-in: ITraxel and its dispatch map.
#include "copyaddin/frame/auTraxel_c.h"

#include "copyaddin/frame/SDocument.h"
#include "copyaddin/frame/TRXApp.h"
#include "copyaddin/records/SImported.h"
#include "copyaddin/records/SSketch.h"
#include "platform/com/CComPtr.h"
#include "platform/com/CComVariant.h"
#include "platform/host/IBody2.h"
#include "platform/host/IFace2.h"
#include "platform/host/IFeature.h"

namespace {

using korvath::com::DispatchArguments;

// Turns automation calls into work on the clipboard document, or on the application object for the
// user-interface and unsupported-feature settings. The constructor fetches the document and fills
// the dispatch map, whose lambdas lead late-bound calls into the same methods that early-bound
// callers use. Answer writes the result and passes the status through, skipping the write when the
// caller gave no result pointer. The meaning of a result differs by method: Copy and Paste give
// non-zero for success, while the selection calls and MergeDocuments give the document's error
// state, where 0 means no error.
HRESULT Answer(VARIANT_BOOL* result, int value, HRESULT status = S_OK) {
    if (result != nullptr) *result = static_cast<VARIANT_BOOL>(value);
    return status;
}

// Reads the state at the moment of the call, so the operation must run first. With no document the
// answer is -1, which is distinct from the 0 of an operation without error.
VARIANT_BOOL ErrorStateOf(const SDocument* document) {
    return static_cast<VARIANT_BOOL>(document != nullptr ? document->GetErrorState() : -1);
}

}  // namespace

// The document is looked up once, here, and not again later. An object made while there is no
// document therefore keeps a null pointer for its whole life, which is why the methods that use
// the pointer test it first.
auTraxel_c::auTraxel_c() : m_pDocument(TRXApp::GetDocument()) { RegisterDispatchMap(); }

// Only forgets the pointer: the document is shared by the process and does not belong to this
// object.
auTraxel_c::~auTraxel_c() { m_pDocument = nullptr; }

HRESULT auTraxel_c::Cut(IDispatch*, SHORT, VARIANT_BOOL* result) { return Answer(result, 0); }

HRESULT auTraxel_c::Copy(IDispatch* feature, SHORT mode, VARIANT_BOOL* result) {
    // Written before any test, so that each early return below leaves a defined 0 in the result.
    Answer(result, 0);
    CComPtr<IFeature> hostFeature;
    if (feature == nullptr) return E_POINTER;
    const HRESULT status = feature->QueryInterface(&hostFeature);
    // A query that reports success but yields no pointer is turned into E_NOINTERFACE, so the
    // caller never sees a success code for an unusable argument.
    if (FAILED(status) || !hostFeature) return FAILED(status) ? status : E_NOINTERFACE;
    // Tested after the argument, so a wrong object fails with its own code even when there is no
    // document. S_FALSE is still a success code, so the 0 in the result tells the caller that
    // nothing was copied.
    if (m_pDocument == nullptr) return S_FALSE;
    m_pDocument->CopyByMode(hostFeature, mode);
    // The outcome is taken from the document's error state, so no other document call may come
    // between the copy and this read.
    const bool copied = m_pDocument->GetErrorState() == 0;
    return Answer(result, copied ? VARIANT_TRUE : 0, copied ? S_OK : S_FALSE);
}

HRESULT auTraxel_c::Paste(VARIANT_BOOL* result) {
    if (m_pDocument == nullptr) return Answer(result, 0);
    // Only a return of exactly 1 counts as pasted; any other value is answered as 0.
    return Answer(result, m_pDocument->PasteFeatures(nullptr) == 1 ? 1 : 0);
}

HRESULT auTraxel_c::Export(IDispatch*, SHORT, VARIANT_BOOL* result) { return Answer(result, 0); }

HRESULT auTraxel_c::CutSelectedFeatures(SHORT flags, VARIANT_BOOL* result) {
    if (m_pDocument == nullptr) return Answer(result, -1);
    m_pDocument->CutSelection(flags);
    return Answer(result, ErrorStateOf(m_pDocument));
}

HRESULT auTraxel_c::CopySelectedFeatures(SHORT flags, VARIANT_BOOL* result) {
    // Unlike the cut and export calls, this one also reports a missing document or an error state
    // through S_FALSE, with the value itself still in the result.
    if (m_pDocument == nullptr) return Answer(result, -1, S_FALSE);
    m_pDocument->CopySelection(flags);
    const VARIANT_BOOL state = ErrorStateOf(m_pDocument);
    return Answer(result, state, state == 0 ? S_OK : S_FALSE);
}

HRESULT auTraxel_c::ExportSelectedFeatures(SHORT flags, VARIANT_BOOL* result) {
    if (m_pDocument == nullptr) return Answer(result, -1);
    m_pDocument->ExportSelection(flags);
    return Answer(result, ErrorStateOf(m_pDocument));
}

HRESULT auTraxel_c::Clear(VARIANT_BOOL* result) {
    if (m_pDocument != nullptr) m_pDocument->ClearClipboard();
    return Answer(result, 1);
}

HRESULT auTraxel_c::MergeDocuments(VARIANT_BOOL* result) {
    if (m_pDocument == nullptr) return Answer(result, -1);
    m_pDocument->MergePartFile();
    return Answer(result, ErrorStateOf(m_pDocument));
}

HRESULT auTraxel_c::AddImported(IDispatch* body, VARIANT_BOOL* result) {
    Answer(result, 0);
    if (body == nullptr) return E_POINTER;
    CComPtr<IBody> hostBody;
    const HRESULT status = body->QueryInterface(&hostBody);
    if (FAILED(status) || !hostBody) return FAILED(status) ? status : E_NOINTERFACE;
    // Leaves before a record is allocated, because without a document nothing would take it over.
    // The caller then gets S_OK with the 0 written above.
    if (m_pDocument == nullptr) return S_OK;
    CComQIPtr<IBody2> body2(hostBody);
    // The record is a bare pointer owned by this method until it is handed to the document, so a
    // return added between the two must delete it.
    auto* record = new SImported(body2);
    // A body the host cannot copy gives no record.
    if (!record->HasBody()) {
        delete record;
        return S_OK;
    }
    return Answer(result, m_pDocument->AddClipboardFeature(record, 0));
}

HRESULT auTraxel_c::AddSketch(IDispatch* face, VARIANT_BOOL* result) {
    Answer(result, 0);
    if (face == nullptr) return E_POINTER;
    CComPtr<IFace2> hostFace;
    const HRESULT status = face->QueryInterface(&hostFace);
    if (FAILED(status) || !hostFace) return FAILED(status) ? status : E_NOINTERFACE;
    if (m_pDocument == nullptr) return S_OK;
    // The record gets the bare interface pointer, while hostFace keeps its own reference only
    // until this method returns.
    return Answer(result, m_pDocument->AddClipboardFeature(new SSketch(hostFace.p), 0));
}

HRESULT auTraxel_c::HideUserInterface(LONG value, SHORT scope, VARIANT_BOOL* result) {
    // Goes to the application and not to the document, so it works for an object without a
    // document. The answer is 0 whether or not an application was there.
    if (TRXApp* app = TRXApp::Instance()) app->ShowUserInterface(static_cast<int>(value), scope);
    return Answer(result, 0);
}

HRESULT auTraxel_c::IgnoreReferenceFeatures(LONG value, VARIANT_BOOL* result) {
    if (m_pDocument != nullptr) m_pDocument->SetIgnoreReferenceFeatures(static_cast<int>(value));
    return Answer(result, 0);
}

HRESULT auTraxel_c::set_UnsupportedFeaturesOption(LONG value, VARIANT_BOOL* result) {
    if (TRXApp* app = TRXApp::Instance()) app->SetUnsupportedFeaturesOption(static_cast<int>(value));
    return Answer(result, 0);
}

HRESULT auTraxel_c::AllowFailedFeatureCreation(VARIANT_BOOL value, VARIANT_BOOL* result) {
    // Here the result tells whether the setting was stored: 1 when it was, 0 with S_FALSE when
    // there is no document to hold it.
    if (m_pDocument == nullptr) return Answer(result, 0, S_FALSE);
    m_pDocument->SetAllowFailedFeatureCreation(static_cast<int>(static_cast<SHORT>(value)));
    return Answer(result, 1);
}

HRESULT auTraxel_c::storeDimensionOptions(VARIANT_BOOL value, VARIANT_BOOL* result) {
    if (m_pDocument == nullptr) return Answer(result, 0, S_FALSE);
    m_pDocument->SetEditFlag(static_cast<int>(static_cast<SHORT>(value)));
    return Answer(result, 1);
}

HRESULT auTraxel_c::isDoingEditFeature(VARIANT_BOOL value, VARIANT_BOOL* result) {
    if (m_pDocument == nullptr) return Answer(result, 0, S_FALSE);
    m_pDocument->SetEditFlag(static_cast<int>(static_cast<SHORT>(value)));
    return Answer(result, 1);
}

// Late-bound callers hold on to these names and ids, so renaming or renumbering an entry breaks
// them. The lambdas keep a bare this pointer, and the map must not be used once the object is
// gone.
void auTraxel_c::RegisterDispatchMap() {
    // Each late-bound call runs the early-bound method and answers true when its value is
    // non-zero; a failed interface query fails the call with its code.
    using Method = std::function<HRESULT(const DispatchArguments&, VARIANT_BOOL*)>;
    // The types are listed by argument position, and the lambdas read the same positions: {VT_I4,
    // VT_I2} goes with Long(0) and Short(1). Change both together.
    auto add = [this](const wchar_t* name, DISPID id, std::initializer_list<VARTYPE> types, Method method) {
        // The method is captured by value because the parameter ends when add returns, long before
        // the first call arrives.
        m_dispatch.Add(name, id, types, VT_BOOL, [method](const DispatchArguments& arguments, CComVariant& result) {
            VARIANT_BOOL value = 0;
            const HRESULT status = method(arguments, &value);
            // S_FALSE is not a failure, so it is replaced by S_OK and only the value survives.
            // CopySelectedFeatures without a document gives -1 and S_FALSE, which a late-bound
            // caller sees as true with S_OK.
            if (FAILED(status)) return status;
            result = CComVariant(value != 0);
            return S_OK;
        });
    };
    add(L"Cut", 1, {VT_DISPATCH, VT_I2},
        [this](const DispatchArguments& a, VARIANT_BOOL* r) { return Cut(a.Dispatch(0), a.Short(1), r); });
    add(L"Copy", 2, {VT_DISPATCH, VT_I2},
        [this](const DispatchArguments& a, VARIANT_BOOL* r) { return Copy(a.Dispatch(0), a.Short(1), r); });
    // The one argument declared here is not read; the same holds for Clear and MergeDocuments.
    add(L"Paste", 3, {VT_BOOL}, [this](const DispatchArguments&, VARIANT_BOOL* r) { return Paste(r); });
    add(L"Export", 4, {VT_DISPATCH, VT_I2},
        [this](const DispatchArguments& a, VARIANT_BOOL* r) { return Export(a.Dispatch(0), a.Short(1), r); });
    add(L"CutSelectedFeatures", 5, {VT_I2},
        [this](const DispatchArguments& a, VARIANT_BOOL* r) { return CutSelectedFeatures(a.Short(0), r); });
    add(L"CopySelectedFeatures", 6, {VT_I2},
        [this](const DispatchArguments& a, VARIANT_BOOL* r) { return CopySelectedFeatures(a.Short(0), r); });
    add(L"ExportSelectedFeatures", 7, {VT_I2},
        [this](const DispatchArguments& a, VARIANT_BOOL* r) { return ExportSelectedFeatures(a.Short(0), r); });
    add(L"AddImported", 8, {VT_DISPATCH},
        [this](const DispatchArguments& a, VARIANT_BOOL* r) { return AddImported(a.Dispatch(0), r); });
    add(L"AddSketch", 9, {VT_DISPATCH},
        [this](const DispatchArguments& a, VARIANT_BOOL* r) { return AddSketch(a.Dispatch(0), r); });
    add(L"Clear", 10, {VT_BOOL}, [this](const DispatchArguments&, VARIANT_BOOL* r) { return Clear(r); });
    add(L"MergeDocuments", 11, {VT_BOOL},
        [this](const DispatchArguments&, VARIANT_BOOL* r) { return MergeDocuments(r); });
    add(L"HideUserInterface", 12, {VT_I4, VT_I2},
        [this](const DispatchArguments& a, VARIANT_BOOL* r) { return HideUserInterface(a.Long(0), a.Short(1), r); });
    add(L"IgnoreReferenceFeatures", 13, {VT_I4},
        [this](const DispatchArguments& a, VARIANT_BOOL* r) { return IgnoreReferenceFeatures(a.Long(0), r); });
    add(L"set_UnsupportedFeaturesOption", 14, {VT_I4},
        [this](const DispatchArguments& a, VARIANT_BOOL* r) { return set_UnsupportedFeaturesOption(a.Long(0), r); });
    add(L"AllowFailedFeatureCreation", 15, {VT_BOOL}, [this](const DispatchArguments& a, VARIANT_BOOL* r) {
        return AllowFailedFeatureCreation(a.Bool(0) ? VARIANT_TRUE : VARIANT_FALSE, r);
    });
    add(L"storeDimensionOptions", 16, {VT_BOOL}, [this](const DispatchArguments& a, VARIANT_BOOL* r) {
        return storeDimensionOptions(a.Bool(0) ? VARIANT_TRUE : VARIANT_FALSE, r);
    });
    add(L"isDoingEditFeature", 17, {VT_BOOL}, [this](const DispatchArguments& a, VARIANT_BOOL* r) {
        return isDoingEditFeature(a.Bool(0) ? VARIANT_TRUE : VARIANT_FALSE, r);
    });
}
