// CImageList: a list of equally sized images that controls draw their items with. The stand-in
// keeps, for each image, the bitmap resource it was added from, its mask colour and its pixels
// as the bitmap gives them, with the pixels of the mask colour (and those the bitmap does not
// cover) transparent.
#pragma once

#include "platform/classlib/CGdiObject.h"
#include "platform/classlib/CObject.h"

#include <vector>

// Creation flags.
inline constexpr UINT ILC_MASK = 0x0001;
inline constexpr UINT ILC_COLOR = 0x0000;
inline constexpr UINT ILC_COLOR4 = 0x0004;
inline constexpr UINT ILC_COLOR8 = 0x0008;
inline constexpr UINT ILC_COLOR16 = 0x0010;
inline constexpr UINT ILC_COLOR24 = 0x0018;
inline constexpr UINT ILC_COLOR32 = 0x0020;

inline constexpr COLORREF CLR_NONE = 0xFFFFFFFF;

class CImageList : public CObject {
    DECLARE_DYNAMIC(CImageList)
public:
    CImageList() = default;
    ~CImageList() override = default;

    /// An empty list of cx by cy images; FALSE when the list exists already or a size is not
    /// positive.
    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    /// Adds the bitmap as the next images, one per image width it holds (at least one); the
    /// index of the first, or -1 without a list or a bitmap, or when its pixels cannot be read.
    int Add(CBitmap* pbmImage, COLORREF crMask);
    /// The image's pixels, row by row from the top, width times height colours, each
    /// CLR_NONE where the image is transparent; null for an index out of range.
    const std::vector<COLORREF>* GetImagePixels(int nImage) const;
    int GetImageCount() const;
    /// The resource id of the bitmap the image came from; 0 for an index out of range.
    UINT GetImageBitmapId(int nImage) const;
    /// Empties and closes the list; FALSE when there was none.
    BOOL DeleteImageList();
    /// 1 between Create and DeleteImageList.
    BOOL IsCreated() const { return m_bCreated; }
    int GetImageWidth() const { return m_cx; }
    int GetImageHeight() const { return m_cy; }
    UINT GetFlags() const { return m_nFlags; }

private:
    struct Image {
        UINT bitmapId = 0;
        COLORREF mask = 0;
        std::vector<COLORREF> pixels;
    };
    BOOL m_bCreated = FALSE;
    int m_cx = 0;
    int m_cy = 0;
    UINT m_nFlags = 0;
    int m_nGrow = 0;
    std::vector<Image> m_Images;
};
