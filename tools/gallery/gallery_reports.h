#pragma once

#include "gallery.h"

// The two report pages: before the first report, loading, with data, empty, incomplete; the
// columns menu; the analytic dashboard wide and narrow; the PDF's first and last pages.
namespace GalleryReports {
QList<Gallery::Shot> shots();
}
