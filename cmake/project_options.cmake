# Warnings and sanitizers live in INTERFACE targets so that only our own
# targets get them; third-party headers are included as SYSTEM.
add_library(streamsift_warnings INTERFACE)
target_compile_options(streamsift_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Wcast-align -Woverloaded-virtual -Wconversion -Wsign-conversion
  -Wnull-dereference -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough
  -Werror
  # GCC 12 reports std::optional members as maybe-uninitialized at -O2 and
  # above where they are not (GCC bug 80635); the sanitizer build and -Wall's
  # -Wuninitialized still catch real cases.
  -Wno-maybe-uninitialized
  # GCC 12 at -O3 reports overlapping copies inside std::string's own
  # concatenation (GCC bug 105329).
  -Wno-restrict)
add_library(streamsift::warnings ALIAS streamsift_warnings)

add_library(streamsift_options INTERFACE)
if(STREAMSIFT_SANITIZE)
  target_compile_options(streamsift_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(streamsift_options INTERFACE -fsanitize=address,undefined)
endif()
add_library(streamsift::options ALIAS streamsift_options)
