# The API reference of the front door and the C API, built by the target
# ixa_api_docs (part of the default build when Doxygen is there) and
# installed under share/doc/IxaPrint/api. A warning fails the build, so that
# a comment that documents a name which is gone shows at once.
find_package(Doxygen QUIET)
if(NOT DOXYGEN_FOUND)
  message(STATUS "Doxygen not found: no API reference")
  return()
endif()
set(DOXYGEN_PROJECT_NAME "IxaPrint")
set(DOXYGEN_PROJECT_BRIEF "Write, read and convert IXA reports: C++ front door and C API")
set(DOXYGEN_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/api-docs)
set(DOXYGEN_GENERATE_HTML YES)
set(DOXYGEN_GENERATE_LATEX NO)
set(DOXYGEN_USE_MDFILE_AS_MAINPAGE ${CMAKE_CURRENT_SOURCE_DIR}/docs/api/mainpage.md)
set(DOXYGEN_EXTRACT_ALL YES)
set(DOXYGEN_EXTRACT_PRIVATE NO)
set(DOXYGEN_HIDE_UNDOC_CLASSES YES)
set(DOXYGEN_FULL_PATH_NAMES NO)
set(DOXYGEN_JAVADOC_AUTOBRIEF YES)
set(DOXYGEN_OPTIMIZE_OUTPUT_FOR_C NO)
set(DOXYGEN_MACRO_EXPANSION YES)
set(DOXYGEN_PREDEFINED "IXA_C_API=")
set(DOXYGEN_EXCLUDE_SYMBOLS "*_INT_MIN_" "*_INT_MAX_")
set(DOXYGEN_QUIET YES)
set(DOXYGEN_WARN_AS_ERROR FAIL_ON_WARNINGS)
set(DOXYGEN_WARN_IF_UNDOCUMENTED NO)
set(DOXYGEN_WARN_NO_PARAMDOC NO)
set(DOXYGEN_HAVE_DOT NO)
set(DOXYGEN_SEARCHENGINE NO)
doxygen_add_docs(ixa_api_docs
  ${CMAKE_CURRENT_SOURCE_DIR}/docs/api/mainpage.md
  ${CMAKE_CURRENT_SOURCE_DIR}/output/api/IxaReportWriter.h
  ${CMAKE_CURRENT_SOURCE_DIR}/output/api/IxaReport.h
  ${CMAKE_CURRENT_SOURCE_DIR}/output/api/ixa.h
  ALL
  COMMENT "API reference")
install(DIRECTORY ${CMAKE_BINARY_DIR}/api-docs/html/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/api)
