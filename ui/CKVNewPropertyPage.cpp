// The default recognition page's singleton cell and mouse reactions.
#include "ui/CKVNewPropertyPage.h"

CKVNewPropertyPage* CKVNewPropertyPage::s_pInstance = nullptr;

CKVNewPropertyPage* CKVNewPropertyPage::GetInstance(int) { return s_pInstance; }

CKVNewPropertyPage::CKVNewPropertyPage() = default;

CKVNewPropertyPage::~CKVNewPropertyPage() {
    if (s_pInstance == this) s_pInstance = nullptr;
}

void CKVNewPropertyPage::OnViewMouseSelect(int) {}

void CKVNewPropertyPage::OnViewMouseRelease() {}

void CKVNewPropertyPage::SetInstance(CKVNewPropertyPage* page) { s_pInstance = page; }
