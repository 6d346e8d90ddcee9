// The body-difference test and its input dialog.
#include "diagnostics/CBodyDiffTestApp.h"

#include "core/KVAPP.h"
#include "modeler/KVAttributes.h"
#include "platform/classlib/CDataExchange.h"
#include "platform/classlib/CEdit.h"
#include "platform/classlib/AfxResource.h"
#include "platform/classlib/DialogTemplate.h"
#include "core/CResourceSwitch.h"
#include "platform/com/Bstr.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComPtr.h"
#include "platform/engine/AFREngine.h"
#include "platform/engine/BodyComparison.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IBody2.h"
#include "platform/windows/MessageBox.h"

#include <string>

namespace {

// Turns true once both engine initialisers in CompareDocuments have succeeded, so later
// comparisons in the same process skip them. After a failure it stays false and the next run tries
// again.
bool g_bEngineInitialised = false;

// Takes the item by value, so that a control fresh from its factory can be given its rectangle
// inside the initialiser list of a layout.
DialogItemTemplate Placed(DialogItemTemplate item, RECT rect) {
    item.rect = rect;
    return item;
}

// Null while there is no application object; callers test for it and give up without touching a
// document.
IZanthec* Host() { return g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr; }

/// The open document with the path; S_OK with null when none is open, else the host's failure.
HRESULT FindOpenDocument(IZanthec* host, const CString& path, CComPtr<IModelDoc>& found) {
    // Emptied first, so that a null pointer on return means "not open" even if the caller's
    // pointer held a document before.
    found.Release();
    CComPtr<IModelDoc> document;
    const HRESULT status = host->GetFirstDocument(&document);
    if (FAILED(status)) return status;
    while (document) {
        CComBSTR name;
        // The path is compared as text, with no normalising here, so another spelling of the same
        // file's path may count as not open. A document that gives no path is passed over.
        if (document->GetPathName(&name) == S_OK && name.m_str != nullptr && path == CString(korvath::com::BstrToWString(name.m_str).c_str())) {
            found = document;
            return S_OK;
        }
        // A fresh pointer for each turn: the current document is the position handed to the call
        // and must stay held until the next one has arrived.
        CComPtr<IModelDoc> next;
        if (FAILED(host->GetNextDocument(document, &next))) break;
        document = next;
    }
    return S_OK;
}

// The host is given the document's title, not its path, which is why OpenPartBody hands the title
// back. Any status but S_OK counts as not closed.
bool Close(IZanthec* host, const CString& name) {
    CComBSTR title(name.GetString());
    return host->CloseDocument(title) == S_OK;
}

}  // namespace

IMPLEMENT_DYNAMIC(CBodyDiffTestAppInput, CDialog)

BEGIN_MESSAGE_MAP(CBodyDiffTestAppInput, CDialog)
    ON_BN_CLICKED(CBodyDiffTestAppInput::IDC_BROWSE_FIRST, &CBodyDiffTestAppInput::OnBrowseFirstPart)
    ON_BN_CLICKED(CBodyDiffTestAppInput::IDC_BROWSE_SECOND, &CBodyDiffTestAppInput::OnBrowseSecondPart)
END_MESSAGE_MAP()

CBodyDiffTestAppInput::CBodyDiffTestAppInput(CWnd* parent) : CDialog(IDD, parent) { RegisterTemplate(); }

void CBodyDiffTestAppInput::RegisterTemplate() {
    // The template is the resource library's: its layout is registered for that module.
    CTestResourceSwitch resources;
    // The constructor comes here for each dialog object; the layout is built only if this module
    // has none under the id yet.
    if (AfxIsDialogTemplateRegistered(AfxGetResourceHandle(), IDD)) return;
    DialogTemplate layout;
    layout.caption = L"Body Difference Test";
    layout.rect = {0, 0, 420, 130};
    layout.items = {Placed(classlib::EditBox(IDC_FIRST_PATH, ES_AUTOHSCROLL), {10, 10, 330, 30}),
                    Placed(classlib::PushButton(IDC_BROWSE_FIRST, L"Browse..."), {340, 10, 410, 30}),
                    Placed(classlib::EditBox(IDC_SECOND_PATH, ES_AUTOHSCROLL), {10, 40, 330, 60}),
                    Placed(classlib::PushButton(IDC_BROWSE_SECOND, L"Browse..."), {340, 40, 410, 60}),
                    Placed(classlib::PushButton(IDOK, L"OK", true), {250, 95, 320, 120}),
                    Placed(classlib::PushButton(IDCANCEL, L"Cancel"), {330, 95, 410, 120})};
    AfxRegisterDialogTemplate(IDD, std::move(layout));
}

void CBodyDiffTestAppInput::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FIRST_PATH, m_strFirstPath);
    DDX_Text(pDX, IDC_SECOND_PATH, m_strSecondPath);
}

