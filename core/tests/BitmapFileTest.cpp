// Bitmap resources written to .bmp files: the file header, the colour table by depth, the
// temporary file made exclusively in a private folder, and the failures that write nothing.
#include "core/KVBitmapFile.h"

#include "platform/classlib/CGdiObject.h"
#include "platform/classlib/tests/ResourceFixture.h"
#include "platform/windows/GlobalMemory.h"
#include "platform/windows/Paths.h"
#include "platform/windows/tests/ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened gives an empty vector, because both iterators then compare equal. A
// missing file therefore shows up as a wrong size, not as a crash.
std::vector<unsigned char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads a little-endian number by starting at its highest byte and shifting down to the lowest:
// the bytes 36 04 00 00 (hex) give 0x436, which is 1078. The at() call throws on a file that is
// too short, so a truncated header fails the test.
std::uint32_t Number(const std::vector<unsigned char>& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = (value << 8) | bytes.at(at + static_cast<std::size_t>(i));
    return value;
}

/// The temporary folder of the run-time library moved to a scratch folder for one test.
class BitmapFiles : public ::testing::Test {
protected:
    void SetUp() override {
        const char* previous = std::getenv("TMPDIR");
        // The value is copied at once because the setenv below may invalidate the pointer that
        // getenv returned.
        if (previous != nullptr) m_previous = previous;
        setenv("TMPDIR", m_temporary.Path().c_str(), 1);
    }
    void TearDown() override {
        // An empty m_previous stands for a variable that was not set, so it is removed again and
        // not left behind as an empty string.
        if (m_previous.empty()) {
            unsetenv("TMPDIR");
        } else {
            setenv("TMPDIR", m_previous.c_str(), 1);
        }
    }

    std::string PathOf(const std::string& name) const {
        return m_temporary.Path() + "/" + name;
    }

    ScratchFolder m_temporary;
    std::string m_previous;
    // Each line gives the kind, the id and width x height x bits per pixel. The ids and sizes must
    // agree with the DepthCase values and with the byte counts written out in the tests below.
    ScopedResourceModule m_resources{"bitmap\t301\t5x3x24\nbitmap\t302\t7x2x8\nbitmap\t303\t33x1x1\n"};
};

struct DepthCase {
    const char* name;
    int id;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t bits;
    std::uint32_t colours;
    // Bytes of one row after padding to a multiple of four: 5 pixels of 24 bits take 15 bytes and
    // become 16, 7 pixels of 8 bits become 8, and 33 pixels of 1 bit need 5 bytes and become 8.
    std::uint32_t rowBytes;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const DepthCase& c, std::ostream* out) { *out << c.name; }

