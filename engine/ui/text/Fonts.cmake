# The built-in fonts of engine_ui_text: DejaVu Sans and WenQuanYi Micro Hei (Debian fonts-dejavu-core and
# fonts-wqy-microhei) are copied with their licences beside the build, and the library is told where.
set(ENGINE_UI_BUILTIN_DIR ${CMAKE_BINARY_DIR}/engine/ui/builtin)
set(engine_ui_font_files
  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf=DejaVuSans.ttf
  /usr/share/doc/fonts-dejavu-core/copyright=DejaVuSans.LICENSE.txt
  /usr/share/fonts/truetype/wqy/wqy-microhei.ttc=wqy-microhei.ttc
  /usr/share/doc/fonts-wqy-microhei/copyright=wqy-microhei.LICENSE.txt)
foreach(pair IN LISTS engine_ui_font_files)
  string(REPLACE "=" ";" parts ${pair})
  list(GET parts 0 from)
  list(GET parts 1 to)
  if(EXISTS ${from})
    configure_file(${from} ${ENGINE_UI_BUILTIN_DIR}/${to} COPYONLY)
  else()
    message(WARNING "engine_ui_text: ${from} is missing (scripts/deps.sh installs it); texts fall back to metric glyphs")
  endif()
endforeach()
target_compile_definitions(engine_ui_text PRIVATE TRAVOK_UI_BUILTIN_DIR="${ENGINE_UI_BUILTIN_DIR}")
