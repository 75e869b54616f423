# Layers of the source tree, enforced by the build.
#
# Every library compiles against an include root of its own, staged under
# build/include/<target>: symbolic links to exactly the folders and headers of
# src/ it may use, spelt as in src/ ("host/db/TKWQuery.h",
# "module/frame/TKWForm.h"). A header outside the staged root is not found, so
# an include across a forbidden edge fails to compile. tools/check_layers.py
# states the same rule for every file of the tree (tests and apps included) and
# runs as a test.

set(OTC_INCLUDE_STAGE ${CMAKE_BINARY_DIR}/include)

# otc_include_root(<target> [DIRS <folder>...] [FILES <header>...])
# Stages the given folders and headers (paths relative to src/) as the
# target's only include root inside the tree.
function(otc_include_root target)
  cmake_parse_arguments(ARG "" "" "DIRS;FILES" ${ARGN})
  set(root ${OTC_INCLUDE_STAGE}/${target})
  # Staged afresh at every configure, so a header taken off a list disappears.
  file(REMOVE_RECURSE ${root})
  foreach(entry ${ARG_DIRS} ${ARG_FILES})
    get_filename_component(parent ${root}/${entry} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${entry} ${root}/${entry} SYMBOLIC)
  endforeach()
  file(MAKE_DIRECTORY ${root})
  target_include_directories(${target} PRIVATE ${root})
endfunction()

# The folders of src/host that make up the host library; its test seams
# (host/testing) are a library of their own that only tests link.
file(GLOB OTC_HOST_DIRS LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/src/host/*)
list(FILTER OTC_HOST_DIRS EXCLUDE REGEX "^host/testing$")
set(OTC_HOST_FOLDERS)
foreach(d ${OTC_HOST_DIRS})
  if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/src/${d})
    list(APPEND OTC_HOST_FOLDERS ${d})
  endif()
endforeach()

# A shared library must resolve every symbol it uses at link time, so a missing
# dependency shows when it is built, not when the host loads it.
function(otc_no_undefined target)
  target_link_options(${target} PRIVATE -Wl,--no-undefined)
endfunction()

# --- Module subsystems -------------------------------------------------------
#
# otc_subsystem(<folder> [USES <subsystem>...] [PUBLIC ALL | PUBLIC <header>...])
# declares src/module/<folder>: USES names the other subsystems its sources may
# include; PUBLIC names the headers (relative to its folder) that other
# subsystems may include: its opening functions and embeddable forms. PUBLIC ALL
# opens every header (frame, data and log serve every subsystem).
function(otc_subsystem name)
  cmake_parse_arguments(ARG "" "" "USES;PUBLIC" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY OTC_SUBSYSTEMS ${name})
  set_property(GLOBAL PROPERTY OTC_SUBSYSTEM_${name}_USES ${ARG_USES})
  set_property(GLOBAL PROPERTY OTC_SUBSYSTEM_${name}_PUBLIC ${ARG_PUBLIC})
endfunction()

# What a user of subsystem <name> may see of it, as staging entries.
function(otc_subsystem_view name dirs_out files_out)
  get_property(public GLOBAL PROPERTY OTC_SUBSYSTEM_${name}_PUBLIC)
  set(dirs)
  set(files)
  if(public STREQUAL "ALL")
    set(dirs module/${name})
  else()
    foreach(h ${public})
      list(APPEND files module/${name}/${h})
    endforeach()
  endif()
  set(${dirs_out} ${dirs} PARENT_SCOPE)
  set(${files_out} ${files} PARENT_SCOPE)
endfunction()

# Builds one object library per declared subsystem that has .cpp sources
# (otcmodule_<folder>), each with the include root its table row allows, and
# returns their names.
function(otc_build_subsystems out)
  get_property(names GLOBAL PROPERTY OTC_SUBSYSTEMS)
  set(built)
  foreach(name ${names})
    set(dir ${CMAKE_SOURCE_DIR}/src/module/${name})
    file(GLOB_RECURSE compiled CONFIGURE_DEPENDS ${dir}/*.cpp)
    if(NOT compiled)
      continue()
    endif()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.qrc)
    set(target otcmodule_${name})
    add_library(${target} OBJECT ${sources})
    # The named codes bring their own include root (src/codes).
    target_link_libraries(${target} PRIVATE otchost otccodes)
    otc_warnings(${target})
    get_property(uses GLOBAL PROPERTY OTC_SUBSYSTEM_${name}_USES)
    set(dirs ${OTC_HOST_FOLDERS} hostlog module/${name})
    set(files)
    foreach(u ${uses})
      if(NOT u IN_LIST names)
        message(FATAL_ERROR "subsystem ${name} uses ${u}, which is not declared")
      endif()
      otc_subsystem_view(${u} d f)
      list(APPEND dirs ${d})
      list(APPEND files ${f})
    endforeach()
    otc_include_root(${target} DIRS ${dirs} FILES ${files})
    list(APPEND built ${target})
  endforeach()
  set(${out} ${built} PARENT_SCOPE)
endfunction()
