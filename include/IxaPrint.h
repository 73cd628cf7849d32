// Everything a report producer uses, in one include: read and write reports
// through the front door (ixa::Report, ixa::ReportWriter), or record a report
// through the output job and its canvas (or into a report document
// directly), print it with the print driver, and turn it into other formats
// with an export filter of its own.
#pragma once

#include "document/IxaExportFilter.h"
#include "document/IxaFile.h"
#include "document/IxaPagedList.h"
#include "document/IxaStyleObject.h"
#include "format/IxaFieldIO.h"
#include "format/IxaFileRecords.h"
#include "format/IxaRecordCodec.h"
#include "format/IxaRecordTypes.h"
#include "output/IxaOutput.h"
#include "output/IxaPreviewWindow.h"
#include "output/IxaPrintDriver.h"
#include "output/IxaReportCanvas.h"
#include "output/api/IxaReport.h"
#include "output/api/IxaReportWriter.h"
#include "output/api/ixa.h"
#include "platform/base/IxaErrors.h"
#include "platform/base/IxaFixedLayout.h"
#include "platform/base/IxaGdiTypes.h"
#include "platform/dc/IxaGdi.h"
#include "platform/dc/IxaGdiHolders.h"
#include "platform/graphics/IxaGraphics.h"
#include "platform/graphics/IxaPictures.h"
#include "platform/metafiles/IxaMetafile.h"
#include "platform/pictures/IxaArgbImage.h"
#include "platform/streams/IxaStream.h"
#include "printing/IxaPrinterSettings.h"
#include "printing/IxaPrinterSetup.h"
#include "rendering/IxaDrawingHelpers.h"
#include "rendering/IxaReportOperations.h"
