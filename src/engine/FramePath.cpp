#include "engine/FramePath.h"
#include "engine/FrameHints.h"

#if defined(ENGINE_FRAME_STEP_MARKS)
// Empty sections whose names sort just before and after the frame step's own.
asm(".pushsection .text.sorted.engine_frame_step_0,\"ax\",@progbits\n"
    ".globl engine_frame_step_begin\n.hidden engine_frame_step_begin\nengine_frame_step_begin:\n"
    ".popsection\n"
    ".pushsection .text.sorted.engine_frame_step_2,\"ax\",@progbits\n"
    ".globl engine_frame_step_end\n.hidden engine_frame_step_end\nengine_frame_step_end:\n"
    ".popsection\n");
extern "C" const char engine_frame_step_begin[], engine_frame_step_end[];
#endif

namespace engine {

FrameHints::CodeRange FrameHints::stepCode() {
#if defined(ENGINE_FRAME_STEP_MARKS)
    // A linker that does not sort those sections leaves the marks anywhere: then nothing is asked for.
    const auto begin = reinterpret_cast<uintptr_t>(engine_frame_step_begin);
    const auto end = reinterpret_cast<uintptr_t>(engine_frame_step_end);
    if (end > begin && end - begin <= kMaxStepCode) return {engine_frame_step_begin, end - begin};
#endif
    return {nullptr, 0};
}

} // namespace engine
