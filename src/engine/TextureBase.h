#pragma once
#include <cstddef>

namespace engine {

// Pixels of one picture or atlas page as the renderer holds them. The rendering side of the
// engine extends this (GPU handle, CPU copy, memory accounting).
class TextureBase {
public:
    TextureBase(int width, int height) : _width(width), _height(height) {}
    virtual ~TextureBase() = default;
    int width() const { return _width; }
    int height() const { return _height; }
    size_t bytes() const { return size_t(_width) * size_t(_height) * 4; }

private:
    int _width, _height;
};

} // namespace engine
