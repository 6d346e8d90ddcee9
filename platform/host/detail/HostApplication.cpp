// The host application object, its menu object and its modeler.
#include "platform/host/detail/HostApplication.h"
#include "platform/host/detail/ModelerGeometry.h"

#include "platform/host/PropertyManagerPage.h"

#include "platform/windows/Paths.h"
#include "platform/windows/TextConversion.h"

#include "platform/com/SafeArray.h"
#include "platform/host/DZanthecEvents.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IFrame.h"
#include "platform/host/IMenuManager.h"
#include "platform/host/IModeler.h"
#include "platform/host/detail/Attributes.h"
#include "platform/host/detail/HostProgressBar.h"
#include "platform/host/detail/HostTextPreferences.h"
#include "platform/host/detail/ModelerBodies.h"
#include "platform/host/detail/PartFile.h"
#include "platform/host/detail/Values.h"
#include "platform/kernel/Primitives.h"
#include "platform/kernel/StepIO.h"

#include <algorithm>
#include <cmath>

namespace hoststandin::detail {

namespace {

/// The date code the host's build reports: the year and the day of the year of its build.
constexpr LONG kHostDateCode = 20045;

/// Lists a pop-up menu item an add-in adds, through the menu manager or the frame alike; an
/// item without a name is refused.
HRESULT ListPopupMenuItem(HostState& state, LONG documentType, LONG selectionType, BSTR item, BSTR callback,
                          VARIANT_BOOL* added) {
    // The name is tested before the list is touched, so a refused item leaves the shared state as
    // it was and the caller's flag at the false set on entry.
    if (ToWString(item).empty()) return E_INVALIDARG;
    // Entries are appended without a search for an equal one, so an item added twice is listed
    // twice and needs two calls of RemovePopupMenuItem to go.
    state.popupMenuItems.push_back(PopupMenuItem{documentType, selectionType, ToWString(item), ToWString(callback)});
    if (added != nullptr) *added = VARIANT_TRUE;
    return S_OK;
}

// Keeps no list of its own: items go into the shared HostState, where RemovePopupMenuItem looks
// for them. Several managers of the same state therefore see the same items.
class MenuManager final : public HostObject<IMenuManager> {
public:
    explicit MenuManager(std::shared_ptr<HostState> state) : HostObject(std::move(state)) {}

    // The two unnamed parameters are accepted but have no effect on the entry.
    HRESULT AddPopupMenuItem(LONG documentType, LONG selectionType, BSTR item, BSTR callback, BSTR, LONG,
                             VARIANT_BOOL* added) override {
        // Cleared first, so that a refusal further down still leaves the caller a defined answer.
        if (added != nullptr) *added = VARIANT_FALSE;
        HOSTSTANDIN_ENTER(*m_state, "IMenuManager::AddPopupMenuItem");
        return ListPopupMenuItem(*m_state, documentType, selectionType, item, callback, added);
    }
};

// Like MenuManager a thin view on the shared state. Its menu items share one list and one id
// counter with HostApplication::AddMenuItem.
class Frame final : public HostObject<IFrame> {
public:
    explicit Frame(std::shared_ptr<HostState> state) : HostObject(std::move(state)) {}

    HRESULT AddMenuPopupItem(LONG documentType, LONG selectionType, BSTR item, BSTR callback, LONG, LONG,
                             VARIANT_BOOL* added) override {
        if (added != nullptr) *added = VARIANT_FALSE;
        HOSTSTANDIN_ENTER(*m_state, "IFrame::AddMenuPopupItem");
        return ListPopupMenuItem(*m_state, documentType, selectionType, item, callback, added);
    }

    // Adds an item under a named main menu. Both names are required, since they are joined into
    // the single name the item is stored and later removed by.
    HRESULT AddMenu(BSTR menu, BSTR item, LONG position, BSTR callback, LONG* itemId) override {
        if (itemId != nullptr) *itemId = 0;
        HOSTSTANDIN_ENTER(*m_state, "IFrame::AddMenu");
        const std::wstring menuName = ToWString(menu);
        const std::wstring itemName = ToWString(item);
        if (menuName.empty() || itemName.empty()) return E_INVALIDARG;
        // The id is drawn only after the names are accepted, so a refused call uses none up.
        // AddMenuItem draws from the same counter, so the two never give out the same id from it.
        const LONG id = m_state->nextMenuItemId++;
        // Item "Export" in menu "Tools" is stored as "Export@Tools". It carries kDocumentNone as
        // its document type, which RemoveMenuItem accepts for whatever type it is asked about.
        m_state->menuItems.push_back(
            MenuItem{hostapi::kDocumentNone, itemName + L"@" + menuName, position, ToWString(callback), id});
        if (itemId != nullptr) *itemId = id;
        return S_OK;
    }

    HRESULT SetStatusBarText(BSTR text) override {
        HOSTSTANDIN_ENTER(*m_state, "IFrame::SetStatusBarText");
        // The text replaces the previous one; a later call leaves no trace of the earlier.
        m_state->statusBarText = ToWString(text);
        return S_OK;
    }
};

// Builds geometry that belongs to no document. The box, cylinder and cone are made here from
// kernel primitives and wrapped as temporary bodies; the other calls hand their arguments to free
// functions together with the shared state.
class Modeler final : public HostObject<IModeler> {
public:
    explicit Modeler(std::shared_ptr<HostState> state) : HostObject(std::move(state)) {}

