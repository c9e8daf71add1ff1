// Picture decoding: a 1024 x 1024 PNG with alpha and a 1024 x 1024 JPEG, decoded from memory
// into premultiplied RGBA as the texture cache does it. BM_Decode*: the engine's decoders
// (libspng, TurboJPEG). BM_DecodeSdlImage*: the earlier path through SDL2_image (built only when
// SDL2_image is installed), for comparison.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Image.h"

#ifdef RUDUVUZ_BENCH_SDL_IMAGE
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#endif

namespace {

constexpr int kSide = 1024;

/// A picture like a game's: smooth colour, a soft alpha edge, some fine detail.
std::string encoded(const char* ext) {
    engine::RefPtr<engine::Image> img(engine::Image::createWithSize(kSide, kSide));
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            float dx = x - kSide / 2.f, dy = y - kSide / 2.f;
            float r = std::sqrt(dx * dx + dy * dy);
            // Opaque within 400 pixels of the centre, clear beyond 500, a linear ramp between: r =
            // 450 gives 255 * 50 / 100 = 127.5, stored as 127.
            uint8_t a = r < 400 ? 255 : r > 500 ? 0 : uint8_t(255 * (500 - r) / 100);
            // The products come first, then the exclusive or, then the low five bits, so the
            // result is 0 to 31: x = 3, y = 2 gives 21 ^ 26 = 15.
            uint8_t detail = uint8_t((x * 7 ^ y * 13) & 31);
            // Red may pass 255 near the right edge and wraps: x = 1023 with detail 31 gives 286,
            // stored as 30. Blue stays within 128 to 159.
            img->setPixel(x, y, engine::Color4B(uint8_t(x / 4 + detail), uint8_t(y / 4), uint8_t(128 + detail), a));
        }
    std::string path = (std::filesystem::temp_directory_path() / (std::string("ruduvuz-bench-decode.") + ext)).string();
    img->saveToFile(path, std::string(ext) == "jpg");
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return bytes;
}

// Encoded once, at the first call. The benchmark evaluates it as an argument before its timed loop
// starts, so the encoding is not measured.
const std::string& pngBytes() {
    static const std::string b = encoded("png");
    return b;
}
const std::string& jpegBytes() {
    static const std::string b = encoded("jpg");
    return b;
}

void decodeWithEngine(benchmark::State& state, const std::string& bytes) {
    for (auto _ : state) {
        engine::RefPtr<engine::Image> img(engine::Image::create());
        if (!img->initWithImageData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))
            state.SkipWithError(img->getError().c_str());
        // Makes the pixels count as used, so the compiler cannot drop the decoding as dead work.
        benchmark::DoNotOptimize(img->getData());
        // Emptied every round, so that objects left in the pool do not pile up over the
        // iterations.
        engine::AutoreleasePool::current().clear();
    }
    // Counts decoded pixels, not compressed input: 1024 * 1024 * 4 = 4,194,304 bytes a round,
    // which makes PNG and JPEG rates comparable.
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}

void BM_DecodePng(benchmark::State& state) { decodeWithEngine(state, pngBytes()); }
void BM_DecodeJpeg(benchmark::State& state) { decodeWithEngine(state, jpegBytes()); }
BENCHMARK(BM_DecodePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeJpeg)->Unit(benchmark::kMillisecond);

#ifdef RUDUVUZ_BENCH_SDL_IMAGE
/// What the engine did before: SDL2_image, a conversion to RGBA32, a copy and premultiplying.
void decodeWithSdlImage(benchmark::State& state, const std::string& bytes, const char* type) {
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    // Lives outside the loop, so only the first round has to allocate it; later ones reuse the
    // capacity.
    std::vector<uint8_t> out;
    for (auto _ : state) {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
        // The 1 hands the stream over: SDL_image closes it on success and on failure, so it is not
        // closed here.
        SDL_Surface* s = IMG_LoadTyped_RW(rw, 1, type);
        if (!s) {
            state.SkipWithError(IMG_GetError());
            break;
        }
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        out.resize(size_t(rgba->w) * size_t(rgba->h) * 4);
        SDL_LockSurface(rgba);
        // Copied row by row because a surface's pitch may be larger than width * 4, while the
        // output is packed without gaps.
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(out.data() + size_t(y) * size_t(rgba->w) * 4,
                        static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch), size_t(rgba->w) * 4);
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
        engine::RefPtr<engine::Image> img(engine::Image::create());
        // Takes kSide rather than the surface's size, which holds because both encoded pictures
        // are kSide square.
        img->initWithRawData(out.data(), kSide, kSide, false);
        img->premultiplyAlpha();
        benchmark::DoNotOptimize(img->getData());
        engine::AutoreleasePool::current().clear();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}

void BM_DecodeSdlImagePng(benchmark::State& state) { decodeWithSdlImage(state, pngBytes(), "PNG"); }
void BM_DecodeSdlImageJpeg(benchmark::State& state) { decodeWithSdlImage(state, jpegBytes(), "JPG"); }
BENCHMARK(BM_DecodeSdlImagePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeSdlImageJpeg)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
