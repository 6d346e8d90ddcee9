// Writing a bitmap resource to a .bmp file.
#include "core/KVBitmapFile.h"

#include "platform/classlib/AfxResource.h"
#include "platform/classlib/CGdiObject.h"
#include "platform/windows/Paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// Turns a bitmap into a .bmp file. SaveBitmapResource loads the resource and passes it to
// WriteBitmapFile, which has CreateDIBFromBitmap build one memory block of header, colour table
// and pixel rows. That block already has the layout the file needs, so only the 14-byte file
// header is put before it.
constexpr WORD kBitmapFileType = 0x4D42;  // "BM"
constexpr DWORD kFileHeaderSize = 14;

// Up to 8 bits per pixel the pixels are indexes into a table: 4 bits give 16 entries, 8 bits 256.
// Deeper bitmaps have no table, hence 0.
DWORD ColourCount(WORD bitsPerPixel) { return bitsPerPixel <= 8 ? DWORD{1} << bitsPerPixel : 0; }

// Writes the lowest byte first whatever the machine's byte order: 0x4D42 in two bytes becomes 42
// 4D, the letters "BM".
void PutLittleEndian(unsigned char* out, DWORD value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
}

// A write may accept only part of the data, so the loop goes on from where it stopped. An
// interrupted call is repeated; a result of 0 counts as failure, which keeps the loop from running
// forever.
bool WriteAll(int descriptor, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

/// A new, empty file in a folder of its own under the temporary folder, which only this user
/// can enter: no other process can have made or swapped the file. Its descriptor, or -1.
int CreatePrivateTemporaryFile(std::wstring& windowsPath) {
    wchar_t buffer[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH, buffer);
    // When the buffer is too small the call returns the length it needs, so a large result means
    // that the buffer holds no path.
    if (length == 0 || length >= MAX_PATH) return -1;
    std::string folder = winplatform::ToPosixPath(std::wstring(buffer, length));
    if (folder.empty()) return -1;
    if (folder.back() != '/') folder += '/';
    folder += "korvath-bitmap-XXXXXX";
    // The six X characters are replaced in place; from here on the string holds the real folder
    // name.
    if (::mkdtemp(folder.data()) == nullptr) return -1;
    const std::string file = folder + "/Bitmap.bmp";
    const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        ::rmdir(folder.c_str());
        return -1;
    }
    windowsPath = winplatform::ToWindowsPath(file);
    return descriptor;
}

} // namespace

KVBitmapFile::KVBitmapFile(int bitmapId, const CString& path) : m_nBitmapId(bitmapId), m_strPath(path) {}

int KVBitmapFile::SaveBitmapResource() {
    HANDLE image = LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCE(static_cast<UINT>(m_nBitmapId)), IMAGE_BITMAP, 0,
                              0, LR_CREATEDIBSECTION);
    if (image == nullptr) return 0;
    CBitmap bitmap;
    bitmap.Attach(image);
    // The member is passed by reference: if it was empty it now holds the created file's name, and
    // a second save replaces that file.
    const int result = WriteBitmapFile(bitmap, m_strPath);
    // Detaching leaves the handle to the explicit delete below; otherwise the wrapper's destructor
    // would delete it too.
    bitmap.Detach();
    ::DeleteObject(image);
    return result;
}

