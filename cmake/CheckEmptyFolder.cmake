# cmake -DFOLDER=path -P CheckEmptyFolder.cmake
# Fails, naming what is there (and the files inside, so the test that left them can be told),
# when FOLDER holds anything.
file(GLOB left "${FOLDER}/*")
if(left)
  file(GLOB_RECURSE inside LIST_DIRECTORIES true "${FOLDER}/*")
  list(LENGTH inside count)
  if(count GREATER 40)
    list(SUBLIST inside 0 40 inside)
    list(APPEND inside "... (${count} in all)")
  endif()
  list(JOIN left "\n  " listed)
  list(JOIN inside "\n  " detail)
  message(FATAL_ERROR "left behind by the tests:\n  ${listed}\nholding:\n  ${detail}")
endif()
