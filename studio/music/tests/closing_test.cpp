// The program closing while a song downloads: the download ends at its next
// step, shows no result and leaves no file.
#include <gtest/gtest.h>

#include "closing_flag.h"
#include "music_test_env.h"
#include "song_fixtures.h"
#include "song_server.h"
#include "tab_host.h"

using namespace musictest;

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new MusicEnvironment);

TEST(MusicClosing, ClosingFlagEndsTheDownload) {
    SongServer server;
    server.SetCatalog({});
    TestHttpReply paced = SongServer::FileReply(std::string(200 * 1024, 'x'));
    paced.chunkBytes = 1024;
    paced.chunkDelayMs = 50;  // ten seconds for the whole file
    server.SetFile("/audio/C/CL_ONE.xm", paced);
    TabHost host;
    const CString url = server.Url("/audio/C/CL_ONE.xm");
    HANDLE closer = ::CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
            ::Sleep(1000);
            SetProgramClosing();
            return 0;
        },
        nullptr, 0, nullptr);
    const DWORD start = ::GetTickCount();
    EXPECT_FALSE(host.Tab().DownloadFile(url, SongPath(L"CL_ONE")));
    // The close comes after a second; the whole file would take ten.
    EXPECT_LT(::GetTickCount() - start, 8000u);
    ::WaitForSingleObject(closer, INFINITE);
    ::CloseHandle(closer);
    Pump(100);
    // Progress may have shown before; no result comes after the close.
    EXPECT_STRNE(L"下载失败!", host.Tab().m_strStatus);
    EXPECT_STRNE(L"下载完成", host.Tab().m_strStatus);
    EXPECT_FALSE(FileExists(SongPath(L"CL_ONE")));
    EXPECT_FALSE(FileExists(SongPath(L"CL_ONE") + L".part"));
}

}  // namespace
