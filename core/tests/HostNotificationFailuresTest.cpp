// Host notifications whose work raises a class-library exception: each shows its fixed message,
// and the add-in goes on; an exit that fails keeps the application, and a later end deletes it
// without running the shut-down a second time.
#include "core/tests/AppCoreTestSupport.h"

#include "core/KVThinDocManager.h"
#include "platform/classlib/CException.h"
#include "platform/host/IModeler.h"
#include "platform/modeler/MILSetup.h"

#include <ostream>
#include <string>
#include <vector>

namespace {

using appcoretest::AppCoreEnvironment;

/// The host application as the add-in holds it: every call goes to the host stand-in, except
/// that the next active-document query raises a class-library exception once it is armed.
class HostThatRaises final : public IZanthec {
public:
    // Keeps a plain pointer and takes no reference, so the wrapped host must outlive this object
    // and its counts stay unaffected by the wrapper.
    explicit HostThatRaises(IZanthec* host) : m_host(host) {}

    // Arms one raise only: the next active-document query uses it up, and arming twice before that
    // query still gives a single exception.
    void RaiseAtNextActiveDocumentQuery() { m_armed = true; }
    // Lets a test prove that the handler really reached the armed query, so that a message box
    // can't be credited to some other failure.
    int Raised() const { return m_raised; }

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        // The wrapper answers for these identities itself. If it forwarded them, the caller would
        // get the wrapped host's own pointer and its later active-document queries would pass the
        // armed raise by.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == korvath::com::uuidof<IZanthec>()) {
            *object = static_cast<IZanthec*>(this);
            AddRef();
            return S_OK;
        }
        // Any other interface comes from the wrapped host and carries that object's identity and
        // reference count, not this one's.
        return m_host->QueryInterface(iid, object);
    }
    // The test owns the object; the counts only have to balance.
    ULONG AddRef() override { return ++m_references; }
    // Reaching zero deletes nothing, because the object is a member of the test fixture and goes
    // with it.
    ULONG Release() override { return --m_references; }

    // From here on the methods hand their arguments and results through unchanged, so the add-in
    // meets the wrapped host's normal behaviour; GetActiveDocument is the one exception.
    HRESULT GetTypeInfoCount(UINT* count) override { return m_host->GetTypeInfoCount(count); }
    HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return m_host->GetTypeInfo(index, locale, info);
    }
    HRESULT GetIDsOfNames(REFIID reserved, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override {
        return m_host->GetIDsOfNames(reserved, names, count, locale, ids);
    }
    HRESULT Invoke(DISPID id, REFIID reserved, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argumentError) override {
        return m_host->Invoke(id, reserved, locale, flags, params, result, exception, argumentError);
    }

    HRESULT RunCommand(LONG number, VARIANT argument, VARIANT* result) override {
        return m_host->RunCommand(number, argument, result);
    }
    // While armed, the query raises before it is forwarded: the wrapped host never sees that call
    // and the out parameter is left untouched.
    HRESULT GetActiveDocument(IModelDoc** document) override {
        if (m_armed) {
            // Disarmed before the throw, since nothing after the throw runs. Were the flag still
            // set, the second notification in the test would raise again instead of following the
            // part.
            m_armed = false;
            ++m_raised;
            AfxThrowInvalidArgException();
        }
        return m_host->GetActiveDocument(document);
    }
    HRESULT GetDocumentByName(BSTR title, IModelDoc** document) override {
        return m_host->GetDocumentByName(title, document);
    }
    HRESULT ActivateDocument(BSTR title, IModelDoc** document) override {
        return m_host->ActivateDocument(title, document);
    }
    HRESULT GetDocumentCount(LONG* count) override { return m_host->GetDocumentCount(count); }
    HRESULT NewPart(IModelDoc** document) override { return m_host->NewPart(document); }
    HRESULT CloseDocument(BSTR title) override { return m_host->CloseDocument(title); }
    HRESULT GetOpenStateFlags(LONGLONG* value, LONG* flags) override { return m_host->GetOpenStateFlags(value, flags); }
    // Forwarding keeps this call in the wrapped host's log, where the test counts
    // "IZanthec::GetModeler" to see whether the part initialisation ran.
    HRESULT GetModeler(IModeler** modeler) override { return m_host->GetModeler(modeler); }
    HRESULT GetRevisionText(BSTR* revision) override { return m_host->GetRevisionText(revision); }
    HRESULT GetDateCode(LONG* code) override { return m_host->GetDateCode(code); }
    HRESULT SetAllowFailedFeatureCreation(VARIANT_BOOL allow, VARIANT_BOOL* previous) override {
        return m_host->SetAllowFailedFeatureCreation(allow, previous);
    }
    HRESULT DefineAttribute(BSTR name, IAttributeDef** definition) override {
        return m_host->DefineAttribute(name, definition);
    }
    HRESULT GetMenuManager(IMenuManager** menus) override { return m_host->GetMenuManager(menus); }
    HRESULT RemovePopupMenuItem(LONG documentType, LONG selectionType, BSTR item, BSTR callback, BSTR hint,
                                LONG options, VARIANT_BOOL* removed) override {
        return m_host->RemovePopupMenuItem(documentType, selectionType, item, callback, hint, options, removed);
    }
    HRESULT AddMenuItem(LONG documentType, BSTR item, LONG position, BSTR callback, LONG* itemId) override {
        return m_host->AddMenuItem(documentType, item, position, callback, itemId);
    }
    HRESULT RemoveMenuItem(LONG documentType, BSTR item, BSTR callback, VARIANT_BOOL* removed) override {
        return m_host->RemoveMenuItem(documentType, item, callback, removed);
    }
    HRESULT CreateToolbar(BSTR module, BSTR title, LONG smallBitmap, LONG largeBitmap, LONG menuPosition,
                          LONG documentTypes, LONG* toolbarId) override {
        return m_host->CreateToolbar(module, title, smallBitmap, largeBitmap, menuPosition, documentTypes, toolbarId);
    }
    HRESULT AddToolbarButton(BSTR module, LONG toolbarId, LONG index, BSTR command, VARIANT_BOOL* added) override {
        return m_host->AddToolbarButton(module, toolbarId, index, command, added);
    }
    HRESULT RemoveToolbar(BSTR module, LONG toolbarId, VARIANT_BOOL* removed) override {
        return m_host->RemoveToolbar(module, toolbarId, removed);
    }
    HRESULT RecordMacroLine(BSTR line, VARIANT_BOOL* recorded) override { return m_host->RecordMacroLine(line, recorded); }
    HRESULT GetUserProgressBar(IUserProgressBar** bar) override { return m_host->GetUserProgressBar(bar); }
    HRESULT GetToggle(LONG preference, SHORT* value) override { return m_host->GetToggle(preference, value); }
    HRESULT SetToggle(LONG preference, SHORT value) override { return m_host->SetToggle(preference, value); }
    HRESULT GetUserPreferenceIntegerValue(LONG preference, LONG* value) override {
        return m_host->GetUserPreferenceIntegerValue(preference, value);
    }
    HRESULT SetUserPreferenceIntegerValue(LONG preference, LONG value, VARIANT_BOOL* succeeded) override {
        return m_host->SetUserPreferenceIntegerValue(preference, value, succeeded);
    }
    HRESULT GetSelectionFilter(LONG selectionType, VARIANT_BOOL* on) override {
        return m_host->GetSelectionFilter(selectionType, on);
    }
    HRESULT SetSelectionFilter(LONG selectionType, VARIANT_BOOL on) override {
        return m_host->SetSelectionFilter(selectionType, on);
    }
    HRESULT OpenDocument(BSTR path, LONG documentType, LONG options, LONG* error, IModelDoc** document) override {
        return m_host->OpenDocument(path, documentType, options, error, document);
    }
    HRESULT GetFirstDocument(IModelDoc** document) override { return m_host->GetFirstDocument(document); }
    HRESULT GetNextDocument(IModelDoc* document, IModelDoc** next) override {
        return m_host->GetNextDocument(document, next);
    }
    HRESULT GetFrame(IFrame** frame) override { return m_host->GetFrame(frame); }
    HRESULT AskOpenFileName(BSTR initialName, BSTR filter, BSTR* path) override {
        return m_host->AskOpenFileName(initialName, filter, path);
    }
    HRESULT CreatePropertyManagerPage(BSTR title, LONG options, IUnknown* handler, LONG* error,
                                      IPropertyManagerPage2** page) override {
        return m_host->CreatePropertyManagerPage(title, options, handler, error, page);
    }

private:
    IZanthec* m_host;
    // Starts at zero because the fixture's own hold on the object is not counted; it changes only
    // through AddRef and Release.
    ULONG m_references = 0;
    bool m_armed = false;
    int m_raised = 0;
};

