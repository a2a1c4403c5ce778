// An RGBA8 picture in memory, rows top to bottom: what a screenshot or a texture read-back
// gives, and what PNG files hold.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace Engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, row 0 at the top

    bool Empty() const { return width <= 0 || height <= 0; }
    // Pixel at (x, y) with y = 0 the top row; clamped into the image.
    Color Pixel(int x, int y) const;
    // Writes a PNG; logs and returns false when the file cannot be written.
    bool SavePng(const std::string& path) const;
    // Reads a PNG (or any format stb_image knows); logs and returns an empty image on failure.
    static Image Load(const std::string& path);
};

}  // namespace Engine
