// One import at a time: each import thread waits for its turn and hands it on
// when it ends, so a double click opens one file dialog and then the next.
// The turn is one auto-reset event: a waiter that is let through closes it in
// the same step, so two waiters can never both pass.
#pragma once

#include <windows.h>

#include <atomic>

class ImportGate {
public:
    ImportGate();
    ~ImportGate();
    ImportGate(const ImportGate&) = delete;
    ImportGate& operator=(const ImportGate&) = delete;

    // Holds the turn from construction to destruction.
    class Turn {
    public:
        explicit Turn(ImportGate& gate);
        ~Turn();
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;

    private:
        ImportGate& gate_;
    };

    // Imports waiting for their turn now.
    int Waiting() const { return waiting_.load(); }

private:
    HANDLE turn_;
    std::atomic<int> waiting_{0};
};
