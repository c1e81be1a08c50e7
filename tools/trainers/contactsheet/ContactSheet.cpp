// Lays out every frame of an animation, in playing order, on one PNG with the frame names, read
// back from the packaged atlas pages exactly as the app would find them.
#include "JpegFile.h"

#include <algorithm>
#include <atomic>
#include <cairo.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One SubTexture entry: x, y, w, h give the region in the page, fx and fy the negated trim offset,
// fw and fh the untrimmed size. `page` is an index into Animation::pages, which differs from the
// number in the file name if an earlier number is absent.
struct Frame {
    std::string name;
    int page = 0, x = 0, y = 0, w = 0, h = 0, fx = 0, fy = 0, fw = 0, fh = 0;
};

// Packs each pixel into the 0xRRGGBB word cairo uses for RGB24, honouring its stride. The caller
// owns the surface returned.
cairo_surface_t* toSurface(int w, int h, const std::vector<uint8_t>& rgb) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    uint8_t* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            uint32_t v = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
            std::memcpy(data + static_cast<size_t>(y) * stride + 4 * x, &v, 4);
        }
    // The pixels were written directly, so cairo has to be told before it uses the surface as a
    // source.
    cairo_surface_mark_dirty(s);
    return s;
}

// Page 0 is either in the trainer's folder or at the top (calibration animations).
fs::path findFolder(const fs::path& root, const std::string& name) {
    // A folder matches if its name begins the animation's name and it holds that animation's page
    // 0, so EzoIdle is found in a folder Ezo. With no match the root is returned unchecked, and
    // loadAnimation reports it if it has no frames either.
    for (const auto& entry : fs::directory_iterator(root))
        if (entry.is_directory() && name.starts_with(entry.path().filename().string()) &&
            fs::exists(entry.path() / (name + "_0.xml")))
            return entry.path();
    return root;
}

// An animation's frames in name order and its decoded pages.
struct Animation {
    // Cells keep pointers to these elements, so the vector must not grow or be sorted once loading
    // is done.
    std::vector<Frame> frames;
    std::vector<cairo_surface_t*> pages;
    Animation() = default;
    // A copy would destroy the same surfaces a second time.
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;
    ~Animation() {
        for (cairo_surface_t* p : pages)
            cairo_surface_destroy(p);
    }
};

bool loadAnimation(const fs::path& root, const std::string& name, Animation& a) {
    fs::path dir = findFolder(root, name);
    // Equals FramePacker::kMaxPages and has to grow with it. A number without an XML file is
    // passed over rather than ending the search.
    for (int p = 0; p < 6; ++p) {
        fs::path xml = dir / (name + "_" + std::to_string(p) + ".xml");
        if (!fs::exists(xml)) continue;
        pugi::xml_document doc;
        if (!doc.load_file(xml.c_str())) {
            std::fprintf(stderr, "contactsheet: cannot parse %s\n", xml.c_str());
            return false;
        }
        pugi::xml_node atlas = doc.child("TextureAtlas");
        int w = 0, h = 0;
        std::vector<uint8_t> rgb;
        std::string error;
        if (!jpegfile::read((dir / atlas.attribute("imagePath").as_string()).string(), w, h, rgb, error)) {
            std::fprintf(stderr, "contactsheet: %s\n", error.c_str());
            return false;
        }
        // Handed to `a` at once, so its destructor frees the surface even if a later page fails to
        // load.
        a.pages.push_back(toSurface(w, h, rgb));
        for (pugi::xml_node sub : atlas.children("SubTexture")) {
            // An entry without a frame size counts as untrimmed, so the region's own size stands
            // in.
            Frame f{sub.attribute("name").as_string(),
                    static_cast<int>(a.pages.size()) - 1,
                    sub.attribute("x").as_int(),
                    sub.attribute("y").as_int(),
                    sub.attribute("width").as_int(),
                    sub.attribute("height").as_int(),
                    sub.attribute("frameX").as_int(),
                    sub.attribute("frameY").as_int(),
                    sub.attribute("frameWidth").as_int(sub.attribute("width").as_int()),
                    sub.attribute("frameHeight").as_int(sub.attribute("height").as_int())};
            a.frames.push_back(f);
        }
    }
    if (a.frames.empty()) {
        std::fprintf(stderr, "contactsheet: no frames for %s in %s\n", name.c_str(), dir.c_str());
        return false;
    }
    // The zero-padded frame number at the end of each name makes this the playing order.
    std::sort(a.frames.begin(), a.frames.end(), [](const Frame& x, const Frame& y) { return x.name < y.name; });
    return true;
}

