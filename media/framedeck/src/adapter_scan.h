// Detection of an NVIDIA display adapter, which selects NVIDIA's decoders.
#pragma once

#include <string>
#include <vector>

namespace vezevaruri {

// True when one of the descriptions, narrowed to 8 bits by keeping the low
// byte of each character, contains "NVIDIA" (case-sensitive).
bool AnyNvidiaAdapter(const std::vector<std::wstring>& descriptions);

// Descriptions of the machine's display adapters in DXGI's order; empty when
// DXGI is not available.
std::vector<std::wstring> DisplayAdapterDescriptions();

}  // namespace vezevaruri
