# Shared compile settings for every target of the project.
add_library(zv_compile_settings INTERFACE)
target_compile_definitions(zv_compile_settings INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_URL_CAST_FROM_STRING QT_NO_FOREACH)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(zv_compile_settings INTERFACE
    -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wold-style-cast)
endif()
if(ZV_SANITIZE)
  target_compile_options(zv_compile_settings INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(zv_compile_settings INTERFACE -fsanitize=address,undefined)
endif()
if(ZV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZV_FUZZ needs clang, for libFuzzer (tools/fuzz configures it)")
  endif()
  if(ZV_SANITIZE)
    message(FATAL_ERROR "ZV_FUZZ brings its own sanitizers: leave ZV_SANITIZE off")
  endif()
  # Every library the targets reach reports its coverage to the fuzzer; the
  # targets link libFuzzer itself.
  target_compile_options(zv_compile_settings INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  target_link_options(zv_compile_settings INTERFACE -fsanitize=address,undefined)
endif()
