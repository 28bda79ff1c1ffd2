# Warnings are errors on every compiler we build with.
function(babblewright_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()
