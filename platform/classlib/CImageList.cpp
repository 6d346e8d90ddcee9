// CImageList: the images' bitmap ids and masks in the order they were added.
#include "platform/classlib/CImageList.h"

IMPLEMENT_DYNAMIC(CImageList, CObject)

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow) {
    if (m_bCreated || cx <= 0 || cy <= 0) return FALSE;
    m_bCreated = TRUE;
    m_cx = cx;
    m_cy = cy;
    m_nFlags = nFlags;
    m_nGrow = nGrow;
    m_Images.reserve(nInitial > 0 ? static_cast<std::size_t>(nInitial) : 0);
    return TRUE;
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask) {
    if (!m_bCreated || pbmImage == nullptr || pbmImage->GetSafeHandle() == nullptr) return -1;
    Image image;
    image.bitmapId = classlib::GetBitmapResourceId(static_cast<HBITMAP>(pbmImage->GetSafeHandle()));
    image.mask = crMask;
    m_Images.push_back(image);
    return static_cast<int>(m_Images.size()) - 1;
}

int CImageList::GetImageCount() const { return static_cast<int>(m_Images.size()); }

UINT CImageList::GetImageBitmapId(int nImage) const {
    if (nImage < 0 || nImage >= GetImageCount()) return 0;
    return m_Images[static_cast<std::size_t>(nImage)].bitmapId;
}

BOOL CImageList::DeleteImageList() {
    if (!m_bCreated) return FALSE;
    m_Images.clear();
    m_bCreated = FALSE;
    return TRUE;
}
