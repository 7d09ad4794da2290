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
