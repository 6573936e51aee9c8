#include "landmark_model.h"

#include <windows.h>

#include <dlib/serialize.h>

#include <istream>
#include <streambuf>
#include <vector>

namespace facekit {

namespace {

// An input stream buffer over a Windows file handle (the model path is wide).
class FileBuffer : public std::streambuf {
public:
    explicit FileBuffer(HANDLE file) : file_(file), buffer_(1 << 20) {}

protected:
    int_type underflow() override {
        DWORD got = 0;
        if (!::ReadFile(file_, buffer_.data(), DWORD(buffer_.size()), &got, nullptr) || got == 0) {
            return traits_type::eof();
        }
        setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
        return traits_type::to_int_type(buffer_[0]);
    }

private:
    HANDLE file_;
    std::vector<char> buffer_;
};

}  // namespace

std::wstring KitFolder() {
    HMODULE self = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&KitFolder), &self);
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(self, path.data(), DWORD(path.size()));
        if (n == 0) return L"";
        if (n < path.size()) break;
        path.resize(path.size() * 2);
    }
    std::wstring folder(path.data());
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

bool LoadShapePredictor(const std::wstring& path, dlib::shape_predictor& out) {
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool ok = false;
    try {
        FileBuffer buffer(file);
        std::istream in(&buffer);
        dlib::shape_predictor predictor;
        dlib::deserialize(predictor, in);
        if (predictor.num_parts() == 68) {
            out = std::move(predictor);
            ok = true;
        }
    } catch (const std::exception&) {
        ok = false;  // not a model file
    }
    ::CloseHandle(file);
    return ok;
}

}  // namespace facekit
