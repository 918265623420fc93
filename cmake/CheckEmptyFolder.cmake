# cmake -DFOLDER=path -P CheckEmptyFolder.cmake
# Fails, naming what is there, when FOLDER holds anything.
file(GLOB left "${FOLDER}/*")
if(left)
  list(JOIN left "\n  " listed)
  message(FATAL_ERROR "left behind by the tests:\n  ${listed}")
endif()
