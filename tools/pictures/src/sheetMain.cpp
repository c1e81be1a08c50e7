// pictureSheet: one labelled contact sheet of every packaged picture.
// Usage: pictureSheet <packageDir> <pictureList.txt> <out.png>
#include "ContactSheet.h"
#include "PictureList.h"

#include <SDL_image.h>

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: pictureSheet <packageDir> <pictureList.txt> <out.png>\n");
        return 2;
    }
    std::vector<std::string> paths;
    if (!PictureList::read(argv[2], paths)) {
        std::fprintf(stderr, "pictureSheet: cannot read %s\n", argv[2]);
        return 1;
    }
    IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG);
    // For a bare name such as sheet.png the parent path is empty; the error_code overload keeps a
    // failure here from throwing.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(argv[3]).parent_path(), ec);
    // The result is both status and count: negative means the sheet was not written, positive is
    // how many pictures could not be read. Either one ends in exit status 1.
    int unreadable = ContactSheet::write(argv[1], paths, argv[3]);
    IMG_Quit();
    if (unreadable < 0) {
        std::fprintf(stderr, "pictureSheet: cannot write %s\n", argv[3]);
        return 1;
    }
    if (unreadable > 0) std::fprintf(stderr, "pictureSheet: %d pictures could not be read\n", unreadable);
    std::printf("pictureSheet: %zu pictures -> %s\n", paths.size(), argv[3]);
    return unreadable > 0 ? 1 : 0;
}
