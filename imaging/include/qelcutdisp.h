/* qelcutdisp: colour conversions and whole-picture effects on caller-owned,
 * tightly packed pictures.
 *
 * Pixel layouts: 3-byte pixels B, G, R; 4-byte pixels B, G, R, x (x is alpha
 * where a function says so); packed 4:2:2 Y0, U, Y1, V per pair of pixels;
 * planar 4:2:0 as Y (width x height), U and V (one byte per 2 x 2 block) in one
 * buffer, U at Y + width*height and V at U + (width*height)/4.
 *
 * Functions returning int return 0 on success or a negative status of the
 * underlying primitive (35: a 4:2:0 conversion left out an odd last column or
 * row). No result depends on an earlier call; all may run concurrently on
 * different buffers, on any threads, which may end whenever they like. The
 * effects keep their temporary pictures between calls for the next call of any
 * thread (at most a few blocks, however many threads have called), freed by
 * exitdll and when the library is unloaded. */
#ifndef QELCUTDISP_H
#define QELCUTDISP_H

#if defined(_WIN32)
#if defined(QELCUTDISP_BUILD)
#define QELCUTDISP_API __declspec(dllexport)
#elif defined(QELCUTDISP_STATIC)
#define QELCUTDISP_API
#else
#define QELCUTDISP_API __declspec(dllimport)
#endif
#define QELCUTDISP_CALL __stdcall
#else
#define QELCUTDISP_API __attribute__((visibility("default")))
#define QELCUTDISP_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

QELCUTDISP_API int QELCUTDISP_CALL RGBToRGBA(const unsigned char* src, unsigned char* dst, int width, int height);
QELCUTDISP_API int QELCUTDISP_CALL RGBAToRGB(const unsigned char* src, unsigned char* dst, int width, int height);
QELCUTDISP_API void QELCUTDISP_CALL CopySoulbuf(const unsigned char* src, unsigned char* dst, int width, int height);
QELCUTDISP_API int QELCUTDISP_CALL RGBToYUV422(const unsigned char* src, unsigned char* dst, int width, int height);
QELCUTDISP_API int QELCUTDISP_CALL YUV422ToRGB(const unsigned char* src, unsigned char* dst, int width, int height);
QELCUTDISP_API int QELCUTDISP_CALL RGBAToYUV422(const unsigned char* src, unsigned char* dst, int width, int height);
QELCUTDISP_API int QELCUTDISP_CALL RGBToYUV420(const unsigned char* src, unsigned char* dst, int width, int height);
QELCUTDISP_API int QELCUTDISP_CALL YUV420ToRGB(const unsigned char* src, unsigned char* dst, int width, int height);
QELCUTDISP_API void QELCUTDISP_CALL SetBright(unsigned char* image, int width, int height, int delta);
QELCUTDISP_API void QELCUTDISP_CALL SetBinaryImage(unsigned char* image, int width, int height);
QELCUTDISP_API int QELCUTDISP_CALL Resizeimg(const unsigned char* src, unsigned char* dst, int srcWidth,
                                             int srcHeight, int dstWidth, int dstHeight);
QELCUTDISP_API void QELCUTDISP_CALL SetRepeatResize(unsigned char* image, int width, int height, double zoom);
QELCUTDISP_API void QELCUTDISP_CALL SetGrayBack(unsigned char* image, const unsigned char* background, int width,
                                                int height);
QELCUTDISP_API void QELCUTDISP_CALL SetMulScreen(unsigned char* image, int width, int height, int mode);
QELCUTDISP_API void QELCUTDISP_CALL SetGhostImage(unsigned char* image, const unsigned char* frames, int width,
                                                  int height, int count);
QELCUTDISP_API void QELCUTDISP_CALL AddCZ(const unsigned char* overlay, int x, int y, int width, int height,
                                          unsigned char* image, int imageWidth);
QELCUTDISP_API void QELCUTDISP_CALL LiveSoulOut(unsigned char* image, const unsigned char* person, int width,
                                                int height, double zoom, double limit);
QELCUTDISP_API void QELCUTDISP_CALL exitdll(void);

#ifdef __cplusplus
}
#endif

#endif /* QELCUTDISP_H */