/// A modeler for the modeler layer to hold whose release raises a class-library exception
/// while it is told to; it counts its releases.
class ModelerThatRaises final : public IModeler {
public:
    // Off at first, so that the modeler can be handed to the layer normally; the test switches it
    // on just before the exit and off again before the final release.
    bool raising = false;
    // Counts attempts, including those that raise, so it can go up while the reference count stays
    // where it was.
    int releases = 0;
    ULONG References() const { return m_references; }

    // Clears the result before the identity check, so a refused interface leaves the caller with
    // null as well as E_NOINTERFACE.
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (iid != IID_IUnknown && iid != IID_IDispatch && iid != korvath::com::uuidof<IModeler>()) return E_NOINTERFACE;
        *object = static_cast<IModeler*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_references; }
    // The order matters: the attempt is counted first, then the exception may leave, and only a
    // quiet release lowers the count. With one reference held, a raising release gives releases 1
    // and references still 1.
    ULONG Release() override {
        ++releases;
        if (raising) AfxThrowInvalidArgException();
        return --m_references;
    }
    // The tests use this object only for its lifetime, so the remaining methods refuse with
    // E_NOTIMPL and write nothing to their out parameters.
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
    HRESULT CreateBox(double, double, double, double, double, double, IBody2**) override { return E_NOTIMPL; }
    HRESULT CreateCylinder(double, double, double, double, double, double, double, double, IBody2**) override {
        return E_NOTIMPL;
    }
    HRESULT CreateCone(double, double, double, double, double, double, double, double, double, IBody2**) override {
        return E_NOTIMPL;
    }
    HRESULT CreateSheetFromFaces(VARIANT, IBody2**) override { return E_NOTIMPL; }
    HRESULT CreateSheetFromSurface(IFace2*, double, double, double, double, IBody2**) override { return E_NOTIMPL; }
    HRESULT CreateExtrudedBody(IBody2*, const double*, double, IBody2**) override { return E_NOTIMPL; }
    HRESULT CreateRevolvedBody(IBody2*, const double*, const double*, double, IBody2**) override { return E_NOTIMPL; }
    HRESULT RevolveLoop(ILoop2*, const double*, const double*, double, VARIANT*, IBody2**) override {
        return E_NOTIMPL;
    }
    HRESULT CreateBodyFromTopology(LONG, LONG, const LONG*, const double*, const double*, const double*, const double*,
                                   const double*, LONG, const LONG*, const LONG*, const LONG*, IBody2**) override {
        return E_NOTIMPL;
    }
    HRESULT CreatePlanarSurface(const double*, const double*, ISurface**) override { return E_NOTIMPL; }
    HRESULT CreateLine(const double*, const double*, ICurve**) override { return E_NOTIMPL; }
    HRESULT CreateArc(const double*, const double*, double, const double*, const double*, ICurve**) override {
        return E_NOTIMPL;
    }

