// MD5 digests of texts and of files' first 5,120,000 bytes.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "MD5Checksum.h"

namespace {

// Checks CMD5Checksum against fixed digests, for text held in memory and for files written into
// the working directory. File cases write their bytes, hash them by path and compare the
// upper-case hex text, and the file is deleted when the test ends. The constant below is the
// digest of zero bytes, shared by the empty text, the empty file and the file held open by another
// handle.
const wchar_t kEmptyDigest[] = L"D41D8CD98F00B204E9800998ECF8427E";

void WriteFile(const wchar_t* path, const std::string& bytes) {
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    DWORD written = 0;
    // The leading :: picks the Windows function, because this helper's own name hides it here.
    ASSERT_TRUE(::WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr));
    CloseHandle(file);
}

TEST(MD5Checksum, Texts) {
    EXPECT_STREQ(kEmptyDigest, CMD5Checksum::GetTextMD5(L"").GetString());
    // Hashed as the six bytes 61 00 62 00 63 00.
    EXPECT_STREQ(L"CE1473CF80C6B3FDA8E3DFC006ADC315", CMD5Checksum::GetTextMD5(L"abc").GetString());
}

// Lengths around the padding's edges (56 bytes mod 64) and whole blocks, of 'a's.
TEST(MD5Checksum, FilesAroundThePaddingEdges) {
    const struct {
        size_t length;
        const wchar_t* digest;
    } cases[] = {
        {0, kEmptyDigest},
        {55, L"EF1772B6DFF9A122358552954AD0DF65"},
        {56, L"3B0C8AC703F828B04C6C197006D17218"},
        {63, L"B06521F39153D618550606BE297466D5"},
        {64, L"014842D480B571495A4A0363793F7367"},
        {65, L"C743A45E0D2E6A95CB859ADAE0248435"},
    };
    for (const auto& c : cases) {
        WriteFile(L"md5-case.bin", std::string(c.length, 'a'));
        EXPECT_STREQ(c.digest, CMD5Checksum::GetFileMD5(L"md5-case.bin").GetString()) << c.length;
    }
    DeleteFileW(L"md5-case.bin");
}

TEST(MD5Checksum, FilesAreHashedOverTheirFirst5120000BytesOnly) {
    const wchar_t kZeros[] = L"56179B2937A6E956250AB491685A4EFB";
    WriteFile(L"md5-zeros.bin", std::string(5120000, '\0'));
    EXPECT_STREQ(kZeros, CMD5Checksum::GetFileMD5(L"md5-zeros.bin").GetString());
    // One byte past the limit: 5,120,001 bytes must give the digest of the first 5,120,000.
    WriteFile(L"md5-zeros.bin", std::string(5120000, '\0') + "x");
    EXPECT_STREQ(kZeros, CMD5Checksum::GetFileMD5(L"md5-zeros.bin").GetString());
    DeleteFileW(L"md5-zeros.bin");
}

TEST(MD5Checksum, UnopenablePathGivesEmptyText) {
    EXPECT_STREQ(L"", CMD5Checksum::GetFileMD5(L"no-such-folder\\missing.bin").GetString());
    // Sharing is allowed: a file another handle holds open for writing still hashes.
    WriteFile(L"md5-held.bin", "");
    HANDLE held = CreateFileW(L"md5-held.bin", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    // A refused open would give the empty text, as for the missing path above, so the digest of
    // zero bytes proves that the file was opened and read.
    EXPECT_STREQ(kEmptyDigest, CMD5Checksum::GetFileMD5(L"md5-held.bin").GetString());
    CloseHandle(held);
    DeleteFileW(L"md5-held.bin");
}

}  // namespace
