#pragma once
// Every place number a failure can carry: the step that failed, shown on the
// "UNDEFINED ERROR (n) IN LINE place" line. The numbers are the programs'
// own and never change; a name here is the only way code refers to one.
#include <array>
#include <cstddef>

namespace kv::place {

// KELVIDA, file steps (11xx reopen, 13xx delete, 22xx file prompt).
inline constexpr int kReopenFileName = 1101;  // the open file's name is no DOS name
inline constexpr int kDeleteOpenFile = 1301;  // the file to delete is the open one
inline constexpr int kPromptFileName = 2201;  // a typed file name is no DOS name

// KELVIDA, the kinetic model's dialyzer clearance from the KoA.
inline constexpr int kKoAExponential = 3201;  // e^x beyond single precision
inline constexpr int kKoAClearance = 3202;    // KD beyond a whole number
inline constexpr int kKoADivision = 3203;
inline constexpr int kKoARaisedFlow = 3204;  // QD + 2 % beyond a whole number

// KELVIDA, the view/change and prescription screens.
inline constexpr int kFormRead = 3301;   // reading the record of a selected patient
inline constexpr int kFormWrite = 3302;  // writing a left record back

// KELVIDA, patient selection and the patient list.
inline constexpr int kSelectionNoLowerBound = 4101;
inline constexpr int kSelectionTooLong = 4102;
inline constexpr int kTooManySelected = 4103;  // more than the patient limit
inline constexpr int kSelectionBound = 4104;   // a range bound beyond a whole number

// KELVIDA, sorting, the printed reports, the summary files and the export.
inline constexpr int kSortKeys = 4201;        // reading a record and computing its key
inline constexpr int kIndividualPage = 4401;  // forming a patient's report page
inline constexpr int kSummaryValue = 4601;    // a patient's mean or SD beyond a single
inline constexpr int kExportRead = 4701;      // reading a record, forming its row
inline constexpr int kExportWrite = 4702;     // writing the file

// KELVIDA, the open patient file (21xx): refusals no screen can reach.
inline constexpr int kRecordBeyondFile = 2101;  // a record written past the end or the limit
inline constexpr int kSelectNoRecord = 2102;    // a selected number that is no record of the file

// KV-TOOL, the menu cycle and KELVIDA.DTA.
inline constexpr int kToolReadConfig = 100;
inline constexpr int kToolWriteConfig = 110;
inline constexpr int kToolMenu = 120;  // + the menu entry, 1 to 12

// KV-TOOL, printer codes.
inline constexpr int kToolPrinterList = 200;
inline constexpr int kToolPrinterCodes = 210;

// KV-TOOL, mass transfer coefficient.
inline constexpr int kToolClearance = 500;
inline constexpr int kToolCoefficient = 510;
inline constexpr int kToolAdjusted = 520;

// KV-TOOL, instruction sheets.
inline constexpr int kToolPrint = 600;  // + 1 reading a sheet, + 2 ending the job

// KV-TOOL, the calculators.
inline constexpr int kToolWeightLoss = 800;
inline constexpr int kToolRatio = 820;
inline constexpr int kToolExponent = 830;
inline constexpr int kToolEndBun = 840;
inline constexpr int kToolRemoved = 850;
inline constexpr int kToolPass = 900;  // + 10 per pass (1 to 5), + 1 for its volume
inline constexpr int kToolAverage = 1000;

// KV-TOOL, the handbook.
inline constexpr int kToolHandbook = 1200;

// Each place with the highest offset added to it; no two ranges may meet
// (checked below), so a number on the error line names one step.
struct Range {
  int first;
  int span;
};
inline constexpr std::array kAll = {
    Range{kReopenFileName, 0},   Range{kDeleteOpenFile, 0},
    Range{kPromptFileName, 0},   Range{kKoAExponential, 0},
    Range{kKoAClearance, 0},     Range{kKoADivision, 0},
    Range{kKoARaisedFlow, 0},    Range{kFormRead, 0},
    Range{kFormWrite, 0},        Range{kSelectionNoLowerBound, 0},
    Range{kSelectionTooLong, 0}, Range{kTooManySelected, 0},
    Range{kSelectionBound, 0},   Range{kRecordBeyondFile, 0},
    Range{kSelectNoRecord, 0},   Range{kSortKeys, 0},
    Range{kIndividualPage, 0},   Range{kSummaryValue, 0},
    Range{kExportRead, 0},       Range{kExportWrite, 0},
    Range{kToolReadConfig, 0},   Range{kToolWriteConfig, 0},
    Range{kToolMenu, 12},        Range{kToolPrinterList, 0},
    Range{kToolPrinterCodes, 0}, Range{kToolClearance, 0},
    Range{kToolCoefficient, 0},  Range{kToolAdjusted, 0},
    Range{kToolPrint, 2},        Range{kToolWeightLoss, 0},
    Range{kToolRatio, 0},        Range{kToolExponent, 0},
    Range{kToolEndBun, 0},       Range{kToolRemoved, 0},
    Range{kToolPass, 51},        Range{kToolAverage, 0},
    Range{kToolHandbook, 0},
};

constexpr bool noTwoRangesMeet() {
  for (std::size_t i = 0; i < kAll.size(); ++i)
    for (std::size_t j = i + 1; j < kAll.size(); ++j) {
      const Range a = kAll[i], b = kAll[j];
      if (a.first <= b.first + b.span && b.first <= a.first + a.span) return false;
    }
  return true;
}
static_assert(noTwoRangesMeet(), "two places share a number");

}  // namespace kv::place
