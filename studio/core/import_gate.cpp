/*
 * Queues imports on one event, created signalled so that the first Turn passes without waiting for
 * another to end.
 */
#include "import_gate.h"

ImportGate::ImportGate() : turn_(::CreateEventW(nullptr, FALSE, TRUE, nullptr)) {}

ImportGate::~ImportGate() {
    if (turn_ != nullptr) ::CloseHandle(turn_);
}

ImportGate::Turn::Turn(ImportGate& gate) : gate_(gate) {
    ++gate_.waiting_;
    ::WaitForSingleObject(gate_.turn_, INFINITE);
    --gate_.waiting_;
}

ImportGate::Turn::~Turn() { ::SetEvent(gate_.turn_); }
