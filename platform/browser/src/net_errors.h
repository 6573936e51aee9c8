// The network stack's error names ("net::ERR_CONNECTION_REFUSED") as the load
// error codes the load handler gets.
#pragma once

#include <string>

namespace qelbrowser {

// The code of a named error; -3 when canceled; -2 for a name not in the table.
int NetErrorCode(const std::string& errorText, bool canceled);

}  // namespace qelbrowser
