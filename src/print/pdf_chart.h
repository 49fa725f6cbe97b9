#pragma once
// The charts of a panel drawn into a PDF page with libharu's paths: frame,
// grid and ticks, threshold lines and bands, each series as marks joined by
// lines, a gap where a point has no value.
#include <hpdf.h>

#include "print/chart_layout.h"

namespace kv {

// Draws `panel` over `area` of `page`, its labels in Helvetica of `pdf`.
// `scale` shrinks the type as the page's grid is shrunk to the paper.
void drawChartPanel(HPDF_Doc pdf, HPDF_Page page, const ChartPanel& panel, const ChartBox& area,
                    double scale);

}  // namespace kv
