/*
 * Reduces a camera frame to a small gray picture, then to a grid of cells with an average
 * brightness and a measure of fine detail. The output of toGray() is the input of measureCells(),
 * and the frame number is carried through both, even when the result is otherwise empty.
 */
#include "platform/CameraFrameCells.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

GrayFrame toGray(const CameraFrame& frame, int width) {
    GrayFrame g;
    g.number = frame.number;
    if (!frame.drawable() || width <= 0) return g;
    g.width = std::min(width, frame.width);
    // A 1280x720 frame at width 160 becomes 160x90. The 64-bit product avoids overflow, and a very
    // flat frame keeps one row.
    g.height = std::max(1, int(int64_t(frame.height) * g.width / frame.width));
    g.luma.resize(size_t(g.width) * size_t(g.height));
    // Each output pixel averages four source pixels spread over its block (a quarter in from each
    // corner), so a large frame costs no more than a small one.
    const double sx = double(frame.width) / g.width, sy = double(frame.height) / g.height;
    std::vector<int> xs(size_t(g.width) * 2);
    for (int x = 0; x < g.width; ++x) {
        // Byte offsets, worked out once for all rows. At a scale of 8, output pixel 0 samples
        // columns 2 and 6, bytes 8 and 24.
        xs[size_t(x) * 2] = std::min(frame.width - 1, int((x + 0.25) * sx)) * 4;
        xs[size_t(x) * 2 + 1] = std::min(frame.width - 1, int((x + 0.75) * sx)) * 4;
    }
    for (int y = 0; y < g.height; ++y) {
        const uint8_t* r0 = frame.rgba.data() + size_t(std::min(frame.height - 1, int((y + 0.25) * sy))) * frame.pitch;
        const uint8_t* r1 = frame.rgba.data() + size_t(std::min(frame.height - 1, int((y + 0.75) * sy))) * frame.pitch;
        uint8_t* out = g.luma.data() + size_t(y) * size_t(g.width);
        for (int x = 0; x < g.width; ++x) {
            int sum = 0;
            for (const uint8_t* row : {r0, r1})
                for (int k = 0; k < 2; ++k) {
                    const uint8_t* p = row + xs[size_t(x) * 2 + size_t(k)];
                    sum += 77 * p[0] + 150 * p[1] + 29 * p[2]; // Rec. 601 luma, in 1/256
                }
            // The weights add up to 256 and four samples are summed, so the shift divides by 1024;
            // pure white stays 255.
            out[x] = uint8_t(sum >> 10);
        }
    }
    return g;
}

FrameCells measureCells(const GrayFrame& gray, int cell) {
    FrameCells c;
    c.number = gray.number;
    // Leaves the grid empty before anything is divided by `cell`. Below, pixels that do not fill a
    // cell are ignored: 160x90 with cells of 16 gives 10x5, and the last 10 rows are unused.
    if (gray.width < cell || gray.height < cell || cell < 2) return c;
    c.cols = gray.width / cell;
    c.rows = gray.height / cell;
    c.mean.assign(size_t(c.cols) * size_t(c.rows), 0);
    c.detail.assign(c.mean.size(), 0);
    const int w = gray.width;
    for (int cy = 0; cy < c.rows; ++cy)
        for (int cx = 0; cx < c.cols; ++cx) {
            int sum = 0, steps = 0;
            for (int y = cy * cell; y < (cy + 1) * cell; ++y) {
                const uint8_t* row = gray.luma.data() + size_t(y) * size_t(w);
                // On the frame's last row or column a pixel is compared with itself and adds
                // nothing. Inside the frame the comparison crosses cell borders.
                const uint8_t* below = y + 1 < gray.height ? row + w : row;
                for (int x = cx * cell; x < (cx + 1) * cell; ++x) {
                    sum += row[x];
                    const int right = x + 1 < w ? row[x + 1] : row[x];
                    steps += std::abs(right - row[x]) + std::abs(below[x] - row[x]);
                }
            }
            const float n = float(cell * cell);
            c.mean[size_t(cy) * size_t(c.cols) + size_t(cx)] = float(sum) / n;
            // Each pixel adds two differences, hence 2 * n. A flat cell gives 0; one-pixel
            // vertical stripes of 0 and 255 give 127.5 away from the frame's right edge.
            c.detail[size_t(cy) * size_t(c.cols) + size_t(cx)] = float(steps) / (2 * n);
        }
    return c;
}

} // namespace platform
