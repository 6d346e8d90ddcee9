// What a user does with the headless controls, for modal drivers, tests and the
// command-line program: each action changes the control and notifies as a click or a
// keystroke would.
#pragma once

#include "platform/classlib/CTreeCtrl.h"
#include "platform/classlib/CWnd.h"

/// Presses the button with the id: a click on the control when it exists (nothing when it
/// is disabled), else the command sent to the window as Enter or Escape would send it.
void AfxPressButton(CWnd& window, int nID);
/// Selects an item of a list box or combo box (toggles it in a multiple-selection list),
/// with the selection-change notification. FALSE for another kind of window.
BOOL AfxSelectListItem(CWnd& control, int nIndex);
/// Selects a tree item as a click would (TVN_SELCHANGING, TVN_SELCHANGED with TVC_BYMOUSE).
BOOL AfxSelectTreeItem(CWnd& tree, HTREEITEM hItem);
/// Replaces the text of an edit control as typing would, with EN_CHANGE.
void AfxTypeText(CWnd& edit, LPCTSTR lpszText);
