// The adapter's scenarios, each run in a fresh child process in a prepared
// folder. They call the adapter and print what happened ("mark: ..." steps,
// "box: ..." message boxes, "frame: ..." findings); the recording kit prints
// the kit calls ("kit: ...").
#pragma once

#include <string>

// Runs the named scenario; its exit code (the adapter may end the process itself).
int RunScenario(const std::string& name);
