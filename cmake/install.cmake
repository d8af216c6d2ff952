# make install: public headers, the libraries, a CMake package and a pkg-config file.
include(CMakePackageConfigHelpers)

foreach(sub IN LISTS PTSEQ_SUBSYSTEMS)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${sub})
    # Headers named *_internal.h stay private to the library.
    install(DIRECTORY ${sub}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ptseq/${sub}
            FILES_MATCHING PATTERN "*.h" PATTERN "*.hpp" PATTERN "*_internal.h" EXCLUDE)
  endif()
endforeach()
install(FILES ptseq.h ptseq.hpp DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ptseq)

install(TARGETS ptseq EXPORT ptseqTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ptseq)
if(TARGET ptseqgateway)
  install(TARGETS ptseqgateway LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()

install(EXPORT ptseqTargets NAMESPACE ptseq:: FILE ptseqTargets.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/ptseq)
configure_package_config_file(cmake/ptseqConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/ptseqConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/ptseq)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/ptseqConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/ptseqConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/ptseqConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/ptseq)

file(RELATIVE_PATH PTSEQ_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(cmake/ptseq.pc.in ${CMAKE_CURRENT_BINARY_DIR}/ptseq.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/ptseq.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The Scilab toolbox: the gateway library Scilab loads beside libptseq, and
# the toolbox under <datadir>/ptseq/scilab with a loader that finds the
# libraries from where it is, so exec("<prefix>/share/ptseq/scilab/loader.sce", -1)
# loads it from any current directory.
if(TARGET ptseqscilab6)
  install(TARGETS ptseqscilab6 LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  set(PTSEQ_SCILAB_DIR ${CMAKE_INSTALL_DATADIR}/ptseq/scilab)
  # The macros as the build compiled them (sources, lib, names, .bin), and
  # the help jar when the build could make one.
  install(DIRECTORY scilab/etc scilab/help scilab/demos scilab/tests
          DESTINATION ${PTSEQ_SCILAB_DIR})
  install(DIRECTORY ${PROJECT_BINARY_DIR}/scilab/macros ${PROJECT_BINARY_DIR}/scilab/jar
          DESTINATION ${PTSEQ_SCILAB_DIR} OPTIONAL)
  file(RELATIVE_PATH PTSEQ_SCILAB_TO_LIB /prefix/${PTSEQ_SCILAB_DIR} /prefix/${CMAKE_INSTALL_LIBDIR})
  ptseq_write_install_loader(${PROJECT_BINARY_DIR}/scilab/install/loader.sce ${PTSEQ_SCILAB_TO_LIB})
  install(FILES scilab/DESCRIPTION scilab/README.md scilab/license.txt scilab/changelog.txt
                scilab/builder.sce scilab/cleaner.sce scilab/unloader.sce
                ${PROJECT_BINARY_DIR}/scilab/functions.sce
                ${PROJECT_BINARY_DIR}/scilab/install/loader.sce
          DESTINATION ${PTSEQ_SCILAB_DIR})
endif()
