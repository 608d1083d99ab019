# The layering, held by the build: a target reaches a header only through the
# include roots of what it links. Each folder's root holds one symbolic link,
# <root>/<folder> -> the source folder, so "roster/duty_roster.h" resolves for
# whoever links roster and for nobody else; a lower folder including a higher
# one fails with "No such file or directory".
#
#   orvessa_own_headers(TARGET FOLDER)   FOLDER relative to the source tree
function(orvessa_own_headers target folder)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  # A build made before a folder was split holds a link for the folder's
  # parent (app -> the source's app/): through it the new link would land in
  # the source tree. Remove such links first.
  string(REPLACE "/" ";" parts "${folder}")
  list(POP_BACK parts)
  set(dir ${root})
  foreach(part IN LISTS parts)
    set(dir ${dir}/${part})
    if(IS_SYMLINK ${dir})
      file(REMOVE ${dir})
    endif()
  endforeach()
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
