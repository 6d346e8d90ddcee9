// IPropertyManagerPage2 and its parts: the host's property-manager page, its groups and the
// controls of each kind, and the handler interface through which the host tells the add-in of
// every user action on the page. The host finds the handler by asking the dispatch interface
// the add-in passes at creation for IPropertyManagerPage2Handler6, and when it has none, for
// the older IPropertyManagerPage2Handler.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

namespace hostapi {

// Control kinds of AddControl.
inline constexpr LONG kPageControlLabel = 1;
inline constexpr LONG kPageControlCheckbox = 2;
inline constexpr LONG kPageControlButton = 3;
inline constexpr LONG kPageControlOption = 4;
inline constexpr LONG kPageControlListbox = 6;
inline constexpr LONG kPageControlCombobox = 7;
inline constexpr LONG kPageControlSelectionbox = 9;
inline constexpr LONG kPageControlActiveX = 10;

// Close reasons passed to OnPageClose.
inline constexpr LONG kPageCloseOkay = 1;
inline constexpr LONG kPageCloseCancel = 2;
inline constexpr LONG kPageCloseParentClosed = 3;
inline constexpr LONG kPageCloseClosed = 4;
inline constexpr LONG kPageCloseUnknown = 5;
inline constexpr LONG kPageCloseUserEscape = 6;

// The page's own buttons (EnableButton).
inline constexpr LONG kPageButtonOkay = 1;
inline constexpr LONG kPageButtonCancel = 2;
inline constexpr LONG kPageButtonNext = 4;
inline constexpr LONG kPageButtonBack = 5;
inline constexpr LONG kPageButtonUndo = 6;
inline constexpr LONG kPageButtonRedo = 9;
inline constexpr LONG kPageButtonHelp = 10;

// Entity-type codes of selection-box filters.
inline constexpr LONG kPageFilterEdges = 1;
inline constexpr LONG kPageFilterFaces = 2;

}  // namespace hostapi

/// What every control offers: its id and kind, visibility, enabling, the control-level
/// setting and a background colour.
struct IPropertyManagerPageControl : IDispatch {
    KORVATH_DECLARE_IID(IPropertyManagerPageControl, IDispatch, "{3B7E31A0-5C1D-4F08-9E52-7A0B6C1D2E01}");

    virtual HRESULT GetID(LONG* id) = 0;
    virtual HRESULT GetKind(LONG* kind) = 0;
    virtual HRESULT GetVisible(VARIANT_BOOL* visible) = 0;
    virtual HRESULT SetVisible(VARIANT_BOOL visible) = 0;
    virtual HRESULT GetEnabled(VARIANT_BOOL* enabled) = 0;
    virtual HRESULT SetEnabled(VARIANT_BOOL enabled) = 0;
    virtual HRESULT GetCaption(BSTR* caption) = 0;
    virtual HRESULT SetOptionsSetting(LONG value) = 0;
    virtual HRESULT GetOptionsSetting(LONG* value) = 0;
    virtual HRESULT SetBackgroundColor(LONG color) = 0;
};

struct IPropertyManagerPageLabel : IPropertyManagerPageControl {
    KORVATH_DECLARE_IID(IPropertyManagerPageLabel, IPropertyManagerPageControl, "{3B7E31A0-5C1D-4F08-9E52-7A0B6C1D2E02}");
    virtual HRESULT SetCaption(BSTR caption) = 0;
};

struct IPropertyManagerPageCheckbox : IPropertyManagerPageControl {
    KORVATH_DECLARE_IID(IPropertyManagerPageCheckbox, IPropertyManagerPageControl, "{3B7E31A0-5C1D-4F08-9E52-7A0B6C1D2E03}");
    virtual HRESULT GetChecked(VARIANT_BOOL* checked) = 0;
    virtual HRESULT SetChecked(VARIANT_BOOL checked) = 0;
};

struct IPropertyManagerPageOption : IPropertyManagerPageControl {
    KORVATH_DECLARE_IID(IPropertyManagerPageOption, IPropertyManagerPageControl, "{3B7E31A0-5C1D-4F08-9E52-7A0B6C1D2E04}");
    virtual HRESULT GetChecked(VARIANT_BOOL* checked) = 0;
    /// Checking an option unchecks the others of its set (the options of its group from the
    /// set's first, the one with style 1, to the next first).
    virtual HRESULT SetChecked(VARIANT_BOOL checked) = 0;
    virtual HRESULT SetStyle(LONG style) = 0;
};

struct IPropertyManagerPageButton : IPropertyManagerPageControl {
    KORVATH_DECLARE_IID(IPropertyManagerPageButton, IPropertyManagerPageControl, "{3B7E31A0-5C1D-4F08-9E52-7A0B6C1D2E05}");
};

