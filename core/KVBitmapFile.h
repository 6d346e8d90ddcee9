// KVBitmapFile: writes a bitmap resource of the current resource module to a Windows bitmap
// file: the bitmap as a device-independent bitmap with its colour table, after the 14-byte
// file header. Without a path the file is created, never replaced, in a private temporary
// folder made for it, and its name is stored back.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CString.h"
#include "platform/windows/GlobalMemory.h"

class CBitmap;
class CPalette;

class KORVAXFUNC_API KVBitmapFile {
public:
    KVBitmapFile(int bitmapId, const CString& path);

    /// Loads the bitmap of the record's id from the current resource module and writes it to
    /// the record's path; 1 when the file was written, else 0 (also for an unknown id).
    int SaveBitmapResource();
    /// Writes the bitmap to the path; an empty path gets a new file in a private temporary
    /// folder, whose name is written back. An explicit path is replaced. 1 when written.
    static unsigned char WriteBitmapFile(CBitmap& bitmap, CString& path);
    /// The device-independent bitmap in one global block: header, colour table (8 bits per
    /// pixel or fewer), pixel rows. Null for BI_BITFIELDS or when Windows refuses a step. The
    /// caller frees the block.
    static HGLOBAL CreateDIBFromBitmap(CBitmap& bitmap, DWORD compression, CPalette* palette);

    int m_nBitmapId = 0;
    CString m_strPath;
};