    HRESULT CreateBox(double x0, double y0, double z0, double x1, double y1, double z1, IBody2** body) override {
        // The pointer is tested before it is cleared, and cleared before the work starts, so a
        // failed call leaves a null body.
        if (body == nullptr) return E_POINTER;
        *body = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IModeler::CreateBox");
        return GuardedCall([&]() -> HRESULT {
            // The two corners may come in either order on each axis. With x0 = 3 and x1 = 1 the
            // box starts at x = 1 and is 2 long, so the kernel gets the lowest corner and no
            // negative length.
            const kernel::Point corner{std::min(x0, x1), std::min(y0, y1), std::min(z0, z1)};
            auto box = kernel::makeBox(corner, std::abs(x1 - x0), std::abs(y1 - y0), std::abs(z1 - z0));
            // E_INVALIDARG means the kernel refused the dimensions; the E_FAIL below means the
            // shape was made but no body came of it.
            if (!box) return E_INVALIDARG;
            *body = MakeTemporaryBody(m_state, *box).Detach();
            // Detach has already passed the body's reference to the caller, who must release it.
            return *body != nullptr ? S_OK : E_FAIL;
        });
    }

    HRESULT CreateCylinder(double x, double y, double z, double axisX, double axisY, double axisZ, double radius,
                           double height, IBody2** body) override {
        if (body == nullptr) return E_POINTER;
        *body = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IModeler::CreateCylinder");
        return GuardedCall([&]() -> HRESULT {
            // Point, axis direction, radius and height go to the kernel as given, without scaling
            // or normalising here. Whatever it refuses comes back as E_INVALIDARG.
            auto cylinder = kernel::makeCylinder(kernel::Axis{{x, y, z}, {axisX, axisY, axisZ}}, radius, height);
            if (!cylinder) return E_INVALIDARG;
            *body = MakeTemporaryBody(m_state, *cylinder).Detach();
            return *body != nullptr ? S_OK : E_FAIL;
        });
    }

    HRESULT CreateCone(double x, double y, double z, double axisX, double axisY, double axisZ, double baseRadius,
                       double height, double topRadius, IBody2** body) override {
        if (body == nullptr) return E_POINTER;
        *body = nullptr;
        HOSTSTANDIN_ENTER(*m_state, "IModeler::CreateCone");
        return GuardedCall([&]() -> HRESULT {
            // The height stands between the two radii, in the interface and in the kernel call
            // alike. Swapping two of these doubles would still compile.
            auto cone = kernel::makeCone(kernel::Axis{{x, y, z}, {axisX, axisY, axisZ}}, baseRadius, height, topRadius);
            if (!cone) return E_INVALIDARG;
            *body = MakeTemporaryBody(m_state, *cone).Detach();
            return *body != nullptr ? S_OK : E_FAIL;
        });
    }

