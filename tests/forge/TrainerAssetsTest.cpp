// Checks the generated trainer atlases the way the app will use them: every animation present,
// pages within the texture limit, frame names that sort in playing order, and the memory a
// workout keeps resident.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kTrainers = {"Ezo", "Mabe", "Kestin", "Lunet", "Dovka", "Telm"};
const std::vector<std::string> kKinds = {"Pushup",   "Idle",     "Morph",    "Select",   "What",
                                         "Water",    "Watch",    "Thumbs",   "OK",       "Stretch1",
                                         "Stretch2", "Stretch3", "Stretch4", "Stretch5", "Finish"};
constexpr int kMaxPages = 6;
constexpr int kMaxSide = 2048;
// The limit holds eleven full 2048 by 2048 pages (11 * 16,777,216 = 184,549,376 bytes) but not
// twelve (201,326,592).
constexpr long kResidentBudget = 192L * 1000 * 1000; // bytes, decoded at 4 bytes a pixel

struct Page {
    int width = 0, height = 0;
    std::vector<std::string> names;
};

// Faults are gathered as text in problems instead of being asserted on the spot, so load and
// checkOrder can go on past the first one and a single test run reports them together.
struct Animation {
    std::string name;
    std::vector<Page> pages;
    std::vector<std::string> problems;

    long bytes() const {
        long sum = 0;
        for (const Page& p : pages)
            sum += 4L * p.width * p.height;
        return sum;
    }
    size_t frames() const {
        size_t n = 0;
        for (const Page& p : pages)
            n += p.names.size();
        return n;
    }
};

fs::path trainersDir() {
    return fs::path(TAPDOWN_PACKAGE_DIR) / "assets" / "trainers";
}

// Width and height from the first start-of-frame marker; false when the file is no JPEG.
bool jpegSize(const fs::path& file, int& width, int& height) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (d.size() < 4 || d[0] != 0xFF || d[1] != 0xD8) return false;
    // i stands on the 0xFF of a marker. The bound covers the furthest byte read below, d[i + 8],
    // so a truncated file ends the loop and yields false.
    for (size_t i = 2; i + 9 < d.size();) {
        if (d[i] != 0xFF) return false;
        const uint8_t marker = d[i + 1];
        const size_t len = (size_t(d[i + 2]) << 8) | d[i + 3];
        // C4, C8 and CC fall in the same numeric range but are not frame headers. Reading a size
        // out of a Huffman table (C4) would give nonsense.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            // A frame header stores the sample precision at i + 4, then the height, then the
            // width, each as two bytes with the high byte first.
            height = (d[i + 5] << 8) | d[i + 6];
            width = (d[i + 7] << 8) | d[i + 8];
            return true;
        }
        // The segment length counts its own two bytes but not the two marker bytes, hence the
        // extra 2 to land on the next marker.
        i += 2 + len;
    }
    return false;
}

