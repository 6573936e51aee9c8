/*
 * Reads a dlib shape predictor from disk on a thread of its own. Start checks the head of the file
 * at once, so a wrong file is refused straight away, and leaves the long read to the thread; Take
 * waits for its end and moves the model out. Both sides own the Shared state, so either may let go
 * first.
 */
#include "landmark_model.h"

#include <windows.h>

#include <dlib/serialize.h>

#include <istream>
#include <streambuf>
#include <vector>

namespace facekit {

namespace {

// The head check wants 2 * 68 = 136 mean-shape floats, and ReadWhole tests the count again.
constexpr int kModelParts = 68;

// An input stream buffer over a Windows file handle (the model path is wide).
class FileBuffer : public std::streambuf {
public:
    // Reads from the handle's current position and does not close it; the handle must outlive the
    // buffer.
    explicit FileBuffer(HANDLE file, size_t size = 1 << 20) : file_(file), buffer_(size) {}

protected:
    int_type underflow() override {
        DWORD got = 0;
        if (!::ReadFile(file_, buffer_.data(), DWORD(buffer_.size()), &got, nullptr) || got == 0) {
            return traits_type::eof();
        }
        setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
        // to_int_type keeps a byte of 0xFF apart from eof: it becomes 255, not -1.
        return traits_type::to_int_type(buffer_[0]);
    }

private:
    HANDLE file_;
    std::vector<char> buffer_;
};

// The predictor's version and its mean shape, which fixes the number of parts.
bool HeadIsAPredictors(HANDLE file) {
    try {
        FileBuffer buffer(file, 4096);
        std::istream in(&buffer);
        int version = 0;
        dlib::deserialize(version, in);
        if (version != 1) return false;
        dlib::matrix<float, 2 * kModelParts, 1> meanShape;  // a fixed size: a wrong count throws
        dlib::deserialize(meanShape, in);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool ReadWhole(HANDLE file, dlib::shape_predictor& out) {
    try {
        FileBuffer buffer(file);
        std::istream in(&buffer);
        // A local, so that `out` is untouched when the read throws half-way.
        dlib::shape_predictor predictor;
        dlib::deserialize(predictor, in);
        if (predictor.num_parts() != kModelParts) return false;
        out = std::move(predictor);
        return true;
    } catch (const std::exception&) {
        return false;  // cut short or damaged after its head
    }
}

}  // namespace

struct LandmarkModelRead::Shared {
    HANDLE file = INVALID_HANDLE_VALUE;
    HANDLE done = nullptr;  // manual-reset event, set when the read has ended
    dlib::shape_predictor model;
    bool whole = false;

    ~Shared() {
        if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
        if (done != nullptr) ::CloseHandle(done);
    }
    void Read() {
        // The model and `whole` are written before the event is set, and Take reads them only
        // after waiting for it, so no lock is needed.
        whole = ReadWhole(file, model);
        ::CloseHandle(file);
        // Marks the handle as closed, so that the destructor does not close it again.
        file = INVALID_HANDLE_VALUE;
        ::SetEvent(done);
    }
};

namespace {

struct ReadThread {
    std::shared_ptr<LandmarkModelRead::Shared> shared;
    // A counted reference that keeps this code loaded while the thread runs.
    HMODULE module;
};

DWORD WINAPI RunRead(void* parameter) {
    ReadThread* thread = static_cast<ReadThread*>(parameter);
    // Copied out because `thread` is deleted before the module is released. That last call does
    // not return, so no destructor would run after it, and returning into an unloaded module would
    // crash.
    const HMODULE module = thread->module;
    thread->shared->Read();
    delete thread;  // the model goes with the last owner
    if (module != nullptr) ::FreeLibraryAndExitThread(module, 0);
    return 0;
}

}  // namespace

std::wstring KitFolder() {
    HMODULE self = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&KitFolder), &self);
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(self, path.data(), DWORD(path.size()));
        if (n == 0) return L"";
        // A full buffer means that the path was cut, so the size doubles, from 260 to 520 and on,
        // until there is room to spare.
        if (n < path.size()) break;
        path.resize(path.size() * 2);
    }
    std::wstring folder(path.data());
    // Keeps the trailing separator, so a file name can be appended directly.
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

bool LandmarkModelRead::Start(const std::wstring& path) {
    // Deleting the file while it is read is allowed: the read goes on with what it opened.
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    auto shared = std::make_shared<Shared>();
    // From here on Shared owns the handle, and the early returns below close it through the
    // destructor.
    shared->file = file;
    LARGE_INTEGER start = {};
    // The head check took a whole block from the file, so the full read has to be set back to the
    // start.
    if (!HeadIsAPredictors(file) || !::SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) return false;
    shared->done = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (shared->done == nullptr) return false;
    HMODULE module = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&RunRead), &module);
    auto* thread = new ReadThread{shared, module};
    const HANDLE handle = ::CreateThread(nullptr, 0, &RunRead, thread, 0, nullptr);
    if (handle != nullptr) {
        ::CloseHandle(handle);
    } else {
        // No thread to spare: read it here.
        delete thread;
        if (module != nullptr) ::FreeLibrary(module);
        // Sets the event as the thread would, so Take does not block.
        shared->Read();
    }
    shared_ = std::move(shared);
    return true;
}

// Works once per Start: a second call finds no shared_ and returns false. `out` changes only when
// the whole model was read.
bool LandmarkModelRead::Take(dlib::shape_predictor& out) {
    if (!shared_) return false;
    ::WaitForSingleObject(shared_->done, INFINITE);
    const bool whole = shared_->whole;
    if (whole) out = std::move(shared_->model);
    shared_.reset();
    return whole;
}

}  // namespace facekit
