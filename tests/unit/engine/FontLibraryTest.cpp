#include <gtest/gtest.h>

#include <sys/resource.h>

#include <filesystem>
#include <string>

#include "engine/FontLibrary.h"
#include "engine/TextLayout.h"
#include "support/TestPlatform.h"

using namespace engine;

namespace {
int openDescriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

// Restores the descriptor limit a test lowered.
struct DescriptorLimit {
    rlimit saved{};
    explicit DescriptorLimit(rlim_t soft) {
        getrlimit(RLIMIT_NOFILE, &saved);
        rlimit lowered = saved;
        lowered.rlim_cur = soft;
        setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~DescriptorLimit() { setrlimit(RLIMIT_NOFILE, &saved); }
};
} // namespace

// Every size of a face reads the one mapping of its file: texts in many sizes and scripts hold no
// descriptors, so a low descriptor limit (or a child process) sees none of them and no text goes missing.
TEST(FontLibraryTest, EverySizeOfEveryFaceHoldsNoDescriptorAndTextsStayWhole) {
    FontLibrary fonts(TestPlatform::packageDir());
    const char* texts[] = {"Start Workout", "שלום", "训练", "トレーニング"};
    // The faces are found first (fontconfig reads its caches then), as the first screen does.
    for (const char* text : texts) {
        TextLayout::Options o;
        o.fontName = "Lato-Regular";
        o.fontSize = 20;
        o.width = 2000;
        o.height = 400;
        ASSERT_FALSE(TextLayout::layout(fonts, text, o).lines.empty());
    }
    const int before = openDescriptors();
    DescriptorLimit limit(rlim_t(before + 4));
    for (int size = 8; size < 120; size += 3) {
        for (const char* text : texts) {
            SCOPED_TRACE(std::string(text) + " at " + std::to_string(size));
            TextLayout::Options o;
            o.fontName = "Lato-Regular";
            o.fontSize = size;
            o.width = 4000;
            o.height = 1000;
            const auto result = TextLayout::layout(fonts, text, o);
            ASSERT_EQ(result.lines.size(), 1u);
            float width = 0;
            for (const auto& run : result.lines[0].runs) {
                EXPECT_NE(run.font, nullptr);
                width += run.width;
            }
            EXPECT_GT(width, float(size));
        }
    }
    EXPECT_EQ(openDescriptors(), before);
}
