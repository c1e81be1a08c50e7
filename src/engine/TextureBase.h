#pragma once
#include <cstddef>

namespace engine {

// Pixels of one picture or atlas page as the renderer holds them. The rendering side of the
// engine extends this (GPU handle, CPU copy, memory accounting). The storage may be larger than the
// picture (a page in a pooled page-sized texture): texture coordinates are taken against the storage.
class TextureBase {
public:
    TextureBase(int width, int height) : _width(width), _height(height), _storageW(width), _storageH(height) {}
    virtual ~TextureBase() = default;
    int width() const { return _width; }
    int height() const { return _height; }
    int storageWidth() const { return _storageW; }
    int storageHeight() const { return _storageH; }
    size_t bytes() const { return size_t(_width) * size_t(_height) * 4; }

protected:
    void setStorageSize(int width, int height) { _storageW = width, _storageH = height; }

private:
    int _width, _height;
    int _storageW, _storageH;
};

} // namespace engine
