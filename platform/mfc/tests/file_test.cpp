// CFile, CStdioFile, CMemFile and CFileFind, in the test's working folder.
#include <gtest/gtest.h>

#include "afx.h"

namespace {

TEST(FileTest, WritesReadsSeeksAndReportsErrors) {
    {
        // The block ends this file's life, which closes it before the same name is opened for
        // reading.
        CFile f;
        ASSERT_TRUE(f.Open(L"data.bin", CFile::modeCreate | CFile::modeWrite));
        const char text[] = "0123456789";
        f.Write(text, 10);
        EXPECT_EQ(10u, f.GetPosition());
        EXPECT_STREQ(L"data.bin", f.GetFileName());
    }
    CFile f(L"data.bin", CFile::modeRead | CFile::shareDenyNone);
    EXPECT_EQ(10u, f.GetLength());
    char buf[8] = {};
    // Lands on offset 6 of 10, so the request for 8 bytes returns the remaining 4. The zero-filled
    // buffer keeps "6789" terminated.
    f.Seek(-4, CFile::end);
    EXPECT_EQ(4u, f.Read(buf, 8));
    EXPECT_STREQ("6789", buf);
    // Reading at the end gives 0 and raises no exception.
    EXPECT_EQ(0u, f.Read(buf, 8));
    f.Close();

    CFile missing;
    CFileException e;
    // Open reports failure through its result and fills in e, while the constructor used further
    // down throws. A missing folder is badPath, a missing file in an existing folder is
    // fileNotFound.
    EXPECT_FALSE(missing.Open(L"no\\such\\file.bin", CFile::modeRead, &e));
    EXPECT_EQ(CFileException::badPath, e.m_cause);

    bool thrown = false;
    try {
        CFile f2(L"absent.bin", CFile::modeRead);
    } catch (CFileException* ex) {
        thrown = ex->m_cause == CFileException::fileNotFound;
        ex->Delete();
    }
    EXPECT_TRUE(thrown);

    // modeNoTruncate keeps the content.
    CFile keep(L"data.bin", CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite);
    EXPECT_EQ(10u, keep.GetLength());
    keep.SetLength(3);
    EXPECT_EQ(3u, keep.GetLength());
}

TEST(FileTest, StdioFileReadsAndWritesLinesInTheAnsiCodePage) {
    // A first line the system's ANSI code page can hold.
    const wchar_t* first = ::GetACP() == 936 ? L"第一行" : L"premi\u00e8re";
    {
        CStdioFile out(L"lines.txt", CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        // Text mode writes "\n" as two bytes. With the French word in a single-byte code page the
        // file has 8 + 2 + 11 + 2 + 5 = 28 bytes.
        out.WriteString(CString(first) + L"\n");
        out.WriteString(L"second line\nthird");
    }
    CFile raw(L"lines.txt", CFile::modeRead);
    EXPECT_EQ(CStringA(CString(first) + L"\r\nsecond line\r\nthird").GetLength(), (int)raw.GetLength());
    raw.Close();

    CStdioFile in;
    ASSERT_TRUE(in.Open(L"lines.txt", CFile::modeRead | CFile::typeText));
    CString line;
    EXPECT_TRUE(in.ReadString(line));
    EXPECT_STREQ(first, line);
    EXPECT_TRUE(in.ReadString(line));
    EXPECT_STREQ(L"second line", line);
    // The last line has no newline and still counts as a line; the next call is the one that
    // reports the end.
    EXPECT_TRUE(in.ReadString(line));
    EXPECT_STREQ(L"third", line);
    EXPECT_FALSE(in.ReadString(line));
    in.Close();  // opened without share flags: exclusive until closed

    // Appending keeps what is there.
    {
        CStdioFile app(L"lines.txt", CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
        // The leading newline ends "third", which had none. The trailing one ends "fourth" and
        // does not start a fifth line.
        app.WriteString(L"\nfourth\n");
    }
    CStdioFile again(L"lines.txt", CFile::modeRead);
    int count = 0;
    CString last;
    while (again.ReadString(line)) {
        ++count;
        last = line;
    }
    EXPECT_EQ(4, count);
    EXPECT_STREQ(L"fourth", last);
    EXPECT_TRUE(line.IsEmpty());  // emptied at the end of the file
}

TEST(FileTest, MemFileGrowsAndAttaches) {
    CMemFile mem(16);
    // Writes 400 bytes into a file that grows in steps of 16, so the block has to be enlarged
    // repeatedly with its contents kept.
    for (int i = 0; i < 100; ++i) mem.Write(&i, sizeof(i));
    EXPECT_EQ(400u, mem.GetLength());
    mem.SeekToBegin();
    int v = -1;
    // Each int takes 4 bytes, so offset 168 holds the value 42.
    mem.Seek(4 * 42, CFile::begin);
    mem.Read(&v, sizeof(v));
    EXPECT_EQ(42, v);
    mem.Seek(10, CFile::end);  // a gap reads back as zeros once written past
    // The position is 410, ten past the end, so one byte makes the length 411 and leaves offsets
    // 400 to 409 as the gap.
    mem.Write("x", 1);
    EXPECT_EQ(411u, mem.GetLength());
    BYTE gap[10];
    mem.Seek(400, CFile::begin);
    EXPECT_EQ(10u, mem.Read(gap, 10));
    for (BYTE b : gap) EXPECT_EQ(0, b);

    BYTE fixed[4] = {1, 2, 3, 4};
    // Attaching makes the 4 bytes readable at once. The array stays the test's own, and Detach
    // below returns that same pointer.
    CMemFile view(fixed, 4);
    BYTE out[4] = {};
    EXPECT_EQ(4u, view.Read(out, 4));
    EXPECT_EQ(0, memcmp(fixed, out, 4));
    bool thrown = false;
    try {
        // The read left the position at 4, so this would need 8 bytes.
        view.Write("more", 4);  // a fixed buffer does not grow
    } catch (CFileException* e) {
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(fixed, view.Detach());
}

TEST(FileTest, FileFindListsMatches) {
    ::CreateDirectory(L"found", nullptr);
    ::CreateDirectory(L"found\\sub", nullptr);
    for (const wchar_t* n : {L"found\\a.png", L"found\\b.png", L"found\\c.txt"}) {
        CFile f(n, CFile::modeCreate | CFile::modeWrite);
        f.Write("12345", 5);
    }
    CFileFind finder;
    int pngs = 0;
    BOOL more = finder.FindFile(L"found\\*.png");
    while (more) {
        // FindFile only starts the search; the getters need a FindNextFile first. Its result says
        // whether another match follows, so the entry just fetched must be handled even when it
        // returns FALSE.
        more = finder.FindNextFile();
        ++pngs;
        EXPECT_EQ(5u, finder.GetLength());
        EXPECT_EQ(finder.GetRoot() + L"\\" + finder.GetFileName(), finder.GetFilePath());
        EXPECT_EQ(L".png", finder.GetFileName().Right(4));
        // The title is the name without its extension, "a" for "a.png".
        EXPECT_EQ(finder.GetFileName().Left(1), finder.GetFileTitle());
    }
    EXPECT_EQ(2, pngs);

    int dirs = 0, dots = 0, files = 0;
    more = finder.FindFile(L"found\\*.*");
    while (more) {
        more = finder.FindNextFile();
        // Tested before IsDirectory because "." and ".." are directories too. They make 2 dots,
        // next to the folder sub and three files.
        if (finder.IsDots()) ++dots;
        else if (finder.IsDirectory()) ++dirs;
        else ++files;
    }
    EXPECT_EQ(2, dots);
    EXPECT_EQ(1, dirs);
    EXPECT_EQ(3, files);
    EXPECT_FALSE(finder.FindFile(L"found\\*.none"));
}

TEST(FileTest, StatusReadsAndClearsReadOnly) {
    {
        CFile f(L"status.bin", CFile::modeCreate | CFile::modeWrite);
        f.Write("abcdef", 6);
        CFileStatus open;
        // Queries the open file, unlike the static GetStatus below, which takes a path.
        ASSERT_TRUE(f.GetStatus(open));
        EXPECT_EQ(6u, open.m_size);
    }
    ASSERT_TRUE(::SetFileAttributesW(L"status.bin", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(L"status.bin", status));
    EXPECT_EQ(6u, status.m_size);
    EXPECT_TRUE(status.m_attribute & CFile::readOnly);
    EXPECT_NE(0u, status.m_mtime.dwLowDateTime | status.m_mtime.dwHighDateTime);
    wchar_t full[MAX_PATH];
    ::GetFullPathNameW(L"status.bin", MAX_PATH, full, nullptr);
    EXPECT_STREQ(full, status.m_szFullName);

    // Clearing the read-only bit makes the file writable again; the times survive.
    const FILETIME written = status.m_mtime;
    // Clears bit 0, the read-only flag: 0x21 (archive and read-only) becomes 0x20.
    status.m_attribute &= 0x3E;
    CFile::SetStatus(L"status.bin", status);
    CFileStatus after;
    ASSERT_TRUE(CFile::GetStatus(L"status.bin", after));
    EXPECT_FALSE(after.m_attribute & CFile::readOnly);
    EXPECT_EQ(0, ::CompareFileTime(&written, &after.m_mtime));
    // Windows refuses to delete a read-only file, so success here confirms that the attribute is
    // really gone.
    EXPECT_TRUE(::DeleteFileW(L"status.bin"));

    EXPECT_FALSE(CFile::GetStatus(L"no such file.bin", status));
    bool thrown = false;
    try {
        // SetStatus has no result to return, so a missing file shows up as an exception, where
        // GetStatus gives FALSE.
        CFile::SetStatus(L"no such file.bin", after);
    } catch (CFileException* e) {
        thrown = true;
        EXPECT_EQ(CFileException::fileNotFound, e->m_cause);
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}

}  // namespace
