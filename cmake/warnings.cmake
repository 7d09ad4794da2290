# Warnings for our own targets; third-party headers come in as system headers.
# They are errors while ZV_WARNINGS_AS_ERRORS is on (the default, and what the
# project's own build and test scripts use); packagers building with another
# compiler or other flags can turn it off and still get every warning shown.
function(zv_target_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wold-style-cast -Wcast-align -Wunused -Woverloaded-virtual
                                           -Wnull-dereference -Wformat=2)
  if(ZV_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# GCC 12 at -O3 reports -Wrestrict overlaps inside std::operator+(const char*,
# std::string&&) that cannot happen (GCC bug 105329), for expressions such as
# "s" + std::to_string(i). The product's code avoids that form where GCC
# trips on it; the tests and benchmarks use it freely, so only their folders
# (which call this) leave that one warning out in optimised GCC 12 builds.
function(zv_tolerate_gcc12_restrict_false_positive)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    add_compile_options($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-Wno-restrict>)
  endif()
endfunction()
