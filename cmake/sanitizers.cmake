# BABBLEWRIGHT_SANITIZE=ON builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer; any report aborts the process.
option(BABBLEWRIGHT_SANITIZE "Build with ASan and UBSan" OFF)
if(BABBLEWRIGHT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# BABBLEWRIGHT_TSAN=ON builds with ThreadSanitizer, for the library's
# threads; any report fails the process.
option(BABBLEWRIGHT_TSAN "Build with ThreadSanitizer" OFF)
if(BABBLEWRIGHT_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
