# The headers installed for report producers, kept in their layer folders as
# the sources include them. The entry points are the report document, the
# output job with its canvas, the print driver, the printer setup and the
# export filter, with the drawing objects, pictures, streams and
# device-context calls their signatures hand out; the rest is what those
# include. Everything else (the platform backends, the text and surface
# engines, the test printer) stays inside the library.
set(IXA_PUBLIC_HEADERS
  document/IxaExportFilter.h
  document/IxaFile.h
  document/IxaPagedList.h
  document/IxaStyleObject.h
  format/IxaFieldIO.h
  format/IxaFileRecords.h
  format/IxaRecordCodec.h
  format/IxaRecordTypes.h
  output/IxaOutput.h
  output/IxaPreviewWindow.h
  output/IxaPrintDriver.h
  output/IxaReportCanvas.h
  output/api/IxaReport.h
  output/api/IxaReportWriter.h
  output/api/ixa.h
  platform/base/IxaErrors.h
  platform/base/IxaFixedLayout.h
  platform/dc/IxaGdi.h
  platform/dc/IxaGdiHolders.h
  platform/base/IxaGdiTypes.h
  platform/graphics/IxaGraphics.h
  platform/metafiles/IxaMetafile.h
  platform/pictures/IxaArgbImage.h
  platform/graphics/IxaPictures.h
  platform/streams/IxaStream.h
  printing/IxaPrinterSettings.h
  printing/IxaPrinterSetup.h
  rendering/IxaDrawingHelpers.h
  rendering/IxaReportOperations.h
)
# Includes the public headers, for a producer that wants them all at once.
set(IXA_UMBRELLA_HEADER include/IxaPrint.h)

# The quoted includes of a file, as written.
function(ixa_quoted_includes file out)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  set(found)
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" included "${line}")
    list(APPEND found ${included})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# An installed header that includes one left out would not compile in a
# producer, so the list must be closed under includes; and the umbrella
# header must name exactly the list. Configuring again whenever one of these
# files changes keeps the check current.
function(ixa_check_public_headers source_dir)
  set(problems)
  foreach(file ${IXA_PUBLIC_HEADERS} ${IXA_UMBRELLA_HEADER})
    if(NOT EXISTS ${source_dir}/${file})
      list(APPEND problems "${file} does not exist")
      continue()
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source_dir}/${file})
    ixa_quoted_includes(${source_dir}/${file} included)
    foreach(inc ${included})
      if(NOT inc IN_LIST IXA_PUBLIC_HEADERS)
        list(APPEND problems "${file} includes ${inc}, which is not public")
      endif()
    endforeach()
    if(file STREQUAL IXA_UMBRELLA_HEADER)
      foreach(header ${IXA_PUBLIC_HEADERS})
        if(NOT header IN_LIST included)
          list(APPEND problems "${file} leaves out ${header}")
        endif()
      endforeach()
    endif()
  endforeach()
  if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "The public headers (cmake/IxaPublicHeaders.cmake) do not add up:\n  ${text}")
  endif()
endfunction()
