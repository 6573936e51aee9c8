/*
 * Checks unpacking, flat and as a tree, along with packing and the folder helpers, on real
 * archives in a scratch folder. A test builds an archive with MakeZip, or byte by byte where
 * minizip would be slow, unpacks it and compares the complete set of files found below the target,
 * so an unexpected file fails as surely as a missing one. Two kinds of trouble are kept apart: an
 * entry that is refused or damaged is left out and the call still returns TRUE, while a limit that
 * is passed or a stop request ends the call with FALSE and undoes what it wrote.
 */
#include "net/zip_utility.h"

#include "net_test_support.h"
#include "test_windows.h"

#include <gtest/gtest.h>

#include <atlconv.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <set>

namespace {

struct ZipEntry {
    std::string name;  // bytes as stored (ANSI code page)
    std::string content;
};

std::string Ansi(const wchar_t* text) { return std::string(CW2A(text)); }

// Entries are stored in the order given, which matters to tests where a folder must precede its
// files or a later name wins. A name ending in "/" with no content serves as a folder entry.
void MakeZip(const CString& path, const std::vector<ZipEntry>& entries) {
    zipFile zip = zipOpen64(CStringA(path).GetString(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const ZipEntry& e : entries) {
        zip_fileinfo info = {};
        ASSERT_EQ(zipOpenNewFileInZip64(zip, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                        Z_DEFAULT_COMPRESSION, 0),
                  ZIP_OK);
        if (!e.content.empty()) zipWriteInFileInZip(zip, e.content.data(), (unsigned)e.content.size());
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
}

// Entry names of an archive, in order.
std::vector<std::string> EntryNames(const CString& path) {
    std::vector<std::string> names;
    unzFile zip = unzOpen64(CStringA(path).GetString());
    // An archive that cannot be opened looks like one without entries.
    if (zip == nullptr) return names;
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        char name[512];
        unz_file_info64 info;
        unzGetCurrentFileInfo64(zip, &info, name, sizeof(name), nullptr, 0, nullptr, 0);
        // size_filename is the stored length, not the length copied, so this helper needs names
        // that fit the 512-byte buffer.
        names.emplace_back(name, info.size_filename);
    }
    unzClose(zip);
    return names;
}

// Every file (or every folder) below folder, as paths relative to it.
std::set<CString> Below(const CString& folder, bool folders, const CString& prefix = CString()) {
    std::set<CString> found;
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW(folder + L"\\*", &entry);
    // A missing folder gives an empty set, the same as an empty one, which is why some tests add a
    // PathExists check.
    if (search == INVALID_HANDLE_VALUE) return found;
    do {
        CString name = entry.cFileName;
        // Following "." or ".." would recurse without end.
        if (name == L"." || name == L"..") continue;
        const bool isFolder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // Folders are entered in either mode; the flag decides just what is recorded. Inside
        // "top\sub" the prefix is "top\sub\", so b.txt is listed as "top\sub\b.txt".
        if (isFolder == folders) found.insert(prefix + name);
        if (isFolder)
            for (const CString& f : Below(folder + L"\\" + name, folders, prefix + name + L"\\")) found.insert(f);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return found;
}

std::set<CString> FilesBelow(const CString& folder) { return Below(folder, false); }
std::set<CString> FoldersBelow(const CString& folder) { return Below(folder, true); }

// Replaces every occurrence of a 4-byte little-endian size in the archive's
// headers of the one entry (local header offset 22, central header offset 24).
void ClaimUncompressedSize(const CString& path, unsigned claimed) {
    std::string bytes = ReadFileBytes(path);
    auto patch = [&](const char* signature, size_t offset) {
        // find() stops at the first signature, so the archive should hold a single entry.
        size_t at = bytes.find(signature);
        ASSERT_NE(at, std::string::npos);
        // The lowest byte goes first: 0x7FFFFFF0 is written as F0 FF FF 7F.
        for (int i = 0; i < 4; ++i) bytes[at + offset + i] = (char)(claimed >> (8 * i));
    };
    patch("PK\x03\x04", 22);
    patch("PK\x01\x02", 24);
    WriteFileBytes(path, bytes);
}

// An archive of `count` stored one-byte entries "e<i>.txt", written byte by byte
// (tens of thousands of entries in a moment).
void MakeStoredZip(const CString& path, int count) {
    // The local entries and the central directory grow side by side and are joined at the end,
    // because the directory has to follow the last entry.
    std::string local, central;
    auto put16 = [](std::string& out, unsigned v) { out += char(v & 0xFF), out += char((v >> 8) & 0xFF); };
    // The low half goes first, which together with put16 gives little-endian order.
    auto put32 = [&](std::string& out, unsigned v) { put16(out, v & 0xFFFF), put16(out, v >> 16); };
    const unsigned crcOfX = 0x8CDC1683u;  // CRC-32 of "x"
    for (int i = 0; i < count; ++i) {
        const std::string name = "e" + std::to_string(i) + ".txt";
        // Taken before the entry is appended, since the directory must point at its local header.
        // The first header is 30 bytes, its name "e0.txt" 6 and the content 1, so the second entry
        // starts at 37.
        const unsigned offset = (unsigned)local.size();
        local += "PK\x03\x04";
        put16(local, 10), put16(local, 0), put16(local, 0), put16(local, 0), put16(local, 0x21);
        // The two sizes are equal because the content is stored without compression.
        put32(local, crcOfX), put32(local, 1), put32(local, 1);
        put16(local, (unsigned)name.size()), put16(local, 0);
        local += name + "x";
        central += "PK\x01\x02";
        put16(central, 20), put16(central, 10), put16(central, 0), put16(central, 0), put16(central, 0),
            put16(central, 0x21);
        put32(central, crcOfX), put32(central, 1), put32(central, 1);
        put16(central, (unsigned)name.size()), put16(central, 0), put16(central, 0), put16(central, 0),
            put16(central, 0);
        put32(central, 0), put32(central, offset);
        central += name;
    }
    std::string end = "PK\x05\x06";
    // The count is written in 16 bits, which keeps this helper to fewer than 65535 entries.
    put16(end, 0), put16(end, 0), put16(end, (unsigned)count), put16(end, (unsigned)count);
    // The directory's size comes first, then its offset, which equals the length of the local part
    // in front of it.
    put32(end, (unsigned)central.size()), put32(end, (unsigned)local.size()), put16(end, 0);
    WriteFileBytes(path, local + central + end);
}

// Neither the archive nor the target exists when a test starts; the unpacking has to create the
// target itself.
class ZipTest : public ::testing::Test {
protected:
    ScratchFolder folder;
    CString zip = folder / L"pack.zip";
    CString target = folder / L"out";
};

}  // namespace

TEST_F(ZipTest, FlatUnpackDropsFolderParts) {
    MakeZip(zip, {{"a/x.png", "first"},
                  {"b/x.png", "second"},
                  {"dir/", ""},
                  {"empty.txt", ""},
                  {Ansi(L"背景/图片.png"), "picture"},
                  {"deep/er/still/file.bin", PatternBytes(300000)}});
    // An empty extension lets files of all kinds through.
    ASSERT_TRUE(UnzipToFolder(zip, target, L""));
    // The folder entry "dir/" leaves no trace, and both x.png entries fall on one name.
    EXPECT_EQ(FilesBelow(target), (std::set<CString>{L"x.png", L"empty.txt", L"图片.png", L"file.bin"}));
    EXPECT_EQ(ReadFileBytes(target + L"\\x.png"), "second");  // the later entry wins
    EXPECT_EQ(ReadFileBytes(target + L"\\empty.txt"), "");
    EXPECT_EQ(ReadFileBytes(target + L"\\图片.png"), "picture");
    EXPECT_EQ(ReadFileBytes(target + L"\\file.bin"), PatternBytes(300000));
}

TEST_F(ZipTest, ExtensionFilter) {
    MakeZip(zip, {{"Photo.Png", "p"}, {"noext", "n"}, {"a.txt", "t"}, {"dir.png/inner.jpg", "j"}});
    // The case of the extension does not matter. It is taken from the file's own name, so
    // "dir.png/inner.jpg" stays out although a folder part ends in .png.
    ASSERT_TRUE(UnzipToFolder(zip, target, L".PNG"));
    EXPECT_EQ(FilesBelow(target), (std::set<CString>{L"Photo.Png"}));
}

TEST_F(ZipTest, TreeUnpackKeepsFolders) {
    MakeZip(zip, {{"top/", ""},
                  {"top/a.txt", "a"},
                  {"top/sub/", ""},
                  {"top/sub/b.txt", "b"},
                  {Ansi(L"背景/"), ""},
                  {Ansi(L"背景/图片.png"), "picture"},
                  {"nofolder/c.txt", "c"}});
    CString deep = folder / L"two\\levels";  // missing two levels deep: made
    // TRUE although "nofolder/c.txt" is left out: an entry that cannot be created does not fail
    // the archive.
    ASSERT_TRUE(UnzipToFolderTree(zip, deep, L""));
    // An entry whose folder did not come first cannot be created.
    EXPECT_EQ(FilesBelow(deep), (std::set<CString>{L"top\\a.txt", L"top\\sub\\b.txt", L"背景\\图片.png"}));
    EXPECT_EQ(ReadFileBytes(deep + L"\\top\\sub\\b.txt"), "b");
}

TEST_F(ZipTest, HostileNamesStayInside) {
    const char* hostile[] = {
        "../evil1.txt",       "..\\evil2.txt",  "a/../../evil3.txt",       "a\\..\\..\\evil4.txt",
        "C:\\evil5.txt",      "C:evil6.txt",    "/evil7.txt",              "\\evil8.txt",
        "\\\\host\\share\\evil9.txt", "good/../../evil10.txt", "x/..", "stream.txt:evil11",
    };
    std::vector<ZipEntry> entries = {{"good.txt", "good"}};
    // The names climb above the target, start at a drive or root, or carry a colon. In
    // "a/../../evil3.txt" the first ".." only cancels "a" and the second one leaves the target.
    for (const char* name : hostile) entries.push_back({name, "evil"});
    MakeZip(zip, entries);
    for (bool tree : {false, true}) {
        // Separate targets keep files of the flat run from being counted in the tree run.
        CString out = target + (tree ? L"-tree" : L"-flat");
        ASSERT_TRUE(tree ? UnzipToFolderTree(zip, out, L"") : UnzipToFolder(zip, out, L""));
        // The flat run could have reduced "../evil1.txt" to evil1.txt inside the target. The exact
        // set shows that such an entry is refused whole instead.
        EXPECT_EQ(FilesBelow(out), (std::set<CString>{L"good.txt"})) << tree;
    }
    // Nothing landed beside or above the targets.
    for (const CString& f : FilesBelow(folder.Path())) EXPECT_EQ(f.Find(L"evil"), -1) << CStringA(f).GetString();
    EXPECT_FALSE(PathExists(L"C:\\evil5.txt"));
    // A leading backslash without a drive means the root of the current drive.
    EXPECT_FALSE(PathExists(L"\\evil7.txt"));
    EXPECT_FALSE(PathExists(L"\\evil8.txt"));
}

// Names are checked as the system resolves them: trailing dots and spaces of each
// part are dropped, so ".. " and "..." climb like "..", and "sub." is "sub".
// Folder entries get the same check as file entries; device names are refused.
TEST_F(ZipTest, NamesAreCheckedAsTheSystemResolvesThem) {
    MakeZip(zip, {{"sub./", ""},
                  {"sub./in.txt. ", "in"},
                  {".. /", ""},
                  {"... /", ""},
                  {"a/.. /../", ""},
                  {".. /evilA/", ""},
                  {"... /evilB.txt", "evil"},
                  {"x/.. ./../evilC.txt", "evil"},
                  {" ./", ""},
                  {"CON/", ""},
                  {"con.txt", "device"},
                  {"sub/Nul.png", "device"},
                  {"AUX /x.txt", "device"},
                  {"ok.txt", "ok"}});
    for (bool tree : {false, true}) {
        SCOPED_TRACE(tree ? "tree" : "flat");
        CString out = target + (tree ? L"-tree" : L"-flat");
        // The limit of 1 << 20 is 1,048,576 bytes, far above the few bytes stored here, so it
        // plays no part in the result.
        ASSERT_TRUE(tree ? UnzipToFolderTree(zip, out, L"", 1 << 20) : UnzipToFolder(zip, out, L"", 1 << 20));
        if (tree) {
            // "sub./in.txt. " arrives as "sub\in.txt": the dots and the space at the end of each
            // part are gone.
            EXPECT_EQ(FilesBelow(out), (std::set<CString>{L"ok.txt", L"sub\\in.txt"}));
            // Of the folder entries just "sub./" is made; those that climb, name a device or
            // shrink to nothing are refused.
            EXPECT_EQ(FoldersBelow(out), (std::set<CString>{L"sub"}));
        } else {
            EXPECT_EQ(FilesBelow(out), (std::set<CString>{L"ok.txt", L"in.txt"}));
            EXPECT_TRUE(FoldersBelow(out).empty());
        }
    }
    // Nothing landed beside or above the targets.
    for (const CString& f : FilesBelow(folder.Path())) EXPECT_EQ(f.Find(L"evil"), -1) << CStringA(f).GetString();
    for (const CString& f : FoldersBelow(folder.Path()))
        EXPECT_TRUE(f == L"out-flat" || f == L"out-tree" || f == L"out-tree\\sub") << CStringA(f).GetString();
}

// Everything an archive writes counts against one limit: past it, the unpacking
// stops and nothing it wrote stays, an earlier file of the same name included.
TEST_F(ZipTest, AnArchiveOverTheLimitLeavesNothing) {
    const std::string piece = PatternBytes(40000, 7);
    MakeZip(zip, {{"top/", ""}, {"top/a.bin", piece}, {"top/b.bin", piece}, {"top/c.bin", piece}});
    for (bool tree : {false, true}) {
        SCOPED_TRACE(tree ? "tree" : "flat");
        // The tree target lies two levels below the scratch folder, so the cleanup can be checked
        // on the parent folder as well.
        CString out = folder / (tree ? L"tree\\made" : L"flat");
        CString earlier = out + (tree ? L"\\keep.txt" : L"\\a.bin");
        // The flat run starts with a folder and a file of its own, to show that the cleanup
        // removes just what the unpacking added.
        if (!tree) {
            CreatePath(out);
            WriteFileBytes(earlier, "earlier");
        }
        auto unzip = [&](long long limit) {
            return tree ? UnzipToFolderTree(zip, out, L"", limit) : UnzipToFolder(zip, out, L"", limit);
        };
        // The three files hold 120,000 bytes and the limit is 119,999, so the last byte of c.bin
        // is the one too many.
        EXPECT_FALSE(unzip(3 * 40000 - 1));
        if (tree) {
            // The folders it made went again.
            EXPECT_FALSE(PathExists(folder / L"tree"));
        } else {
            EXPECT_EQ(FilesBelow(out), (std::set<CString>{L"a.bin"}));
            // The archive has an a.bin of its own, so the earlier content must survive or be put
            // back.
            EXPECT_EQ(ReadFileBytes(earlier), "earlier");
        }
        // At the limit it goes through.
        EXPECT_TRUE(unzip(3 * 40000));
        EXPECT_EQ(ReadFileBytes(out + (tree ? L"\\top\\c.bin" : L"\\c.bin")), piece);
        EXPECT_EQ(FilesBelow(out).size(), 3u);
    }
}

// A small archive of zeros that unpacks to far more than it holds stops at the
// configured limit (UnpackMaxMB) and leaves no file.
TEST_F(ZipTest, ABombStopsAtTheConfiguredLimit) {
    const std::string zeros(8 * 1024 * 1024, '\0');
    MakeZip(zip, {{"one.bin", zeros}, {"two.bin", zeros}});
    EXPECT_LT(ReadFileBytes(zip).size(), 100000u);
    ClearNetSettings();
    SetNetSetting(L"UnpackMaxMB", L"10");
    // Without a limit argument the stored setting applies. One file of 8 MiB fits into 10 and the
    // second does not, so the first has to be removed again.
    EXPECT_FALSE(UnzipToFolder(zip, target, L""));
    EXPECT_TRUE(FilesBelow(target).empty());
    EXPECT_FALSE(PathExists(target));  // the folder it made goes too
    // Two files of 8 * 1024 * 1024 bytes fill 16 exactly, which shows that the setting counts in
    // units of 1024 * 1024 bytes: 16,000,000 would be too few.
    SetNetSetting(L"UnpackMaxMB", L"16");
    EXPECT_TRUE(UnzipToFolder(zip, target, L""));
    EXPECT_EQ(FilesBelow(target), (std::set<CString>{L"one.bin", L"two.bin"}));
    ClearNetSettings();
}

TEST_F(ZipTest, NamesThatDoNotFitAreRefused) {
    // 304 characters, more than the 255 Windows allows for one file name. The entry is left out
    // and the one after it still unpacks.
    std::string longName = std::string(300, 'n') + ".txt";
    MakeZip(zip, {{longName, "long"}, {"short.txt", "s"}});
    ASSERT_TRUE(UnzipToFolder(zip, target, L""));
    EXPECT_EQ(FilesBelow(target), (std::set<CString>{L"short.txt"}));
}

TEST_F(ZipTest, ClaimedSizesAreNotTrusted) {
    const std::string content = PatternBytes(100000, 5);
    MakeZip(zip, {{"big.bin", content}});
    // The archive claims almost 2 GiB: the entry is still copied in pieces.
    ClaimUncompressedSize(zip, 0x7FFFFFF0u);
    ASSERT_TRUE(UnzipToFolder(zip, target, L""));
    EXPECT_EQ(ReadFileBytes(target + L"\\big.bin"), content);
}

TEST_F(ZipTest, DamagedEntryLeavesNoFile) {
    const std::string content = "hello hello hello hello world";
    zipFile z = zipOpen64(CStringA(zip).GetString(), APPEND_STATUS_CREATE);
    ASSERT_NE(z, nullptr);
    zip_fileinfo info = {};
    // Stored, so that the content can be changed in place.
    zipOpenNewFileInZip64(z, "data.txt", &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0);
    zipWriteInFileInZip(z, content.data(), (unsigned)content.size());
    zipCloseFileInZip(z);
    zipClose(z, nullptr);
    std::string bytes = ReadFileBytes(zip);
    size_t at = bytes.find("world");
    ASSERT_NE(at, std::string::npos);
    // One byte changes and the length stays, so the archive still opens and the checksum is what
    // no longer matches. That can be known just after the whole entry has been read, so the
    // earlier file must not be overwritten before then.
    bytes[at] = 'W';
    WriteFileBytes(zip, bytes);

    CreateDirectoryW(target, nullptr);
    WriteFileBytes(target + L"\\data.txt", "earlier");
    // The damaged entry is left out, and the call as a whole still succeeds.
    ASSERT_TRUE(UnzipToFolder(zip, target, L""));
    EXPECT_EQ(ReadFileBytes(target + L"\\data.txt"), "earlier");  // neither replaced nor cut
    EXPECT_EQ(FilesBelow(target), (std::set<CString>{L"data.txt"}));
}

TEST_F(ZipTest, ArchivesThatCannotBeOpened) {
    EXPECT_FALSE(UnzipToFolder(folder / L"missing.zip", target, L""));
    WriteFileBytes(zip, "this is not an archive");
    EXPECT_FALSE(UnzipToFolder(zip, target, L""));
    MakeZip(zip, {});
    // An archive without entries opens normally and counts as success, unlike the file above that
    // is no archive.
    EXPECT_TRUE(UnzipToFolder(zip, target, L""));  // an empty archive
    EXPECT_TRUE(FilesBelow(target).empty());
}

TEST_F(ZipTest, PacksFolderFilesAndAddsOne) {
    CString source = folder / L"src";
    CreateDirectoryW(source, nullptr);
    CreateDirectoryW(source + L"\\sub", nullptr);
    WriteFileBytes(source + L"\\f1.txt", "one");
    WriteFileBytes(source + L"\\中文.txt", PatternBytes(200000, 2));
    WriteFileBytes(source + L"\\sub\\skipped.txt", "sub");
    CString archive = folder / L"made\\in\\here\\out.zip";  // its folder is made
    ASSERT_TRUE(ZipFolderFiles(source, archive));
    std::vector<std::string> names = EntryNames(archive);
    // Compared as sets, because the order in which a folder lists its files is not fixed. The file
    // in "sub" is absent: packing does not go into subfolders.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), (std::set<std::string>{"f1.txt", Ansi(L"中文.txt")}));

    WriteFileBytes(folder / L"added.txt", "added");
    ZipAddFile(archive, folder / L"added.txt");
    // The two packed files are still there beside the added one, so adding keeps the existing
    // entries.
    EXPECT_EQ(EntryNames(archive).size(), 3u);
    // Unpacking the result shows that the contents, and not just the names, survived both packing
    // and adding.
    ASSERT_TRUE(UnzipToFolder(archive, target, L""));
    EXPECT_EQ(ReadFileBytes(target + L"\\中文.txt"), PatternBytes(200000, 2));
    EXPECT_EQ(ReadFileBytes(target + L"\\added.txt"), "added");
    EXPECT_EQ(ReadFileBytes(target + L"\\f1.txt"), "one");

    EXPECT_FALSE(ZipFolderFiles(L"", archive));
    // A source folder that does not exist is a failure, not an empty archive.
    EXPECT_FALSE(ZipFolderFiles(folder / L"missing", folder / L"x.zip"));
    ZipAddFile(folder / L"none.zip", folder / L"added.txt");  // no archive: nothing happens
    EXPECT_FALSE(PathExists(folder / L"none.zip"));
}

TEST_F(ZipTest, FolderHelpers) {
    CString deep = folder / L"p\\q";
    EXPECT_FALSE(FolderExists(deep));
    EXPECT_TRUE(CreatePath(deep));
    EXPECT_TRUE(FolderExists(deep));
    EXPECT_TRUE(FolderExists(deep + L"\\"));
    // FALSE here does not mean that the folder is missing, so a caller that needs to know asks
    // FolderExists.
    EXPECT_FALSE(CreatePath(deep));  // it exists already
    EXPECT_TRUE(CreatePath(folder / L"r/s"));  // forward slashes split too
    WriteFileBytes(folder / L"file.txt", "f");
    EXPECT_FALSE(FolderExists(folder / L"file.txt"));
    CString name;
    GetFileNameFromPath(L"C:\\a\\b\\c.zip", name);
    EXPECT_EQ(name, CString(L"c.zip"));
    // A path without a separator is returned whole.
    GetFileNameFromPath(L"plain.zip", name);
    EXPECT_EQ(name, CString(L"plain.zip"));
}

// Each entry is a file, a record and a rename: an archive of more entries than
// UnpackMaxEntries allows (20000 unless set) is refused before anything is
// written, its target folder included; at the limit it goes through.
TEST_F(ZipTest, AnArchiveOfTooManyEntriesIsRefusedBeforeAnythingIsWritten) {
    const struct {
        const char* name;
        int entries;
        const wchar_t* setting;  // null: the default
        bool unpacked;
    } cases[] = {
        {"over the default", 20001, nullptr, false},
        {"over the setting", 6, L"5", false},
        {"at the setting", 5, L"5", true},
        {"one entry, setting 1", 1, L"1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Writes over the previous case's archive, since the file is created anew each time.
        MakeStoredZip(zip, c.entries);
        // A limit left by the case before would otherwise replace the default.
        ClearNetSettings();
        if (c.setting != nullptr) SetNetSetting(L"UnpackMaxEntries", c.setting);
        for (bool tree : {false, true}) {
            SCOPED_TRACE(tree ? "tree" : "flat");
            const CString out = folder / (tree ? L"tree-out" : L"flat-out");
            const BOOL result = tree ? UnzipToFolderTree(zip, out, L"") : UnzipToFolder(zip, out, L"");
            // BOOL is an int, so it is turned into a bool before the comparison.
            EXPECT_EQ(c.unpacked, result != FALSE);
            if (c.unpacked) {
                EXPECT_EQ(FilesBelow(out).size(), size_t(c.entries));
            } else {
                // The missing target shows that the count was checked before the folder was made.
                EXPECT_FALSE(PathExists(out));
            }
            // The cases share these two folder names. Without this, the five files of one case
            // would still be there when the next expects one.
            RemoveFolderTree(out);
        }
    }
    ClearNetSettings();
}

// An unpacking told to stop (the program is closing) ends at once: FALSE, and
// nothing it wrote stays, the folders it made included.
TEST_F(ZipTest, AStoppedUnpackingLeavesNothing) {
    const std::string piece = PatternBytes(300000, 9);
    MakeZip(zip, {{"a.bin", piece}, {"b.bin", piece}, {"c.bin", piece}});
    // The callback says "go on" stopAfter times and then "stop". With 3, questions one to three
    // pass and the fourth ends the unpacking, so the stop falls at a different point in each
    // round.
    for (int stopAfter : {1, 3, 6}) {
        SCOPED_TRACE(stopAfter);
        int asked = 0;
        // Both levels are missing beforehand, so checking "made" covers the parent folder too.
        const CString out = folder / L"made\\out";
        EXPECT_FALSE(UnzipToFolder(zip, out, L"", -1, [&] { return ++asked > stopAfter; }));
        // Proves that the callback really was asked often enough to say stop; otherwise the FALSE
        // could have another cause.
        EXPECT_GT(asked, stopAfter);
        EXPECT_FALSE(PathExists(folder / L"made"));
    }
    // The same archive with a callback that does not stop must succeed, which ties the failures
    // above to the stop request.
    EXPECT_TRUE(UnzipToFolder(zip, target, L"", -1, [] { return false; }));
    EXPECT_EQ(FilesBelow(target).size(), 3u);
}
