#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Baseline JPEG through libjpeg, full-resolution colour (4:4:4) so thin outlines keep their colour.
namespace jpegfile {

bool write(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb, int quality,
           std::string& error);
bool read(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgb, std::string& error);

} // namespace jpegfile
