#pragma once
// The studies of a patient file as CSV rows for spreadsheets and statistics
// tools: RFC 4180, UTF-8, one row per study, units in the header.
#include <string>
#include <vector>

namespace kv {

struct PatientRecord;
enum class SamplingOrder;

// The header row and the rows of `records`, each line ended by CR LF.
std::string csvOfStudies(const std::vector<PatientRecord>& records, SamplingOrder order);

// The cells, for other CSV files that follow the same conventions: a stored
// text in UTF-8 without its padding blanks; a number with the digits of a
// single; a cell quoted where RFC 4180 asks for it.
std::string csvText(const std::string& stored);
std::string csvNumber(double v);
std::string csvCell(const std::string& s);

// "MM/DD/YY" as YYYY-MM-DD (00-29 are 20xx, 30-99 19xx); empty when the
// text is no such date.
std::string isoDate(const std::string& typed);

}  // namespace kv