unsigned char KVBitmapFile::WriteBitmapFile(CBitmap& bitmap, CString& path) {
    CPalette defaultPalette;
    // The conversion comes before the file is opened, so a bitmap that cannot be converted leaves
    // an existing file untouched.
    HGLOBAL dib = CreateDIBFromBitmap(bitmap, BI_RGB, &defaultPalette);
    if (dib == nullptr) return 0;

    int descriptor = -1;
    if (path.IsEmpty()) {
        std::wstring created;
        descriptor = CreatePrivateTemporaryFile(created);
        if (descriptor >= 0) path = CString(created.c_str());
    } else {
        // A path the caller chose is the caller's to replace.
        const std::string file = winplatform::ToPosixPath(path.str());
        if (!file.empty()) descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    }
    if (descriptor < 0) {
        GlobalFree(dib);
        return 0;
    }

    const auto* block = static_cast<const unsigned char*>(GlobalLock(dib));
    const SIZE_T blockSize = GlobalSize(dib);
    BITMAPINFOHEADER header;
    std::memcpy(&header, block, sizeof header);
    unsigned char fileHeader[kFileHeaderSize] = {};
    PutLittleEndian(fileHeader, kBitmapFileType, 2);
    PutLittleEndian(fileHeader + 2, static_cast<DWORD>(blockSize + kFileHeaderSize), 4);
    // Offset of the pixel rows from the start of the file: 14 + 40 + 4 * 256 = 1078 with 8 bits
    // per pixel, 14 + 40 = 54 with 24.
    PutLittleEndian(fileHeader + 10, kFileHeaderSize + header.biSize + 4 * ColourCount(header.biBitCount), 4);
    const bool written = WriteAll(descriptor, fileHeader, sizeof fileHeader) && WriteAll(descriptor, block, blockSize);
    // Closing is done even after a failed write, and its own result counts, since a write error
    // may be reported only then.
    const bool closed = ::close(descriptor) == 0;
    GlobalUnlock(dib);
    GlobalFree(dib);
    return written && closed ? 1 : 0;
}

HGLOBAL KVBitmapFile::CreateDIBFromBitmap(CBitmap& bitmap, DWORD compression, CPalette* palette) {
    if (compression == BI_BITFIELDS) return nullptr;
    HPALETTE paletteHandle = palette != nullptr ? static_cast<HPALETTE>(*palette) : nullptr;
    // WriteBitmapFile passes a palette object that has no handle, so its conversions use the stock
    // palette.
    if (paletteHandle == nullptr) paletteHandle = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));

    BITMAP info;
    if (bitmap.GetBitmap(&info) == 0) return nullptr;
    BITMAPINFOHEADER header;
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = info.bmWidth;
    header.biHeight = info.bmHeight;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(info.bmPlanes * info.bmBitsPixel);
    header.biCompression = compression;
    const DWORD colours = ColourCount(header.biBitCount);
    const SIZE_T headerBytes = header.biSize + 4 * static_cast<SIZE_T>(colours);

    HDC screen = GetDC(nullptr);
    HPALETTE previous = SelectPalette(screen, paletteHandle, FALSE);
    RealizePalette(screen);

    HGLOBAL dib = GlobalAlloc(GMEM_FIXED, headerBytes);
    bool ok = dib != nullptr;
    if (ok) {
        std::memcpy(GlobalLock(dib), &header, sizeof header);
        // Without a pixel buffer this call only completes the header, including the image size
        // that the block must grow by.
        ok = GetDIBits(screen, bitmap, 0, static_cast<UINT>(header.biHeight), nullptr,
                       static_cast<BITMAPINFO*>(GlobalLock(dib)), DIB_RGB_COLORS) != 0;
    }
    if (ok) {
        std::memcpy(&header, GlobalLock(dib), sizeof header);
        if (header.biSizeImage == 0) {
            // Rows are padded to whole 32-bit units: 10 pixels of 24 bits are 240 bits, rounded up
            // to 256, so 32 bytes.
            const DWORD rowBytes = ((static_cast<DWORD>(header.biWidth) * header.biBitCount + 31) & ~DWORD{31}) / 8;
            header.biSizeImage = rowBytes * static_cast<DWORD>(header.biHeight);
            if (compression != BI_RGB) header.biSizeImage = header.biSizeImage * 3 / 2;
            std::memcpy(GlobalLock(dib), &header, sizeof header);
        }
        // A failed reallocation leaves the old block valid, so dib keeps it for the cleanup below
        // to free.
        HGLOBAL grown = GlobalReAlloc(dib, headerBytes + header.biSizeImage, GMEM_MOVEABLE);
        if (grown == nullptr) {
            ok = false;
        } else {
            dib = grown;
            // Growing may have moved the block, so its address is taken again.
            auto* block = static_cast<unsigned char*>(GlobalLock(dib));
            ok = GetDIBits(screen, bitmap, 0, static_cast<UINT>(header.biHeight), block + headerBytes,
                           reinterpret_cast<BITMAPINFO*>(block), DIB_RGB_COLORS) != 0;
        }
    }
    if (!ok && dib != nullptr) {
        GlobalFree(dib);
        dib = nullptr;
    }
    SelectPalette(screen, previous, FALSE);
    ReleaseDC(nullptr, screen);
    return dib;
}
