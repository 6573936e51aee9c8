/*
 * Reads one integer setting from a text file, creating the file when it is missing.
 */
#include "delay_setting.h"

#include <cstdio>
#include <cstdlib>

namespace compressor {

int16_t LoadAudioDelay(int16_t current) {
    FILE* file = std::fopen("delay.ini", "a+");
    if (!file) return current;
    char text[64] = {};
    // Where an append stream first reads is up to the C library, so rewind explicitly.
    std::fseek(file, 0, SEEK_SET);
    const size_t read = std::fread(text, 1, sizeof text - 1, file);
    if (read == 0) {
        std::fprintf(file, "%d", current);
    } else {
        current = static_cast<int16_t>(std::atoi(text));
    }
    std::fclose(file);
    return current;
}

}  // namespace compressor
