// Registering the server in the registry as the presentation program's ProgID.
#pragma once

namespace slides {

// Writes the ProgID, its class and the class's local server (this program).
bool RegisterServer();
// Removes what RegisterServer wrote.
bool UnregisterServer();

}  // namespace slides
