// HostController: the plain C++ side of the host stand-in, for tests and tools. It creates the
// host application, opens parts from STEP files or kernel shapes, sets what the host answers,
// makes chosen host calls fail, fires document, view and mouse events, replays macro lines,
// and shows what the add-in asked of the host: the calls in order, macro lines, usage-log
// records, menu and toolbar items, attribute definitions and attributes, the features it
// created (sketches with their segments, relations and dimensions, extrusions with their end
// conditions), live host objects.
#pragma once

#include "platform/com/CComPtr.h"
#include "platform/com/CComVariant.h"
#include "platform/host/HostRecords.h"
#include "platform/host/IBody2.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IZanthec.h"
#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"
#include "platform/kernel/StepIO.h"

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hoststandin {

namespace detail {
class HostApplication;
class HostDocument;
class HostState;
}  // namespace detail

enum class FailureMode { Once, Always };

class HostController {
public:
    HostController();
    /// Closes every document (their sinks hear "about to close") and lets the application go.
    ~HostController();
    HostController(const HostController&) = delete;
    HostController& operator=(const HostController&) = delete;

    /// The application, without a reference of the caller's own.
    IZanthec* Application() const;

    // ---- documents -----------------------------------------------------------------------------

    /// Opens the solids of a STEP file as a part that becomes the active document: the system
    /// features, then one "Imported" feature per solid. A file open already is activated again.
    /// A missing, empty or corrupt file, or one without a solid, gives the kernel's error and
    /// leaves the host as it was.
    /// A file ending in ".zqtprt" is the host's own part file: its history is read and rebuilt;
    /// a damaged or foreign one gives ReadFailed (FileNotFound when missing) with the line and
    /// problem and leaves the host as it was.
    kernel::Result<CComPtr<IModelDoc>> OpenPart(const std::filesystem::path& stepFile);
    /// The same from the solids already read from the STEP file, which is not read again: the
    /// part keeps the file's path and takes its title from the file's name. No solids, a null
    /// shape or one that is no solid is refused (InvalidArgument) and leaves the host as it was.
    /// names are the names the file gave the solids' faces, unit the length unit it records
    /// (the part is saved in it, and so is a part made while it is active).
    kernel::Result<CComPtr<IModelDoc>> OpenPartFromSolids(std::vector<kernel::Shape> solids,
                                                          const std::filesystem::path& stepFile,
                                                          const kernel::StepFaceNames& names = {},
                                                          kernel::StepUnit unit = kernel::StepUnit::Metre);
    /// The same from a solid (or a compound of solids); title may be empty ("Part1", ...).
    kernel::Result<CComPtr<IModelDoc>> OpenPartFromShape(const kernel::Shape& shape, const std::wstring& title = {});
    /// A new empty document of a type (hostapi::kDocument...), made active.
    CComPtr<IModelDoc> NewDocument(LONG type, const std::wstring& title = {});
    CComPtr<IModelDoc> ActiveDocument() const;
    CComPtr<IModelDoc> FindDocument(const std::wstring& title) const;
    bool ActivateDocument(const std::wstring& title);
    bool CloseDocument(const std::wstring& title);
    std::size_t DocumentCount() const;

    bool SetViewOnly(const std::wstring& title, bool viewOnly);
    /// The active view shows a section view; locked: the host cannot switch it off.
    bool SetSectionView(const std::wstring& title, bool shown, bool locked = false);
    bool HasSectionView(const std::wstring& title) const;
    /// How many times the document's undo history was cleared.
    int UndoListClearCount(const std::wstring& title) const;
    /// The modes of the holds on the document that add-ins have not given back, oldest first.
    std::vector<long> DocumentHolds(const std::wstring& title) const;
    /// One of the document's integer settings (0 when never set).
    long DocumentSetting(const std::wstring& title, long setting) const;
    /// The tabs add-ins added to the document's feature-manager pane, oldest first.
    std::vector<FeatureMgrTabRecord> FeatureMgrTabs(const std::wstring& title) const;
    /// How many of the document's faces have their highlight on.
    int HighlightedFaceCount(const std::wstring& title) const;
    /// The pairs of matching faces of the last face map the document received; 0 for none.
    int FaceMapPairCount(const std::wstring& title) const;
    /// The face map between the part opened as importedTitle (a file of one solid) and the
    /// rebuilt part: a row per face of the solid as the file gave it, in OpenCASCADE's order of
    /// its faces (TopExp::MapShapes), with the feature that the last face map rebuiltTitle
    /// received pairs it with. Empty when a document is not open or the part has no one solid.
    std::vector<FaceMapRow> FaceMapRows(const std::wstring& importedTitle, const std::wstring& rebuiltTitle) const;
    /// A temporary body over the solid the part's file gave (its only one), as it was imported;
    /// null when the document is not open or its file gave no single solid.
    CComPtr<IBody2> ImportedBody(const std::wstring& title) const;
    /// The feature whose definition the document has open for editing; empty when none.
    std::wstring DefinitionBeingEdited(const std::wstring& title) const;
    /// The names of the undo records the document ended, oldest first, and whether one is open.
    std::vector<std::wstring> UndoRecords(const std::wstring& title) const;
    bool IsUndoRecordOpen(const std::wstring& title) const;
    /// The add-ins' undo handlers registered in the part, oldest first, by name.
    std::vector<std::wstring> UndoHandlerSteps(const std::wstring& title) const;
    /// The user undoes the newest add-in step of that name: its handler's OnUndo runs. False
    /// when the part has no such step.
    bool UndoHandlerStep(const std::wstring& title, const std::wstring& name);
    /// The sketch the document edits (13 transform values); nullopt ends the sketch.
    bool SetActiveSketch(const std::wstring& title, std::optional<std::array<double, 13>> transform,
                         const std::wstring& sketchName = L"Sketch1");
    bool SetFeatureSuppressed(const std::wstring& title, const std::wstring& feature, bool suppressed);
    /// Rolls the history back to before the feature; an empty name rolls forward to the end.
    bool RollBackBefore(const std::wstring& title, const std::wstring& feature);
    /// Freezes the history up to and including the feature: rebuilds keep what those features
    /// made. An empty name thaws every feature.
    bool FreezeThrough(const std::wstring& title, const std::wstring& feature);
    /// Adds a feature without geometry (of typeName) under owner; empty owner: at the end of the history.
    bool AddMarkerFeature(const std::wstring& title, const std::wstring& owner, const std::wstring& typeName,
                          const std::wstring& name);
    /// Gives the feature (a sub-feature too) the error code its rebuild reports, as a feature that
    /// failed to build; false when there is no such feature.
    bool SetFeatureErrorCode(const std::wstring& title, const std::wstring& feature, LONG code);
    /// Deletes a feature (not a system feature) and rebuilds.
    bool DeleteFeature(const std::wstring& title, const std::wstring& feature);

    // ---- the history the add-in built ------------------------------------------------------------

    /// The features in order; empty for a document that is not open.
    std::vector<FeatureRecord> FeatureHistory(const std::wstring& title) const;
    /// A sketch feature of the document; nullopt when there is none of that name.
    std::optional<SketchRecord> SketchOf(const std::wstring& title, const std::wstring& sketch) const;
    /// An extrusion feature of the document; nullopt when there is none of that name.
    std::optional<ExtrusionRecord> ExtrusionOf(const std::wstring& title, const std::wstring& extrusion) const;
    /// The history as text, one feature a line, with its sketch's segments and its extrusion's
    /// end conditions.
    std::wstring DescribeHistory(const std::wstring& title) const;
    /// Why the last feature creation of the document failed; empty when it did not.
    std::string LastCreationFailure(const std::wstring& title) const;
    /// Why each feature creation at the end of the document's history failed, oldest first: the
    /// kind of feature asked for and the reason.
    std::vector<std::string> CreationFailures(const std::wstring& title) const;
    /// Keeps what the document's features could not make as imported body: an "Imported"
    /// feature at the end of the history adds the material of imported that the part lacks and
    /// takes away the part's material that imported lacks. The feature's name; an empty name
    /// when the part already is imported. Where the kernel cannot make or keep those pieces,
    /// every feature that makes solids is suppressed and the whole imported body is added after
    /// them (whole, when given, tells so); an error when neither can be kept.
    kernel::Result<std::wstring> KeepUnmadeAsImported(const std::wstring& title, const kernel::Shape& imported,
                                                      bool* whole = nullptr);
    /// Why the document's last SaveAs wrote nothing; empty when it wrote the file.
    std::string LastSaveFailure(const std::wstring& title) const;
    /// The STEP text the document's last SaveAs put in its file, read back from nowhere else
    /// (another process may have written under that name since); empty when none wrote.
    std::string LastSavedText(const std::wstring& title) const;

    // ---- answers ---------------------------------------------------------------------------------

    void SetRegressionMode(bool regression);
    /// What the web-help command answers: its boolean, and its status (S_FALSE when not shown by default).
    void SetWebHelpAnswer(bool shown);
    void SetWebHelpAnswer(bool shown, HRESULT status);
    /// Whether the web-help command writes its boolean into the caller's result (it does by
    /// default); false answers the status alone and leaves the result as the caller made it.
    void SetWebHelpWritesResult(bool writes);
    /// The six strings of each web-help request, in order.
    const std::vector<std::vector<std::wstring>>& WebHelpRequests() const;
    /// nullopt: the host has no revision text.
    void SetRevisionText(std::optional<std::wstring> revision);
    void SetToggle(LONG preference, SHORT value);
    SHORT Toggle(LONG preference) const;
    void SetOpenStateFlags(LONGLONG value, LONG flags);
    void SetUsageLogGranted(bool granted);
    /// Writes a value of the host's own preferences ("Software\Zanthera\General" of the current user).
    bool SetHostPreference(const std::wstring& name, DWORD value);

    // ---- failures and the call log ------------------------------------------------------------

    /// Makes a host call ("IModelDoc::GetTitle", or just "GetTitle" for every interface) answer
    /// status without doing its work, once or until cleared.
    void FailCall(const std::string& call, HRESULT status, FailureMode mode = FailureMode::Always);
    void ClearFailures();
    /// Every host call in order, as "Interface::Method".
    const std::vector<std::string>& CallLog() const;
    std::size_t CallCount(const std::string& call) const;
    void ClearCallLog();

    // ---- what the add-in left with the host -----------------------------------------------------

    const std::vector<std::wstring>& MacroLines() const;
    const std::vector<std::wstring>& UsageLogRecords() const;
    const std::vector<MenuItem>& MenuItems() const;
    const std::vector<PopupMenuItem>& PopupMenuItems() const;
    const std::vector<Toolbar>& Toolbars() const;
    const UserProgressBarRecord& UserProgressBar() const;
    /// The registered attribute definitions' names.
    std::vector<std::wstring> RegisteredAttributeNames() const;
    /// The attributes on entities and features of every open document.
    std::vector<AttributeRecord> Attributes() const;

    // ---- menus, toolbars and the file-open question ----------------------------------------------

    /// What the host runs when a callback names command of module ("Traxel", "Traxel.dll" and
    /// a path ending in "Traxel.dll" name one module). Without one, the module loaded in the
    /// process of that name answers its exported command.
    using CommandFunction = std::function<void()>;
    void SetModuleCommand(const std::wstring& module, const std::wstring& command, CommandFunction function);
    /// The user chooses the menu item as the host lists it ("&Merge@&File" for an item of a
    /// main menu, the text alone for a pop-up item): the host calls the command its callback
    /// names ("module@command", then "@update" or ", hint"). NotFound when no item or no
    /// command answers.
    kernel::Status ChooseMenuItem(const std::wstring& item);
    /// The user presses the button at index of the toolbar: the host calls the button's command
    /// ("command@update") in the toolbar's module.
    kernel::Status PressToolbarButton(LONG toolbarId, LONG index);
    /// The answer of the next file-open question (IZanthec::AskOpenFileName): the path chosen,
    /// or nullopt for a cancel. Answers queue, first queued first used; with none queued a
    /// question is cancelled.
    void QueueOpenFileAnswer(std::optional<std::filesystem::path> path);
    /// Each file-open question asked: its initial name and its filter.
    const std::vector<std::pair<std::wstring, std::wstring>>& OpenFileQuestions() const;
    /// Why the last IZanthec::OpenDocument opened nothing; empty when it opened its file.
    std::string LastOpenFailure() const;

    // ---- events -------------------------------------------------------------------------------

    /// The host lets its add-ins go: the application's sinks hear kApplicationEventDetach, once
    /// (S_FALSE afterwards). The destructor does it when no one did.
    HRESULT Detach();

    HRESULT FireApplicationEvent(DISPID id, const std::vector<CComVariant>& arguments = {});
    HRESULT FireDocumentEvent(const std::wstring& title, DISPID id, const std::vector<CComVariant>& arguments = {});
    HRESULT FireViewEvent(const std::wstring& title, DISPID id, const std::vector<CComVariant>& arguments = {});
    HRESULT FireMouseEvent(const std::wstring& title, DISPID id, const std::vector<CComVariant>& arguments = {});
    std::size_t DocumentSinkCount(const std::wstring& title) const;
    std::size_t ViewSinkCount(const std::wstring& title) const;
    std::size_t MouseSinkCount(const std::wstring& title) const;

    // ---- the user's picks -------------------------------------------------------------------------

    /// What the host calls when the user changes the selection of the active document: the
    /// notification the add-in's loader registers with the host (none by default).
    using SelectionNotification = std::function<void()>;
    void SetSelectionNotification(SelectionNotification notification);
    /// The user picks in the active document as a click does: the entity of a kind ("FACE",
    /// "EDGE", "VERTEX") at a point or a named one, the face that a ray through the view meets
    /// first, or the whole selection cleared. When the selection changed, the host then calls
    /// the registered notification; a pick that finds nothing, or clearing an empty selection,
    /// changes nothing and notifies no one. Selections that add-ins make through the document's own calls, inside a
    /// notification or not, notify no one, and a pick while a notification runs notifies
    /// nothing further. False when there is no active document or nothing was picked.
    bool UserSelectByID(const std::wstring& name, const std::wstring& type, double x, double y, double z,
                        bool append = false);
    bool UserSelectByRay(double x, double y, double z, double directionX, double directionY, double directionZ,
                         double radius, LONG type, bool append = false);
    bool UserClearSelection();
    /// How many times the host has called the selection notification.
    std::size_t SelectionNotificationCount() const { return m_selectionNotificationCount; }

    // ---- macro playback ---------------------------------------------------------------------------

    /// Receives the callback lines the host replays: the target ("module@function"), the
    /// option number and the command text; its answer becomes the line's value.
    using MacroCallback = std::function<LONG(const std::wstring& target, LONG option, const std::wstring& command)>;
    void SetMacroCallback(MacroCallback callback);
    /// Replays one macro line: a callback line calls the macro callback and gives its answer;
    /// "Part.ClearSelection", "Part.SelectByID" and "Part.AndSelectByID" act on the active
    /// document as the user's picks do (the selection notification included) and give 1 when
    /// they succeeded, else 0; comment and block lines give nullopt,
    /// as does a line the host does not understand.
    std::optional<LONG> ReplayMacroLine(const std::wstring& line);

    /// Host objects alive in the process (applications, documents, features, entities, ...).
    static long LiveObjectCount();

private:
    detail::HostDocument* Find(const std::wstring& title) const;
    void NotifySelectionChanged();
    kernel::Status RunCallback(const std::wstring& module, const std::wstring& command);

    std::shared_ptr<detail::HostState> m_state;
    CComPtr<detail::HostApplication> m_application;
    MacroCallback m_macroCallback;
    SelectionNotification m_selectionNotification;
    bool m_notifyingSelection = false;
    std::size_t m_selectionNotificationCount = 0;
    std::map<std::pair<std::wstring, std::wstring>, CommandFunction> m_commands;
    bool m_detached = false;
};

}  // namespace hoststandin
