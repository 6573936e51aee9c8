// A random source picture for the multi-tap and cubic plane-kernel tests,
// stored top-down, bottom-up or with a zero step, and the row offsets of
// destination rows that stay, advance or jump between taps.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace imaging_test {

// Element types by code: 0 U8, 1 U16, 2 F32, 3 S16, 4 F64.
struct TapPlaneSource {
    std::vector<double> values;      // the stored elements, as numbers
    std::vector<unsigned char> bytes;
    int srcStep = 0;                 // elements; row y of the picture is at origin + y * srcStep
    std::size_t origin = 0;

    TapPlaneSource(int type, int pitch, int height, int mode, std::mt19937& rng)  // mode 0 top-down, 1 bottom-up, 2 zero step
        : values(static_cast<std::size_t>(pitch) * height) {
        const int es = type == 0 ? 1 : type == 1 || type == 3 ? 2 : type == 2 ? 4 : 8;
        bytes.resize(values.size() * es);
        for (std::size_t i = 0; i < values.size(); ++i) {
            const int r = static_cast<int>(rng() % 65536);
            const double v = type == 0 ? r % 256 : type == 1 ? r : type == 3 ? r - 32768 : r / 256.0;
            values[i] = v;
            switch (type) {
                case 0: bytes[i] = static_cast<unsigned char>(v); break;
                case 1: reinterpret_cast<std::uint16_t*>(bytes.data())[i] = static_cast<std::uint16_t>(v); break;
                case 3: reinterpret_cast<std::int16_t*>(bytes.data())[i] = static_cast<std::int16_t>(v); break;
                case 2: reinterpret_cast<float*>(bytes.data())[i] = static_cast<float>(v); break;
                default: reinterpret_cast<double*>(bytes.data())[i] = v; break;
            }
        }
        srcStep = mode == 0 ? pitch : mode == 1 ? -pitch : 0;
        origin = mode == 1 ? static_cast<std::size_t>(pitch) * (height - 1) : 0;
        zeroStep = mode == 2;
        elementSize = es;
    }
    const unsigned char* Base() const { return bytes.data() + origin * elementSize; }
    double Sample(int y, std::ptrdiff_t e) const {
        return values[static_cast<std::size_t>(static_cast<std::ptrdiff_t>(origin) + std::ptrdiff_t{y} * srcStep + e)];
    }
    // Picture rows (ys) and element offsets (rows) of m destination rows whose
    // index row starts at `first` and never passes `last`.
    void RowTables(int m, int first, int last, std::mt19937& rng, std::vector<std::int32_t>& rows,
                   std::vector<std::int32_t>& ys) const {
        rows.assign(m, 0);
        ys.assign(m, 0);
        for (int i = 0, y = first; i < m; ++i) {
            const int move = static_cast<int>(rng() % 8);
            y = std::min(y + (move < 3 ? 0 : move < 6 ? 1 : move), last);
            ys[i] = zeroStep ? 0 : y;
            rows[i] = ys[i] * srcStep;
        }
    }

private:
    bool zeroStep = false;
    int elementSize = 1;
};

}  // namespace imaging_test