// Both pointers are borrowed from an Animation, which has to outlive the cell.
struct Cell {
    const Frame* frame;
    cairo_surface_t* page;
};

bool writeSheet(const std::vector<Cell>& cells, const fs::path& png, double scale, int columns) {
    // The first frame sets the cell size for the whole sheet, so `cells` must not be empty, and a
    // larger frame from another animation is cut off at the cell's edge.
    const int cellW = static_cast<int>(cells[0].frame->fw * scale),
              cellH = static_cast<int>(cells[0].frame->fh * scale);
    const int label = 22, gap = 8;
    // Few cells shrink the sheet instead of leaving empty columns, and the rows round up: 7 cells
    // in 6 columns take (7 + 5) / 6 = 2 rows.
    const int cols = std::min<int>(columns, static_cast<int>(cells.size()));
    const int rows = (static_cast<int>(cells.size()) + cols - 1) / cols;
    // Each column and row brings one gap and a last gap closes the far side: 6 columns of 250
    // pixels give 6 * 258 + 8 = 1556.
    cairo_surface_t* out =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, cols * (cellW + gap) + gap, rows * (cellH + label + gap) + gap);
    cairo_t* cr = cairo_create(out);
    cairo_set_source_rgb(cr, 0.18, 0.18, 0.2);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 14);
    for (size_t i = 0; i < cells.size(); ++i) {
        const Frame& f = *cells[i].frame;
        double x = gap + static_cast<double>(i % cols) * (cellW + gap);
        double y = gap + static_cast<double>(i / cols) * (cellH + label + gap);
        // The untrimmed frame in grey, the stored region where the app would draw it.
        cairo_set_source_rgb(cr, 0.5, 0.5, 0.52);
        cairo_rectangle(cr, x, y, cellW, cellH);
        cairo_fill(cr);
        // The matching restore undoes both clips and the scaling, which would otherwise carry over
        // to the caption and the next cell.
        cairo_save(cr);
        cairo_rectangle(cr, x, y, cellW, cellH);
        cairo_clip(cr);
        // From here on coordinates are pixels of the untrimmed frame, with its corner at the
        // cell's corner.
        cairo_translate(cr, x, y);
        cairo_scale(cr, scale, scale);
        // Negating the offsets again gives the trim position. Without this clip the paint below
        // would show neighbouring cells of the page too, since it draws the page as a whole.
        cairo_rectangle(cr, -f.fx, -f.fy, f.w, f.h);
        cairo_clip(cr);
        // Shifts the page so that its pixel (x, y) falls on the trim position: with x 600 and fx
        // -16 the page's left edge goes to 16 - 600 = -584.
        cairo_set_source_surface(cr, cells[i].page, -f.fx - f.x, -f.fy - f.y);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_set_source_rgb(cr, 0.92, 0.92, 0.92);
        cairo_move_to(cr, x + 2, y + cellH + 16);
        std::string caption = f.name + "  p" + std::to_string(f.page);
        cairo_show_text(cr, caption.c_str());
    }
    cairo_destroy(cr);
    // Needed for --pick, which gets here without main having made the folder.
    fs::create_directories(png.parent_path());
    cairo_status_t status = cairo_surface_write_to_png(out, png.c_str());
    cairo_surface_destroy(out);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "contactsheet: cannot write %s\n", png.c_str());
        return false;
    }
    return true;
}

