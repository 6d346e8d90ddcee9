// The debug-variable dialog and its check boxes.
#include "diagnostics/CKVDebugVariableDialog.h"

#include "platform/classlib/CDataExchange.h"
#include "platform/classlib/DialogTemplate.h"

#include <iterator>
#include <memory>
#include <vector>

namespace {

/// A visible child window that is an automatic check box.
constexpr DWORD kBoxStyle = 0x50000003;

}  // namespace

namespace {

/// The box objects, kept to the end of the process.
std::vector<std::unique_ptr<CKVCheckBox>>& OwnedBoxes() {
    // Held through pointers, so a box keeps its address while the vector grows; the map uses that
    // address as its key.
    static std::vector<std::unique_ptr<CKVCheckBox>> boxes;
    return boxes;
}

}  // namespace

std::map<CKVCheckBox*, KVDebugVariableEntry*>& DebugCheckBoxMap() {
    static std::map<CKVCheckBox*, KVDebugVariableEntry*> boxes;
    return boxes;
}

IMPLEMENT_DYNAMIC(CKVCheckBox, CButton)

BEGIN_MESSAGE_MAP(CKVCheckBox, CButton)
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CKVCheckBox::~CKVCheckBox() = default;

void CKVCheckBox::OnLButtonUp(UINT flags, CPoint point) {
    // The button first takes the release as its click, so the box shows its new state.
    Default();
    const auto& boxes = DebugCheckBoxMap();
    // A box without an entry in the map only takes the click and changes no variable.
    const auto found = boxes.find(this);
    if (found == boxes.end() || found->second == nullptr) return;
    const int value = GetCheck() == BST_CHECKED ? 1 : 0;
    // Several cells can be registered under one name; they all get the same value, and null cells
    // are skipped.
    for (int* cell : found->second->m_Cells)
        if (cell != nullptr) *cell = value;
}

IMPLEMENT_DYNAMIC(CKVDebugVariableDialog, CDialog)

BEGIN_MESSAGE_MAP(CKVDebugVariableDialog, CDialog)
    // Command ids arrive as their low 16 bits: 80000 comes as 14464.
    ON_COMMAND_RANGE(CKVDebugVariableDialog::IDC_FIRST_BOX & 0xFFFF, CKVDebugVariableDialog::IDC_LAST_BOX & 0xFFFF,
                     &CKVDebugVariableDialog::OnBoxCommand)
END_MESSAGE_MAP()

CKVDebugVariableDialog::CKVDebugVariableDialog(CWnd* parent) : CDialog(IDD, parent) { RegisterTemplate(); }

CKVDebugVariableDialog::~CKVDebugVariableDialog() = default;

// Only OK and Cancel are in the template. The check boxes depend on the names registered at run
// time, so OnInitDialog creates them.
void CKVDebugVariableDialog::RegisterTemplate() {
    if (AfxFindDialogTemplate(IDD) != nullptr) return;
    DialogTemplate layout;
    layout.caption = L"Debug Variables";
    layout.rect = {0, 0, 1000, 240};
    DialogItemTemplate ok = classlib::PushButton(IDOK, L"OK", true);
    ok.rect = {830, 200, 900, 225};
    DialogItemTemplate cancel = classlib::PushButton(IDCANCEL, L"Cancel");
    cancel.rect = {910, 200, 990, 225};
    layout.items = {ok, cancel};
    AfxRegisterDialogTemplate(IDD, std::move(layout));
}

// Fills a column from top to bottom, then moves 200 to the right. For i = 23 the column is 2, the
// left edge 402 and the top 15 * 3 + 2 = 47, giving {402, 47, 602, 60}.
RECT CKVDebugVariableDialog::BoxRect(int i) {
    const int column = i / 10;
    const int left = 200 * column + 2;
    const int top = 15 * (i - 10 * column) + 2;
    return RECT{left, top, left + 200, top + 13};
}

void CKVDebugVariableDialog::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }

BOOL CKVDebugVariableDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    KVDebugVariableEntry* const* table = GetDebugVariableTable();
    auto& boxes = DebugCheckBoxMap();
    if (m_bControlsCreated == 0 || table[0] == nullptr) {
        for (int i = 0; i < KV_MAX_DEBUG_VARIABLES; ++i) {
            KVDebugVariableEntry* entry = table[i];
            // An empty slot is skipped but still uses up its index, so it leaves a gap in the
            // column and in the ids.
            if (entry == nullptr) continue;
            OwnedBoxes().push_back(std::make_unique<CKVCheckBox>());
            CKVCheckBox* box = OwnedBoxes().back().get();
            box->Create(entry->m_strName.GetString(), kBoxStyle, BoxRect(i), this, IDC_FIRST_BOX + i);
            boxes[box] = entry;
        }
        m_bControlsCreated = 1;
        return TRUE;
    }
    int i = 0;
    // A reopened dialog needs new windows for the existing box objects. Position and id now follow
    // the map from its end, not the table, so a box may move; its entry moves with it, and a click
    // still reaches the right cells.
    for (auto at = boxes.rbegin(); at != boxes.rend(); ++at, ++i) {
        CKVCheckBox* box = at->first;
        KVDebugVariableEntry* entry = at->second;
        box->Create(entry->m_strName.GetString(), kBoxStyle, BoxRect(i), this, IDC_FIRST_BOX + i);
        // The first cell stands for the whole name, since a click writes the same value to each.
        // With no cell, or a null first one, the box is shown unchecked.
        box->SetCheck(!entry->m_Cells.empty() && entry->m_Cells.front() != nullptr && *entry->m_Cells.front() != 0
                          ? BST_CHECKED
                          : BST_UNCHECKED);
    }
    return TRUE;
}

IMPLEMENT_DYNAMIC(CColorStaticText, CStatic)

CColorStaticText::~CColorStaticText() = default;
