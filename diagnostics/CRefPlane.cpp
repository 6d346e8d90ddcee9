// The reference-plane test dialog.
#include "diagnostics/CRefPlane.h"

#include "platform/classlib/CDataExchange.h"
#include "platform/classlib/DialogTemplate.h"
#include "platform/windows/MessageBox.h"

#include <cwchar>

namespace {

constexpr double kLeastOffset = 0.0;
constexpr double kGreatestOffset = 500000.0;

DialogItemTemplate Placed(DialogItemTemplate item, RECT rect) {
    item.rect = rect;
    return item;
}

/// An offset outside the range is refused with the class library's message: the dialog stays
/// open on the edit box.
void ValidateOffset(CDataExchange* pDX, double value) {
    // Acts on the way from the boxes to the members alone; filling the boxes is never refused.
    // Both bounds are accepted: 0 and 500000 pass, -1 and 500001 do not.
    if (!pDX->m_bSaveAndValidate || (value >= kLeastOffset && value <= kGreatestOffset)) return;
    wchar_t text[128] = {};
    // With %g the greatest bound prints as 500000; from a million up it would turn to the exponent
    // form, 1e+06.
    std::swprintf(text, 128, L"Please enter a number between %g and %g.", kLeastOffset, kGreatestOffset);
    MessageBoxW(nullptr, text, nullptr, MB_OK | MB_ICONEXCLAMATION);
    pDX->Fail();
}

}  // namespace

IMPLEMENT_DYNAMIC(CRefPlane, CDialog)

BEGIN_MESSAGE_MAP(CRefPlane, CDialog)
END_MESSAGE_MAP()

CRefPlane::CRefPlane(CWnd* parent) : CDialog(IDD, parent) { RegisterTemplate(); }

void CRefPlane::RegisterTemplate() {
    // Every constructor call comes through here, so a layout already registered under IDD is kept.
    if (AfxFindDialogTemplate(IDD) != nullptr) return;
    DialogTemplate layout;
    layout.caption = L"Reference Plane";
    layout.rect = {0, 0, 220, 120};
    layout.items = {Placed(classlib::EditBox(IDC_OFFSET), {10, 10, 210, 30}),
                    Placed(classlib::EditBox(IDC_NUMBER), {10, 40, 210, 60}),
                    Placed(classlib::PushButton(IDOK, L"OK", true), {60, 85, 130, 110}),
                    Placed(classlib::PushButton(IDCANCEL, L"Cancel"), {140, 85, 210, 110})};
    AfxRegisterDialogTemplate(IDD, std::move(layout));
}

void CRefPlane::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_OFFSET, m_dOffset);
    // Must follow the exchange of the offset directly, since a refusal applies to the control
    // exchanged last. m_dOffset already holds the refused number by then.
    ValidateOffset(pDX, m_dOffset);
    DDX_Text(pDX, IDC_NUMBER, m_nNumber);
}
