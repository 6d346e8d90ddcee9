// CkvactvTreeCtrlCtrl: the tree control a container embeds by ProgID. Its dispatch interface
// adds numbered items to its tree, reads and sets the marked items and shows the select-all and
// deselect-all buttons; its events tell of clicks on items and on the buttons. The container
// activates it in a parent window, which gives it its window; the tree and the buttons are
// children of that window.
#pragma once

#include "platform/classlib/CWnd.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/DispatchObject.h"
#include "platform/com/OleControl.h"
#include "treecontrol/kvactivexlibIds.h"

#include <memory>

class CDC;
class CSelectButton;
class CkvactvTreeCtrlCtrl;
class kvTreeControl;

/// The control's own window: each paint of it has the control draw.
class CkvactvControlWindow : public CWnd {
public:
    explicit CkvactvControlWindow(CkvactvTreeCtrlCtrl* control) : m_pControl(control) {}

protected:
    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    CkvactvTreeCtrlCtrl* m_pControl;
};

class CkvactvTreeCtrlCtrl
    : public korvath::com::DispatchObject<_Dkvactivexlib, IConnectionPointContainer, IProvideClassInfo2, IOleObject,
                                          IOleWindow> {
public:
    CkvactvTreeCtrlCtrl();
    ~CkvactvTreeCtrlCtrl() override;

    // ---- the methods of the dispatch interface ----
    void AboutBox();
    /// The new item's number; 0 when the parent is not found; -1 without a tree.
    LONG TreeControlAddItem(const CString& name, LONG parentId);
    /// The caret item's number; -1 without a caret item or a tree.
    LONG TreeControlGetCurSel();
    /// A new empty tree in place of the current one.
    void InitTreeControl();
    /// The two buttons on the first call; later calls redraw the control.
    void InitSelectDeselectButtonControl();
    LONG TreeControlGetCurSelCount();
    /// Writes the numbers of the marked visible items to items[0], items[1]...
    void TreeControlGetCurSelItems(LONG* items);
    /// Marks the listed items; with no count or no list, removes the caret selection.
    void TreeControlSetSelItems(LONG numItems, LONG* items);
    void TreeControlSetFocus();
    /// A non-zero flag sets the select-all tooltip text, zero the deselect-all one.
    void SelDeSelButtonSetToolTip(BOOL selectAll, const CString& text);
    /// Writes the numbers of the visible items before the last marked one; false (nothing
    /// written) when no item is marked or there is no tree or list.
    bool TreeControlGetSelectionsUptoLastSelection(LONG* items);
    LONG TreeControlGetSelectionsCountUptoLastSelection();

    // ---- events ----
    void FireClick(LONG item);
    void FireDblClick(LONG item);
    void FireSelectButtonPressed();
    void FireDeSelectButtonPressed();

    /// Redraws the control window at once (invalidated, erased and updated), which draws the
    /// control.
    void Redraw();
    /// The control's drawing: the tree is placed over the whole control window and
    /// repainted; the control draws nothing itself.
    void OnDraw(CDC* pDC);

    kvTreeControl* GetTree() const { return m_pTree.get(); }
    CSelectButton* GetSelectButton() const { return m_pSelectButton.get(); }
    CSelectButton* GetDeselectButton() const { return m_pDeselectButton.get(); }
    CWnd& GetControlWindow() { return m_Window; }
    const CString& GetSelectToolTip() const { return m_strSelectTip; }
    const CString& GetDeselectToolTip() const { return m_strDeselectTip; }

    // ---- COM ----
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override;
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;
    HRESULT GetClassInfo(ITypeInfo** info) override;
    HRESULT GetGUID(DWORD kind, GUID* guid) override;
    HRESULT DoVerb(LONG verb, MSG* message, IUnknown* site, LONG index, HWND parent, const RECT* rect) override;
    HRESULT Close(DWORD saveOption) override;
    HRESULT GetWindow(HWND* window) override;
    HRESULT ContextSensitiveHelp(BOOL enterMode) override;

private:
    void RegisterMethods();

    CkvactvControlWindow m_Window{this};
    std::unique_ptr<kvTreeControl> m_pTree;
    std::unique_ptr<CSelectButton> m_pSelectButton;
    std::unique_ptr<CSelectButton> m_pDeselectButton;
    CString m_strSelectTip;
    CString m_strDeselectTip;
    korvath::com::ConnectionPoint m_Events;
};

/// The control's property page: it exchanges no properties. Created by its own ProgID.
class CkvactvTreeCtrlPropPage : public korvath::com::ComObject<IUnknown> {
public:
    CkvactvTreeCtrlPropPage() = default;
};

namespace kvactivexlib {
/// Registers the dialog layouts of the library (the About box and the property page).
void RegisterDialogLayouts();
void UnregisterDialogLayouts();
inline constexpr unsigned kAboutDialogId = 1;
inline constexpr unsigned kPropPageDialogId = 200;
inline constexpr unsigned kSelectIconId = 202;
inline constexpr unsigned kDeselectIconId = 203;
}  // namespace kvactivexlib
