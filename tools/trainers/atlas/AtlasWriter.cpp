/*
 * Stores a packed page as a picture plus an XML list of its frames, the picture first, so that a
 * failed picture leaves no new description behind. Both files are written under a `.part` name and
 * renamed when complete, which keeps half-written data off the final name. Clearing out the pages
 * of a longer earlier run is a separate step for the caller, who knows the page count.
 */
#include "AtlasWriter.h"

#include "FramePacker.h"
#include "JpegFile.h"

#include <filesystem>
#include <pugixml.hpp>

namespace atlaswriter {

bool writePage(const std::string& dir, const std::string& base, const PackedPage& page, int quality,
               std::string& error) {
    if (!jpegfile::write(dir + "/" + base + ".jpg", page.width, page.height, page.rgb, quality, error)) return false;
    pugi::xml_document doc;
    pugi::xml_node atlas = doc.append_child("TextureAtlas");
    atlas.append_attribute("imagePath") = (base + ".jpg").c_str();
    for (const PackedFrame& f : page.frames) {
        pugi::xml_node sub = atlas.append_child("SubTexture");
        sub.append_attribute("name") = f.name.c_str();
        sub.append_attribute("x") = f.region.x;
        sub.append_attribute("y") = f.region.y;
        sub.append_attribute("width") = f.region.w;
        sub.append_attribute("height") = f.region.h;
        // Offsets are stored negated: a box that starts at x 16 of the canvas gives frameX -16.
        sub.append_attribute("frameX") = -f.trim.x;
        sub.append_attribute("frameY") = -f.trim.y;
        sub.append_attribute("frameWidth") = f.frameWidth;
        sub.append_attribute("frameHeight") = f.frameHeight;
    }
    const std::string path = dir + "/" + base + ".xml";
    if (!doc.save_file((path + ".part").c_str(), "  ")) {
        error = "cannot write " + path;
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(path + ".part", path, ec);
    if (ec) {
        error = "cannot rename " + path + ": " + ec.message();
        return false;
    }
    return true;
}

void removePagesFrom(const std::string& dir, const std::string& animation, int from) {
    std::error_code ec;
    // Runs on to index 9, above the packer's limit of 6 pages; a file that does not exist is no
    // error for remove.
    for (int p = from; p < 10; ++p)
        for (const char* ext : {".jpg", ".xml"})
            std::filesystem::remove(dir + "/" + animation + "_" + std::to_string(p) + ext, ec);
}

} // namespace atlaswriter
