#pragma once
// A picture in memory: RGBA, 8 bits per channel, rows from the top. Decodes PNG (libspng) and
// JPEG (TurboJPEG), chosen by the file's signature and never by anything else, with limits on
// the picture's sides and on PNG chunk sizes; saves PNG (with or without alpha) and JPEG
// through the checked file writer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Image : public Ref {
public:
    /// Pictures wider or taller than this are refused (they would not fit a texture).
    static constexpr int kMaxSide = 8192;

    static Image* create();
    /// A new image of the given size filled with one colour (taken as given).
    static Image* createWithSize(int width, int height, const Color4B& fill = Color4B::TRANSPARENT);
    /// The same, outside any autorelease pool: the caller holds its one reference (for pictures
    /// made on another thread). nullptr for a size out of bounds.
    static RefPtr<Image> createOwned(int width, int height, const Color4B& fill = Color4B::TRANSPARENT);
    /// Moves the pixels out, leaving the image empty.
    std::vector<uint8_t> takeData();

    /// Reads and decodes a file. On failure the image stays empty and getError() says why.
    bool initWithImageFile(const std::string& path);
    /// Decodes PNG or JPEG bytes; the colours come out premultiplied by their alpha.
    bool initWithImageData(const uint8_t* data, size_t length);
    /// Copies width x height RGBA pixels, rows from the top. `premultiplied` says whether the
    /// colours are already multiplied by their alpha; they are kept as given either way.
    bool initWithRawData(const uint8_t* rgba, int width, int height, bool premultiplied);

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    bool isEmpty() const { return _width <= 0 || _height <= 0; }
    const uint8_t* getData() const { return _data.data(); }
    uint8_t* getData() { return _data.data(); }
    size_t getDataLen() const { return _data.size(); }
    bool hasPremultipliedAlpha() const { return _premultiplied; }
    const std::string& getError() const { return _error; }

    /// The pixel at (x, y), y counted from the top; transparent outside the picture.
    Color4B getPixel(int x, int y) const;
    void setPixel(int x, int y, const Color4B& c);
    /// Multiplies colours by alpha (once; does nothing when already premultiplied).
    void premultiplyAlpha();
    /// Turns the rows upside down.
    void flipVertically();

    /// Writes a PNG (".png") or a JPEG (".jpg", ".jpeg") picture; the directory is created
    /// when missing. isToRGB drops the alpha channel (a premultiplied picture then shows as it
    /// would over black); with alpha, premultiplied colours are divided back out. JPEG is
    /// always RGB. The file is written through writeFileSafely: returns false, with a log line
    /// naming the file and the reason, when it cannot be written, and the old file stays whole.
    bool saveToFile(const std::string& path, bool isToRGB = true) const;

    /// Size of a PNG or JPEG from its header, without decoding. False for anything else.
    static bool peekSize(const uint8_t* data, size_t length, int* width, int* height, bool* isPng);
    /// The checks that need no decoding: a PNG or JPEG signature, a size within the limits and
    /// a file that is whole (every PNG chunk inside it, a JPEG's end marker). False with the
    /// reason otherwise. initWithImageData makes these checks first.
    static bool inspect(const uint8_t* data, size_t length, int* width, int* height, bool* isPng, std::string* why);
    /// Decodes bytes that passed inspect() into premultiplied RGBA (safe on any thread);
    /// `opaque` tells whether every alpha is 255. False with the decoder's reason.
    static bool decodeInspected(const uint8_t* data, size_t length, int width, int height, bool isPng,
                                std::vector<uint8_t>& pixels, bool* opaque, std::string* why);
    /// Multiplies RGBA colours by their alpha in place; true when every alpha is 255.
    static bool premultiplyPixels(std::vector<uint8_t>& rgba);

private:
    Image() = default;
    int _width = 0;
    int _height = 0;
    bool _premultiplied = false;
    std::vector<uint8_t> _data;
    std::string _error;
};

}  // namespace engine
