// The host's property-manager pages, headless: an add-in creates a page with its handler, adds
// groups and controls and shows it; PropertyManagerPageUser then acts on the shown page as a
// user does (checks, options, combo and list picks, buttons, faces picked into a selection box,
// the page's own OK, Cancel, Next, Back, Undo and Redo) and reads what the page shows. Every
// action reaches the handler with the notifications the host sends for it.
#pragma once

#include "platform/host/IPropertyManagerPage2.h"

#include <string>
#include <vector>

struct IZanthec;

namespace hoststandin {

/// A new page titled title for the application's active document. The handler is asked for
/// IPropertyManagerPage2Handler6, else for the older IPropertyManagerPage2Handler (whose page
/// can be shown again after a close and hears of clicks into its selection boxes); error is 0
/// on success, 1 without a handler interface.
HRESULT CreatePropertyManagerPage(IZanthec* application, BSTR title, LONG options, IUnknown* handler,
                                  IPropertyManagerPage2** page, LONG* error);

class PageImpl;
struct ControlData;

/// The user in front of the shown page. Every action answers false (and does nothing) when no
/// page is shown or the control is missing, hidden or disabled. Ids may repeat on a page: the
/// occurrence picks the n-th control of that id in creation order.
class PropertyManagerPageUser {
public:
    /// The page shown last and not closed yet; IsOpen false when none.
    static PropertyManagerPageUser Current();

    bool IsOpen() const;
    std::wstring Title() const;

    // ---- reading ----
    bool HasControl(LONG id, int occurrence = 0) const;
    LONG Kind(LONG id, int occurrence = 0) const;
    bool IsVisible(LONG id, int occurrence = 0) const;
    bool IsEnabled(LONG id, int occurrence = 0) const;
    bool IsChecked(LONG id, int occurrence = 0) const;
    std::wstring Caption(LONG id, int occurrence = 0) const;
    std::wstring Tip(LONG id, int occurrence = 0) const;
    /// The selection box takes one entity only.
    bool IsSingleEntityBox(LONG id) const;
    /// The entity-type codes the selection box accepts, in the order given.
    std::vector<LONG> BoxFilters(LONG id) const;
    /// The items of the list box or combo box of the id.
    std::vector<std::wstring> Items(LONG id) const;
    LONG CurrentItem(LONG id) const;
    /// The group's visibility (the occurrence counts groups of that id).
    bool IsGroupVisible(LONG groupId, int occurrence = 0) const;
    bool IsButtonEnabled(LONG button) const;
    /// The id of the selection box holding the focus, 0 for none.
    LONG FocusedBox() const;
    /// The number of entities of the document's selection under the box's mark.
    LONG BoxCount(LONG id) const;
    /// The counts the page's handler was told for the box, in order: after the user's picks
    /// and clears, and after whatever else put an entity under the box's mark.
    std::vector<LONG> BoxChanges(LONG id) const;
    /// The text the page gave back for the box's entities, in the order picked.
    std::vector<std::wstring> BoxTexts(LONG id) const;
    /// The hosted object of an ActiveX control; null when none.
    IUnknown* ControlObject(LONG id) const;

    // ---- acting ----
    bool Check(LONG id, bool checked);
    bool ChooseOption(LONG id);
    bool PressButton(LONG id);
    bool ChooseItem(LONG id, LONG index);
    /// Gives the focus to a selection box as a click into it does.
    bool FocusBox(LONG id);
    /// Picks the face the ray meets into the box (0: the box holding the focus): the handler
    /// is asked whether it accepts the face, and then told the box's new count. False when
    /// the ray meets nothing, the box's filter or the handler refuses it.
    bool PickFaceByRay(double x, double y, double z, double dx, double dy, double dz, LONG boxId = 0);
    /// The same for an entity the caller holds (face or edge).
    bool PickEntity(IDispatch* entity, LONG boxId = 0);
    /// Empties the box (its entities leave the document's selection).
    bool ClearBox(LONG id);

    /// The page's own buttons: OK closes with reason 1 unless the handler keeps the page open,
    /// Cancel with reason 2; Next, Back, Undo, Redo and Help reach their notifications.
    bool PressOk();
    bool PressCancel();
    bool PressNext();
    bool PressBack();
    bool PressUndo();
    bool PressRedo();
    bool PressHelp();
    /// Closes with any reason, as the host does when its document closes (3) and so on.
    bool Close(LONG reason);

    explicit PropertyManagerPageUser(PageImpl* page) : m_pPage(page) {}

private:
    ControlData* Find(LONG id, int occurrence) const;
    /// The first list box or combo box of the id.
    ControlData* FindList(LONG id) const;
    ControlData* Usable(LONG id, LONG kind) const;
    bool SubmitInto(ControlData* box, IDispatch* entity, LONG type);

    PageImpl* m_pPage = nullptr;
};

}  // namespace hoststandin
