# The user guide: docs/quorvane_help.ms typeset with groff's ms macros into
# quorvane_help.pdf beside the editor (package groff, see scripts/install-deps).
find_program(QV_GROFF groff REQUIRED)
set(QV_HELP_SOURCE ${CMAKE_SOURCE_DIR}/docs/quorvane_help.ms)
set(QV_HELP_PDF ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/quorvane_help.pdf)
add_custom_command(
  OUTPUT ${QV_HELP_PDF}
  COMMAND ${QV_GROFF} -ms -t -Tpdf -P-pa4 -wall ${QV_HELP_SOURCE} > ${QV_HELP_PDF}.tmp
  COMMAND ${CMAKE_COMMAND} -E rename ${QV_HELP_PDF}.tmp ${QV_HELP_PDF}
  DEPENDS ${QV_HELP_SOURCE}
  COMMENT "Typesetting the user guide"
  VERBATIM)
add_custom_target(quorvane_help ALL DEPENDS ${QV_HELP_PDF})
