# The toolbox as the build's loader, test_run and the install use it, in
# <build>/scilab: copies of macros/, tests/, demos/ and help/, the macros
# compiled by genlib (macros/buildmacros.sce) and, where Scilab with its Java
# help tools and Xvfb are found, the help jar built by tbx_build_help
# (jar/scilab_en_US_help.jar).
set(toolbox_src ${PROJECT_SOURCE_DIR}/scilab)
set(toolbox_out ${PROJECT_BINARY_DIR}/scilab)
set(toolbox_parts macros tests demos help)
set(toolbox_copy "")
set(toolbox_files "")
foreach(part IN LISTS toolbox_parts)
  list(APPEND toolbox_copy COMMAND ${CMAKE_COMMAND} -E rm -rf ${toolbox_out}/${part}
       COMMAND ${CMAKE_COMMAND} -E copy_directory ${toolbox_src}/${part} ${toolbox_out}/${part})
  file(GLOB_RECURSE part_files CONFIGURE_DEPENDS ${toolbox_src}/${part}/*)
  list(APPEND toolbox_files ${part_files})
endforeach()
list(FILTER toolbox_files EXCLUDE REGEX "(\\.bin|/lib|/names|master_help\\.xml)$")
set(toolbox_lib ${toolbox_out}/macros/lib)
ptseq_scilab_string(build_macros "${toolbox_out}/macros/buildmacros.sce")
add_custom_command(OUTPUT ${toolbox_lib}
  ${toolbox_copy}
  COMMAND ${SCILAB_CLI} -nb -quit -e "exec(${build_macros}, -1); exit(0);"
  DEPENDS ${toolbox_files}
  COMMENT "Compiling the Scilab macros" VERBATIM)
add_custom_target(scilab_macros ALL DEPENDS ${toolbox_lib})

find_program(SCILAB_ADV_CLI scilab-adv-cli)
find_program(XVFB_RUN xvfb-run)
if(NOT SCILAB_ADV_CLI OR NOT XVFB_RUN)
  message(STATUS "ptseq: scilab-adv-cli (Debian package scilab) or xvfb-run not found: no help jar")
else()
  set(toolbox_jar ${toolbox_out}/jar/scilab_en_US_help.jar)
  ptseq_scilab_string(help_dir "${toolbox_out}/help/en_US")
  # tbx_build_help needs Java and, for its graphics, a display: a virtual one.
  add_custom_command(OUTPUT ${toolbox_jar}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${toolbox_out}/jar
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${XVFB_RUN} -a ${SCILAB_ADV_CLI} -nb -quit
            -e "tbx_build_help(\"ptseq\", ${help_dir}); exit(0);"
    COMMAND ${CMAKE_COMMAND} -E rm -f ${toolbox_out}/help/en_US/master_help.xml
    DEPENDS ${toolbox_lib}
    COMMENT "Building the Scilab help jar" VERBATIM)
  add_custom_target(scilab_help ALL DEPENDS ${toolbox_jar})
endif()
