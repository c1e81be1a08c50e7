add_library(tapdown_warnings INTERFACE)
target_compile_options(tapdown_warnings INTERFACE -Wall -Wextra -Wno-missing-field-initializers
    # GCC 12 reports false overlaps in inlined std::string concatenation.
    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
if(TAPDOWN_WERROR)
    target_compile_options(tapdown_warnings INTERFACE -Werror)
endif()
if(TAPDOWN_SANITIZE)
    add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer -fno-sanitize-recover=undefined,float-cast-overflow)
    add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()