private:
    ULONG m_references = 0;
};

// ---- document notifications ------------------------------------------------------------------------

/// A loader notification whose handler follows the active document first, and its message.
struct RaisingNotification {
    const char* name;
    // A plain function pointer; the lambdas in the parameter list convert to it because they
    // capture nothing.
    void (*notify)();
    const wchar_t* message;
    bool opens;  ///< the handler goes on to recognition on open (asked here not to recognise)
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case by name instead
// of dumping the bytes of the struct.
void PrintTo(const RaisingNotification& notification, std::ostream* os) { *os << notification.name; }

class DocumentNotificationThatRaises : public AppCoreEnvironment,
                                       public ::testing::WithParamInterface<RaisingNotification> {
protected:
    // Built after the base class, so m_host already exists when its application is wrapped here.
    HostThatRaises m_raisingHost{m_host.Application()};
};

// Sends the same notification twice, first with the query armed and then unarmed, and compares the
// add-in's state after each.
TEST_P(DocumentNotificationThatRaises, ShowsItsMessageAndTheNextNotificationFollowsThePart) {
    const RaisingNotification& notification = GetParam();
    // Started without a document: the one-time part initialisation is still to come.
    ASSERT_EQ(Start(), 1);
    // Kept so that the test can check later that the failed handler left the very same application
    // object in place.
    KVAPP* application = g_pKVApp;
    OpenPlate();
    // Swapped in only after the start and the opening of the plate, so that those steps deal with
    // the plain host and just the notifications go through the wrapper.
    application->SetZanthec(&m_raisingHost);
    winplatform::ClearMessageBoxRecords();
    // From here the call log covers the two notifications alone; it is not cleared between them,
    // so the later count of one is the total for both.
    m_host.ClearCallLog();

    m_raisingHost.RaiseAtNextActiveDocumentQuery();
    notification.notify();
    EXPECT_EQ(m_raisingHost.Raised(), 1);
    const auto boxes = winplatform::MessageBoxRecords();
    // A fatal check, because the lines below index the first box and would read past the end of an
    // empty list.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, notification.message);
    EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_OK));
    // The handler returned where its work raised: no thin document, no part initialisation and
    // no on-open step.
    ASSERT_EQ(g_pKVApp, application);
    EXPECT_EQ(application->GetThinDocManager()->GetCount(), 0);
    EXPECT_EQ(m_host.CallCount("IZanthec::GetModeler"), 0u);
    EXPECT_EQ(MIL_MODELER::modeler(), nullptr);
    // The value 1 means the on-open step has not run; the second pass sees it turn to 0 for the
    // notifications that open a document.
    EXPECT_EQ(KVAPP::m_bExtractFeaturesOnOpenPart, 1);

    // The add-in goes on: the same notification now follows the part, silently.
    winplatform::ClearMessageBoxRecords();
    // Not armed again: the wrapper disarmed itself when it raised, so the same query now reaches
    // the host.
    notification.notify();
    // The streamed text is evaluated only when the check fails, and then there is at least one
    // box, so front() is valid.
    EXPECT_TRUE(winplatform::MessageBoxRecords().empty()) << winplatform::MessageBoxRecords().front().text;
    EXPECT_EQ(application->GetThinDocManager()->GetCount(), 1);
    // The part initialisation that the failure cut off was not marked as done: it happens now, and
    // once.
    EXPECT_EQ(m_host.CallCount("IZanthec::GetModeler"), 1u);
    EXPECT_NE(MIL_MODELER::modeler(), nullptr);
    // For example, DocumentNew has opens false and leaves 1, while DocumentOpen has opens true and
    // leaves 0.
    EXPECT_EQ(KVAPP::m_bExtractFeaturesOnOpenPart, notification.opens ? 0 : 1);
}

