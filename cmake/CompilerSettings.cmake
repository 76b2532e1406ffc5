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
