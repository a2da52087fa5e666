# How every target is compiled.
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE Release)
endif()

if(MSVC)
  add_compile_options(/W4 /EHsc)
else()
  add_compile_options(-Wall -Wextra)
  # Source paths as the repository names them, not as this machine does (nm_filename).
  add_compile_options(-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)
endif()

# From the environment, so that CI sets it once for every build; a user's build never has it.
if("$ENV{QUILLFEN_WERROR}")
  add_compile_options($<IF:$<CXX_COMPILER_ID:MSVC>,/WX,-Werror>)
endif()

if(QUILLFEN_SANITIZE)
  add_compile_options(-fsanitize=${QUILLFEN_SANITIZE} -g -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${QUILLFEN_SANITIZE})
endif()
