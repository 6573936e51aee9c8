// Copy kernel of variant 0: one contiguous run of bytes.
#include "kernels/copy/copy_pixels3.h"
#include "kernels/copy/copy_rows_impl.h"

namespace qelcutdisp {

void CopyPixels3Span_V0(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t byteCount, std::uint32_t streaming) {
    std::size_t n = byteCount;
    if (n >= 64) {
        // Aligning can consume up to 15 bytes, so the 64-byte test is repeated: with n = 70 and
        // dst one byte past a boundary, dst moves 15 bytes, n drops to 55 and CopyPieces does the
        // rest.
        AlignDestination16(src, dst, n);
        if (n >= 64) {
            if (streaming) {
                for (; n >= 64; n -= 64, src += 64, dst += 64)
                    for (int k = 0; k < 64; k += 16)
                        _mm_stream_si128(reinterpret_cast<__m128i*>(dst + k),
                                         _mm_lddqu_si128(reinterpret_cast<const __m128i*>(src + k)));
                // Streaming stores are weakly ordered; the fence orders them before any later
                // store.
                _mm_sfence();
            } else {
                // Taken after src has moved along with dst; steps of 64 then keep it valid for
                // every block.
                const int srcAlign = SourceAlignment(src);
                for (; n >= 64; n -= 64, src += 64, dst += 64)
                    for (int k = 0; k < 64; k += 16)
                        _mm_store_si128(reinterpret_cast<__m128i*>(dst + k), LoadBlock(src + k, srcAlign));
            }
        }
    }
    CopyPieces(src, dst, n);
}

}  // namespace qelcutdisp
