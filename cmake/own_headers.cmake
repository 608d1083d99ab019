# The layering, held by the build: a target reaches a header only through the
# include roots of what it links. Each target's root holds its folder,
# <root>/<folder>, with one symbolic link per header of the source folder, so
# "roster/duty_roster.h" resolves for whoever links roster and for nobody
# else. A subfolder is another target's (roster/exchange/ is roster_exchange's)
# and is not linked: a lower folder including a higher one, or a folder
# including a subfolder it does not link, fails with "No such file or
# directory".
#
#   orvessa_own_headers(TARGET FOLDER)   FOLDER relative to the source tree
function(orvessa_own_headers target folder)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  set(own ${root}/${folder})
  # A build made before holds a link for the whole folder (roster -> the
  # source's roster/), or for a parent of it (app -> the source's app/):
  # through such a link the links below would land in the source tree.
  # Remove such links first, never what they point to.
  string(REPLACE "/" ";" parts "${folder}")
  set(dir ${root})
  foreach(part IN LISTS parts)
    set(dir ${dir}/${part})
    if(IS_SYMLINK ${dir})
      file(REMOVE ${dir})
    endif()
  endforeach()
  # The links of headers that have gone since.
  file(GLOB stale LIST_DIRECTORIES false ${own}/*)
  foreach(link IN LISTS stale)
    if(IS_SYMLINK ${link})
      file(REMOVE ${link})
    endif()
  endforeach()
  file(MAKE_DIRECTORY ${own})
  # CONFIGURE_DEPENDS: a header added later gets its link at the next build.
  file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.h)
  foreach(header IN LISTS headers)
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${own}/${name} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