// One run for each loader notification. The three that open a document share the message
// "OnFileOpen Failed"; the name function makes each run's test name from the case name, so the
// names must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    EachHandler, DocumentNotificationThatRaises,
    ::testing::Values(
        RaisingNotification{"DocumentNew", [] { OnDocumentNew(L"Plate", 0); }, L"OnFileNew Failed", false},
        RaisingNotification{"DocumentOpen", [] { OnDocumentOpen(L"Plate", true, false); }, L"OnFileOpen Failed", true},
        RaisingNotification{"TranslatedKernelFile",
                            [] { OnEndTranslationNotify(L"D:\\parts\\plate.x_t", 0, true, false); },
                            L"OnFileOpen Failed", true},
        RaisingNotification{"NonNativeDocumentOpen", [] { OnNonNativeDocumentOpen(L"Plate", true, false); },
                            L"OnFileOpen Failed", true},
        RaisingNotification{"ActiveDocChange", [] { OnActiveDocChangeNotify(); }, L"OnActiveDocChangeNotify Failed",
                            false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- a failing exit --------------------------------------------------------------------------------

/// The loader call that ends the application after an exit that failed.
struct LaterEnd {
    const char* name;
    // Both loader calls fit this signature, and the test expects 1 from either, even after the
    // failed exit.
    int (*end)();
};

void PrintTo(const LaterEnd& later, std::ostream* os) { *os << later.name; }

class FailingExit : public AppCoreEnvironment, public ::testing::WithParamInterface<LaterEnd> {
protected:
    // Also covers a test that stopped early at a fatal check, when the layer may still hold the
    // fixture's modeler and raising may still be on.
    void TearDown() override {
        // The layer lets the modeler go before it does.
        m_modeler.raising = false;
        // Released only if the layer still holds this modeler: after a full run the test has let
        // it go already, and the layer may hold another or none.
        if (MIL_MODELER::modeler() == &m_modeler) MIL_MODELER().releaseModeler();
        AppCoreEnvironment::TearDown();
    }

    // The layer keeps a pointer to this member, so it has to let go before the fixture is
    // destroyed.
    ModelerThatRaises m_modeler;
};

TEST_P(FailingExit, KeepsTheApplicationAndTheLaterEndDoesNotShutDownAgain) {
    // Taken before the part is opened and the add-in started, so the final comparison shows any
    // host reference that the add-in failed to give back.
    const ULONG referencesBefore = HostReferences();
    OpenPlate();
    // Taken with the part open but before the start: the part's own objects belong to the
    // baseline, and whatever the add-in creates does not.
    const long liveWithPart = hoststandin::HostController::LiveObjectCount();
    ASSERT_EQ(Start(), 1);
    KVAPP* application = g_pKVApp;
    // Read now because the application object is gone by the time the test needs the handle to
    // free the library.
    const HINSTANCE resources = application->GetResourceHandle();
    // The shut-down's first step releases the layer's modeler: this one raises, now and at
    // every later release, so a second shut-down would show a second message.
    MIL_MODELER().init(&m_modeler);
    // Set after the modeler is handed over, so that the first raise falls in the exit and not in
    // the set-up.
    m_modeler.raising = true;
    winplatform::ClearMessageBoxRecords();

    // The exit still reports 1 to the loader although its work raised; the failure shows only in
    // the message box and in the application that stays.
    EXPECT_EQ(OnAppDestroy(), 1);
    const auto boxes = winplatform::MessageBoxRecords();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"OnAppExit Failed");
    EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_OK));
    EXPECT_EQ(g_pKVApp, application);
    EXPECT_EQ(m_modeler.releases, 1);

    // Raising is still on here, so a repeated shut-down would take releases to 2 and add a second
    // box; the checks below expect both to stay at 1.
    EXPECT_EQ(GetParam().end(), 1);
    EXPECT_EQ(g_pKVApp, nullptr);
    EXPECT_EQ(m_modeler.releases, 1) << "the shut-down ran again";
    // The records were last cleared before the exit, so this one box is the message of the failed
    // exit.
    EXPECT_EQ(winplatform::MessageBoxRecords().size(), 1u);
    // The application object went, with its host references and host objects.
    EXPECT_EQ(HostReferences(), referencesBefore);
    EXPECT_EQ(hoststandin::HostController::LiveObjectCount(), liveWithPart);

    // The shut-down stopped before it freed the resource library; the test gives it back. The
    // add-in then starts again once the layer's modeler goes quietly.
    FreeLibrary(resources);
    // Must come before the release below, which would otherwise raise out of the test itself.
    m_modeler.raising = false;
    MIL_MODELER().releaseModeler();
    // The release that raised in the exit never lowered the count, so the layer's reference was
    // still outstanding; the quiet release takes it from 1 to 0.
    EXPECT_EQ(m_modeler.References(), 0u);
    EXPECT_EQ(Start(), 1);
}

// Ends the application once by repeating the exit that failed and once through UnInitializeApp, so
// both routes are held to the same checks.
INSTANTIATE_TEST_SUITE_P(EachEnd, FailingExit,
                         ::testing::Values(LaterEnd{"AppDestroy", &OnAppDestroy},
                                           LaterEnd{"UnInitializeApp", &UnInitializeApp}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
