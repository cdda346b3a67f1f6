#pragma once
// Internal to the kit: the pixman side of graphic handles.
#include "kit/Graphics.h"

#include <pixman.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace kit {

// Premultiplied ARGB pixels shared by a graphic and the graphics derived from it.
struct PixelStore {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
};

struct Graph {
    Graph(std::shared_ptr<PixelStore> store, int x0, int y0, int w, int h);
    ~Graph();
    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;

    uint32_t* bits() const { return store->px.data() + (size_t)y0 * store->w + x0; }
    int stride() const { return store->w * 4; }
    // The image with its alpha (trans = true) or read as opaque (trans = false).
    pixman_image_t* view(bool trans) const { return trans ? img : opaque; }

    std::shared_ptr<PixelStore> store;
    int x0, y0, w, h;
    pixman_image_t* img = nullptr;     // a8r8g8b8
    pixman_image_t* opaque = nullptr;  // x8r8g8b8 over the same pixels
};

// Straight-alpha 0xAARRGGBB <-> premultiplied.
uint32_t premultiply(uint32_t argb);
uint32_t unpremultiply(uint32_t p);

// Decodes PNG / BMP / JPEG into straight-alpha ARGB; applies the transparent key
// to images that carry no alpha. False for undecodable or oversized images.
bool decodeImage(const void* data, size_t size, int* w, int* h, std::vector<uint32_t>* argb);

// Writes RGB rows (from 0xFFRRGGBB pixels) as PNG.
bool writePng(const std::string& osPath, const uint32_t* px, int w, int h, int stride, int level);

} // namespace kit
