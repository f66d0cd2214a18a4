# Fonts come from the pinned npm packages that scripts/setup-deps unpacks into third_party/fonts.
# The web packages ship WOFF; the build turns them into plain TrueType for Qt and the PDF writer.
set(RIDODOR_FONT_SRC ${CMAKE_SOURCE_DIR}/third_party/fonts)
set(RIDODOR_FONT_OUT ${CMAKE_BINARY_DIR}/fonts)
set(_font_map
  "fontsource-inter-5.3.0/files/inter-latin-400-normal.woff|Inter-Regular.ttf"
  "fontsource-inter-5.3.0/files/inter-latin-500-normal.woff|Inter-Medium.ttf"
  "fontsource-inter-5.3.0/files/inter-latin-600-normal.woff|Inter-SemiBold.ttf"
  "fontsource-inter-5.3.0/files/inter-latin-700-normal.woff|Inter-Bold.ttf"
  "fontsource-poppins-5.3.0/files/poppins-latin-400-normal.woff|Poppins-Regular.ttf"
  "fontsource-poppins-5.3.0/files/poppins-latin-500-normal.woff|Poppins-Medium.ttf"
  "fontsource-poppins-5.3.0/files/poppins-latin-700-normal.woff|Poppins-Bold.ttf")
# Debian's interpreter, which sees python3-fonttools even where another python3 comes first.
find_program(RIDODOR_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
set(RIDODOR_FONT_FILES "")
foreach(entry IN LISTS _font_map)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 src)
  list(GET parts 1 dst)
  if(NOT EXISTS ${RIDODOR_FONT_SRC}/${src})
    message(FATAL_ERROR "Missing font ${src}: run scripts/setup-deps first")
  endif()
  add_custom_command(
    OUTPUT ${RIDODOR_FONT_OUT}/${dst}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${RIDODOR_FONT_OUT}
    COMMAND ${RIDODOR_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/woff_to_ttf.py ${RIDODOR_FONT_SRC}/${src} ${RIDODOR_FONT_OUT}/${dst}
    DEPENDS ${RIDODOR_FONT_SRC}/${src} ${CMAKE_CURRENT_LIST_DIR}/woff_to_ttf.py
    COMMENT "Font ${dst}")
  list(APPEND RIDODOR_FONT_FILES ${RIDODOR_FONT_OUT}/${dst})
endforeach()
add_custom_target(ridodor_fonts DEPENDS ${RIDODOR_FONT_FILES})