Animation load(const fs::path& dir, const std::string& name) {
    Animation a{name, {}, {}};
    bool gap = false;
    // The bound is inclusive, so indexes 0 to 6 are probed: six allowed pages and one beyond them,
    // which is how a seventh page gets noticed. A missing index does not end the loop, because a
    // later page after a hole has to be reported too.
    for (int p = 0; p <= kMaxPages; ++p) {
        const fs::path xml = dir / (name + "_" + std::to_string(p) + ".xml");
        if (!fs::exists(xml)) {
            gap = true;
            continue;
        }
        if (p == kMaxPages) a.problems.push_back("more than six pages");
        if (gap) a.problems.push_back("page " + std::to_string(p) + " follows a missing page");
        pugi::xml_document doc;
        pugi::xml_node atlas;
        if (!doc.load_file(xml.c_str()) || !(atlas = doc.child("TextureAtlas"))) {
            a.problems.push_back(xml.filename().string() + " does not parse");
            continue;
        }
        Page page;
        const fs::path image = dir / atlas.attribute("imagePath").as_string();
        // When the image cannot be measured the page keeps width and height 0. It is still added
        // with its frame names, but counts as 0 in bytes().
        if (!fs::exists(image) || !jpegSize(image, page.width, page.height))
            a.problems.push_back(xml.filename().string() + ": image " + image.filename().string() + " missing");
        if (page.width > kMaxSide || page.height > kMaxSide)
            a.problems.push_back(image.filename().string() + " larger than 2048 px");
        for (pugi::xml_node sub : atlas.children("SubTexture")) {
            std::string n = sub.attribute("name").as_string();
            const int x = sub.attribute("x").as_int(), y = sub.attribute("y").as_int();
            const int w = sub.attribute("width").as_int(), h = sub.attribute("height").as_int();
            // Without a page size every rectangle would seem to lie outside, so the bounds check
            // is skipped and the unreadable image is reported once instead of once per frame.
            const bool known = page.width > 0;
            if (known && (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > page.width || y + h > page.height))
                a.problems.push_back(n + " lies outside its page");
            // An untrimmed frame has no frameWidth or frameHeight, so its own size serves as the
            // canvas. Cross-multiplying keeps the ratio exact in integers: 640 by 360 gives 5760
            // on both sides.
            const int fw = sub.attribute("frameWidth").as_int(w), fh = sub.attribute("frameHeight").as_int(h);
            if (fw * 9 != fh * 16) a.problems.push_back(n + " is not on a 16:9 canvas");
            page.names.push_back(std::move(n));
        }
        a.pages.push_back(std::move(page));
    }
    return a;
}

// Names in page order must be the animation name, "_", and a zero-padded count from 0 without gaps,
// so that sorting all names of all pages gives the playing order.
void checkOrder(Animation& a) {
    std::vector<std::string> inPageOrder;
    for (const Page& p : a.pages)
        inPageOrder.insert(inPageOrder.end(), p.names.begin(), p.names.end());
    std::vector<std::string> sorted = inPageOrder;
    std::sort(sorted.begin(), sorted.end());
    // The sort compares text, not numbers, so "_10" comes before "_2". Only equally wide counts
    // such as "_02" and "_10" keep the page order.
    if (sorted != inPageOrder) a.problems.push_back("frames do not sort in playing order across pages");
    const std::string prefix = a.name + "_";
    for (size_t i = 0; i < sorted.size(); ++i) {
        const std::string& n = sorted[i];
        if (!n.starts_with(prefix)) {
            a.problems.push_back(n + " is not prefixed by " + prefix);
            continue;
        }
        const std::string digits = n.substr(prefix.size());
        const bool numeric = !digits.empty() && std::all_of(digits.begin(), digits.end(), ::isdigit);
        // The order of the tests matters: std::stoul throws on text without digits, so numeric is
        // checked first. i runs on across pages, so a duplicate shows up as well: a second "_03"
        // sorts to index 4 and no longer matches. The last name sets the digit width that the
        // others must share.
        if (!numeric || std::stoul(digits) != i || digits.size() != sorted.back().size() - prefix.size())
            a.problems.push_back(n + " breaks the continuous numbering at frame " + std::to_string(i));
    }
}

