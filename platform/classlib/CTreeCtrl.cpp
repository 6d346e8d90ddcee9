// Tree views: their window class (items, states, layout, notifications, keyboard and
// mouse) and the CTreeCtrl wrapper.
#include "platform/classlib/CTreeCtrl.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "platform/classlib/detail/ListItems.h"
#include "platform/classlib/detail/WindowTable.h"

// Keeps the state of a tree window and answers the TVM_ messages sent to it, while the CTreeCtrl
// methods mostly pack their arguments into those messages and unpack the replies. TreeViewProc
// looks up the window's TreeData and hands the larger jobs to helpers for inserting, deleting,
// selecting, expanding and hit testing. Mouse and keyboard input ends in the same selection and
// expansion helpers. These send notifications to the parent, whose handler may delete items or
// destroy the window, so code that goes on after a notification has to look up the window and the
// item again by handle. Rows are computed on demand from the expanded state, with no stored
// positions and no scroll offset.
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

namespace classlib::detail {
namespace {

// Fixed pixel metrics shared by layout, hit testing and the visible count. Label widths are
// estimated from the character count and not measured, so changing a value here moves clickable
// areas as well as reported rectangles.
constexpr int kRowHeight = 16;
constexpr int kIndent = 19;
constexpr int kIconWidth = 16;
constexpr int kCharWidth = 7;

// One node. The parent and child pointers do not own anything; the node's lifetime belongs to
// TreeData::items. A null parent marks a root, whose siblings are in TreeData::roots.
struct TreeItem {
    HTREEITEM handle = nullptr;
    TreeItem* parent = nullptr;
    std::vector<TreeItem*> children;
    std::wstring text;
    LPARAM param = 0;
    // TVIS_ flags together with the state image index in bits 12 to 15, which also holds the check
    // mark.
    UINT state = 0;
    int image = 0;
    int selectedImage = 0;
};

// Per-window storage. An item must be present both in the items map, which owns it, and in exactly
// one sibling list, which gives its order. Because the map holds unique_ptrs, a TreeItem stays at
// the same address when the map rehashes, so the raw pointers in the lists stay good until the
// item is erased.
struct TreeData : ControlData {
    std::vector<TreeItem*> roots;
    std::unordered_map<HTREEITEM, std::unique_ptr<TreeItem>> items;
    // Kept as a handle, not a pointer, so a lookup after a deletion yields null and not a dangling
    // item. SelectCaret moves the TVIS_SELECTED bit along with it.
    HTREEITEM caret = nullptr;
    HTREEITEM dropHilite = nullptr;
    // Source of handles: 0x1000, then 0x1008, 0x1010 and so on. The counter only moves forward, so
    // the handle of a deleted item does not come to mean a newer one.
    std::uintptr_t nextHandle = 0x1000;
    // Image list values as passed to TVM_SETIMAGELIST. Layout tests them just for nonzero, to
    // decide whether to reserve an icon column.
    LPARAM normalImages = 0;
    LPARAM stateImages = 0;
};

// The window must exist: the lookup result is dereferenced without a test. After a notification,
// check LookupWindow first.
TreeData& DataOf(HWND hWnd) { return LookupWindow(hWnd)->Data<TreeData>(); }

// Gives null for a null or unknown handle and for the TVI_ constants, since none of these is a key
// in the map.
TreeItem* Find(TreeData& data, HTREEITEM handle) {
    auto it = data.items.find(handle);
    return it == data.items.end() ? nullptr : it->second.get();
}

// The returned reference is the live list, so Delete can erase through it.
std::vector<TreeItem*>& SiblingsOf(TreeData& data, TreeItem* item) {
    return item->parent != nullptr ? item->parent->children : data.roots;
}

// Walks depth first, parent before children, and enters just the expanded items. The position in
// the output is therefore the row number on screen.
void CollectVisible(const std::vector<TreeItem*>& level, std::vector<TreeItem*>& out) {
    for (TreeItem* item : level) {
        out.push_back(item);
        if (item->state & TVIS_EXPANDED) CollectVisible(item->children, out);
    }
}

// Builds a new list at a cost proportional to the rows shown. The pointers go stale once an item
// is deleted, so do not keep the list across a notification whose handler may change the tree.
std::vector<TreeItem*> Visible(TreeData& data) {
    std::vector<TreeItem*> out;
    CollectVisible(data.roots, out);
    return out;
}

// Counts the ancestors: 0 for a root, 1 for its child.
int LevelOf(const TreeItem* item) {
    int level = 0;
    for (const TreeItem* up = item->parent; up != nullptr; up = up->parent) ++level;
    return level;
}

// A null item is allowed and gives a null handle with zero state and param, which is how a
// selection change from or to nothing is reported.
void FillNotifyItem(TVITEMW& out, TreeItem* item) {
    out.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    out.hItem = item != nullptr ? item->handle : nullptr;
    out.state = item != nullptr ? item->state : 0;
    out.lParam = item != nullptr ? item->param : 0;
}

// Adds an item and returns its new handle, or null when the parent handle is unknown. A null
// parent and TVI_ROOT both mean the top level. No notification is sent.
HTREEITEM Insert(HWND hWnd, const TVINSERTSTRUCTW& insert) {
    Window* window = LookupWindow(hWnd);
    TreeData& data = window->Data<TreeData>();
    TreeItem* parent = nullptr;
    if (insert.hParent != nullptr && insert.hParent != TVI_ROOT) {
        parent = Find(data, insert.hParent);
        if (parent == nullptr) return nullptr;
    }
    auto item = std::make_unique<TreeItem>();
    item->handle = reinterpret_cast<HTREEITEM>(data.nextHandle);
    data.nextHandle += 8;
    item->parent = parent;
    const TVITEMW& fields = insert.item;
    if ((fields.mask & TVIF_TEXT) && fields.pszText != nullptr) item->text = fields.pszText;
    if (fields.mask & TVIF_PARAM) item->param = fields.lParam;
    // Bits outside stateMask are dropped, so a caller that sets TVIF_STATE with a zero mask gets
    // state 0.
    if (fields.mask & TVIF_STATE) item->state = fields.state & fields.stateMask;
    if (fields.mask & TVIF_IMAGE) item->image = fields.iImage;
    if (fields.mask & TVIF_SELECTEDIMAGE) item->selectedImage = fields.iSelectedImage;
    // With checkboxes, an item that brings no state image starts at index 1, which is unchecked.
    // GetCheck treats index 2 as checked.
    if ((window->style & TVS_CHECKBOXES) && (item->state & TVIS_STATEIMAGEMASK) == 0) {
        item->state |= INDEXTOSTATEIMAGEMASK(1);
    }
    std::vector<TreeItem*>& siblings = parent != nullptr ? parent->children : data.roots;
    // Appending is the default. It covers TVI_LAST, a null hInsertAfter and a handle that is not
    // among these siblings.
    auto at = siblings.end();
    if (insert.hInsertAfter == TVI_FIRST) {
        at = siblings.begin();
    } else if (insert.hInsertAfter == TVI_SORT) {
        // Goes before the first sibling that compares greater, so equal texts keep insertion
        // order: "b" put into a, b, c lands after the existing b. The siblings must already be in
        // order for the result to be sorted.
        at = std::find_if(siblings.begin(), siblings.end(),
                          [&](TreeItem* sibling) { return CompareNoCase(sibling->text, item->text) > 0; });
    } else if (insert.hInsertAfter != TVI_LAST && insert.hInsertAfter != nullptr) {
        auto after = std::find_if(siblings.begin(), siblings.end(),
                                  [&](TreeItem* sibling) { return sibling->handle == insert.hInsertAfter; });
        if (after != siblings.end()) at = after + 1;
    }
    // Copy the handle and link the raw pointer before the move below, which leaves item empty.
    HTREEITEM handle = item->handle;
    siblings.insert(at, item.get());
    data.items.emplace(handle, std::move(item));
    return handle;
}

// Lists children before their parent. Delete relies on this order, because unlinking a child
// reaches through its parent's children list.
void CollectSubtree(TreeItem* item, std::vector<HTREEITEM>& out) {
    for (TreeItem* child : item->children) CollectSubtree(child, out);
    out.push_back(item->handle);
}

// Deletes an item with its subtree, or the entire tree for null or TVI_ROOT. It first collects
// handles, then notifies and removes them one at a time. An unknown handle gives FALSE.
BOOL Delete(HWND hWnd, HTREEITEM handle) {
    TreeData& data = DataOf(hWnd);
    std::vector<HTREEITEM> doomed;
    if (handle == nullptr || handle == TVI_ROOT) {
        std::vector<TreeItem*> roots = data.roots;
        for (TreeItem* root : roots) CollectSubtree(root, doomed);
    } else {
        TreeItem* item = Find(data, handle);
        if (item == nullptr) return FALSE;
        CollectSubtree(item, doomed);
    }
    for (HTREEITEM gone : doomed) {
        // The previous notification may have destroyed the window and its data, in which case
        // nothing is left to remove and the call counts as done.
        if (LookupWindow(hWnd) == nullptr) return TRUE;
        TreeData& current = DataOf(hWnd);
        TreeItem* item = Find(current, gone);
        // A handler may already have deleted this item in a nested call; its handle is then simply
        // skipped.
        if (item == nullptr) continue;
        NMTREEVIEWW notify;
        notify.hdr.code = TVN_DELETEITEMW;
        FillNotifyItem(notify.itemOld, item);
        // Sent while the item is still linked and stored, so the parent can still query it and
        // release whatever its param refers to.
        NotifyParent(hWnd, notify.hdr);
        if (LookupWindow(hWnd) == nullptr) return TRUE;
        // Look the item up again, since the handler may have erased it and left the earlier
        // pointer dangling.
        item = Find(current, gone);
        if (item == nullptr) continue;
        auto& siblings = SiblingsOf(current, item);
        siblings.erase(std::remove(siblings.begin(), siblings.end(), item), siblings.end());
        // Clear the handles that refer to the item before it goes. Losing the caret this way sends
        // no TVN_SELCHANGED and selects no neighbour.
        if (current.caret == gone) current.caret = nullptr;
        if (current.dropHilite == gone) current.dropHilite = nullptr;
        current.items.erase(gone);
    }
    return TRUE;
}

// Makes the item reachable by Visible. The item itself is not expanded, and no expansion
// notifications are sent.
void ExpandAncestors(TreeItem* item) {
    for (TreeItem* up = item->parent; up != nullptr; up = up->parent) up->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
}

// The shared path for changing the selection by message, key or mouse; action tells the parent
// which. It asks with TVN_SELCHANGING, makes the change, then reports TVN_SELCHANGED. A null
// handle clears the selection. The result is FALSE for an unknown handle, a refusal, or a window
// or target lost during the first notification.
BOOL SelectCaret(HWND hWnd, HTREEITEM handle, UINT action) {
    TreeData& data = DataOf(hWnd);
    TreeItem* item = handle != nullptr ? Find(data, handle) : nullptr;
    if (handle != nullptr && item == nullptr) return FALSE;
    // Selecting the current caret again succeeds quietly, so the parent sees no repeated change.
    if (handle == data.caret) return TRUE;
    NMTREEVIEWW notify;
    notify.hdr.code = TVN_SELCHANGINGW;
    notify.action = action;
    FillNotifyItem(notify.itemOld, Find(data, data.caret));
    FillNotifyItem(notify.itemNew, item);
    // A nonzero answer from the parent refuses the change, and nothing has been modified yet.
    if (NotifyParent(hWnd, notify.hdr) != 0) return FALSE;
    if (LookupWindow(hWnd) == nullptr) return FALSE;
    TreeData& current = DataOf(hWnd);
    // Fetch both the new and the old item again, as the handler may have deleted either one.
    item = handle != nullptr ? Find(current, handle) : nullptr;
    if (handle != nullptr && item == nullptr) return FALSE;
    TreeItem* old = Find(current, current.caret);
    if (old != nullptr) old->state &= ~TVIS_SELECTED;
    current.caret = handle;
    if (item != nullptr) {
        item->state |= TVIS_SELECTED;
        // A selected item must lie on a visible row, since keyboard movement starts from the
        // caret's position in the visible list.
        ExpandAncestors(item);
    }
    // Start from a clean structure; old and item are still good here because nothing has called
    // out since they were looked up.
    notify = NMTREEVIEWW();
    notify.hdr.code = TVN_SELCHANGEDW;
    notify.action = action;
    FillNotifyItem(notify.itemOld, old);
    FillNotifyItem(notify.itemNew, item);
    NotifyParent(hWnd, notify.hdr);
    return TRUE;
}

// The user's expansion notifies (TVN_ITEMEXPANDING may refuse it); TVM_EXPAND does not, as
// on Windows.
BOOL ExpandItem(HWND hWnd, HTREEITEM handle, UINT code, bool byUser) {
    TreeData& data = DataOf(hWnd);
    TreeItem* item = Find(data, handle);
    // An item without children cannot be expanded or collapsed, so the TVIS_EXPANDED bit is not
    // changed here for a leaf.
    if (item == nullptr || item->children.empty()) return FALSE;
    // The low two bits hold the action: 1 collapse, 2 expand, 3 toggle. Modifier flags in higher
    // bits are ignored.
    UINT action = code & 0x3;
    bool expand = action == TVE_EXPAND || (action == TVE_TOGGLE && !(item->state & TVIS_EXPANDED));
    if (action == 0) return FALSE;
    // Already in the wanted state, so report success without notifying.
    if (expand == ((item->state & TVIS_EXPANDED) != 0)) return TRUE;
    NMTREEVIEWW notify;
    notify.action = expand ? TVE_EXPAND : TVE_COLLAPSE;
    FillNotifyItem(notify.itemNew, item);
    if (byUser) {
        notify.hdr.code = TVN_ITEMEXPANDINGW;
        // Window loss is tested right after the call, before the data is touched again. Either
        // case gives up with the item's expansion unchanged by this call.
        if (NotifyParent(hWnd, notify.hdr) != 0 || LookupWindow(hWnd) == nullptr) return FALSE;
        item = Find(DataOf(hWnd), handle);
        if (item == nullptr) return FALSE;
    }
    if (expand) {
        item->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    } else {
        item->state &= ~TVIS_EXPANDED;
        // A selection hidden by the collapse moves to the collapsed item.
        TreeData& current = DataOf(hWnd);
        // Climbs from the caret. Reaching a node whose parent is the collapsed item proves the
        // caret lies below it; a caret on the item itself or elsewhere is left alone.
        for (TreeItem* up = Find(current, current.caret); up != nullptr; up = up->parent) {
            if (up->parent == item) {
                // This notifies the parent, which may refuse or delete items, so the loop has to
                // stop here: its up pointer may no longer be good.
                SelectCaret(hWnd, handle, TVC_UNKNOWN);
                break;
            }
        }
    }
    // Moving the selection above may have run parent code, so the window and the item are checked
    // again before the final notification.
    if (byUser && LookupWindow(hWnd) != nullptr) {
        item = Find(DataOf(hWnd), handle);
        if (item == nullptr) return TRUE;
        // Only the header and the item are refreshed; the action set earlier still describes this
        // expansion.
        notify.hdr = NMHDR();
        notify.hdr.code = TVN_ITEMEXPANDEDW;
        FillNotifyItem(notify.itemNew, item);
        NotifyParent(hWnd, notify.hdr);
    }
    return TRUE;
}

// Horizontal zones of one row, from left to right: indent with button, state icon, icon, label.
// Equal neighbouring edges mean that the zone is absent.
struct ItemLayout {
    RECT row{};
    int buttonLeft = 0;  // the button column, when the item has one
    bool hasButton = false;
    int stateLeft = 0;
    int iconLeft = 0;
    int labelLeft = 0;
    int labelRight = 0;
};

// The row is the index in the visible list. For a level 1 item with TVS_LINESATROOT, columns is 2,
// so the button starts at 19 and the state icon at 38. With checkboxes and a normal image list the
// icon starts at 54 and the label at 70; a three-letter text ends at 70 + 21 + 4 = 95.
ItemLayout LayoutOf(const Window& window, const TreeData& data, const TreeItem* item, int row) {
    ItemLayout layout;
    RECT client = ClientArea(window);
    layout.row = RECT{0, row * kRowHeight, client.right - client.left, (row + 1) * kRowHeight};
    int columns = LevelOf(item) + ((window.style & TVS_LINESATROOT) ? 1 : 0);
    // A button needs an indent column to sit in, so roots get one only with TVS_LINESATROOT.
    layout.hasButton = columns > 0 && (window.style & TVS_HASBUTTONS) && !item->children.empty();
    layout.buttonLeft = (columns - 1) * kIndent;
    int x = columns * kIndent;
    layout.stateLeft = x;
    if ((window.style & TVS_CHECKBOXES) || data.stateImages != 0) x += kIconWidth;
    layout.iconLeft = x;
    if (data.normalImages != 0) x += kIconWidth;
    layout.labelLeft = x;
    layout.labelRight = x + static_cast<int>(item->text.size()) * kCharWidth + 4;
    return layout;
}

// Fills info.hItem and info.flags for the client point in info.pt and returns the same handle. A
// point outside the client area or below the last row gives null, with flags that tell which.
HTREEITEM HitTestItem(HWND hWnd, TVHITTESTINFO& info) {
    Window* window = LookupWindow(hWnd);
    TreeData& data = window->Data<TreeData>();
    RECT client = ClientArea(*window);
    int width = client.right - client.left;
    int height = client.bottom - client.top;
    info.hItem = nullptr;
    info.flags = 0;
    // Outside flags can combine, such as above and to the left for a point with both coordinates
    // negative.
    if (info.pt.x < 0) info.flags |= TVHT_TOLEFT;
    if (info.pt.x >= width) info.flags |= TVHT_TORIGHT;
    if (info.pt.y < 0) info.flags |= TVHT_ABOVE;
    if (info.pt.y >= height) info.flags |= TVHT_BELOW;
    if (info.flags != 0) return nullptr;
    std::vector<TreeItem*> visible = Visible(data);
    int row = info.pt.y / kRowHeight;
    if (row >= static_cast<int>(visible.size())) {
        info.flags = TVHT_NOWHERE;
        return nullptr;
    }
    TreeItem* item = visible[static_cast<std::size_t>(row)];
    ItemLayout layout = LayoutOf(*window, data, item, row);
    int x = info.pt.x;
    // Test the button before the indent, because its column lies inside the indent and would
    // otherwise be reported as TVHT_ONITEMINDENT.
    if (layout.hasButton && x >= layout.buttonLeft && x < layout.buttonLeft + kIndent) {
        info.flags = TVHT_ONITEMBUTTON;
    } else if (x < layout.stateLeft) {
        info.flags = TVHT_ONITEMINDENT;
    } else if (x < layout.iconLeft) {
        info.flags = TVHT_ONITEMSTATEICON;
    } else if (x < layout.labelLeft) {
        info.flags = TVHT_ONITEMICON;
    } else if (x < layout.labelRight) {
        // The zones are tested from left to right, so passing each edge in turn is enough to place
        // x. For the row traced at LayoutOf, x = 80 is on the label and x = 95 is to its right.
        info.flags = TVHT_ONITEMLABEL;
    } else {
        info.flags = TVHT_ONITEMRIGHT;
    }
    info.hItem = item->handle;
    return item->handle;
}

// Index 2 becomes 1 and any other index becomes 2; the remaining state bits are kept.
void ToggleCheck(TreeItem* item) {
    UINT image = (item->state & TVIS_STATEIMAGEMASK) >> 12;
    item->state = (item->state & ~TVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2);
}

LRESULT SimpleNotify(HWND hWnd, UINT code) {
    NMHDR header;
    header.code = code;
    return NotifyParent(hWnd, header);
}

// Reports the key first, then acts on it. The parent's answer is not used, so it cannot suppress
// the action through the return value.
void OnKey(HWND hWnd, UINT key) {
    NMTVKEYDOWN keyDown;
    keyDown.hdr.code = TVN_KEYDOWN;
    keyDown.wVKey = static_cast<WORD>(key);
    NotifyParent(hWnd, keyDown.hdr);
    // Take the data and the visible list only after the notification, since the handler may have
    // changed the tree.
    if (LookupWindow(hWnd) == nullptr) return;
    TreeData& data = DataOf(hWnd);
    std::vector<TreeItem*> visible = Visible(data);
    if (visible.empty()) return;
    TreeItem* caret = Find(data, data.caret);
    auto at = std::find(visible.begin(), visible.end(), caret);
    // With no caret the index is -1, so Down selects row 0 and Up also settles on row 0.
    std::ptrdiff_t index = at == visible.end() ? -1 : at - visible.begin();
    std::ptrdiff_t last = static_cast<std::ptrdiff_t>(visible.size()) - 1;
    // Clamping stops movement at both ends: Page Up from row 4 asks for -6 and selects row 0.
    auto selectAt = [&](std::ptrdiff_t i) {
        SelectCaret(hWnd, visible[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(i, 0, last))]->handle,
                    TVC_BYKEYBOARD);
    };
    switch (key) {
        case VK_UP: selectAt(index <= 0 ? 0 : index - 1); break;
        case VK_DOWN: selectAt(index + 1); break;
        case VK_HOME: selectAt(0); break;
        case VK_END: selectAt(last); break;
        case VK_PRIOR: selectAt(index - 10); break;
        case VK_NEXT: selectAt(index + 10); break;
        case VK_LEFT:
            if (caret == nullptr) break;
            // Left collapses an expanded item first; on a collapsed item or a leaf it moves to the
            // parent.
            if (caret->state & TVIS_EXPANDED) ExpandItem(hWnd, caret->handle, TVE_COLLAPSE, true);
            else if (caret->parent != nullptr) SelectCaret(hWnd, caret->parent->handle, TVC_BYKEYBOARD);
            break;
        case VK_RIGHT:
            if (caret == nullptr || caret->children.empty()) break;
            // Right mirrors this: the first press opens the item, the next moves to its first
            // child.
            if (!(caret->state & TVIS_EXPANDED)) ExpandItem(hWnd, caret->handle, TVE_EXPAND, true);
            else SelectCaret(hWnd, caret->children.front()->handle, TVC_BYKEYBOARD);
            break;
        case VK_ADD:
            if (caret != nullptr) ExpandItem(hWnd, caret->handle, TVE_EXPAND, true);
            break;
        case VK_SUBTRACT:
            if (caret != nullptr) ExpandItem(hWnd, caret->handle, TVE_COLLAPSE, true);
            break;
        case VK_SPACE:
            if (caret != nullptr && (LookupWindow(hWnd)->style & TVS_CHECKBOXES)) ToggleCheck(caret);
            break;
        default: break;
    }
}

// Handles a press and the second press of a double click. The hit is found before the focus
// change, whose notification can run parent code, and the window is checked afterwards.
void OnButtonDown(HWND hWnd, LPARAM lParam, bool doubleClick) {
    TVHITTESTINFO info;
    info.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    HTREEITEM hit = HitTestItem(hWnd, info);
    ::SetFocus(hWnd);
    if (hit == nullptr || LookupWindow(hWnd) == nullptr) return;
    // A button toggles on a single press, while the icon, state icon or label needs a double
    // click.
    if (info.flags == TVHT_ONITEMBUTTON || (doubleClick && (info.flags & TVHT_ONITEM))) {
        ExpandItem(hWnd, hit, TVE_TOGGLE, true);
        // A single press on a button leaves the selection where it was, apart from a caret hidden
        // by the collapse.
        if (!doubleClick) return;
    }
    if (info.flags & TVHT_ONITEM) {
        // A press on the check box toggles it and then also selects the item.
        if (info.flags == TVHT_ONITEMSTATEICON && (LookupWindow(hWnd)->style & TVS_CHECKBOXES)) {
            if (TreeItem* item = Find(DataOf(hWnd), hit)) ToggleCheck(item);
        }
        if (LookupWindow(hWnd) != nullptr) SelectCaret(hWnd, hit, TVC_BYMOUSE);
    }
}

} // namespace

