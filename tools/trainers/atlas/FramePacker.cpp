/*
 * Turns the rendered frames of one animation into pages of raw RGB. The content boxes of the
 * frames are joined into one box, which is padded, cut out of each frame and compared with the
 * cuts already on the current page. Pictures and their uses are kept apart, so repeated frames
 * share a cell but keep their own entry and name. Only after the page count is accepted does each
 * page get its grid and its pixels. All state is local to the call.
 */
#include "FramePacker.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Must match the block size JpegFile codes with, which is 8x8 because it sets 1x1 sampling.
constexpr int kAlign = 8; // JPEG blocks never straddle two frames

// Gives one RGB24 pixel as 0xRRGGBB. The mask drops the top byte, which cairo leaves unused in
// this format and which could otherwise make equal colours differ.
uint32_t pixel(cairo_surface_t* s, int x, int y) {
    const uint8_t* row = cairo_image_surface_get_data(s) + static_cast<size_t>(y) * cairo_image_surface_get_stride(s);
    uint32_t v;
    std::memcpy(&v, row + 4 * x, 4);
    return v & 0xFFFFFFu;
}

// Copies the rectangle into tightly packed R, G, B bytes with no stride padding, so two cuts of
// the same box compare equal exactly when their pictures do. The rectangle must lie inside the
// surface, as nothing is checked here.
std::vector<uint8_t> cut(cairo_surface_t* s, const Rect& r) {
    std::vector<uint8_t> out(static_cast<size_t>(r.w) * r.h * 3);
    size_t o = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            uint32_t v = pixel(s, x, y);
            out[o++] = static_cast<uint8_t>(v >> 16);
            out[o++] = static_cast<uint8_t>(v >> 8);
            out[o++] = static_cast<uint8_t>(v);
        }
    return out;
}

// The smallest grid of cells that holds `count` cells on one page.
void gridFor(int count, int cellW, int cellH, int& cols, int& rows) {
    // Needs a cell no larger than a page and a count that fits, both ensured by `cap` in pack;
    // otherwise cols and rows stay as they were passed in.
    const int maxCols = FramePacker::kMaxPageSide / cellW, maxRows = FramePacker::kMaxPageSide / cellH;
    long best = -1;
    for (int c = 1; c <= maxCols; ++c) {
        // Rounds up: 7 cells in 3 columns need (7 + 2) / 3 = 3 rows.
        int r = (count + c - 1) / c;
        if (r > maxRows) continue;
        long area = static_cast<long>(c) * cellW * r * cellH;
        long squareness = std::abs(c * cellW - r * cellH);
        // The smaller area wins, then the shape nearer to a square. Six cells of 100x100 cover the
        // same area as 1x6 and 2x3, but the sides differ by 500 and 100, so 2x3 wins; 3x2 only
        // ties with it and the first one found stays.
        if (best < 0 || area < best || (area == best && squareness < std::abs(cols * cellW - rows * cellH))) {
            best = area;
            cols = c;
            rows = r;
        }
    }
}

} // namespace