// `a` lives until writeSheet has returned, as the pointers in the cells require. Nothing is shared
// between calls, so the workers in main can run them side by side.
bool sheet(const fs::path& root, const std::string& name, const fs::path& outDir, double scale, int columns) {
    Animation a;
    if (!loadAnimation(root, name, a)) return false;
    std::vector<Cell> cells;
    for (const Frame& f : a.frames)
        cells.push_back({&f, a.pages[static_cast<size_t>(f.page)]});
    return writeSheet(cells, outDir / (name + ".png"), scale, columns);
}

// Chosen frames ("EzoIdle_000") of several animations side by side, in the order given.
bool pickSheet(const fs::path& root, const std::vector<std::string>& frameNames, const fs::path& png, double scale,
               int columns) {
    // Each animation is decoded once, however many of its frames are picked. The objects sit on
    // the heap and do not move when the map grows, so pointers already in `cells` stay valid.
    std::map<std::string, std::unique_ptr<Animation>> animations;
    std::vector<Cell> cells;
    for (const std::string& frameName : frameNames) {
        // Cuts at the last underscore, turning EzoIdle_000 into EzoIdle; a name with no underscore
        // is kept whole.
        const std::string name = frameName.substr(0, frameName.rfind('_'));
        auto& a = animations[name];
        if (!a) {
            a = std::make_unique<Animation>();
            if (!loadAnimation(root, name, *a)) return false;
        }
        auto f = std::find_if(a->frames.begin(), a->frames.end(), [&](const Frame& x) { return x.name == frameName; });
        if (f == a->frames.end()) {
            std::fprintf(stderr, "contactsheet: no frame %s\n", frameName.c_str());
            return false;
        }
        cells.push_back({&*f, a->pages[static_cast<size_t>(f->page)]});
    }
    // writeSheet reads the first cell, so an empty list must not reach it.
    return !cells.empty() && writeSheet(cells, png, scale, columns);
}

} // namespace

int main(int argc, char** argv) {
    fs::path root, outDir;
    double scale = 0.25;
    int columns = 6;
    std::vector<std::string> names;
    std::string pick;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--pick" && i + 1 < argc)
            pick = argv[++i];
        else if (a == "--package" && i + 1 < argc)
            root = argv[++i];
        else if (a == "--out" && i + 1 < argc)
            outDir = argv[++i];
        else if (a == "--scale" && i + 1 < argc)
            scale = std::stod(argv[++i]);
        else if (a == "--columns" && i + 1 < argc)
            columns = std::max(1, std::stoi(argv[++i]));
        else
            names.push_back(a);
    }
    if (root.empty() || outDir.empty() || names.empty()) {
        std::fprintf(stderr, "usage: contactsheet --package DIR --out DIR [--scale S] [--columns N] ANIMATION...\n"
                             "       contactsheet --package DIR --out DIR --pick NAME [...] FRAME...\n");
        return 2;
    }
    // With --pick the plain arguments are frame names instead of animations, and they all go on a
    // single sheet named after the option's value.
    if (!pick.empty()) return pickSheet(root, names, outDir / (pick + ".png"), scale, columns) ? 0 : 1;
    // One sheet per animation, spread over a few threads: the page decoding dominates.
    std::error_code ec;
    fs::create_directories(outDir, ec);
    std::atomic<size_t> next{0};
    // Only ever switched to false, so one failed sheet decides the exit code while the others are
    // still made.
    std::atomic<bool> ok{true};
    std::vector<std::thread> workers;
    // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into one
    // thread.
    const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
    for (size_t t = 0; t < std::min(threads, names.size()); ++t)
        workers.emplace_back([&] {
            // The atomic increment gives each index to one worker only, and a worker stops at the
            // first index past the end.
            for (size_t i; (i = next++) < names.size();)
                if (!sheet(root, names[i], outDir, scale, columns)) ok = false;
        });
    for (std::thread& w : workers)
        w.join();
    return ok ? 0 : 1;
}
