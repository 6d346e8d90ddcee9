// The host application object: documents, numbered commands, the modeler, attribute
// definitions, menus, toolbars, the macro recorder, the progress bar, toggles and the usage log.
#pragma once

#include "platform/kernel/StepIO.h"

#include "platform/host/IUsageLog.h"
#include "platform/host/IZanthec.h"
#include "platform/host/detail/HostDocument.h"
#include "platform/host/detail/HostObject.h"
#include "platform/kernel/Result.h"

#include <filesystem>
#include <set>
#include <vector>

namespace hoststandin::detail {

class HostApplication final : public HostEventObject<IZanthec, IUsageLog> {
public:
    explicit HostApplication(std::shared_ptr<HostState> state);
    ~HostApplication() override;

    /// The usage log answers only while the host grants it.
    HRESULT QueryInterface(REFIID iid, void** object) override;

    // IZanthec
    HRESULT RunCommand(LONG commandNumber, VARIANT argument, VARIANT* result) override;
    HRESULT GetActiveDocument(IModelDoc** document) override;
    HRESULT GetDocumentByName(BSTR title, IModelDoc** document) override;
    HRESULT ActivateDocument(BSTR title, IModelDoc** document) override;
    HRESULT GetDocumentCount(LONG* count) override;
    HRESULT NewPart(IModelDoc** document) override;
    HRESULT CloseDocument(BSTR title) override;
    HRESULT GetOpenStateFlags(LONGLONG* value, LONG* flags) override;
    HRESULT GetModeler(IModeler** modeler) override;
    HRESULT GetRevisionText(BSTR* revision) override;
    HRESULT GetDateCode(LONG* code) override;
    HRESULT SetAllowFailedFeatureCreation(VARIANT_BOOL allow, VARIANT_BOOL* previous) override;
    HRESULT DefineAttribute(BSTR name, IAttributeDef** definition) override;
    HRESULT GetMenuManager(IMenuManager** menus) override;
    HRESULT RemovePopupMenuItem(LONG documentType, LONG selectionType, BSTR item, BSTR callback, BSTR hint,
                                LONG options, VARIANT_BOOL* removed) override;
    HRESULT AddMenuItem(LONG documentType, BSTR item, LONG position, BSTR callback, LONG* itemId) override;
    HRESULT RemoveMenuItem(LONG documentType, BSTR item, BSTR callback, VARIANT_BOOL* removed) override;
    HRESULT CreateToolbar(BSTR module, BSTR title, LONG smallBitmap, LONG largeBitmap, LONG menuPosition,
                          LONG documentTypes, LONG* toolbarId) override;
    HRESULT AddToolbarButton(BSTR module, LONG toolbarId, LONG index, BSTR command, VARIANT_BOOL* added) override;
    HRESULT RemoveToolbar(BSTR module, LONG toolbarId, VARIANT_BOOL* removed) override;
    HRESULT RecordMacroLine(BSTR line, VARIANT_BOOL* recorded) override;
    HRESULT GetUserProgressBar(IUserProgressBar** bar) override;
    HRESULT GetToggle(LONG preference, SHORT* value) override;
    HRESULT SetToggle(LONG preference, SHORT value) override;
    HRESULT GetUserPreferenceIntegerValue(LONG preference, LONG* value) override;
    HRESULT SetUserPreferenceIntegerValue(LONG preference, LONG value, VARIANT_BOOL* succeeded) override;

    // selection filters (HostSelectionFilters.cpp)
    HRESULT GetSelectionFilter(LONG selectionType, VARIANT_BOOL* on) override;
    HRESULT SetSelectionFilter(LONG selectionType, VARIANT_BOOL on) override;

    // documents by file and in order, the frame, the file-open question
    HRESULT OpenDocument(BSTR path, LONG documentType, LONG options, LONG* error, IModelDoc** document) override;
    HRESULT GetFirstDocument(IModelDoc** document) override;
    HRESULT GetNextDocument(IModelDoc* document, IModelDoc** next) override;
    HRESULT GetFrame(IFrame** frame) override;
    HRESULT CreatePropertyManagerPage(BSTR title, LONG options, IUnknown* handler, LONG* error,
                                      IPropertyManagerPage2** page) override;
    HRESULT AskOpenFileName(BSTR initialName, BSTR filter, BSTR* path) override;

    // IUsageLog
    HRESULT AddRecord(BSTR record) override;

    /// A new document of the type with the given title (made unique), made active.
    HostDocument* AddDocument(LONG type, const std::wstring& title);
    /// Opens the solids as a part: one imported feature per solid after the system features.
    HostDocument* AddPart(const std::vector<kernel::Shape>& solids, const std::wstring& title,
                          const std::wstring& path, const kernel::StepFaceNames& faceNames = {},
                          kernel::StepUnit unit = kernel::StepUnit::Metre);
    /// Opens a part read from a part file, under a title made unique, as the active document.
    HostDocument* AddReadPart(std::shared_ptr<PartModel> part, const std::wstring& path);
    /// Opens a part file ("*.zqtprt") or the solids of a STEP file as the active document; a
    /// file open already is activated again. The reader's error when the file cannot be read.
    kernel::Result<HostDocument*> OpenFile(const std::filesystem::path& file);
    HostDocument* FindDocument(const std::wstring& title) const;
    HostDocument* FindDocumentByPath(const std::wstring& path) const;
    HostDocument* ActiveDocument() const { return m_active; }
    void Activate(HostDocument* document) { m_active = document; }
    /// Closes a document: its sinks hear "about to close", then it leaves the open documents.
    bool Close(HostDocument* document);
    void CloseAll();
    const std::vector<CComPtr<HostDocument>>& Documents() const { return m_documents; }

private:
    std::wstring UniqueTitle(const std::wstring& wanted) const;
    HostDocument* MakeDocument(LONG type, const std::wstring& title);
    /// Tells the application's sinks of a document just opened or made.
    void AnnounceNewDocument(HostDocument* document);

    std::vector<CComPtr<HostDocument>> m_documents;
    HostDocument* m_active = nullptr;
    int m_nextPartNumber = 1;
    /// The selection types whose picks are filtered out.
    std::set<LONG> m_filteredOut;
};

}  // namespace hoststandin::detail
