// Test buffers: destinations with canary bytes around them at a chosen
// alignment, and sources that end right before an inaccessible page.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace imaging_test {

constexpr std::uint8_t kCanary = 0xA5;

inline std::size_t PageSize() {
#if defined(_WIN32)
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    return si.dwPageSize;
#else
    return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
}

// size bytes at (offset mod 32) from a 32-byte boundary, with 64 canary bytes
// before and after; the contents start as the given fill.
class CanaryBuffer {
public:
    CanaryBuffer(std::size_t size, std::size_t offset = 0, std::uint8_t fill = 0x5A)
        : storage_(Bounded(size) + 64 + 64 + 64, kCanary), size_(size) {
        std::uintptr_t base = reinterpret_cast<std::uintptr_t>(storage_.data()) + 64;
        base = (base + 31) & ~std::uintptr_t{31};
        data_ = reinterpret_cast<std::uint8_t*>(base + (offset & 31));
        std::fill(data_, data_ + size, fill);
    }
    std::uint8_t* data() { return data_; }
    const std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    std::uint8_t& operator[](std::size_t i) { return data_[i]; }
    bool Intact() const {
        for (const std::uint8_t* p = storage_.data(); p < data_; ++p)
            if (*p != kCanary) return false;
        for (const std::uint8_t* p = data_ + size_; p < storage_.data() + storage_.size(); ++p)
            if (*p != kCanary) return false;
        return true;
    }
    std::vector<std::uint8_t> Contents() const { return std::vector<std::uint8_t>(data_, data_ + size_); }

private:
    // A size no test needs (a negative count converted, say) fails here, so the
    // compiler sees that the fill below stays inside the storage.
    static std::size_t Bounded(std::size_t size) {
        if (size > (std::size_t{1} << 40)) throw std::length_error("canary buffer size");
        return size;
    }
    std::vector<std::uint8_t> storage_;
    std::uint8_t* data_;
    std::size_t size_;
};

// size bytes whose last byte lies right before a page that faults on access:
// a read past the end crashes the test instead of passing unnoticed.
class GuardedBuffer {
public:
    explicit GuardedBuffer(std::size_t size) : size_(size) {
        const std::size_t page = PageSize();
        span_ = (size + page - 1) / page * page + page;
#if defined(_WIN32)
        base_ = static_cast<std::uint8_t*>(VirtualAlloc(nullptr, span_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD old;
        VirtualProtect(base_ + span_ - page, page, PAGE_NOACCESS, &old);
#else
        base_ = static_cast<std::uint8_t*>(mmap(nullptr, span_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        mprotect(base_ + span_ - page, page, PROT_NONE);
#endif
        data_ = base_ + span_ - page - size;
    }
    ~GuardedBuffer() {
#if defined(_WIN32)
        VirtualFree(base_, 0, MEM_RELEASE);
#else
        munmap(base_, span_);
#endif
    }
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;
    std::uint8_t* data() { return data_; }
    std::size_t size() const { return size_; }
    template <class Rng>
    void Randomize(Rng& rng) {
        for (std::size_t i = 0; i < size_; ++i) data_[i] = static_cast<std::uint8_t>(rng());
    }

private:
    std::uint8_t* base_;
    std::uint8_t* data_;
    std::size_t size_, span_;
};

// `rows` rows of `width` bytes, `step` bytes apart, in one address range of
// rows * step bytes of which only the rows are accessible: a picture whose
// offsets reach past 32 bits at the cost of a few pages. Any read between the
// rows faults. Reserving the range fails in a 32-bit process (Valid() false).
class SparseRows {
public:
    SparseRows(int rows, std::size_t step, std::size_t width) : step_(step) {
        const std::size_t page = PageSize();
        span_ = step * static_cast<std::size_t>(rows);
        if (step % page != 0 || width > step || span_ / step != static_cast<std::size_t>(rows)) return;
        const std::size_t rowSpan = (width + page - 1) / page * page;
#if defined(_WIN32)
        base_ = static_cast<std::uint8_t*>(VirtualAlloc(nullptr, span_, MEM_RESERVE, PAGE_NOACCESS));
        if (!base_) return;
        for (int y = 0; y < rows; ++y)
            if (!VirtualAlloc(Row(y), rowSpan, MEM_COMMIT, PAGE_READWRITE)) {
                Release();
                return;
            }
#else
        void* range = mmap(nullptr, span_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (range == MAP_FAILED) return;
        base_ = static_cast<std::uint8_t*>(range);
        for (int y = 0; y < rows; ++y)
            if (mprotect(Row(y), rowSpan, PROT_READ | PROT_WRITE) != 0) {
                Release();
                return;
            }
#endif
        valid_ = true;
    }
    ~SparseRows() { Release(); }
    SparseRows(const SparseRows&) = delete;
    SparseRows& operator=(const SparseRows&) = delete;
    bool Valid() const { return valid_; }
    std::uint8_t* Row(int y) { return base_ + step_ * static_cast<std::size_t>(y); }

private:
    void Release() {
        valid_ = false;
        if (!base_) return;
#if defined(_WIN32)
        VirtualFree(base_, 0, MEM_RELEASE);
#else
        munmap(base_, span_);
#endif
        base_ = nullptr;
    }
    std::uint8_t* base_ = nullptr;
    std::size_t step_, span_ = 0;
    bool valid_ = false;
};

// A source row of n random bytes: ending right before an inaccessible page (its
// alignment then follows from n), or at `offset` from a 32-byte boundary.
class SourceRow {
public:
    SourceRow(std::size_t n, std::size_t offset, bool guarded, std::mt19937& rng) {
        if (guarded)
            guarded_ = std::make_unique<GuardedBuffer>(n);
        else
            plain_ = std::make_unique<CanaryBuffer>(n, offset);
        std::uint8_t* p = data();
        for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<std::uint8_t>(rng());
    }
    std::uint8_t* data() { return guarded_ ? guarded_->data() : plain_->data(); }

private:
    std::unique_ptr<GuardedBuffer> guarded_;
    std::unique_ptr<CanaryBuffer> plain_;
};

// The row cases of the kernel tables: every length from 0 to maxLength, with
// every destination offset 0 to 31 up to length 64 and one offset per length
// above (the offsets still cycle through all 32).
template <class Fn>
void ForEachRowCase(int maxLength, Fn fn) {
    for (int length = 0; length <= maxLength; ++length) {
        if (length <= 64) {
            for (int offset = 0; offset < 32; ++offset) fn(length, offset);
        } else {
            fn(length, (length * 5) % 32);
        }
    }
}

inline std::vector<std::uint8_t> RandomBytes(std::size_t n, std::mt19937& rng) {
    std::vector<std::uint8_t> v(n);
    for (auto& b : v) b = static_cast<std::uint8_t>(rng());
    return v;
}

}  // namespace imaging_test