// The window procedure. Messages for a window that is no longer registered return 0. The data
// reference is taken before the switch, so do not use it after a call that may notify the parent.
LRESULT TreeViewProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = LookupWindow(hWnd);
    if (window == nullptr) return 0;
    TreeData& data = window->Data<TreeData>();
    switch (message) {
        case TVM_INSERTITEMW: {
            auto* insert = reinterpret_cast<const TVINSERTSTRUCTW*>(lParam);
            return insert != nullptr ? reinterpret_cast<LRESULT>(Insert(hWnd, *insert)) : 0;
        }
        case TVM_DELETEITEM: return Delete(hWnd, reinterpret_cast<HTREEITEM>(lParam));
        case TVM_GETCOUNT: return static_cast<LRESULT>(data.items.size());
        case TVM_GETNEXTITEM: {
            auto handle = reinterpret_cast<HTREEITEM>(lParam);
            TreeItem* item = Find(data, handle);
            TreeItem* result = nullptr;
            switch (wParam) {
                case TVGN_ROOT:
                // With no scroll position, the first visible item is the first root.
                case TVGN_FIRSTVISIBLE: result = data.roots.empty() ? nullptr : data.roots.front(); break;
                case TVGN_CARET: result = Find(data, data.caret); break;
                case TVGN_DROPHILITE: result = Find(data, data.dropHilite); break;
                case TVGN_CHILD:
                    if (handle == nullptr || handle == TVI_ROOT) result = data.roots.empty() ? nullptr : data.roots.front();
                    else if (item != nullptr && !item->children.empty()) result = item->children.front();
                    break;
                case TVGN_PARENT: result = item != nullptr ? item->parent : nullptr; break;
                case TVGN_NEXT:
                case TVGN_PREVIOUS:
                    if (item != nullptr) {
                        auto& siblings = SiblingsOf(data, item);
                        auto at = std::find(siblings.begin(), siblings.end(), item);
                        // at is valid here because an item is linked in its sibling list for as
                        // long as it is in the map.
                        if (wParam == TVGN_NEXT && at + 1 != siblings.end()) result = *(at + 1);
                        if (wParam == TVGN_PREVIOUS && at != siblings.begin()) result = *(at - 1);
                    }
                    break;
                case TVGN_NEXTVISIBLE:
                case TVGN_PREVIOUSVISIBLE:
                case TVGN_LASTVISIBLE: {
                    std::vector<TreeItem*> visible = Visible(data);
                    if (wParam == TVGN_LASTVISIBLE) {
                        result = visible.empty() ? nullptr : visible.back();
                        break;
                    }
                    auto at = std::find(visible.begin(), visible.end(), item);
                    // An item hidden under a collapsed parent, or a null one, has no row and so no
                    // visible neighbours.
                    if (at == visible.end()) break;
                    if (wParam == TVGN_NEXTVISIBLE && at + 1 != visible.end()) result = *(at + 1);
                    if (wParam == TVGN_PREVIOUSVISIBLE && at != visible.begin()) result = *(at - 1);
                    break;
                }
                default: break;
            }
            return reinterpret_cast<LRESULT>(result != nullptr ? result->handle : nullptr);
        }
        case TVM_GETITEMW: {
            auto* out = reinterpret_cast<TVITEMW*>(lParam);
            TreeItem* item = out != nullptr ? Find(data, out->hItem) : nullptr;
            if (item == nullptr) return FALSE;
            if ((out->mask & TVIF_TEXT) && out->pszText != nullptr && out->cchTextMax > 0) {
                // Copies what fits and leaves room for the terminator: "hello" with cchTextMax 4
                // gives "hel". The caller gets no sign of truncation beyond a full buffer.
                std::size_t count = std::min(item->text.size(), static_cast<std::size_t>(out->cchTextMax) - 1);
                item->text.copy(out->pszText, count);
                out->pszText[count] = L'\0';
            }
            if (out->mask & TVIF_PARAM) out->lParam = item->param;
            // A zero stateMask counts as a request for the whole state.
            if (out->mask & TVIF_STATE) out->state = item->state & (out->stateMask != 0 ? out->stateMask : ~0u);
            if (out->mask & TVIF_IMAGE) out->iImage = item->image;
            if (out->mask & TVIF_SELECTEDIMAGE) out->iSelectedImage = item->selectedImage;
            if (out->mask & TVIF_CHILDREN) out->cChildren = item->children.empty() ? 0 : 1;
            return TRUE;
        }
        case TVM_SETITEMW: {
            auto* in = reinterpret_cast<const TVITEMW*>(lParam);
            TreeItem* item = in != nullptr ? Find(data, in->hItem) : nullptr;
            if (item == nullptr) return FALSE;
            if ((in->mask & TVIF_TEXT) && in->pszText != nullptr) item->text = in->pszText;
            if (in->mask & TVIF_PARAM) item->param = in->lParam;
            // Changes the masked bits and keeps the rest: state 0x1020 with mask 0xF000 and new
            // value 0x2000 becomes 0x2020. The bits are written directly, without notifications.
            if (in->mask & TVIF_STATE) item->state = (item->state & ~in->stateMask) | (in->state & in->stateMask);
            if (in->mask & TVIF_IMAGE) item->image = in->iImage;
            if (in->mask & TVIF_SELECTEDIMAGE) item->selectedImage = in->iSelectedImage;
            return TRUE;
        }
        case TVM_GETITEMSTATE: {
            TreeItem* item = Find(data, reinterpret_cast<HTREEITEM>(wParam));
            return item != nullptr ? static_cast<LRESULT>(item->state & static_cast<UINT>(lParam)) : 0;
        }
        case TVM_SELECTITEM: {
            auto handle = reinterpret_cast<HTREEITEM>(lParam);
            if (wParam == TVGN_CARET) return SelectCaret(hWnd, handle, TVC_UNKNOWN);
            TreeItem* item = Find(data, handle);
            if (handle != nullptr && item == nullptr) return FALSE;
            if (wParam == TVGN_DROPHILITE) {
                // Take the mark off the old target before setting the new one, so the highlight
                // moves instead of spreading. A null handle just clears it.
                if (TreeItem* old = Find(data, data.dropHilite)) old->state &= ~TVIS_DROPHILITED;
                data.dropHilite = handle;
                if (item != nullptr) item->state |= TVIS_DROPHILITED;
                return TRUE;
            }
            if (wParam == TVGN_FIRSTVISIBLE) {
                // There is nothing to scroll, so opening the ancestors is the whole effect.
                if (item != nullptr) ExpandAncestors(item);
                return TRUE;
            }
            return FALSE;
        }
        // The result of passing false is a silent expansion, though a collapse can still send
        // selection notifications when it hides the caret.
        case TVM_EXPAND: return ExpandItem(hWnd, reinterpret_cast<HTREEITEM>(lParam), static_cast<UINT>(wParam), false);
        case TVM_ENSUREVISIBLE: {
            TreeItem* item = Find(data, reinterpret_cast<HTREEITEM>(lParam));
            if (item == nullptr) return FALSE;
            ExpandAncestors(item);
            return TRUE;
        }
        case TVM_SORTCHILDREN: {
            auto handle = reinterpret_cast<HTREEITEM>(lParam);
            TreeItem* item = Find(data, handle);
            // Null and TVI_ROOT sort the top level. One level is sorted, not the levels below it,
            // and the stable sort keeps equal texts in their present order.
            std::vector<TreeItem*>* level = (handle == nullptr || handle == TVI_ROOT) ? &data.roots
                                            : item != nullptr                         ? &item->children
                                                                                      : nullptr;
            if (level == nullptr) return FALSE;
            std::stable_sort(level->begin(), level->end(), [](TreeItem* a, TreeItem* b) {
                return CompareNoCase(a->text, b->text) < 0;
            });
            return TRUE;
        }
        case TVM_GETVISIBLECOUNT: {
            RECT client = ClientArea(*window);
            // Counts whole rows that fit, whatever the number of items: a height of 100 gives 6.
            return (client.bottom - client.top) / kRowHeight;
        }
        case TVM_SETIMAGELIST: {
            LPARAM& slot = wParam == TVSIL_STATE ? data.stateImages : data.normalImages;
            LPARAM previous = slot;
            slot = lParam;
            return previous;
        }
        case TVM_GETIMAGELIST: return wParam == TVSIL_STATE ? data.stateImages : data.normalImages;
        case TVM_GETITEMRECT: {
            auto* rect = reinterpret_cast<RECT*>(lParam);
            if (rect == nullptr) return FALSE;
            HTREEITEM handle = nullptr;
            // On input the start of the rectangle holds the item handle, as the Win32 message
            // defines it. Copy it out before the result overwrites the same memory.
            std::memcpy(&handle, rect, sizeof handle);
            std::vector<TreeItem*> visible = Visible(data);
            auto at = std::find_if(visible.begin(), visible.end(), [&](TreeItem* i) { return i->handle == handle; });
            // An item under a collapsed ancestor has no rectangle. A row beyond the bottom of the
            // client area still gets one.
            if (at == visible.end()) return FALSE;
            ItemLayout layout = LayoutOf(*window, data, *at, static_cast<int>(at - visible.begin()));
            *rect = layout.row;
            // A nonzero wParam narrows the result to the label; otherwise it spans the client
            // width.
            if (wParam) {
                rect->left = layout.labelLeft;
                rect->right = layout.labelRight;
            }
            return TRUE;
        }
        case TVM_HITTEST: {
            auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
            return info != nullptr ? reinterpret_cast<LRESULT>(HitTestItem(hWnd, *info)) : 0;
        }
        case WM_SETFOCUS: SimpleNotify(hWnd, NM_SETFOCUS); return 0;
        case WM_KILLFOCUS: SimpleNotify(hWnd, NM_KILLFOCUS); return 0;
        case WM_KEYDOWN: OnKey(hWnd, static_cast<UINT>(wParam)); return 0;
        case WM_LBUTTONDOWN: OnButtonDown(hWnd, lParam, false); return 0;
        case WM_LBUTTONDBLCLK:
            OnButtonDown(hWnd, lParam, true);
            // The press handler may have led to the window's destruction, so check before
            // notifying.
            if (LookupWindow(hWnd) != nullptr) SimpleNotify(hWnd, NM_DBLCLK);
            return 0;
        case WM_LBUTTONUP: SimpleNotify(hWnd, NM_CLICK); return 0;
        case WM_RBUTTONUP: SimpleNotify(hWnd, NM_RCLICK); return 0;
        default: return DefaultWindowProc(hWnd, message, wParam, lParam);
    }
}