    // Sheets and the bodies made from them (ModelerBodies.cpp).
    HRESULT CreateSheetFromFaces(VARIANT faces, IBody2** sheet) override {
        HOSTSTANDIN_ENTER(*m_state, "IModeler::CreateSheetFromFaces");
        return SheetFromFaces(m_state, faces, sheet);
    }
    HRESULT CreateSheetFromSurface(IFace2* face, double uMin, double uMax, double vMin, double vMax,
                                   IBody2** sheet) override {
        HOSTSTANDIN_ENTER(*m_state, "IModeler::CreateSheetFromSurface");
        return SheetFromSurface(m_state, face, uMin, uMax, vMin, vMax, sheet);
    }
    HRESULT CreateExtrudedBody(IBody2* sheet, const double* direction, double length, IBody2** body) override {
        HOSTSTANDIN_ENTER(*m_state, "IModeler::CreateExtrudedBody");
        return ExtrudedBody(m_state, sheet, direction, length, body);
    }
    HRESULT CreateRevolvedBody(IBody2* sheet, const double* axisPoint, const double* axisDirection, double angle,
                               IBody2** body) override {
        HOSTSTANDIN_ENTER(*m_state, "IModeler::CreateRevolvedBody");
        return RevolvedBody(m_state, sheet, axisPoint, axisDirection, angle, body);
    }
    HRESULT RevolveLoop(ILoop2* loop, const double* axisPoint, const double* axisDirection, double angle,
                        VARIANT* endFaces, IBody2** body) override {
        HOSTSTANDIN_ENTER(*m_state, "IModeler::RevolveLoop");
        return RevolvedLoop(m_state, loop, axisPoint, axisDirection, angle, endFaces, body);
    }
    // The two unnamed arrays after the kinds are not used: only points, lines and planes go on to
    // BodyFromTopology, along with the relations given as parallel parent, child and sense arrays.
    HRESULT CreateBodyFromTopology(LONG bodyKind, LONG entityCount, const LONG* kinds, const double*, const double*,
                                   const double* points, const double* lines, const double* planes,
                                   LONG relationCount, const LONG* parents, const LONG* children, const LONG* senses,
                                   IBody2** body) override {
        HOSTSTANDIN_ENTER(*m_state, "IModeler::CreateBodyFromTopology");
        return BodyFromTopology(m_state, bodyKind, entityCount, kinds, points, lines, planes, relationCount, parents,
                                children, senses, body);
    }
    // Free geometry (ModelerGeometry.cpp).
    HRESULT CreatePlanarSurface(const double* point, const double* normal, ISurface** surface) override {
        HOSTSTANDIN_ENTER(*m_state, "IModeler::CreatePlanarSurface");
        return PlanarSurface(m_state, point, normal, surface);
    }
    HRESULT CreateLine(const double* point, const double* direction, ICurve** curve) override {
        HOSTSTANDIN_ENTER(*m_state, "IModeler::CreateLine");
        return LineCurve(m_state, point, direction, curve);
    }
    HRESULT CreateArc(const double* centre, const double* normal, double radius, const double* start,
                      const double* end, ICurve** curve) override {
        HOSTSTANDIN_ENTER(*m_state, "IModeler::CreateArc");
        return ArcCurve(m_state, centre, normal, radius, start, end, curve);
    }
};

// Turns a borrowed document pointer into a reference the caller owns. A null document gives
// S_FALSE and leaves the out value alone, so callers must check and clear it beforehand. The
// document list keeps its own reference, which is why one is added here.
HRESULT HandDocument(HostDocument* document, IModelDoc** out) {
    if (document == nullptr) return S_FALSE;
    *out = static_cast<IModelDoc2*>(document);
    (*out)->AddRef();
    return S_OK;
}

// The strings of a VT_ARRAY | VT_BSTR argument (by value or by reference).
bool ReadStrings(const VARIANT& argument, std::vector<std::wstring>& strings) {
    // Just the two exact variant types are accepted. Any other type, such as an array of variants,
    // leaves this pointer null and the function returns false.
    SAFEARRAY* array = nullptr;
    if (argument.vt == (VT_ARRAY | VT_BSTR))
        array = argument.parray;
    else if (argument.vt == (VT_BYREF | VT_ARRAY | VT_BSTR) && argument.pparray != nullptr)
        array = *argument.pparray;
    // The lower bound is asked for because a SAFEARRAY need not start at 0. The starting values
    // describe an empty range.
    LONG lower = 0;
    LONG upper = -1;
    if (array == nullptr || FAILED(SafeArrayGetLBound(array, 1, &lower)) ||
        FAILED(SafeArrayGetUBound(array, 1, &upper)))
        return false;
    // Both bounds are inclusive: an array from 1 to 6 gives six strings. An empty array has an
    // upper bound one below the lower, so the loop does not run and the result is true with
    // nothing added.
    for (LONG i = lower; i <= upper; ++i) {
        BSTR element = nullptr;
        // Strings read before a failing element stay in the output, so callers must not use it
        // when the result is false.
        if (FAILED(SafeArrayGetElement(array, &i, &element))) return false;
        strings.push_back(ToWString(element));
        // SafeArrayGetElement returns a copy of the string that the caller owns, so each one is
        // freed once converted.
        SysFreeString(element);
    }
    return true;
}

}  // namespace

HostApplication::HostApplication(std::shared_ptr<HostState> state)
    : HostEventObject(std::move(state), korvath::com::uuidof<DZanthecEvents>()) {
    // Lets code that holds just the shared state make a document active. The hook captures this
    // object by plain pointer, so it must not outlive it; the destructor takes it out again.
    m_state->activateDocument = [this](void* object) {
        // The pointer arrives as void*, so whoever calls the hook must have converted it from an
        // IUnknown*. Another interface pointer of the same object could have a different address.
        HostDocument* document = HostDocument::From(static_cast<IUnknown*>(object));
        const bool open = std::any_of(m_documents.begin(), m_documents.end(),
                                      [&](const CComPtr<HostDocument>& candidate) { return candidate.p == document; });
        // A document no longer in the open list is refused with false, and the active document
        // stays what it was.
        if (open) m_active = document;
        return open;
    };
}

// Menu managers, frames and modelers share ownership of the state and can keep it alive longer
// than the application. Without this reset the hook would then call into a destroyed object.
HostApplication::~HostApplication() { m_state->activateDocument = nullptr; }

HRESULT HostApplication::QueryInterface(REFIID iid, void** object) {
    // The grant is looked up at every query, so changing the flag in the state takes effect on the
    // next one. Until then the interface is answered as if it were not implemented.
    if (iid == korvath::com::uuidof<IUsageLog>() && !m_state->usageLogGranted) {
        if (object != nullptr) *object = nullptr;
        return E_NOINTERFACE;
    }
    // The preferences interface is answered by QueryTextPreferences, which gets this object's
    // IZanthec pointer, and not by the base class lookup below.
    if (iid == korvath::com::uuidof<IZanthecPreferences>())
        return QueryTextPreferences(static_cast<IZanthec*>(this), m_state, object);
    return HostEventObject::QueryInterface(iid, object);
}

HRESULT HostApplication::RunCommand(LONG commandNumber, VARIANT argument, VARIANT* result) {
    HOSTSTANDIN_ENTER(*m_state, "IZanthec::RunCommand");
    // Every command needs a result variant, even the one that may leave it unwritten. It must be
    // initialised, because VariantClear reads its type to free what it holds.
    if (result == nullptr) return E_POINTER;
    switch (commandNumber) {
        case hostapi::kCommandRegressionMode:
            VariantClear(result);
            result->vt = VT_BOOL;
            result->boolVal = m_state->regressionMode ? VARIANT_TRUE : VARIANT_FALSE;
            return S_OK;
        case hostapi::kCommandShowWebHelp: {
            std::vector<std::wstring> strings;
            // Web help takes exactly six strings. With five or seven, or with an argument of
            // another type, nothing is recorded.
            if (!ReadStrings(argument, strings) || strings.size() != 6) return E_INVALIDARG;
            // The request is logged before the configured status is looked at, so a call set up to
            // fail is recorded too.
            m_state->webHelpRequests.push_back(std::move(strings));
            // Here the caller's variant keeps whatever it held before the call; the status alone
            // comes back.
            if (!m_state->webHelpWritesResult) return m_state->webHelpStatus;
            VariantClear(result);
            result->vt = VT_BOOL;
            result->boolVal = m_state->webHelpShown ? VARIANT_TRUE : VARIANT_FALSE;
            return m_state->webHelpStatus;
        }
        default:
            // An unknown command leaves the result variant untouched.
            return E_NOTIMPL;
    }
}

HRESULT HostApplication::GetActiveDocument(IModelDoc** document) {
    if (document == nullptr) return E_POINTER;
    *document = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IZanthec::GetActiveDocument");
    // With no document active this is S_FALSE and a null pointer, which a plain FAILED test does
    // not catch.
    return HandDocument(m_active, document);
}

HRESULT HostApplication::GetDocumentByName(BSTR title, IModelDoc** document) {
    if (document == nullptr) return E_POINTER;
    *document = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IZanthec::GetDocumentByName");
    return HandDocument(FindDocument(ToWString(title)), document);
}

HRESULT HostApplication::ActivateDocument(BSTR title, IModelDoc** document) {
    if (document == nullptr) return E_POINTER;
    *document = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IZanthec::ActivateDocument");
    HostDocument* found = FindDocument(ToWString(title));
    // A title that matches nothing leaves the active document unchanged and returns S_FALSE.
    if (found != nullptr) m_active = found;
    return HandDocument(found, document);
}

HRESULT HostApplication::GetDocumentCount(LONG* count) {
    HOSTSTANDIN_ENTER(*m_state, "IZanthec::GetDocumentCount");
    if (count == nullptr) return E_POINTER;
    *count = static_cast<LONG>(m_documents.size());
    return S_OK;
}

HRESULT HostApplication::NewPart(IModelDoc** document) {
    if (document == nullptr) return E_POINTER;
    *document = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IZanthec::NewPart");
    // The empty title makes MakeDocument number the part itself.
    return GuardedCall([&] { return HandDocument(AddDocument(hostapi::kDocumentPart, {}), document); });
}

HRESULT HostApplication::CloseDocument(BSTR title) {
    HOSTSTANDIN_ENTER(*m_state, "IZanthec::CloseDocument");
    // The argument is tried as a title first and as a file path only when no title matches, so a
    // title wins over an equal path.
    HostDocument* found = FindDocument(ToWString(title));
    if (found == nullptr && !ToWString(title).empty()) {
        std::error_code ignored;
        // The path is made absolute and converted the same way as in OpenFile, because the two are
        // compared as plain text. The error_code overload reports a failure to form the absolute
        // path without throwing.
        const auto path = std::filesystem::absolute(winplatform::ToPosixPath(ToWString(title)), ignored);
        found = FindDocumentByPath(winplatform::FileNameToWide(path.string()));
    }
    if (found == nullptr) return S_FALSE;
    // S_FALSE stands both for a document not found and for one that Close no longer finds in the
    // list.
    return GuardedCall([&] { return Close(found) ? S_OK : S_FALSE; });
}

HRESULT HostApplication::GetOpenStateFlags(LONGLONG* value, LONG* flags) {
    HOSTSTANDIN_ENTER(*m_state, "IZanthec::GetOpenStateFlags");
    if (value == nullptr || flags == nullptr) return E_POINTER;
    *value = m_state->openStateValue;
    *flags = m_state->openStateFlags;
    return S_OK;
}

CComPtr<IModeler> MakeModeler(std::shared_ptr<HostState> state) {
    // The CComPtr takes the reference that GetModeler then detaches for its caller. Each call
    // makes a new modeler; what they share is the state.
    return CComPtr<IModeler>(new Modeler(std::move(state)));
}

HRESULT HostApplication::GetModeler(IModeler** modeler) {
    if (modeler == nullptr) return E_POINTER;
    *modeler = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IZanthec::GetModeler");
    *modeler = MakeModeler(m_state).Detach();
    return S_OK;
}

HRESULT HostApplication::GetRevisionText(BSTR* revision) {
    if (revision == nullptr) return E_POINTER;
    *revision = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IZanthec::GetRevisionText");
    // A state without a revision gives S_FALSE and a null string, which differs from an empty
    // revision text.
    if (!m_state->revision) return S_FALSE;
    return StoreString(*m_state->revision, revision);
}

HRESULT HostApplication::GetDateCode(LONG* code) {
    if (code == nullptr) return E_POINTER;
    HOSTSTANDIN_ENTER(*m_state, "IZanthec::GetDateCode");
    *code = kHostDateCode;
    return S_OK;
}

HRESULT HostApplication::SetAllowFailedFeatureCreation(VARIANT_BOOL allow, VARIANT_BOOL* previous) {
    HOSTSTANDIN_ENTER(*m_state, "IZanthec::SetAllowFailedFeatureCreation");
    // The old setting is read before it is overwritten, so a caller can put it back afterwards.
    if (previous != nullptr) *previous = m_state->allowFailedCreation ? VARIANT_TRUE : VARIANT_FALSE;
    m_state->allowFailedCreation = allow != VARIANT_FALSE;
    return S_OK;
}

HRESULT HostApplication::DefineAttribute(BSTR name, IAttributeDef** definition) {
    if (definition == nullptr) return E_POINTER;
    *definition = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IZanthec::DefineAttribute");
    const std::wstring wanted = ToWString(name);
    // The definition stays null for an empty name; otherwise every call makes a new definition
    // object, even for a name used before.
    if (wanted.empty()) return E_INVALIDARG;
    *definition = new HostAttributeDef(m_state, wanted);
    (*definition)->AddRef();
    return S_OK;
}

HRESULT HostApplication::GetMenuManager(IMenuManager** menus) {
    if (menus == nullptr) return E_POINTER;
    *menus = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IZanthec::GetMenuManager");
    *menus = new MenuManager(m_state);
    (*menus)->AddRef();
    return S_OK;
}

HRESULT HostApplication::RemovePopupMenuItem(LONG documentType, LONG selectionType, BSTR item, BSTR callback, BSTR,
                                             LONG, VARIANT_BOOL* removed) {
    if (removed != nullptr) *removed = VARIANT_FALSE;
    HOSTSTANDIN_ENTER(*m_state, "IZanthec::RemovePopupMenuItem");
    auto& items = m_state->popupMenuItems;
    // Document type, selection type, item and callback must all match. The unnamed parameters play
    // no part, and of several equal entries the one added first goes.
    const auto found = std::find_if(items.begin(), items.end(), [&](const PopupMenuItem& candidate) {
        return candidate.documentType == documentType && candidate.selectionType == selectionType &&
               candidate.item == ToWString(item) && candidate.callback == ToWString(callback);
    });
    // Not finding the item is no error: the call returns S_OK and the removed flag, false since
    // entry, tells the difference. The other remove calls here answer the same way.
    if (found == items.end()) return S_OK;
    items.erase(found);
    if (removed != nullptr) *removed = VARIANT_TRUE;
    return S_OK;
}

HRESULT HostApplication::AddMenuItem(LONG documentType, BSTR item, LONG position, BSTR callback, LONG* itemId) {
    if (itemId != nullptr) *itemId = 0;
    HOSTSTANDIN_ENTER(*m_state, "IZanthec::AddMenuItem");
    if (ToWString(item).empty()) return E_INVALIDARG;
    // Drawn from the counter that Frame::AddMenu uses too, and only once the name is accepted.
    const LONG id = m_state->nextMenuItemId++;
    m_state->menuItems.push_back(MenuItem{documentType, ToWString(item), position, ToWString(callback), id});
    if (itemId != nullptr) *itemId = id;
    return S_OK;
}

HRESULT HostApplication::RemoveMenuItem(LONG documentType, BSTR item, BSTR callback, VARIANT_BOOL* removed) {
    if (removed != nullptr) *removed = VARIANT_FALSE;
    HOSTSTANDIN_ENTER(*m_state, "IZanthec::RemoveMenuItem");
    auto& items = m_state->menuItems;
    // An item of the frame's main menus stands in every document type; without a callback the
    // item is found by its name alone.
    const std::wstring wantedCallback = ToWString(callback);
    // For an item of the frame the joined name is needed: "Export@Tools" finds it, "Export" does
    // not. If an item of the document type and one of the frame bear the same name, the one added
    // earlier is removed.
    const auto found = std::find_if(items.begin(), items.end(), [&](const MenuItem& candidate) {
        return (candidate.documentType == documentType || candidate.documentType == hostapi::kDocumentNone) &&
               candidate.item == ToWString(item) && (wantedCallback.empty() || candidate.callback == wantedCallback);
    });
    if (found == items.end()) return S_OK;
    items.erase(found);
    if (removed != nullptr) *removed = VARIANT_TRUE;
    return S_OK;
}

HRESULT HostApplication::CreateToolbar(BSTR module, BSTR title, LONG smallBitmap, LONG largeBitmap, LONG menuPosition,
                                       LONG documentTypes, LONG* toolbarId) {
    if (toolbarId != nullptr) *toolbarId = 0;
    HOSTSTANDIN_ENTER(*m_state, "IZanthec::CreateToolbar");
    // The id is the only handle AddToolbarButton and RemoveToolbar accept, so a call with nowhere
    // to store it is refused before a toolbar is made.
    if (toolbarId == nullptr) return E_POINTER;
    Toolbar toolbar;
    toolbar.module = ToWString(module);
    toolbar.title = ToWString(title);
    toolbar.smallBitmap = smallBitmap;
    toolbar.largeBitmap = largeBitmap;
    toolbar.menuPosition = menuPosition;
    toolbar.documentTypes = documentTypes;
    // Toolbar ids have their own counter, so a toolbar and a menu item may carry the same number.
    toolbar.id = m_state->nextToolbarId++;
    m_state->toolbars.push_back(toolbar);
    *toolbarId = toolbar.id;
    return S_OK;
}

HRESULT HostApplication::AddToolbarButton(BSTR module, LONG toolbarId, LONG index, BSTR command,
                                          VARIANT_BOOL* added) {
    if (added != nullptr) *added = VARIANT_FALSE;
    HOSTSTANDIN_ENTER(*m_state, "IZanthec::AddToolbarButton");
    for (Toolbar& toolbar : m_state->toolbars) {
        // The module must match as well as the id, so one module cannot add to another's toolbar
        // by number alone. Removed toolbars are still in the list and have to be passed over.
        if (toolbar.id == toolbarId && toolbar.module == ToWString(module) && !toolbar.removed) {
            // The index is stored with the button but neither checked nor used to order the list;
            // buttons stay in the order of the calls.
            toolbar.buttons.push_back(ToolbarButton{index, ToWString(command)});
            if (added != nullptr) *added = VARIANT_TRUE;
            return S_OK;
        }
    }
    // An unknown or removed toolbar still gives S_OK; the added flag, false since entry, carries
    // the answer.
    return S_OK;
}

HRESULT HostApplication::RemoveToolbar(BSTR module, LONG toolbarId, VARIANT_BOOL* removed) {
    if (removed != nullptr) *removed = VARIANT_FALSE;
    HOSTSTANDIN_ENTER(*m_state, "IZanthec::RemoveToolbar");
    for (Toolbar& toolbar : m_state->toolbars) {
        if (toolbar.id == toolbarId && toolbar.module == ToWString(module) && !toolbar.removed) {
            // The toolbar is marked and not erased, so its entry and buttons stay in the state. A
            // second removal no longer matches it and reports false.
            toolbar.removed = true;
            if (removed != nullptr) *removed = VARIANT_TRUE;
            return S_OK;
        }
    }
    return S_OK;
}

HRESULT HostApplication::RecordMacroLine(BSTR line, VARIANT_BOOL* recorded) {
    if (recorded != nullptr) *recorded = VARIANT_FALSE;
    HOSTSTANDIN_ENTER(*m_state, "IZanthec::RecordMacroLine");
    m_state->macroLines.push_back(ToWString(line));
    if (recorded != nullptr) *recorded = VARIANT_TRUE;
    return S_OK;
}

HRESULT HostApplication::GetUserProgressBar(IUserProgressBar** bar) {
    if (bar != nullptr) *bar = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IZanthec::GetUserProgressBar");
    return NewUserProgressBar(m_state, bar);
}

HRESULT HostApplication::GetToggle(LONG preference, SHORT* value) {
    HOSTSTANDIN_ENTER(*m_state, "IZanthec::GetToggle");
    if (value == nullptr) return E_POINTER;
    // A toggle that was never set reads as 0. Using find and not operator[] keeps a mere read from
    // adding an entry to the map.
    const auto found = m_state->toggles.find(preference);
    *value = found == m_state->toggles.end() ? 0 : found->second;
    return S_OK;
}

HRESULT HostApplication::SetToggle(LONG preference, SHORT value) {
    HOSTSTANDIN_ENTER(*m_state, "IZanthec::SetToggle");
    // Any non-zero value is stored as 1: setting 5 or -1 reads back as 1.
    m_state->toggles[preference] = value != 0 ? 1 : 0;
    return S_OK;
}

HRESULT HostApplication::GetUserPreferenceIntegerValue(LONG preference, LONG* value) {
    HOSTSTANDIN_ENTER(*m_state, "IZanthec::GetUserPreferenceIntegerValue");
    if (value == nullptr) return E_POINTER;
    // Integer preferences live in a map separate from the toggles, so the same number can hold a
    // different value in each. One never set reads as 0.
    const auto found = m_state->userPreferences.find(preference);
    *value = found == m_state->userPreferences.end() ? 0 : found->second;
    return S_OK;
}

HRESULT HostApplication::SetUserPreferenceIntegerValue(LONG preference, LONG value, VARIANT_BOOL* succeeded) {
    if (succeeded != nullptr) *succeeded = VARIANT_FALSE;
    HOSTSTANDIN_ENTER(*m_state, "IZanthec::SetUserPreferenceIntegerValue");
    // Neither the number nor the value is checked, and the value is kept as given, unlike a
    // toggle.
    m_state->userPreferences[preference] = value;
    if (succeeded != nullptr) *succeeded = VARIANT_TRUE;
    return S_OK;
}

HRESULT HostApplication::OpenDocument(BSTR path, LONG documentType, LONG, LONG* error, IModelDoc** document) {
    if (error != nullptr) *error = hostapi::kOpenErrorNone;
    if (document == nullptr) return E_POINTER;
    *document = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IZanthec::OpenDocument");
    // A refused file is not a COM failure: the caller gets S_FALSE, a null document and a code in
    // the optional error argument. The reason in words goes to the state.
    const auto refuse = [&](LONG code, std::string why) {
        if (error != nullptr) *error = code;
        m_state->lastOpenFailure = std::move(why);
        return S_FALSE;
    };
    const std::wstring wanted = ToWString(path);
    // An empty path is a bad argument and not a failed open, so the error code stays at none and
    // the last failure text is kept.
    if (wanted.empty()) return E_INVALIDARG;
    // The type is tested before the disk is touched, so a wrong type is reported even when the
    // file does not exist.
    if (documentType != hostapi::kDocumentPart)
        return refuse(hostapi::kOpenErrorWrongType, "only part documents open from a file");
    return GuardedCall([&]() -> HRESULT {
        // OpenFile makes the document active as well, and for a file already open it gives back
        // the existing document.
        auto opened = OpenFile(std::filesystem::path(winplatform::ToPosixPath(wanted)));
        if (!opened)
            return refuse(opened.error().code == kernel::ErrorCode::FileNotFound ? hostapi::kOpenErrorFileNotFound
                                                                                : hostapi::kOpenErrorReadFailed,
                          opened.error().message);
        // Clearing the text keeps the reason of an earlier failure from standing beside a
        // successful open.
        m_state->lastOpenFailure.clear();
        return HandDocument(*opened, document);
    });
}

HRESULT HostApplication::GetFirstDocument(IModelDoc** document) {
    if (document == nullptr) return E_POINTER;
    *document = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IZanthec::GetFirstDocument");
    // Documents are walked in the order they were opened; GetNextDocument continues from here
    // until it returns S_FALSE.
    return HandDocument(m_documents.empty() ? nullptr : m_documents.front().p, document);
}

HRESULT HostApplication::GetNextDocument(IModelDoc* document, IModelDoc** next) {
    if (next == nullptr) return E_POINTER;
    *next = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IZanthec::GetNextDocument");
    if (document == nullptr) return E_INVALIDARG;
    // Both sides are compared as IModelDoc2 pointers, because different interfaces of one object
    // can have different addresses.
    CComQIPtr<IModelDoc2> wanted(document);
    const auto found = std::find_if(m_documents.begin(), m_documents.end(), [&](const CComPtr<HostDocument>& open) {
        return static_cast<IModelDoc2*>(open.p) == wanted.p;
    });
    // The end test must come first, since std::next may not be applied to the end. A document not
    // in the list and the last one give the same S_FALSE.
    if (found == m_documents.end() || std::next(found) == m_documents.end()) return S_FALSE;
    return HandDocument(std::next(found)->p, next);
}

HRESULT HostApplication::GetFrame(IFrame** frame) {
    if (frame == nullptr) return E_POINTER;
    *frame = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IZanthec::GetFrame");
    *frame = new Frame(m_state);
    (*frame)->AddRef();
    return S_OK;
}

HRESULT HostApplication::CreatePropertyManagerPage(BSTR title, LONG options, IUnknown* handler, LONG* error,
                                                   IPropertyManagerPage2** page) {
    HOSTSTANDIN_ENTER(*m_state, "IZanthec::CreatePropertyManagerPage");
    // The namespace is spelled out because the bare name would find this member function. Page and
    // error also change places between the two signatures.
    return hoststandin::CreatePropertyManagerPage(this, title, options, handler, page, error);
}

HRESULT HostApplication::AskOpenFileName(BSTR initialName, BSTR filter, BSTR* path) {
    if (path == nullptr) return E_POINTER;
    *path = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IZanthec::AskOpenFileName");
    // The question is recorded before an answer is looked for, so it is kept even when none is
    // waiting.
    m_state->openFileQuestions.emplace_back(ToWString(initialName), ToWString(filter));
    if (m_state->openFileAnswers.empty()) return S_FALSE;
    // Copied out before pop_front destroys the entry. Each question uses up one answer, and an
    // entry without a value gives the same S_FALSE as an empty queue.
    const std::optional<std::wstring> answer = m_state->openFileAnswers.front();
    m_state->openFileAnswers.pop_front();
    if (!answer) return S_FALSE;
    return StoreString(*answer, path);
}

HRESULT HostApplication::AddRecord(BSTR record) {
    HOSTSTANDIN_ENTER(*m_state, "IUsageLog::AddRecord");
    m_state->usageLogRecords.push_back(ToWString(record));
    return S_OK;
}

std::wstring HostApplication::UniqueTitle(const std::wstring& wanted) const {
    if (FindDocument(wanted) == nullptr) return wanted;
    // Counting starts at 2: with "Bracket" open the next is "Bracket (2)", then "Bracket (3)". A
    // number freed by closing a document is given out again. Lookups by title stop at the first
    // match, so a duplicate would hide the later document.
    for (int counter = 2;; ++counter) {
        std::wstring candidate = wanted + L" (" + std::to_wstring(counter) + L")";
        if (FindDocument(candidate) == nullptr) return candidate;
    }
}

HostDocument* HostApplication::AddDocument(LONG type, const std::wstring& title) {
    // Making and announcing are separate steps so that AddPart can fill a document before the
    // sinks hear of it.
    HostDocument* document = MakeDocument(type, title);
    AnnounceNewDocument(document);
    return document;
}

HostDocument* HostApplication::MakeDocument(LONG type, const std::wstring& title) {
    std::wstring wanted = title;
    // A generated name is built from the document type and a counter that all types share. If the
    // counter stands at 4, a new part is "Part4" and a drawing made next is "Drawing5".
    if (wanted.empty()) {
        const wchar_t* stem = type == hostapi::kDocumentAssembly ? L"Assembly"
                              : type == hostapi::kDocumentDrawing ? L"Drawing"
                                                                   : L"Part";
        // Numbers whose name is already open are skipped, for example when a file called "Part4"
        // was opened before.
        do {
            wanted = stem + std::to_wstring(m_nextPartNumber++);
        } while (FindDocument(wanted) != nullptr);
    }
    auto part = PartModel::Create(m_state, type, UniqueTitle(wanted));
    // A part made while another is open is in that part's unit: the rebuild of an imported
    // part in inches is saved in inches.
    if (m_active) part->fileUnit = m_active->Part()->fileUnit;
    (void)part->Rebuild();
    CComPtr<HostDocument> document(new HostDocument(m_state, part));
    // The list's reference keeps the document alive once the local pointer goes; the returned
    // plain pointer is borrowed from it.
    m_documents.push_back(document);
    m_active = document;
    return document;
}

HostDocument* HostApplication::AddPart(const std::vector<kernel::Shape>& solids, const std::wstring& title,
                                       const std::wstring& path, const kernel::StepFaceNames& faceNames,
                                       kernel::StepUnit unit) {
    // This may take over the unit of the active part; the unit read from the file replaces it
    // below.
    HostDocument* document = MakeDocument(hostapi::kDocumentPart, title);
    const auto& part = document->Part();
    part->path = path;
    part->fileUnit = unit;
    part->importedSolids = solids;
    for (const auto& [face, name] : faceNames) part->stepFaceNames.emplace(face, winplatform::Utf8ToWide(name));
    // Each solid becomes an imported-body feature of its own, and the part is rebuilt once after
    // all are added.
    for (const kernel::Shape& solid : solids) part->AddFeature(std::make_unique<ImportedBodyDefinition>(solid));
    (void)part->Rebuild();
    // Announced last, so that sinks find the path, the unit, the face names and the rebuilt solids
    // in place.
    AnnounceNewDocument(document);
    return document;
}

HostDocument* HostApplication::AddReadPart(std::shared_ptr<PartModel> part, const std::wstring& path) {
    // The title is settled before the document joins the list, otherwise it would clash with
    // itself, and before the part is moved away below. No rebuild is started here and the part
    // keeps its own unit.
    part->title = UniqueTitle(part->title);
    part->path = path;
    CComPtr<HostDocument> document(new HostDocument(m_state, std::move(part)));
    m_documents.push_back(document);
    m_active = document;
    AnnounceNewDocument(document);
    return document;
}

void HostApplication::AnnounceNewDocument(HostDocument* document) {
    // Keep the document while the sinks hear of it: one of them may close it.
    CComPtr<HostDocument> keep(document);
    // This value is what the sinks receive if GetType does not set one.
    LONG type = hostapi::kDocumentNone;
    document->GetType(&type);
    (void)FireEvent(hostapi::kApplicationEventDocumentNew,
                    {CComVariant(static_cast<IDispatch*>(static_cast<IModelDoc2*>(document))), CComVariant(int(type))});
}

kernel::Result<HostDocument*> HostApplication::OpenFile(const std::filesystem::path& file) {
    std::error_code ignored;
    // The names are taken as bytes: the wide conversions of std::filesystem follow the C locale
    // and throw on anything but ASCII there.
    const std::wstring path = winplatform::FileNameToWide(std::filesystem::absolute(file, ignored).string());
    // A file already open is activated and returned without reading it again, so changes on disk
    // are not picked up and no new-document event is fired.
    if (HostDocument* open = FindDocumentByPath(path)) {
        m_active = open;
        return open;
    }
    // The host's own part files are told apart by their path; everything else is read as STEP.
    if (IsPartFilePath(winplatform::FileNameToWide(file.string()))) {
        auto part = ReadPartFile(m_state, file);
        if (!part) return part.error();
        return AddReadPart(std::move(*part), path);
    }
    kernel::StepFaceNames names;
    kernel::StepReadNotes notes;
    auto solids = kernel::readStepSolids(file, &names, &notes);
    if (!solids) return solids.error();
    // A file that reads well but holds no solid is an error too, so no empty part is made.
    // OpenDocument reports it as a failed read, since just the file-not-found code is singled out
    // there.
    if (solids->empty()) return kernel::makeError(kernel::ErrorCode::NoSolid, "the file holds no solid");
    // The title is the file name without its extension, "bracket.step" giving "bracket", and
    // MakeDocument makes it unique if needed.
    return AddPart(*solids, winplatform::FileNameToWide(file.stem().string()), path, names, notes.unit);
}

HostDocument* HostApplication::FindDocument(const std::wstring& title) const {
    // Titles are compared exactly, including case. The result is a borrowed pointer that holds no
    // reference.
    for (const auto& document : m_documents)
        if (document->Part()->title == title) return document;
    return nullptr;
}

HostDocument* HostApplication::FindDocumentByPath(const std::wstring& path) const {
    // A part that was never given a file has nothing to be found by. Without this test an empty
    // path could match the first such document.
    if (path.empty()) return nullptr;
    for (const auto& document : m_documents)
        if (document->Part()->path == path) return document;
    return nullptr;
}

bool HostApplication::Close(HostDocument* document) {
    // The pointer is only compared until it is found in the list, so one that is no longer open is
    // answered with false and not followed.
    const auto found = std::find_if(m_documents.begin(), m_documents.end(),
                                    [&](const CComPtr<HostDocument>& candidate) { return candidate.p == document; });
    if (found == m_documents.end()) return false;
    // The list's reference may go while the document closes; this one keeps the object alive to
    // the end of the function.
    CComPtr<HostDocument> keep = *found;
    keep->Close();
    // A sink may have closed other documents meanwhile; look the document up again.
    std::erase_if(m_documents, [&](const CComPtr<HostDocument>& candidate) { return candidate.p == document; });
    // The active document changes only if it was the closed one, and then to the last in the list.
    // If a sink has activated another meanwhile, that choice stands.
    if (m_active == document) m_active = m_documents.empty() ? nullptr : m_documents.back().p;
    return true;
}

// Closes from the back, the newest first, so the active document falls back step by step. The list
// is read afresh each round because sinks may change it while a document closes.
void HostApplication::CloseAll() {
    while (!m_documents.empty()) Close(m_documents.back());
}

}  // namespace hoststandin::detail