// The reference is to one of the two path members, so one routine serves both buttons. Anything
// but S_OK with a string, such as a cancelled choice, leaves the member and the edit boxes as they
// were.
void CBodyDiffTestAppInput::Browse(CString& path) {
    IZanthec* host = Host();
    if (host == nullptr) return;
    CComBSTR initial(L"");
    CComBSTR filter(L"Zanthera Part Files(*.zqtprt)|*.zqtprt|All Files (*.*)|*.*||");
    CComBSTR chosen;
    if (host->AskOpenFileName(initial, filter, &chosen) != S_OK || chosen.m_str == nullptr) return;
    path = CString(korvath::com::BstrToWString(chosen.m_str).c_str());
    UpdateData(FALSE);
}

// The input dialog is created here but not shown. It lives as long as this object, so the paths
// entered in it are still there when Run reads them.
CBodyDiffTestApp::CBodyDiffTestApp()
    : m_pInput(std::make_unique<CBodyDiffTestAppInput>(nullptr)), m_pOptions(std::make_unique<BodyDiffTestOptions>()) {}

CBodyDiffTestApp::~CBodyDiffTestApp() = default;

// Only emptiness is tested; a path that leads to no part shows up later, when OpenPartBody fails.
bool CBodyDiffTestApp::HasBothPaths() const {
    return !m_pInput->m_strFirstPath.IsEmpty() && !m_pInput->m_strSecondPath.IsEmpty();
}

// The next CompareDocuments then calls both engine initialisers again.
void CBodyDiffTestApp::ResetEngineInitialisation() { g_bEngineInitialised = false; }

int CBodyDiffTestApp::Run() {
    const BodyDiffTestOptions& o = *m_pOptions;
    // The colours go in the order first pairs, singles, second pairs, which is not the order in
    // which BodyDiffTestOptions declares them. All nine are plain ints, so a swapped group would
    // compile and paint the wrong colour.
    const int result = CompareDocuments(
        m_pInput->m_strFirstPath, m_pInput->m_strSecondPath, o.m_dTolerance1, o.m_dTolerance2,
        static_cast<char>(o.m_nEngineFlag1 & 0xFF), o.m_nEngineFlag2, o.m_nEngineFlag3, o.m_bShowFirstPairs,
        o.m_bShowSingles, o.m_bShowSecondPairs, o.m_FirstPairColour[0], o.m_FirstPairColour[1], o.m_FirstPairColour[2],
        o.m_SingleColour[0], o.m_SingleColour[1], o.m_SingleColour[2], o.m_SecondPairColour[0],
        o.m_SecondPairColour[1], o.m_SecondPairColour[2]);
    return result != 0 ? 1 : 0;
}

// A document passed in is used as it is; with null the path is looked up among the open documents
// and opened if need be. Once document is set, it carries a reference that the caller must
// release, even when 0 is returned. The name is filled before the type and body checks, so that a
// caller can still close the document by title after a failure there.
int CBodyDiffTestApp::OpenPartBody(IModelDoc*& document, CString path, MOD_BODY& body, CString& name, int& value) {
    IZanthec* host = Host();
    if (host == nullptr) return 0;
    if (document == nullptr) {
        CComPtr<IModelDoc> found;
        FindOpenDocument(host, path, found);
        if (!found) {
            CComBSTR file(path.GetString());
            LONG error = 0;
            CComPtr<IModelDoc> opened;
            if (host->OpenDocument(file, hostapi::kDocumentPart, 0, &error, &opened) != S_OK || !opened) return 0;
            // The document used is the host's active one after opening; the opened pointer only
            // proves that the call delivered something. Attach adds no reference, so the one
            // returned here is taken as owned.
            found.Attach(GetHostActiveDoc(host));
            if (!found) return 0;
        }
        // Ownership passes to the caller here, before the steps that can still fail.
        document = found.Detach();
    }
    CComBSTR title;
    if (document->GetTitle(&title) != S_OK) return 0;
    name = CString(korvath::com::BstrToWString(title.m_str).c_str());
    LONG type = 0;
    if (document->GetType(&type) != S_OK) return 0;
    value = static_cast<int>(type);
    CComQIPtr<IPartDoc> part(document);
    if (!part) return 0;
    CComPtr<IBody2> solid;
    part->GetBody(&solid);
    // The pointer, not the status of GetBody, decides whether the part has a solid body.
    if (!solid) {
        MessageBoxW(nullptr, L"The part documents specified cannot be empty.", nullptr, MB_OK);
        return 0;
    }
    body = MOD_BODY(solid.p);
    return 1;
}

// Starts from the part's nine material values, replaces them with the face's own where the face
// has some, then overwrites only the first three. The other six thus keep the look that the face
// had, and the result is written to the face alone, not to the part.
int CBodyDiffTestApp::ColorFace(IPartDoc* part, IFace* face, double red, double green, double blue) {
    if (part == nullptr || face == nullptr) return 0;
    double values[9] = {};
    if (part->GetMaterialPropertyValues(values) != S_OK) return 0;
    double own[9] = {};
    if (face->GetMaterialPropertyValues(own) == S_OK)
        for (int i = 0; i < 9; ++i) values[i] = own[i];
    values[0] = red;
    values[1] = green;
    values[2] = blue;
    return face->SetMaterialPropertyValues(values) == S_OK ? 1 : 0;
}