class BitmapDepths : public BitmapFiles, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(BitmapDepths, TheFileHoldsTheHeaderTheColourTableAndPaddedRows) {
    const DepthCase& c = GetParam();
    const std::string file = PathOf("out.bmp");
    KVBitmapFile record(c.id, CString(winplatform::ToWindowsPath(file).c_str()));
    ASSERT_EQ(record.SaveBitmapResource(), 1);
    const std::vector<unsigned char> bytes = ReadBytes(file);
    // File header, info header and four bytes per colour: 54 with no table, 62 for two colours,
    // 1078 for 256.
    const std::uint32_t pixelOffset = 14 + 40 + 4 * c.colours;
    // This has to be an ASSERT: the unchecked bytes[0] and bytes[1] below rely on the file having
    // its full length.
    ASSERT_EQ(bytes.size(), pixelOffset + c.rowBytes * c.height);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(Number(bytes, 2, 4), bytes.size());
    // The two reserved 16-bit fields of the file header, read together as one number.
    EXPECT_EQ(Number(bytes, 6, 4), 0u);
    EXPECT_EQ(Number(bytes, 10, 4), pixelOffset);
    EXPECT_EQ(Number(bytes, 14, 4), 40u);
    EXPECT_EQ(Number(bytes, 18, 4), c.width);
    EXPECT_EQ(Number(bytes, 22, 4), c.height);
    EXPECT_EQ(Number(bytes, 26, 2), 1u);
    EXPECT_EQ(Number(bytes, 28, 2), c.bits);
    EXPECT_EQ(Number(bytes, 30, 4), 0u) << "BI_RGB";
    EXPECT_EQ(Number(bytes, 34, 4), c.rowBytes * c.height);
    // The global memory used while saving must have been freed by the time the save returns.
    EXPECT_EQ(winplatform::LiveGlobalBlockCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Depths, BitmapDepths,
                         ::testing::Values(DepthCase{"TrueColourHasNoColourTable", 301, 5, 3, 24, 0, 16},
                                           DepthCase{"EightBitsHave256Colours", 302, 7, 2, 8, 256, 8},
                                           DepthCase{"OneBitHasTwoColours", 303, 33, 1, 1, 2, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BitmapFiles, AnEightBitFileHasItsRowsAt1078) {
    const std::string file = PathOf("eight.bmp");
    KVBitmapFile record(302, CString(winplatform::ToWindowsPath(file).c_str()));
    ASSERT_EQ(record.SaveBitmapResource(), 1);
    EXPECT_EQ(Number(ReadBytes(file), 10, 4), 1078u);
}

TEST_F(BitmapFiles, WithoutAPathTheFileIsMadeAfreshInAPrivateFolderAndItsNameKept) {
    // An empty path makes the record choose the file itself and store the chosen name in
    // m_strPath, in Windows form, so it is converted before the file system calls.
    KVBitmapFile first(301, CString());
    ASSERT_EQ(first.SaveBitmapResource(), 1);
    const std::string path = winplatform::ToPosixPath(first.m_strPath.str());
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(std::filesystem::path(path).extension(), ".bmp");
    // A match at position 0 means that the path begins with the scratch folder, so the TMPDIR set
    // in SetUp was followed.
    EXPECT_EQ(path.rfind(m_temporary.Path(), 0), 0u) << path;
    EXPECT_EQ(ReadBytes(path).size(), 14u + 40u + 16u * 3u);
    struct stat folder{};
    ASSERT_EQ(stat(std::filesystem::path(path).parent_path().c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u) << "only the user may enter the folder";

    // A second file never lands on the first.
    KVBitmapFile second(302, CString());
    ASSERT_EQ(second.SaveBitmapResource(), 1);
    EXPECT_NE(second.m_strPath.str(), first.m_strPath.str());
    // The second bitmap would be 1078 + 16 = 1094 bytes, so a first file still at 102 bytes was
    // not overwritten.
    EXPECT_EQ(ReadBytes(path).size(), 14u + 40u + 16u * 3u);
}

TEST_F(BitmapFiles, AGivenPathIsReplaced) {
    const std::string file = PathOf("given.bmp");
    // The old content is longer than the 102 bytes of the new bitmap, so a file overwritten
    // without truncation would keep a tail and fail the size check. The unnamed stream closes at
    // the end of the statement, before the save starts.
    std::ofstream(file) << std::string(1000, 'x');
    KVBitmapFile record(301, CString(winplatform::ToWindowsPath(file).c_str()));
    ASSERT_EQ(record.SaveBitmapResource(), 1);
    EXPECT_EQ(ReadBytes(file).size(), 14u + 40u + 16u * 3u);
}

TEST_F(BitmapFiles, AnUnknownIdOrAnUnwritablePathWritesNoFile) {
    KVBitmapFile unknown(999, CString());
    EXPECT_EQ(unknown.SaveBitmapResource(), 0);
    EXPECT_TRUE(unknown.m_strPath.IsEmpty());
    EXPECT_TRUE(std::filesystem::is_empty(m_temporary.Path()));

    // The folder "missing" does not exist, so the bitmap resource is valid but its file cannot be
    // created. The block count below then covers the failure that comes after a resource is found.
    KVBitmapFile unwritable(301, CString(winplatform::ToWindowsPath(m_temporary.Path() + "/missing/x.bmp").c_str()));
    EXPECT_EQ(unwritable.SaveBitmapResource(), 0);
    EXPECT_EQ(winplatform::LiveGlobalBlockCount(), 0);
}

TEST_F(BitmapFiles, BitFieldsCompressionIsRefused) {
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadBitmap(301));
    EXPECT_EQ(KVBitmapFile::CreateDIBFromBitmap(bitmap, BI_BITFIELDS, nullptr), nullptr);
    HGLOBAL dib = KVBitmapFile::CreateDIBFromBitmap(bitmap, BI_RGB, nullptr);
    ASSERT_NE(dib, nullptr);
    // A DIB in memory has no 14-byte file header, so its size is the info header plus three rows
    // of 16 bytes.
    EXPECT_EQ(GlobalSize(dib), 40u + 16u * 3u);
    // GlobalFree answers null on success. The caller owns the returned block and has to free it.
    EXPECT_EQ(GlobalFree(dib), nullptr);
}

} // namespace
