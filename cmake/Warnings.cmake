add_compile_options(-Wall -Wextra)
if(CW_WERROR)
  add_compile_options(-Werror)
endif()
if(CW_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # Suppressions and options every executable carries (see the file); cw_sanitizer_defaults
  # adds them to one.
  set(CW_SANITIZER_DEFAULTS "${CMAKE_CURRENT_LIST_DIR}/sanitizer/SanitizerDefaults.cpp")
endif()
function(cw_sanitizer_defaults target)
  if(CW_SANITIZE)
    target_sources(${target} PRIVATE "${CW_SANITIZER_DEFAULTS}")
    target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
  endif()
endfunction()
if(CW_FUZZ)
  # Coverage instrumentation everywhere; the fuzzer main only in fuzz targets. clang 14
  # cannot build coroutines with the undefined-behaviour checks and coverage together, so
  # the fuzz build checks addresses only (the dev build keeps both sanitizers).
  add_compile_options(-fsanitize=fuzzer-no-link,address)
  add_link_options(-fsanitize=address)
endif()