int CBodyDiffTestApp::CompareDocuments(CString firstPath, CString secondPath, double tolerance1, double tolerance2,
                                       char flag1, char flag2, char flag3, int showFirstPairs, int showSingles,
                                       int showSecondPairs, int firstRed, int firstGreen, int firstBlue,
                                       int singleRed, int singleGreen, int singleBlue, int secondRed,
                                       int secondGreen, int secondBlue) {
    IZanthec* host = Host();
    if (host == nullptr) return 0;

    CComPtr<IModelDoc> found;
    if (FAILED(FindOpenDocument(host, firstPath, found))) return 0;
    // Must be read before Detach empties the pointer. It records whether this call has to open the
    // document, and so whether a failure may close it; a document the user already had open is
    // left alone.
    const bool firstOpenedHere = !found;
    IModelDoc* first = found.Detach();
    MOD_BODY firstBody;
    CString firstName;
    int value = 0;
    if (OpenPartBody(first, firstPath, firstBody, firstName, value) == 0) {
        if (firstOpenedHere && !firstName.IsEmpty()) Close(host, firstName);
        if (first != nullptr) first->Release();
        return 0;
    }
    CComPtr<IModelDoc> firstDocument;
    // Takes over the reference that OpenPartBody left in the raw pointer, without adding one; it
    // is released when the function returns.
    firstDocument.Attach(first);
    CComQIPtr<IPartDoc> firstPart(firstDocument);
    CComPtr<IBody2> firstSolid;
    if (!firstPart || firstPart->GetBody(&firstSolid) != S_OK || !firstSolid) return 0;

    // Both initialisers need a body from the host, so this can't happen before the first part is
    // open. The attribute step runs only if the engine step returned non-zero.
    if (!g_bEngineInitialised) {
        if (afr_initialize(firstSolid, "ZRV_KV_") == 0 || kv_attrib_initialize(firstSolid) == 0) return 0;
        g_bEngineInitialised = true;
    }

    // Searched only after the first part is open: if both paths are the same, that document is
    // found here, counts as not opened for the second part, and is compared with itself.
    if (FAILED(FindOpenDocument(host, secondPath, found))) return 0;
    const bool secondOpenedHere = !found;
    IModelDoc* second = found.Detach();
    MOD_BODY secondBody;
    CString secondName;
    if (OpenPartBody(second, secondPath, secondBody, secondName, value) == 0) {
        if (second != nullptr) second->Release();
        if (firstOpenedHere && !Close(host, firstName)) return 0;
        if (secondOpenedHere && !secondName.IsEmpty() && !Close(host, secondName)) return 0;
        return 0;
    }
    CComPtr<IModelDoc> secondDocument;
    secondDocument.Attach(second);
    CComQIPtr<IPartDoc> secondPart(secondDocument);
    if (!secondPart) return 0;

    // The controls are not arguments of CompareBodies, so they have to be set before it runs.
    SetBodyDiffControls(tolerance1, tolerance2, flag1, flag2, flag3, 0, 0, -1.0);
    BodyDiffResult result;
    CompareBodies(firstBody.data(), secondBody.data(), result);

    // A component of 0..255 is painted as its integer quotient by 255: only 255 gives 1.
    const auto paint = [&](int count, IFace** faces, int red, int green, int blue) {
        // Stops at the first face that can't be coloured; faces already painted keep their new
        // colour. With the default green, 0, 255, 0 reaches ColorFace as 0, 1, 0.
        for (int i = 0; i < count; ++i)
            if (ColorFace(secondPart, faces[i], red / 255, green / 255, blue / 255) == 0) return false;
        return true;
    };
    // A group that is switched off counts as painted, and a failed group keeps the later ones from
    // starting. The lists used are all faces of the second part: showSingles covers those it alone
    // has, showSecondPairs the changed ones, showFirstPairs the unchanged ones.
    bool painted = true;
    if (showSingles != 0) painted = paint(result.onlySecondCount, result.onlySecond, singleRed, singleGreen, singleBlue);
    if (painted && showSecondPairs != 0)
        painted = paint(result.changedCount, result.changedSecond, secondRed, secondGreen, secondBlue);
    if (painted && showFirstPairs != 0)
        painted = paint(result.sameCount, result.sameSecond, firstRed, firstGreen, firstBlue);
    if (!painted) {
        // The face lists in the result belong to the engine and are given back on this exit as
        // well as on the normal one.
        afr_free_body_diff(result);
        return 0;
    }
    secondDocument->GraphicsRedraw();
    afr_free_body_diff(result);
    // The lists are already freed, so this exit leaves nothing behind. A failed zoom gives 0
    // although the faces are painted.
    if (secondDocument->ViewZoomToFit() != S_OK) return 0;
    return 1;
}
