// The download's progress report: percent = received x 100 / total and the
// remainder of that division, worked out in 64 bits (songs over 42,949,672
// bytes would overflow 32).
#pragma once

namespace player {

struct DownloadProgress {
    unsigned long long percent;
    unsigned long long remainder;
};

inline DownloadProgress ProgressOf(unsigned long long received, unsigned long long total) {
    if (total == 0) return {100, 0};
    return {received * 100 / total, received * 100 % total};
}

}  // namespace player
