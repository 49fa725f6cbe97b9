#include "kelvida/reports/sort_keys.h"

#include <cstddef>
#include <utility>

#include "model/pcr.h"
#include "records/field_values.h"
#include "text/numtext.h"

namespace kv {

int sortVariableOfEntry(double entry) {
  // Tested before rounding, so a huge entry never overflows a whole number.
  // Any number above 19 lists the variables again, 19.4 too.
  if (!(entry > 0) || entry > 19) return 0;
  return roundWhole(entry);  // a fraction below .5 gives 0: no variable
}

const SortVariable& sortVariable(int variable) {
  return kSortVariables.at(static_cast<std::size_t>(variable - 1));
}

bool sortsByText(int variable) {
  const SortKeyKind kind = sortVariable(variable).kind;
  return kind == SortKeyKind::kStoredName || kind == SortKeyKind::kTextField;
}

namespace {

// MM/DD/YY read as the digits YY MM DD, by the numeric value of a text.
float studyDateKey(const PatientRecord& r) {
  const std::string date = textField(r, "Date");
  return static_cast<float>(
      numericValue(date.substr(6, 2) + date.substr(0, 2) + date.substr(3, 2)));
}

}  // namespace

SortKey sortKey(int variable, const PatientRecord& record, const std::string& stored_name) {
  const SortVariable& v = sortVariable(variable);
  SortKey key;
  switch (v.kind) {
    case SortKeyKind::kStoredName: key.text = stored_name; break;
    case SortKeyKind::kTextField: key.text = record.*recordField(v.field).text; break;
    case SortKeyKind::kNumberField: key.number = numberField(record, v.field); break;
    case SortKeyKind::kWeightChange:
      key.number = numberField(record, "Wt-3") - numberField(record, "Wt-2");
      break;
    case SortKeyKind::kStudyDate: key.number = studyDateKey(record); break;
    case SortKeyKind::kPCR:
      key.number = normalisedPCR(numberField(record, "G"), numberField(record, "VD"));
      break;
  }
  return key;
}

bool keyGreater(const SortKey& a, const SortKey& b, bool by_text) {
  // std::string compares through char_traits<char>, which orders bytes as
  // unsigned codes: code 200 sorts after "Z".
  return by_text ? a.text.compare(b.text) > 0 : a.number > b.number;
}

void shellSort(std::vector<SortKey>& keys, std::vector<int>& order, bool by_text,
               const std::function<void()>& on_gap) {
  const int n = static_cast<int>(keys.size());
  // Positions count from 1 as in the passes below; entry p is keys[p - 1].
  auto at = [](int p) { return static_cast<std::size_t>(p - 1); };
  for (int gap = n;;) {
    if (on_gap) on_gap();
    gap /= 2;
    if (gap == 0) return;
    for (int j = 1; j <= n - gap; ++j) {
      for (int i = j; i > 0; i -= gap) {
        const int l = i + gap;
        if (!keyGreater(keys[at(i)], keys[at(l)], by_text)) break;
        std::swap(keys[at(i)], keys[at(l)]);
        std::swap(order[at(i)], order[at(l)]);
      }
    }
  }
}

}  // namespace kv
