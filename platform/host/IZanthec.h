// IZanthec: the host application. Every call of the add-in starts here: numbered commands,
// documents, the modeler, attribute definitions, menus, the toolbar, the macro recorder, the
// status area's progress bar and the toggle preferences. The object also offers IUsageLog when the host grants it, and its
// events (DZanthecEvents) through IProvideClassInfo2 and IConnectionPointContainer.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IModelDoc;
struct IModeler;
struct IAttributeDef;
struct IMenuManager;
struct IFrame;
struct IPropertyManagerPage2;
struct IUserProgressBar;

struct IZanthec : IDispatch {
    KORVATH_DECLARE_IID(IZanthec, IDispatch, "{EF2437CF-D9A8-4D13-A2CD-4FA2495468E1}");

    /// Runs a numbered host command (hostapi::kCommand...). result is cleared and receives the
    /// command's answer. E_NOTIMPL for an unknown number, E_INVALIDARG for a wrong argument.
    /// The web-help command answers S_FALSE when the host cannot show the help.
    virtual HRESULT RunCommand(LONG commandNumber, VARIANT argument, VARIANT* result) = 0;

    /// The active document; S_FALSE and null when no document is open.
    virtual HRESULT GetActiveDocument(IModelDoc** document) = 0;
    /// The open document of that title; S_FALSE and null when none has it.
    virtual HRESULT GetDocumentByName(BSTR title, IModelDoc** document) = 0;
    /// Makes the open document of that title the active one and hands it out; S_FALSE and null
    /// when none has it.
    virtual HRESULT ActivateDocument(BSTR title, IModelDoc** document) = 0;
    virtual HRESULT GetDocumentCount(LONG* count) = 0;
    /// A new, empty part document, which becomes the active one.
    virtual HRESULT NewPart(IModelDoc** document) = 0;
    /// Closes the open document of that title, or else of that file path (its part events first
    /// hear "about to close"); S_FALSE when none has it.
    virtual HRESULT CloseDocument(BSTR title) = 0;

    /// What the host knows of the file being opened: a 64-bit value and a word of flags
    /// (bit 0: the file opens in a way the add-in is to leave alone).
    virtual HRESULT GetOpenStateFlags(LONGLONG* value, LONG* flags) = 0;

    virtual HRESULT GetModeler(IModeler** modeler) = 0;
    /// The host's revision text, such as "28.1.0"; S_FALSE and null when it has none.
    virtual HRESULT GetRevisionText(BSTR* revision) = 0;
    /// The date code of the host's build, an integer.
    virtual HRESULT GetDateCode(LONG* code) = 0;
    /// While allowed, a feature creation whose geometry cannot be made keeps the feature in the
    /// history, failed (its error code hostapi::kFeatureRebuildFailed, the part as before it),
    /// and hands it out, in place of refusing it. previous receives the setting it replaced.
    virtual HRESULT SetAllowFailedFeatureCreation(VARIANT_BOOL allow, VARIANT_BOOL* previous) = 0;

    /// A new attribute definition of that name, still to be registered.
    virtual HRESULT DefineAttribute(BSTR name, IAttributeDef** definition) = 0;

    /// The menu object through which pop-up menu items are added.
    virtual HRESULT GetMenuManager(IMenuManager** menus) = 0;
    /// Removes a pop-up menu item added through IMenuManager; the arguments as they were added.
    virtual HRESULT RemovePopupMenuItem(LONG documentType, LONG selectionType, BSTR item, BSTR callback,
                                        BSTR hint, LONG options, VARIANT_BOOL* removed) = 0;
    /// A menu item for documents of the type; callback names "module@command@update".
    virtual HRESULT AddMenuItem(LONG documentType, BSTR item, LONG position, BSTR callback, LONG* itemId) = 0;
    virtual HRESULT RemoveMenuItem(LONG documentType, BSTR item, BSTR callback, VARIANT_BOOL* removed) = 0;

    /// A toolbar of the module, with two bitmap handles and two host numbers; its id goes to toolbarId.
    virtual HRESULT CreateToolbar(BSTR module, BSTR title, LONG smallBitmap, LONG largeBitmap, LONG menuPosition,
                                  LONG documentTypes, LONG* toolbarId) = 0;
    /// A button at index; an empty command makes a separator.
    virtual HRESULT AddToolbarButton(BSTR module, LONG toolbarId, LONG index, BSTR command, VARIANT_BOOL* added) = 0;
    virtual HRESULT RemoveToolbar(BSTR module, LONG toolbarId, VARIANT_BOOL* removed) = 0;

    /// Appends one line to the macro being recorded.
    virtual HRESULT RecordMacroLine(BSTR line, VARIANT_BOOL* recorded) = 0;

    /// The progress bar of the host's status area: one bar, whoever asks for it.
    virtual HRESULT GetUserProgressBar(IUserProgressBar** bar) = 0;

    /// Application-wide toggle preference by number: 1 on, 0 off.
    virtual HRESULT GetToggle(LONG preference, SHORT* value) = 0;
    virtual HRESULT SetToggle(LONG preference, SHORT value) = 0;
    /// Integer user preference by number (3: the auto-save interval; 0 when never set).
    virtual HRESULT GetUserPreferenceIntegerValue(LONG preference, LONG* value) = 0;
    virtual HRESULT SetUserPreferenceIntegerValue(LONG preference, LONG value, VARIANT_BOOL* succeeded) = 0;

    // ---- selection filters -------------------------------------------------------------------
    /// Whether the user's picks of a selection type (the host's type codes) are filtered in:
    /// every type is, until the add-in switches it off.
    virtual HRESULT GetSelectionFilter(LONG selectionType, VARIANT_BOOL* on) = 0;
    virtual HRESULT SetSelectionFilter(LONG selectionType, VARIANT_BOOL on) = 0;

    // ---- documents by file and in order --------------------------------------------------------
    /// Opens the file at path (a part file "*.zqtprt" or a STEP file) as the active document;
    /// a file open already is activated again. documentType must be hostapi::kDocumentPart;
    /// options are kept for the host's own use. A missing file gives S_FALSE, a null document
    /// and error hostapi::kOpenErrorFileNotFound; one that cannot be read kOpenErrorReadFailed.
    /// A new document's opening is told to the application's sinks (kApplicationEventDocumentNew).
    virtual HRESULT OpenDocument(BSTR path, LONG documentType, LONG options, LONG* error, IModelDoc** document) = 0;
    /// The first open document in the order they were opened; S_FALSE and null when none is.
    virtual HRESULT GetFirstDocument(IModelDoc** document) = 0;
    /// The open document after document; S_FALSE and null after the last one or for a document
    /// that is not open.
    virtual HRESULT GetNextDocument(IModelDoc* document, IModelDoc** next) = 0;

    /// The main window's frame, through which items go into the pop-up and main menus.
    virtual HRESULT GetFrame(IFrame** frame) = 0;

    /// Asks the user for a file to open: initialName (such as "*.zqtprt") is shown first,
    /// filter lists the kinds of file. S_OK with the chosen path; S_FALSE and null when the user
    /// cancels.
    virtual HRESULT AskOpenFileName(BSTR initialName, BSTR filter, BSTR* path) = 0;

    /// A new property-manager page for the active document, titled title, whose notifications
    /// go to the handler (asked for IPropertyManagerPage2Handler6). error is 0 when the page
    /// was made, 1 when the handler offers no handler interface.
    virtual HRESULT CreatePropertyManagerPage(BSTR title, LONG options, IUnknown* handler, LONG* error,
                                              IPropertyManagerPage2** page) = 0;
};
