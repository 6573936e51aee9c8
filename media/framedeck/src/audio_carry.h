// Converted audio not yet handed out by get_frame_data. It grows with what is
// appended, so a large block after a large leftover never overflows it.
#pragma once

#include <cstddef>
#include <vector>

namespace vezevaruri {

class AudioCarry {
public:
    void Append(const unsigned char* data, size_t bytes);
    // Moves up to `bytes` from the front into `out`; returns the bytes moved.
    size_t Take(unsigned char* out, size_t bytes);
    size_t size() const { return bytes_.size() - front_; }
    void Clear();

private:
    std::vector<unsigned char> bytes_;
    size_t front_ = 0;
};

}  // namespace vezevaruri
