# Every compiler we build with warns; the developers' and CI's builds make
# the warnings errors (make test and .ci/run turn this on), so that a newer
# compiler's new warning never stops a user's build.
option(BABBLEWRIGHT_WERROR "Make compiler warnings errors" OFF)
function(babblewright_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(BABBLEWRIGHT_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
