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

FrameHints::CodeRange FrameHints::stepCodeMarks() {
#if defined(ENGINE_FRAME_STEP_MARKS)
    // A linker that does not sort those sections leaves the marks anywhere, maybe out of order.
    const auto begin = reinterpret_cast<uintptr_t>(engine_frame_step_begin);
    const auto end = reinterpret_cast<uintptr_t>(engine_frame_step_end);
    if (end > begin) return {engine_frame_step_begin, end - begin};
#endif
    return {nullptr, 0};
}

FrameHints::CodeRange FrameHints::stepCode() {
    // Far larger than the frame step's own code (an instrumented build, marks that bound other code
    // too): asking for all of it would cost more than the misses it saves.
    const CodeRange marks = stepCodeMarks();
    return marks.bytes <= kMaxStepCode ? marks : CodeRange{nullptr, 0};
}

} // namespace engine