Rect FramePacker::contentBox(cairo_surface_t* frame) {
    const int w = cairo_image_surface_get_width(frame), h = cairo_image_surface_get_height(frame);
    const int stride = cairo_image_surface_get_stride(frame);
    const uint8_t* data = cairo_image_surface_get_data(frame);
    const uint32_t bg = pixel(frame, 0, 0);
    // The minima start past the far edges and the maxima at -1, so the first differing pixel
    // replaces all four, and an x1 still at -1 means there was none.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = data + static_cast<size_t>(y) * stride;
        int first = -1, last = -1;
        for (int x = 0; x < w; ++x) {
            uint32_t v;
            std::memcpy(&v, row + 4 * x, 4);
            if ((v & 0xFFFFFFu) != bg) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        if (first >= 0) {
            x0 = std::min(x0, first);
            x1 = std::max(x1, last);
            y0 = std::min(y0, y);
            y1 = y;
        }
    }
    if (x1 < 0)
        return {};
    // Both ends are inclusive, hence the + 1: columns 3 to 5 are 3 wide.
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

bool FramePacker::pack(const std::string& name, const std::vector<cairo_surface_t*>& frames,
                       std::vector<PackedPage>& pages, bool& clipped, std::string& error) {
    pages.clear();
    clipped = false;
    if (frames.empty()) {
        error = name + ": no frames";
        return false;
    }
    // One box for all frames, grown by a margin of background and aligned to JPEG blocks.
    const int w = cairo_image_surface_get_width(frames[0]), h = cairo_image_surface_get_height(frames[0]);
    // Here x1 and y1 are exclusive ends, unlike in contentBox. The first frame's size is taken for
    // all frames, so they must share it.
    int x0 = w, y0 = h, x1 = 0, y1 = 0;
    for (cairo_surface_t* f : frames) {
        Rect b = contentBox(f);
        // A blank frame has a zero box, which would drag the common box to the corner and count as
        // clipped.
        if (b.w == 0)
            continue;
        clipped = clipped || b.y == 0 || b.x == 0 || b.x + b.w == w;
        x0 = std::min(x0, b.x);
        y0 = std::min(y0, b.y);
        x1 = std::max(x1, b.x + b.w);
        y1 = std::max(y1, b.y + b.h);
    }
    // With nothing but blank frames, one block at the corner stands in, so the box has a size to
    // divide by below.
    if (x1 <= x0) {
        x0 = y0 = 0;
        x1 = y1 = kAlign;
    }
    const int margin = 6;
    // Starts round down and ends round up to multiples of 8: content from 21 to 50 gives (21 - 6)
    // / 8 * 8 = 8 and (50 + 6 + 7) / 8 * 8 = 56. The canvas edge takes precedence, so an end there
    // may be unaligned.
    x0 = std::max(0, (x0 - margin) / kAlign * kAlign);
    y0 = std::max(0, (y0 - margin) / kAlign * kAlign);
    x1 = std::min(w, (x1 + margin + kAlign - 1) / kAlign * kAlign);
    y1 = std::min(h, (y1 + margin + kAlign - 1) / kAlign * kAlign);
    const Rect box{x0, y0, x1 - x0, y1 - y0};
    // Cells that fit on one page, 3 * 2 = 6 for a box of 600x900, and 0 when the box exceeds a
    // page in either direction.
    const int cap = (kMaxPageSide / box.w) * (kMaxPageSide / box.h);
    if (cap == 0) {
        error = name + ": frame larger than a page";
        return false;
    }
    // Runs of consecutive frames per page; a repeated picture is stored once per page.
    struct Cell {
        std::vector<uint8_t> pixels;
    };
    std::vector<std::vector<Cell>> cells;
    std::vector<std::vector<std::pair<int, size_t>>> uses; // per page: (frame index, cell index)
    for (size_t i = 0; i < frames.size(); ++i) {
        std::vector<uint8_t> px = cut(frames[i], box);
        if (cells.empty()) {
            cells.emplace_back();
            uses.emplace_back();
        }
        auto& pageCells = cells.back();
        auto same = std::find_if(pageCells.begin(), pageCells.end(), [&](const Cell& c) { return c.pixels == px; });
        // A full page can still take a repeat, since that needs no new cell; only a new picture
        // opens the next page.
        if (same == pageCells.end() && static_cast<int>(pageCells.size()) == cap) {
            cells.emplace_back();
            uses.emplace_back();
        }
        auto& cur = cells.back();
        // Searched again because `same` points into the previous page's cells when a page has just
        // been opened.
        same = std::find_if(cur.begin(), cur.end(), [&](const Cell& c) { return c.pixels == px; });
        if (same == cur.end()) {
            cur.push_back({std::move(px)});
            // push_back may move the cells, so the iterator is taken afresh.
            same = cur.end() - 1;
        }
        uses.back().push_back({static_cast<int>(i), static_cast<size_t>(same - cur.begin())});
    }
    if (static_cast<int>(cells.size()) > kMaxPages) {
        error = name + ": needs " + std::to_string(cells.size()) + " pages";
        return false;
    }
    const uint32_t bg = pixel(frames[0], 0, 0);
    for (size_t p = 0; p < cells.size(); ++p) {
        int cols = 0, rows = 0;
        gridFor(static_cast<int>(cells[p].size()), box.w, box.h, cols, rows);
        PackedPage page;
        page.width = cols * box.w;
        page.height = rows * box.h;
        page.rgb.resize(static_cast<size_t>(page.width) * page.height * 3);
        // Background goes in first because the grid may have spare slots: 5 cells of 600x900 need
        // 3x2 and leave one empty.
        for (size_t o = 0; o < page.rgb.size(); o += 3) {
            page.rgb[o] = static_cast<uint8_t>(bg >> 16);
            page.rgb[o + 1] = static_cast<uint8_t>(bg >> 8);
            page.rgb[o + 2] = static_cast<uint8_t>(bg);
        }
        for (size_t c = 0; c < cells[p].size(); ++c) {
            // Cells fill the grid row by row: with 3 columns, cell 4 lands in column 1 of row 1.
            // The region computed below must use the same formula.
            int cx = static_cast<int>(c) % cols * box.w, cy = static_cast<int>(c) / cols * box.h;
            for (int y = 0; y < box.h; ++y)
                std::memcpy(&page.rgb[(static_cast<size_t>(cy + y) * page.width + cx) * 3],
                            &cells[p][c].pixels[static_cast<size_t>(y) * box.w * 3], static_cast<size_t>(box.w) * 3);
        }
        for (auto [frame, cell] : uses[p]) {
            char suffix[16];
            // The number counts through the whole animation, not the page, and its three digits
            // keep name order equal to playing order up to frame 999.
            std::snprintf(suffix, sizeof suffix, "_%03d", frame);
            Rect region{static_cast<int>(cell) % cols * box.w, static_cast<int>(cell) / cols * box.h, box.w, box.h};
            page.frames.push_back({name + suffix, region, box, cairo_image_surface_get_width(frames[0]),
                                   cairo_image_surface_get_height(frames[0])});
        }
        pages.push_back(std::move(page));
    }
    return true;
}
