# The user guide: docs/quorvane_help.ms typeset with groff's ms macros into
# quorvane_help.pdf beside the editor (package groff, see scripts/install-deps),
# with pictures of the windows taken from the programs just built, offscreen,
# so they show the windows as they are.
find_program(QV_GROFF groff REQUIRED)
find_package(Qt6 REQUIRED COMPONENTS Gui)
set(QV_HELP_SOURCE ${CMAKE_SOURCE_DIR}/docs/quorvane_help.ms)
set(QV_HELP_PDF ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/quorvane_help.pdf)
set(QV_GUIDE_PICTURES ${CMAKE_BINARY_DIR}/docs/pictures)

add_executable(png_to_pdf ${CMAKE_SOURCE_DIR}/docs/pictures/png_to_pdf.cpp)
target_link_libraries(png_to_pdf PRIVATE Qt6::Gui)
set_target_properties(png_to_pdf PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/docs)

add_custom_command(
  OUTPUT ${QV_GUIDE_PICTURES}/pictures.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${QV_GUIDE_PICTURES}
  COMMAND ${CMAKE_SOURCE_DIR}/docs/pictures/take-pictures ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
    ${QV_GUIDE_PICTURES} $<TARGET_FILE:png_to_pdf>
  COMMAND ${CMAKE_COMMAND} -E touch ${QV_GUIDE_PICTURES}/pictures.stamp
  DEPENDS Quorvane qvtool dialog_shots png_to_pdf ${CMAKE_SOURCE_DIR}/docs/pictures/take-pictures
  COMMENT "Taking the guide's pictures"
  VERBATIM)

# -U: the PDF pictures are measured with pdfinfo (package poppler-utils).
add_custom_command(
  OUTPUT ${QV_HELP_PDF}
  COMMAND ${QV_GROFF} -U -ms -t -Tpdf -P-pa4 -wall ${QV_HELP_SOURCE} > ${QV_HELP_PDF}.tmp
  COMMAND ${CMAKE_COMMAND} -E rename ${QV_HELP_PDF}.tmp ${QV_HELP_PDF}
  DEPENDS ${QV_HELP_SOURCE} ${QV_GUIDE_PICTURES}/pictures.stamp
  WORKING_DIRECTORY ${QV_GUIDE_PICTURES}
  COMMENT "Typesetting the user guide"
  VERBATIM)
add_custom_target(quorvane_help ALL DEPENDS ${QV_HELP_PDF})
