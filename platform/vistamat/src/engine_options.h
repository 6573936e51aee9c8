// The engine's own options, read by losdini from ".\Vistamat1080.ini".
#pragma once

namespace vistamat {

struct EngineOptions {
    int threads = -1;  // worker threads; -1: the default for this machine

    static EngineOptions Read();
    static int DefaultThreads();
    int WorkerThreads() const { return threads < 0 ? DefaultThreads() : threads; }
};

}  // namespace vistamat