struct IPropertyManagerPageCombobox : IPropertyManagerPageControl {
    KORVATH_DECLARE_IID(IPropertyManagerPageCombobox, IPropertyManagerPageControl, "{3B7E31A0-5C1D-4F08-9E52-7A0B6C1D2E06}");
    virtual HRESULT AddItem(BSTR text) = 0;
    virtual HRESULT Clear() = 0;
    virtual HRESULT GetItemCount(LONG* count) = 0;
    /// E_INVALIDARG for an index out of range.
    virtual HRESULT GetItemText(LONG index, BSTR* text) = 0;
    /// -1 without a chosen item.
    virtual HRESULT GetCurrentSelection(LONG* index) = 0;
    virtual HRESULT SetCurrentSelection(LONG index) = 0;
    virtual HRESULT SetStyle(LONG style) = 0;
};

struct IPropertyManagerPageListbox : IPropertyManagerPageControl {
    KORVATH_DECLARE_IID(IPropertyManagerPageListbox, IPropertyManagerPageControl, "{3B7E31A0-5C1D-4F08-9E52-7A0B6C1D2E07}");
    /// The index of the new item, at the end of the list.
    virtual HRESULT AddItem(BSTR text, LONG* index) = 0;
    virtual HRESULT Clear() = 0;
    virtual HRESULT GetItemCount(LONG* count) = 0;
    virtual HRESULT GetItemText(LONG index, BSTR* text) = 0;
    virtual HRESULT GetCurrentSelection(LONG* index) = 0;
    virtual HRESULT SetCurrentSelection(LONG index) = 0;
    virtual HRESULT SetHeight(LONG height) = 0;
};

struct IPropertyManagerPageSelectionbox : IPropertyManagerPageControl {
    KORVATH_DECLARE_IID(IPropertyManagerPageSelectionbox, IPropertyManagerPageControl, "{3B7E31A0-5C1D-4F08-9E52-7A0B6C1D2E08}");
    virtual HRESULT SetHeight(LONG height) = 0;
    /// Entity-type codes (hostapi::kPageFilter...) the box accepts.
    virtual HRESULT SetSelectionFilters(LONG count, const LONG* types) = 0;
    virtual HRESULT SetSingleEntityOnly(VARIANT_BOOL single) = 0;
    virtual HRESULT GetSingleEntityOnly(VARIANT_BOOL* single) = 0;
    virtual HRESULT SetMark(LONG mark) = 0;
    virtual HRESULT GetMark(LONG* mark) = 0;
    virtual HRESULT SetSelectionFocus() = 0;
    virtual HRESULT GetSelectionFocus(VARIANT_BOOL* focused) = 0;
    virtual HRESULT SetBoxSetting(LONG first, LONG second) = 0;
    /// The entities of the document's selection under the box's mark.
    virtual HRESULT GetItemCount(LONG* count) = 0;
};

struct IPropertyManagerPageActiveX : IPropertyManagerPageControl {
    KORVATH_DECLARE_IID(IPropertyManagerPageActiveX, IPropertyManagerPageControl, "{3B7E31A0-5C1D-4F08-9E52-7A0B6C1D2E09}");
    /// Creates the hosted control from its ProgID; ok false when no such class exists.
    virtual HRESULT SetClassID(BSTR progId, BSTR license, VARIANT_BOOL* ok) = 0;
    virtual HRESULT SetHeight(LONG height) = 0;
    /// The hosted control's object (null before a successful SetClassID).
    virtual HRESULT GetControlObject(IUnknown** object) = 0;
};

struct IPropertyManagerPageGroup : IDispatch {
    KORVATH_DECLARE_IID(IPropertyManagerPageGroup, IDispatch, "{3B7E31A0-5C1D-4F08-9E52-7A0B6C1D2E0A}");
    virtual HRESULT GetID(LONG* id) = 0;
    /// A new control of the kind (hostapi::kPageControl...), null caption for none.
    virtual HRESULT AddControl(LONG id, LONG kind, BSTR caption, LONG alignment, LONG options, BSTR tip,
                               IPropertyManagerPageControl** control) = 0;
    virtual HRESULT GetVisible(VARIANT_BOOL* visible) = 0;
    virtual HRESULT SetVisible(VARIANT_BOOL visible) = 0;
    virtual HRESULT GetExpanded(VARIANT_BOOL* expanded) = 0;
    virtual HRESULT SetExpanded(VARIANT_BOOL expanded) = 0;
    virtual HRESULT SetBackgroundColor(LONG color) = 0;
};