// Selects an item as a mouse click would, so the parent sees TVC_BYMOUSE and can refuse. A missing
// or disabled window gives FALSE.
BOOL UserSelectTreeItem(HWND hWnd, HTREEITEM hItem) {
    Window* window = LookupWindow(hWnd);
    if (window == nullptr || (window->style & WS_DISABLED)) return FALSE;
    return SelectCaret(hWnd, hItem, TVC_BYMOUSE);
}

} // namespace classlib::detail

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(L"SysTreeView32", nullptr, dwStyle, rect, pParentWnd, nID);
}

HTREEITEM CTreeCtrl::InsertItem(LPTVINSERTSTRUCT lpInsertStruct) {
    return reinterpret_cast<HTREEITEM>(::SendMessageW(m_hWnd, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(lpInsertStruct)));
}

// The field-by-field form that the text overloads below end in. nMask decides which of the
// arguments the window reads.
HTREEITEM CTreeCtrl::InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                                UINT nStateMask, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter) {
    TVINSERTSTRUCTW insert;
    insert.hParent = hParent;
    insert.hInsertAfter = hInsertAfter;
    insert.item.mask = nMask;
    // The cast is harmless to the caller's text, because insertion just reads the string and
    // copies it into the item.
    insert.item.pszText = const_cast<LPWSTR>(lpszItem);
    insert.item.iImage = nImage;
    insert.item.iSelectedImage = nSelectedImage;
    insert.item.state = nState;
    insert.item.stateMask = nStateMask;
    insert.item.lParam = lParam;
    return InsertItem(&insert);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter) {
    return InsertItem(TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0, hParent, hInsertAfter);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent,
                                HTREEITEM hInsertAfter) {
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, lpszItem, nImage, nSelectedImage, 0, 0, 0, hParent,
                      hInsertAfter);
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem) {
    return static_cast<BOOL>(::SendMessageW(m_hWnd, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(hItem)));
}

