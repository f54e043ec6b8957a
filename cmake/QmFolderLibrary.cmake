# One static library per folder of the core, linking only the floors below it
# (docs/architecture.md). Every library also gets a link check: a program that
# takes all of the library's objects with nothing but those floors, so that a
# call into a higher floor fails the build instead of linking by luck.
#
#   qm_folder_library(<name> [FLOORS <libraries below>...] [LIBS <outside libraries>...])
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/qm_link_check.cpp CONTENT "int main() { return 0; }\n")

function(qm_folder_library name)
  cmake_parse_arguments(ARG "" "" "FLOORS;LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_FLOORS} ${ARG_LIBS})
  if(NOT QM_FUZZ)
    add_executable(${name}-linkcheck ${CMAKE_BINARY_DIR}/qm_link_check.cpp)
    target_link_libraries(${name}-linkcheck PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}>")
    set_target_properties(${name}-linkcheck PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/linkcheck)
  endif()
endfunction()
