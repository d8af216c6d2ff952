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
