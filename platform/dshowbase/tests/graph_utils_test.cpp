// Graph helpers: the device-category search by friendly name and the running
// object table registration.
#include "dshowbase/graph_utils.h"

#include <gtest/gtest.h>
#include <string>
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
