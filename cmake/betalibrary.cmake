# term/ and engine/ are two libraries that need only the standard library, the engine
# linking the terms; faces/, the front ends' shared data and words, links the engine
# (beta_folderincludes, below, gives the front ends the same fence). Each sees its own folder and those of the libraries it links, through
# a directory of its own that holds a link to the folder and nothing else: an include of
# engine/ from term/ finds no file, so the build refuses a dependency the wrong way.
# Called from the folder's own CMakeLists.txt; both the native build and the page's build
# (web/) use it, with a betaflags target of their own.
function(beta_library target folder)
  add_library(${target} STATIC)
  beta_folderincludes(${target} PUBLIC ${folder})
  target_link_libraries(${target} PUBLIC betaflags)
  # The engine's inner loops (copying, releasing and walking nodes) run a tenth faster or
  # more with the inlining and loop work of -O3 in the optimised configurations, Debian's
  # build among them (type None: dpkg-buildflags' -O2, which the -O3 after it overrides).
  target_compile_options(${target} PRIVATE $<$<CONFIG:Release,RelWithDebInfo,None>:-O3>)
endfunction()

# Lets target include the files of the folder that holds the calling CMakeLists.txt as
# "folder/...", and nothing else of the tree: the include directory holds a link to the
# folder alone. scope is PUBLIC when what links target includes them too. The window, the
# command-line tool and the page each see their own folder this way and term/ and engine/
# through the engine's library, so none of them can include another's files.
function(beta_folderincludes target scope folder)
  set(includes ${CMAKE_BINARY_DIR}/include-${folder})
  file(MAKE_DIRECTORY ${includes})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${includes}/${folder} SYMBOLIC)
  target_include_directories(${target} ${scope} ${includes})
endfunction()
