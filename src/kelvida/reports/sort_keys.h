#pragma once
// Sorting the selection by one patient variable: the variables, their keys
// and the shell sort that reorders the selection by them.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "records/patient_record.h"

namespace kv {

enum class SortKeyKind {
  kStoredName,    // the name as the name table holds it (no record read)
  kTextField,     // a text field of the record
  kNumberField,   // a number field of the record
  kWeightChange,  // Wt-3 - Wt-2
  kStudyDate,     // Date MM/DD/YY as the number YYMMDD
  kPCR,           // NormalisedPCR(G, VD), no guard for a small VD
};

struct SortVariable {
  std::string_view line;  // as the variable screen lists it
  SortKeyKind kind;
  std::string_view field;  // canonical field name, for the field kinds
};

// Variables 1 to 19 in screen order. Times sort in the minutes they are
// held in; "(hrs)" only names the unit the reports print.
inline constexpr std::array<SortVariable, 19> kSortVariables{{
    {" 1)  PATIENT NAME", SortKeyKind::kStoredName, "Name"},
    {" 2)  UNIT NUMBER", SortKeyKind::kTextField, "Unitno"},
    {" 3)  WEIGHT POST-DIALYSIS", SortKeyKind::kNumberField, "Wt-2"},
    {" 4)  WEIGHT CHANGE DURING DIALYSIS", SortKeyKind::kWeightChange, ""},
    {" 5)  DATE OF STUDY", SortKeyKind::kStudyDate, "Date"},
    {" 6)  NUMBER OF DIALYSES/WK", SortKeyKind::kNumberField, "#/wk"},
    {" 7)  AVERAGE TIME ON DIALYSIS (hrs)", SortKeyKind::kNumberField, "Td-mean"},
    {" 8)  PREDICTED IDEAL TIME ON DIALYSIS (hrs)", SortKeyKind::kNumberField, "T-trgt"},
    {" 9)  RESIDUAL CLEARANCE", SortKeyKind::kNumberField, "KR"},
    {"10)  BLOOD FLOW RATE", SortKeyKind::kNumberField, "QB"},
    {"11)  DIALYSATE FLOW RATE", SortKeyKind::kNumberField, "QD"},
    {"12)  DIALYZER CLEARANCE", SortKeyKind::kNumberField, "KD"},
    {"13)  VOLUME OF DISTRIBUTION", SortKeyKind::kNumberField, "VD"},
    {"14)  UREA NITROGEN GENERATION RATE", SortKeyKind::kNumberField, "G"},
    {"15)  PROTEIN CATABOLIC RATE (g/kgNBW/day)", SortKeyKind::kPCR, ""},
    {"16)  TIME-AVERAGED BUN", SortKeyKind::kNumberField, "TAC"},
    {"17)  IDEAL TIME-AVERAGED BUN", SortKeyKind::kNumberField, "TAC-trgt"},
    {"18)  AVERAGE PRE-DIALYSIS BUN", SortKeyKind::kNumberField, "Pre-mean"},
    {"19)  IDEAL PRE-DIALYSIS BUN", SortKeyKind::kNumberField, "Pre-trgt"},
}};

// The variable (1 to 19) of a typed entry, or 0 when it names none: above
// 19, negative, or a fraction that rounds to 0 (listed again, not sorted).
// The entry 0 itself means "back to the menu" and is the caller's to test.
int sortVariableOfEntry(double entry);

// The variable's table entry (1-based).
const SortVariable& sortVariable(int variable);

// True when the variable sorts by text.
bool sortsByText(int variable);

// One key; text keys compare byte by byte, number keys as numbers.
struct SortKey {
  std::string text;
  float number = 0;
};

// The key of `variable` for one study. `stored_name` is used for variable 1
// only, `record` for the others. The PCR key divides by VD: a VD of 0 is
// Failure(kDivisionByZero), for the caller's error handling.
SortKey sortKey(int variable, const PatientRecord& record, const std::string& stored_name);

// key a > key b: bytes as unsigned codes, a text that begins the other is
// the smaller, trailing blanks count.
bool keyGreater(const SortKey& a, const SortKey& b, bool by_text);

// Shell sort with halving gaps, ascending: gap = n, then n/2, n/4, ... down
// to 0, where it stops; for each gap every j = 1..n-gap sifts entry j down
// in steps of the gap while the key before is greater. `order` moves with
// the keys. Not stable: equal keys are never swapped with each other, and
// end wherever the passes leave them. `on_gap` runs once per gap tried,
// the last of which is 0 (one patient: once; 150: eight times).
void shellSort(std::vector<SortKey>& keys, std::vector<int>& order, bool by_text,
               const std::function<void()>& on_gap = {});

}  // namespace kv
