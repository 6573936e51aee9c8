// Graph helpers: the device-category search by friendly name and the running
// object table registration.
#include "dshowbase/graph_utils.h"
#include "thread_rounds.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>
#include <uuids.h>

namespace {

struct ComScope {
    ComScope() { CoInitialize(nullptr); }
    ~ComScope() { CoUninitialize(); }
};

TEST(GraphUtils, FindsRenderersByFriendlyName) {
    ComScope com;
    IBaseFilter* renderer = nullptr;
    ASSERT_EQ(FindFilterByFriendlyName(CLSID_AudioRendererCategory, L"Default DirectSound Device", &renderer), S_OK);
    ASSERT_NE(renderer, nullptr);
    IPin* in = nullptr;
    EXPECT_EQ(FindPinByDirection(renderer, PINDIR_INPUT, &in), S_OK);
    ASSERT_NE(in, nullptr);
    in->Release();
    IPin* out = nullptr;
    EXPECT_EQ(FindPinByDirection(renderer, PINDIR_OUTPUT, &out), E_FAIL);
    EXPECT_EQ(out, nullptr);
    renderer->Release();

    EXPECT_TRUE(FAILED(FindFilterByFriendlyName(CLSID_AudioRendererCategory, L"No Such Device", &renderer)));
    EXPECT_EQ(renderer, nullptr);
}

// Run in processes of its own by the case below: a program that builds its
// sound graph now and then, as the music player does.
TEST(GraphUtils, DISABLED_SearchesForTheRendererRepeatedly) {
    ComScope com;
    for (int i = 0; i < 10; ++i) {
        IBaseFilter* renderer = nullptr;
        ASSERT_EQ(FindFilterByFriendlyName(CLSID_AudioRendererCategory, L"Default DirectSound Device", &renderer), S_OK)
            << "search " << i;
        ASSERT_NE(renderer, nullptr);
        renderer->Release();
        Sleep(static_cast<DWORD>((GetCurrentProcessId() / 4 + 11 * i) % 30));
    }
}

// Every enumeration of a device category rebuilds that category's list of the
// desktop's devices, so a search running beside another program's can meet the
// list while it is being rebuilt (the tests run side by side, as a capture tool
// can beside the studio).
TEST(GraphUtils, FindsTheRendererWhileOtherProgramsSearchBesideIt) {
    std::vector<studio_test::ChildRun> runs(5);
    std::vector<std::thread> starters;
    for (auto& run : runs)
        starters.emplace_back([&run] { run = studio_test::RunThisProgram("GraphUtils.DISABLED_SearchesForTheRendererRepeatedly", 240); });
    for (auto& starter : starters) starter.join();
    for (const auto& run : runs) EXPECT_TRUE(run.Passed()) << run.Describe();
}

bool RotHasGraphEntry(const std::wstring& prefix) {
    IRunningObjectTable* table = nullptr;
    if (FAILED(GetRunningObjectTable(0, &table))) return false;
    IEnumMoniker* monikers = nullptr;
    bool found = false;
    IBindCtx* ctx = nullptr;
    CreateBindCtx(0, &ctx);
    if (SUCCEEDED(table->EnumRunning(&monikers))) {
        IMoniker* m = nullptr;
        while (!found && monikers->Next(1, &m, nullptr) == S_OK) {
            LPOLESTR name = nullptr;
            if (SUCCEEDED(m->GetDisplayName(ctx, nullptr, &name))) {
                found = std::wstring(name).find(prefix) != std::wstring::npos;
                CoTaskMemFree(name);
            }
            m->Release();
        }
        monikers->Release();
    }
    ctx->Release();
    table->Release();
    return found;
}

TEST(GraphUtils, RegistersGraphsInTheRunningObjectTable) {
    ComScope com;
    IGraphBuilder* graph = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               reinterpret_cast<void**>(&graph)),
              S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(AddGraphToRot(graph, &cookie), S_OK);
    wchar_t pid[32];
    swprintf(pid, 32, L" pid %08lx", static_cast<unsigned long>(GetCurrentProcessId()));
    EXPECT_TRUE(RotHasGraphEntry(std::wstring(L"FilterGraph ")));
    EXPECT_TRUE(RotHasGraphEntry(pid));
    RemoveGraphFromRot(cookie);
    EXPECT_FALSE(RotHasGraphEntry(pid));
    graph->Release();
}

}  // namespace
