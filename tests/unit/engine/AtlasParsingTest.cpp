/*
 * Checks the reading of atlas descriptions and the lookup of the regions cut from them.
 * TextureAtlas::parse turns XML text into plain data with an ok flag, an error text and a region
 * list; an atlas then joins that data with a base texture and answers by name or prefix. Parsing
 * needs no texture, so malformed input is tested on text alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GpuTexture.h"
#include "engine/TextureAtlas.h"

using namespace engine;

namespace {
// The names stand out of order and Run_0000 lies between the Walk entries, so sorted prefix
// queries cannot pass by keeping document order. Walk_0002 is the one trimmed region.
const char* kAtlas = R"(<?xml version="1.0"?>
<TextureAtlas imagePath="Walk_0.png">
  <SubTexture name="Walk_0010" x="0" y="0" width="20" height="10"/>
  <SubTexture name="Walk_0002" x="20" y="0" width="12" height="8"
              frameX="-3" frameY="-1" frameWidth="20" frameHeight="10"/>
  <SubTexture name="Run_0000" x="0" y="10" width="5" height="5"/>
  <SubTexture name="Walk_0001" x="32" y="0" width="32" height="32"/>
</TextureAtlas>)";
} // namespace

TEST(AtlasParsingTest, ReadsRegionsAndTrimFrames) {
    const auto d = TextureAtlas::parse(kAtlas);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.imagePath, "Walk_0.png");
    ASSERT_EQ(d.regions.size(), 4u);
    EXPECT_FALSE(d.regions[0].frame.has_value());
    ASSERT_TRUE(d.regions[1].frame.has_value());
    EXPECT_FLOAT_EQ(d.regions[1].frame->x, -3);
    EXPECT_FLOAT_EQ(d.regions[1].frame->width, 20);

    // The checks need just the 64 x 32 size of this base, so null is passed for the rest.
    auto base = GpuTexture::create(nullptr, 64, 32, nullptr);
    TextureAtlas atlas(base, d);
    const auto trimmed = atlas.getTexture("Walk_0002");
    ASSERT_TRUE(trimmed);
    // Measures as the untrimmed picture, and knows where its pixels sit inside it.
    EXPECT_FLOAT_EQ(trimmed->width(), 20);
    EXPECT_FLOAT_EQ(trimmed->height(), 10);
    // The offset is the frame position with its sign turned: frameX -3 means the pixels start 3 to
    // the right inside the 20 x 10 picture.
    EXPECT_FLOAT_EQ(trimmed->trimOffset().x, 3);
    EXPECT_FLOAT_EQ(trimmed->trimOffset().y, 1);
    EXPECT_FLOAT_EQ(trimmed->uv().x, 20.0f / 64);
    // Texture coordinates cover the 12 stored pixels, not the 20 of the untrimmed width; 12 / 64
    // is 0.1875.
    EXPECT_FLOAT_EQ(trimmed->uv().width, 12.0f / 64);
    EXPECT_EQ(trimmed->base(), base.get());
    EXPECT_FALSE(atlas.getTexture("Walk_9999"));
}

TEST(AtlasParsingTest, PrefixQueriesComeInAscendingNameOrder) {
    TextureAtlas atlas(GpuTexture::create(nullptr, 64, 32, nullptr), TextureAtlas::parse(kAtlas));
    EXPECT_EQ(atlas.getNames("Walk_"), (std::vector<std::string>{"Walk_0001", "Walk_0002", "Walk_0010"}));
    std::vector<std::string> names;
    for (const auto& t : atlas.getTextures("Walk_"))
        names.push_back(t->name());
    EXPECT_EQ(names, atlas.getNames("Walk_"));
    EXPECT_EQ(atlas.getNames().size(), 4u);
    EXPECT_TRUE(atlas.hasPrefix("Run"));
    // Walk_0010 contains a 1, but not directly after the underscore, so matching must run from the
    // start of the name.
    EXPECT_FALSE(atlas.hasPrefix("Walk_1"));
    EXPECT_TRUE(atlas.getTextures("Jump").empty());
}

// Two levels of damage are told apart. Text that is cut off, empty or has another root fails as a
// whole, while a bad frame inside a sound atlas is skipped and ok stays true. In the absurd
// position case 3e64 exceeds the float range, so a is dropped and b remains, giving one region.
TEST(AtlasParsingTest, RejectsBrokenDescriptions) {
    struct Case {
        const char* what;
        const char* xml;
        bool ok;
        size_t regions;
    };
    const Case cases[] = {
        {"cut off", R"(<TextureAtlas imagePath="a.png"><SubTexture name="x")", false, 0},
        {"not an atlas", R"(<Atlas imagePath="a.png"/>)", false, 0},
        {"empty text", "", false, 0},
        {"no frames", R"(<TextureAtlas imagePath="a.png"/>)", true, 0},
        {"nameless frame skipped", R"(<TextureAtlas><SubTexture x="0" y="0" width="2" height="2"/></TextureAtlas>)",
         true, 0},
        {"absurd position skipped",
         R"(<TextureAtlas><SubTexture name="a" x="0" y="3e64" width="2" height="2"/>)"
         R"(<SubTexture name="b" x="0" y="0" width="2" height="2"/></TextureAtlas>)",
         true, 1},
        {"not-a-number size skipped", R"(<TextureAtlas><SubTexture name="a" x="0" y="0" width="nan" height="2"/></TextureAtlas>)",
         true, 0},
    };
    for (const auto& c : cases) {
        const auto d = TextureAtlas::parse(c.xml);
        EXPECT_EQ(d.ok, c.ok) << c.what;
        EXPECT_EQ(d.regions.size(), c.regions) << c.what;
        // An error text is present exactly when parsing failed.
        EXPECT_EQ(d.error.empty(), c.ok) << c.what;
    }
    // A damaged trim frame is dropped and the region kept.
    const auto d = TextureAtlas::parse(
        R"(<TextureAtlas><SubTexture name="a" x="1" y="2" width="3" height="4" frameX="inf" frameY="0" )"
        R"(frameWidth="9" frameHeight="9"/></TextureAtlas>)");
    ASSERT_EQ(d.regions.size(), 1u);
    EXPECT_FALSE(d.regions[0].frame.has_value());
}
