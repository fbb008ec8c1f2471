# Every Debian package that a CMake file of the project tells the user to install when a
# requirement is missing ("install the Debian package NAME") must be in the build group
# of cmake/debian-packages.txt, which ./run demo installs; so the demo, ./run setup and
# the build cannot disagree about what the build needs.
# Run as: cmake -DROOT=<source folder> -P CheckPackageList.cmake
cmake_minimum_required(VERSION 3.25)
file(STRINGS ${ROOT}/cmake/debian-packages.txt lines REGEX "^[^#]")
set(build_packages "")
foreach(line IN LISTS lines)
  string(REGEX MATCH "^([^ ]+) +(.*)$" _ "${line}")
  separate_arguments(groups UNIX_COMMAND "${CMAKE_MATCH_2}")
  if("build" IN_LIST groups)
    list(APPEND build_packages ${CMAKE_MATCH_1})
  endif()
endforeach()
if(NOT build_packages)
  message(FATAL_ERROR "cmake/debian-packages.txt lists no package of the build group")
endif()

file(GLOB_RECURSE cmake_files ${ROOT}/CMakeLists.txt ${ROOT}/*/CMakeLists.txt ${ROOT}/cmake/*.cmake)
list(FILTER cmake_files EXCLUDE REGEX "^${ROOT}/build/")
set(named 0)
foreach(f IN LISTS cmake_files)
  file(STRINGS ${f} messages REGEX "install the Debian package [a-z0-9.+-]+")
  foreach(m IN LISTS messages)
    string(REGEX MATCH "install the Debian package ([a-z0-9.+-]+)" _ "${m}")
    math(EXPR named "${named} + 1")
    if(NOT CMAKE_MATCH_1 IN_LIST build_packages)
      file(RELATIVE_PATH where ${ROOT} ${f})
      message(SEND_ERROR "${where} asks for the Debian package ${CMAKE_MATCH_1}, "
                         "which is not in the build group of cmake/debian-packages.txt")
    endif()
  endforeach()
endforeach()
if(named EQUAL 0)
  message(FATAL_ERROR "no CMake file names a Debian package to install")
endif()
message(STATUS "${named} package names checked against the build group")
