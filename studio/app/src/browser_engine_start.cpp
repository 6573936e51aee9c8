/*
 * Runs cef_initialize on a thread of its own and keeps the future in one shared EngineStart, from
 * which WaitForBrowserEngine collects the result.
 */
#include "app/browser_engine_start.h"

#include <future>

#include "startup_trace.h"

namespace {

struct EngineStart {
    std::future<bool> running;
    bool started = true;
};

EngineStart& Start() {
    static EngineStart start;
    return start;
}

}  // namespace

void StartBrowserEngine(const CefMainArgs& args, const CefSettings& settings, CefRefPtr<CefApp> application) {
    Start().running = std::async(std::launch::async, [args, settings, application] {
        const bool started = cef_initialize(args, settings, application, nullptr);
        TraceStartupStep("browser engine started");
        return started;
    });
}

bool WaitForBrowserEngine() {
    EngineStart& start = Start();
    // get() empties the future, so later calls skip it and return the remembered result.
    if (start.running.valid()) start.started = start.running.get();
    return start.started;
}
