/*
 * Moves pictures between PNG files and tightly packed RGBA8 rows through the stb libraries, and
 * hands out single pixels as 0 to 1 float colours.
 */
#include "engine/render/Image.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>

#include "engine/log/Log.h"

namespace Engine {

Color Image::Pixel(int x, int y) const {
    if (Empty()) return Color::Clear();
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    // Widening y first keeps the product from overflowing int; with width 4, pixel (1, 2) starts
    // at byte (2 * 4 + 1) * 4 = 36.
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

bool Image::SavePng(const std::string& path) const {
    if (Empty()) {
        Log::Error("cannot save an empty image to \"" + path + "\"");
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        Log::Error("could not write \"" + path + "\"");
        return false;
    }
    return true;
}

Image Image::Load(const std::string& path) {
    Image img;
    int channels = 0;
    // The final 4 makes stb convert every file to RGBA, whatever channel count it reports.
    unsigned char* data = stbi_load(path.c_str(), &img.width, &img.height, &channels, 4);
    if (!data) {
        Log::Error("could not read image \"" + path + "\": " + stbi_failure_reason());
        return {};
    }
    img.rgba.assign(data, data + static_cast<size_t>(img.width) * img.height * 4);
    stbi_image_free(data);
    return img;
}

}  // namespace Engine