BOOL CTreeCtrl::DeleteAllItems() { return DeleteItem(TVI_ROOT); }

HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM hItem, UINT nCode) const {
    return reinterpret_cast<HTREEITEM>(::SendMessageW(m_hWnd, TVM_GETNEXTITEM, nCode, reinterpret_cast<LPARAM>(hItem)));
}

HTREEITEM CTreeCtrl::GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_CHILD); }
HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXT); }
HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUS); }
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PARENT); }
HTREEITEM CTreeCtrl::GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
HTREEITEM CTreeCtrl::GetNextVisibleItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXTVISIBLE); }
HTREEITEM CTreeCtrl::GetPrevVisibleItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUSVISIBLE); }
HTREEITEM CTreeCtrl::GetLastVisibleItem() const { return GetNextItem(nullptr, TVGN_LASTVISIBLE); }
HTREEITEM CTreeCtrl::GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
HTREEITEM CTreeCtrl::GetDropHilightItem() const { return GetNextItem(nullptr, TVGN_DROPHILITE); }

BOOL CTreeCtrl::GetItem(TVITEM* pItem) const {
    return static_cast<BOOL>(::SendMessageW(m_hWnd, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(pItem)));
}

BOOL CTreeCtrl::SetItem(TVITEM* pItem) {
    return static_cast<BOOL>(::SendMessageW(m_hWnd, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(pItem)));
}

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const {
    // Grow the buffer until the whole text fits.
    for (int size = 256;; size *= 4) {
        CString text;
        TVITEMW item;
        item.mask = TVIF_TEXT;
        item.hItem = hItem;
        item.pszText = text.GetBufferSetLength(size);
        item.cchTextMax = size;
        if (!GetItem(&item)) return CString();
        // Sets the length to the first terminator; without it the string would keep the full
        // buffer length.
        text.ReleaseBuffer();
        if (text.GetLength() < size - 1 || size > (1 << 24)) return text;
    }
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCTSTR lpszItem) {
    TVITEMW item;
    item.mask = TVIF_TEXT;
    item.hItem = hItem;
    // TVM_SETITEM ignores a null text pointer, so null is turned into an empty string to clear the
    // text.
    item.pszText = const_cast<LPWSTR>(lpszItem != nullptr ? lpszItem : L"");
    return SetItem(&item);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const {
    TVITEMW item;
    item.mask = TVIF_PARAM;
    item.hItem = hItem;
    // Returns 0 for an unknown item, which looks the same as stored data of 0.
    return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData) {
    TVITEMW item;
    item.mask = TVIF_PARAM;
    item.hItem = hItem;
    item.lParam = static_cast<LPARAM>(dwData);
    return SetItem(&item);
}

UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const {
    return static_cast<UINT>(::SendMessageW(m_hWnd, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(hItem), nStateMask));
}

BOOL CTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask) {
    TVITEMW item;
    item.mask = TVIF_STATE;
    item.hItem = hItem;
    item.state = nState;
    item.stateMask = nStateMask;
    return SetItem(&item);
}