struct IPropertyManagerPage2 : IDispatch {
    KORVATH_DECLARE_IID(IPropertyManagerPage2, IDispatch, "{3B7E31A0-5C1D-4F08-9E52-7A0B6C1D2E0B}");
    virtual HRESULT SetTitle(BSTR title) = 0;
    virtual HRESULT GetTitle(BSTR* title) = 0;
    virtual HRESULT SetTitleBitmap(LONG module, LONG bitmapId) = 0;
    virtual HRESULT AddGroupBox(LONG id, BSTR caption, LONG options, IPropertyManagerPageGroup** group) = 0;
    /// Shows the page; the host creates the hosted controls and tells the handler.
    virtual HRESULT Show() = 0;
    virtual HRESULT EnableButton(LONG button, VARIANT_BOOL enabled) = 0;
    virtual HRESULT GetButtonEnabled(LONG button, VARIANT_BOOL* enabled) = 0;
    /// A control placed on the page itself, outside every group.
    virtual HRESULT AddControl(LONG id, LONG kind, BSTR caption, LONG alignment, LONG options, BSTR tip,
                               IPropertyManagerPageControl** control) = 0;
    /// Asks the host to close the shown page, accepted (OnPageClose reason 1) or cancelled
    /// (reason 2). The host closes it once the notification it is answering has returned;
    /// E_FAIL when the page is not shown.
    virtual HRESULT Close(VARIANT_BOOL okay) = 0;
};

/// The notifications of a page. The return values are the handler's answers: OnPageClose 1
/// keeps the page open; OnSubmitSelection 1 refuses the entity (with accept false).
struct IPropertyManagerPage2Handler6 : IUnknown {
    KORVATH_DECLARE_IID(IPropertyManagerPage2Handler6, IUnknown, "{3B7E31A0-5C1D-4F08-9E52-7A0B6C1D2E0C}");
    virtual LONG OnPageClose(LONG reason) = 0;
    virtual LONG AfterPageClose() = 0;
    virtual HRESULT OnPageHelp(VARIANT_BOOL* handled) = 0;
    virtual LONG OnPageBack() = 0;
    virtual LONG OnPageNext() = 0;
    virtual LONG OnPageHelpTopics() = 0;
    virtual LONG OnPageUndo() = 0;
    virtual LONG OnPageRedo() = 0;
    virtual LONG OnCheckBox(LONG id, VARIANT_BOOL checked) = 0;
    virtual LONG OnOption(LONG id) = 0;
    virtual LONG OnButton(LONG id) = 0;
    virtual LONG OnComboSelection(LONG id, LONG item) = 0;
    virtual LONG OnListSelection(LONG id, LONG item) = 0;
    virtual LONG OnSelectionListChanged(LONG id, LONG count) = 0;
    virtual LONG OnSubmitSelection(LONG id, IDispatch* selection, LONG selectionType, BSTR* itemText,
                                   VARIANT_BOOL* accept) = 0;
    virtual LONG OnActiveXControlCreated(LONG id, VARIANT_BOOL status) = 0;
};

/// The older handler interface of a page. Every notification answers an HRESULT the host does
/// not act on; the page cannot refuse a selection or keep itself open through it. The slots
/// without a name carry notifications the older pages do not use.
struct IPropertyManagerPage2Handler : IUnknown {
    KORVATH_DECLARE_IID(IPropertyManagerPage2Handler, IUnknown, "{3B7E31A0-5C1D-4F08-9E52-7A0B6C1D2E0D}");
    virtual HRESULT OnPageClose(LONG reason) = 0;
    virtual HRESULT AfterPageClose() = 0;
    virtual HRESULT OnPageHelp(VARIANT_BOOL* handled) = 0;
    virtual HRESULT OnPreview(LONG id, SHORT flag) = 0;
    virtual HRESULT OnWhatsNew(LONG id, SHORT flag) = 0;
    virtual HRESULT OnCheckBox(LONG id, VARIANT_BOOL checked) = 0;
    virtual HRESULT OnOption(LONG id) = 0;
    virtual HRESULT OnButton(LONG id) = 0;
    virtual HRESULT OnTextboxChanged(LONG id, BSTR text) = 0;
    virtual HRESULT OnNumberboxChanged(LONG id, double value) = 0;
    virtual HRESULT OnComboSelection(LONG id, LONG item) = 0;
    virtual HRESULT OnListboxSelection(LONG id, LONG item) = 0;
    virtual HRESULT OnControlActivated(LONG id) = 0;
    virtual HRESULT OnSelectionListChanged(LONG id, LONG count) = 0;
    virtual HRESULT OnGroupExpand(LONG id, SHORT flag) = 0;
    virtual HRESULT OnGroupCheck(LONG id, SHORT flag) = 0;
    virtual HRESULT OnSelectionBoxFocus(LONG id) = 0;
};
