// CGdiObject and its brush, palette and bitmap kinds: owners of a GDI handle (Gdi.h), which they
// delete when they go.
#pragma once

#include "platform/classlib/CObject.h"
#include "platform/classlib/Gdi.h"

class CGdiObject : public CObject {
    DECLARE_DYNAMIC(CGdiObject)
public:
    CGdiObject() = default;
    ~CGdiObject() override;

    HGDIOBJ m_hObject = nullptr;
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    BOOL Attach(HGDIOBJ hObject);
    HGDIOBJ Detach();
    BOOL DeleteObject();
};

class CBrush : public CGdiObject {
    DECLARE_DYNAMIC(CBrush)
public:
    CBrush() = default;
    explicit CBrush(COLORREF crColor);
    BOOL CreateSolidBrush(COLORREF crColor);
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
};

class CBitmap : public CGdiObject {
    DECLARE_DYNAMIC(CBitmap)
public:
    CBitmap() = default;
    /// Loads the bitmap from the current resource module; FALSE when it has none of that id.
    BOOL LoadBitmap(UINT nIDResource);
    /// As LoadBitmap; the standard button colours would be mapped to the system's, which a
    /// bitmap without pixels does not need.
    BOOL LoadMappedBitmap(UINT nIDBitmap, UINT nFlags = 0);
    /// The bitmap's size and depth; 0 without a bitmap.
    int GetBitmap(BITMAP* pBitMap) const;
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
};

class CPalette : public CGdiObject {
    DECLARE_DYNAMIC(CPalette)
public:
    CPalette() = default;
    operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }
};