// On failure the two output arguments keep their former values.
BOOL CTreeCtrl::GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const {
    TVITEMW item;
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    item.hItem = hItem;
    if (!GetItem(&item)) return FALSE;
    nImage = item.iImage;
    nSelectedImage = item.iSelectedImage;
    return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage) {
    TVITEMW item;
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    item.hItem = hItem;
    item.iImage = nImage;
    item.iSelectedImage = nSelectedImage;
    return SetItem(&item);
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const {
    TVITEMW item;
    item.mask = TVIF_CHILDREN;
    item.hItem = hItem;
    return (GetItem(&item) && item.cChildren != 0) ? TRUE : FALSE;
}

UINT CTreeCtrl::GetCount() const { return static_cast<UINT>(::SendMessageW(m_hWnd, TVM_GETCOUNT, 0, 0)); }
UINT CTreeCtrl::GetVisibleCount() const { return static_cast<UINT>(::SendMessageW(m_hWnd, TVM_GETVISIBLECOUNT, 0, 0)); }

BOOL CTreeCtrl::Select(HTREEITEM hItem, UINT nCode) {
    return static_cast<BOOL>(::SendMessageW(m_hWnd, TVM_SELECTITEM, nCode, reinterpret_cast<LPARAM>(hItem)));
}

BOOL CTreeCtrl::SelectItem(HTREEITEM hItem) { return Select(hItem, TVGN_CARET); }
BOOL CTreeCtrl::SelectDropTarget(HTREEITEM hItem) { return Select(hItem, TVGN_DROPHILITE); }
BOOL CTreeCtrl::SelectSetFirstVisible(HTREEITEM hItem) { return Select(hItem, TVGN_FIRSTVISIBLE); }

BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode) {
    return static_cast<BOOL>(::SendMessageW(m_hWnd, TVM_EXPAND, nCode, reinterpret_cast<LPARAM>(hItem)));
}

