// Writes one synthetic camera clip as numbered PNG pictures: make_pushup_clip NAME FOLDER [WxH];
// a FOLDER ending in .y4m is one YUV4MPEG2 file instead (a browser's fake camera plays it), its
// header saying RATE frames a second: make_pushup_clip NAME FILE.y4m WxH [RATE].
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "PushupClips.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_pushup_clip NAME FOLDER [WIDTHxHEIGHT]\n");
        return 2;
    }
    int w = 640, h = 360;
    if (argc > 3 && std::sscanf(argv[3], "%dx%d", &w, &h) != 2) return 2;
    const int rate = argc > 4 ? std::atoi(argv[4]) : pushupclips::FPS;
    try {
        const auto& clip = pushupclips::clipNamed(argv[1]);
        const std::string target = argv[2];
        const bool y4m = target.size() > 4 && target.compare(target.size() - 4, 4, ".y4m") == 0;
        if (!(y4m ? pushupclips::writeY4m(clip, target, w, h, rate) : pushupclips::writePng(clip, target, w, h))) {
            std::fprintf(stderr, "make_pushup_clip: cannot write %s\n", argv[2]);
            return 1;
        }
        std::printf("%s: %d frames, %d push-ups\n", argv[1], pushupclips::frameCount(clip), clip.pushups);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_pushup_clip: %s\n", e.what());
        return 2;
    }
    return 0;
}