// An empty dir means that the files lie directly in the trainers folder, as for the two animations
// that belong to no single trainer. name is the stem of the files, as in name_0.xml.
struct Case {
    std::string dir, name, kind;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in its messages in place
// of a raw byte dump.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Gives 6 * 15 + 2 = 92 cases. The list comes from the tables and not from the disk, so an
// animation that was never generated fails its test instead of silently having none.
std::vector<Case> allAnimations() {
    std::vector<Case> cases;
    for (const std::string& t : kTrainers)
        for (const std::string& k : kKinds)
            cases.push_back({t, t + k, k});
    cases.push_back({"", "PushupsEasy", "PushupsEasy"});
    cases.push_back({"", "PushupsNormal", "PushupsNormal"});
    return cases;
}

Animation loadCase(const Case& c) {
    Animation a = load(c.dir.empty() ? trainersDir() : trainersDir() / c.dir, c.name);
    checkOrder(a);
    return a;
}

// The colour of the four corners of an animation's first page, as packed: the backdrop every frame stands on.
std::vector<SDL_Color> pageCorners(const Case& c) {
    const fs::path dir = c.dir.empty() ? trainersDir() : trainersDir() / c.dir;
    SDL_Surface* loaded = IMG_Load((dir / (c.name + "_0.jpg")).string().c_str());
    if (!loaded) return {};
    // The conversion fixes the layout at three bytes a pixel in the order r, g, b, whatever format
    // the decoder chose, and the pointer arithmetic below relies on that.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    if (!rgb) return {};
    std::vector<SDL_Color> corners;
    for (auto [x, y] : {std::pair{0, 0}, {rgb->w - 1, 0}, {0, rgb->h - 1}, {rgb->w - 1, rgb->h - 1}}) {
        // Rows are stepped by pitch because SDL may pad them beyond w * 3 bytes.
        const auto* px = static_cast<const uint8_t*>(rgb->pixels) + y * rgb->pitch + x * 3;
        corners.push_back({px[0], px[1], px[2], 255});
    }
    SDL_FreeSurface(rgb);
    return corners;
}

class TrainerAnimation : public testing::TestWithParam<Case> {};

// Every screen behind a trainer is white, so every frame must stand on white: any other ground shows as a box.
TEST_P(TrainerAnimation, StandsOnTheSharedWhiteBackdrop) {
    const std::vector<SDL_Color> corners = pageCorners(GetParam());
    ASSERT_EQ(corners.size(), 4u) << "cannot decode page 0 of " << GetParam().name;
    // The threshold of 250 instead of 255 leaves room for the small deviations of lossy JPEG
    // coding.
    for (const SDL_Color& c : corners)
        EXPECT_TRUE(c.r >= 250 && c.g >= 250 && c.b >= 250)
            << GetParam().name << " corner " << int(c.r) << "," << int(c.g) << "," << int(c.b);
}

TEST_P(TrainerAnimation, IsCompleteAndOrdered) {
    const Case& c = GetParam();
    Animation a = loadCase(c);
    ASSERT_FALSE(a.pages.empty()) << c.name << ": no page 0 in " << trainersDir();
    EXPECT_GT(a.frames(), 1u) << c.name;
    for (const std::string& p : a.problems)
        ADD_FAILURE() << c.name << ": " << p;
}

INSTANTIATE_TEST_SUITE_P(Package, TrainerAnimation, testing::ValuesIn(allAnimations()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// The rest trainer pauses Stretch1 before frames 6 and 14 and Stretch2 before 7 and 13.
TEST(TrainerStretch, HasFramesForItsPauses) {
    // Frames count from 0, so a pause before frame 14 needs frame 14 to exist, which makes 15
    // frames. Likewise frame 13 needs 14.
    const std::pair<const char*, size_t> needs[] = {{"Stretch1", 15}, {"Stretch2", 14}};
    for (const std::string& t : kTrainers)
        for (auto [kind, frames] : needs)
            EXPECT_GE(loadCase({t, t + kind, kind}).frames(), frames) << t << kind;
}

class TrainerBudget : public testing::TestWithParam<std::string> {};

// A workout keeps the push-ups, the idle prompt, the four rest moves, its stretch and the finish
// loaded at once; any of the five stretches may be the one.
TEST_P(TrainerBudget, WorkoutSetFitsTextureMemory) {
    const std::string& t = GetParam();
    // Only one stretch is resident at a time, so the largest of the five enters the total, not
    // their sum. If that fits, any other choice fits too.
    long stretch = 0;
    for (int n = 1; n <= 5; ++n)
        stretch = std::max(stretch, loadCase({t, t + "Stretch" + std::to_string(n), ""}).bytes());
    long total = stretch;
    for (const char* kind : {"Pushup", "What", "Water", "Watch", "Thumbs", "OK", "Finish"}) {
        Animation a = loadCase({t, t + kind, kind});
        EXPECT_FALSE(a.pages.empty()) << t << kind << " missing";
        total += a.bytes();
    }
    EXPECT_LE(total, kResidentBudget) << t << " workout set: " << total / 1e6 << " MB";
}

INSTANTIATE_TEST_SUITE_P(Package, TrainerBudget, testing::ValuesIn(kTrainers),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