BOOL CTreeCtrl::EnsureVisible(HTREEITEM hItem) {
    return static_cast<BOOL>(::SendMessageW(m_hWnd, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(hItem)));
}

BOOL CTreeCtrl::SortChildren(HTREEITEM hItem) {
    return static_cast<BOOL>(::SendMessageW(m_hWnd, TVM_SORTCHILDREN, 0, reinterpret_cast<LPARAM>(hItem)));
}

BOOL CTreeCtrl::GetCheck(HTREEITEM hItem) const {
    // Shifts the state image index down from bits 12 to 15; state 0x2000 gives 2, which is
    // checked.
    return ((GetItemState(hItem, TVIS_STATEIMAGEMASK) >> 12) == 2) ? TRUE : FALSE;
}

BOOL CTreeCtrl::SetCheck(HTREEITEM hItem, BOOL fCheck) {
    // Writes index 2 or 1 under the state image mask, so selection and expansion bits survive.
    return SetItemState(hItem, INDEXTOSTATEIMAGEMASK(fCheck ? 2 : 1), TVIS_STATEIMAGEMASK);
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const {
    if (lpRect == nullptr) return FALSE;
    // Passes the item in the rectangle's own memory, where the TVM_GETITEMRECT handler reads it.
    // When the call fails, the rectangle is left holding the handle's bytes.
    std::memcpy(static_cast<void*>(lpRect), &hItem, sizeof hItem);
    return static_cast<BOOL>(::SendMessageW(m_hWnd, TVM_GETITEMRECT, bTextOnly, reinterpret_cast<LPARAM>(lpRect)));
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const {
    TVHITTESTINFO info;
    info.pt = pt;
    HTREEITEM hit = HitTest(&info);
    if (pFlags != nullptr) *pFlags = info.flags;
    return hit;
}

HTREEITEM CTreeCtrl::HitTest(TVHITTESTINFO* pHitTestInfo) const {
    return reinterpret_cast<HTREEITEM>(::SendMessageW(m_hWnd, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(pHitTestInfo)));
}

CImageList* CTreeCtrl::SetImageList(CImageList* pImageList, int nImageListType) {
    // Type 2 picks the state list and other values the normal one. Binding a reference to the
    // member lets the swap below serve both.
    CImageList*& slot = nImageListType == 2 ? m_pStateImages : m_pNormalImages;
    CImageList* previous = slot;
    slot = pImageList;
    return previous;
}

CImageList* CTreeCtrl::GetImageList(int nImageListType) const {
    return nImageListType == 2 ? m_pStateImages : m_pNormalImages;
}
